// Disc files: the path rules, the push-back byte and line reading over the chosen backend's
// bytes (a folder on disk, or the headless in-memory map), and where the disc folder is.
#include "platform/disc.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "backends.h"
#include "disc_backend.h"
#include "disc_folder.h"
#include "disc_reads_backend.h"
#include "internal.h"
#include "platform/log.h"
#include "platform/testing/disc.h"
#include "platform/threads.h"

#ifndef MOXOLAR_BUILD_DISC_DIR
#define MOXOLAR_BUILD_DISC_DIR ""
#endif
#ifndef MOXOLAR_INSTALLED_DISC_DIR
#define MOXOLAR_INSTALLED_DISC_DIR ""
#endif
#ifndef MOXOLAR_RELATIVE_DISC_DIR
#define MOXOLAR_RELATIVE_DISC_DIR ""
#endif

namespace plat {
namespace {

std::string g_root;

// Calls fn with each part of path between slashes (empty ones too), in order.
template <class Fn> void ForEachPart(const std::string& path, Fn fn) {
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        size_t end = slash == std::string::npos ? path.size() : slash;
        fn(path.substr(start, end - start));
        if (slash == std::string::npos) return;
        start = slash + 1;
    }
}

// IsSafeDiscPath, with the refusal on stderr.
bool CheckDiscPath(const std::string& path) {
    if (IsSafeDiscPath(path)) return true;
    Error("moxolar: refused disc path \"%s\" (it must stay inside the disc)\n", path.c_str());
    return false;
}

}  // namespace

std::string detail::NormaliseDiscPath(const std::string& path) {
    std::vector<std::string> parts;
    ForEachPart(path, [&parts](const std::string& part) {
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
    });
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

const std::string& detail::DiscRootFolder() { return g_root; }

struct DiscFile::Impl {
    std::string path;
    std::unique_ptr<detail::DiscSource> source;
    int64_t size = 0;
    int64_t pos = 0;    // of the next byte the file itself gives
    int pushback = -1;  // the byte Ungetc put back, or -1
};

bool IsSafeDiscPath(const std::string& path) {
    if (path.empty() || path[0] == '/') return false;
    if (path.find('\0') != std::string::npos) return false;
    // Never above the root at any point: "a/../../b" climbs out even though it ends inside.
    int depth = 0;
    bool inside = true;
    ForEachPart(path, [&](const std::string& part) {
        if (part == "..") {
            if (--depth < 0) inside = false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
    });
    return inside;
}

DiscFile::DiscFile() : impl_(std::make_unique<Impl>()) {}
DiscFile::~DiscFile() { Close(); }

bool DiscFile::Open(const char* path, const char* mode, int64_t maxBytes) {
    Close();
    YieldPoint();
    if (!path || !mode) return false;
    std::string m = mode;
    if (m != "r" && m != "rb") return false;
    std::string p = path;
    if (!CheckDiscPath(p)) return false;
    impl_->source = detail::Disc().Open(detail::NormaliseDiscPath(p));
    if (!impl_->source) return false;
    impl_->size = impl_->source->Size();
    if (impl_->size > maxBytes) {
        Error("moxolar: disc file \"%s\" is %lld bytes, more than the %lld its reader takes\n", path,
              static_cast<long long>(impl_->size), static_cast<long long>(maxBytes));
        impl_->source.reset();
        return false;
    }
    impl_->path = p;
    impl_->pos = 0;
    impl_->pushback = -1;
    return true;
}

void DiscFile::Close() {
    if (impl_->source) detail::CancelReads(impl_->source.get(), false);
    impl_->source.reset();
    impl_->path.clear();
    impl_->size = impl_->pos = 0;
    impl_->pushback = -1;
}

bool DiscFile::IsOpen() const { return impl_->source != nullptr; }

int DiscFile::Getc() {
    if (!IsOpen()) return -1;
    if (impl_->pushback >= 0) {
        int c = impl_->pushback;
        impl_->pushback = -1;
        return c;
    }
    unsigned char c;
    if (impl_->source->Read(&c, 1) != 1) return -1;
    ++impl_->pos;
    return c;
}

int DiscFile::Ungetc(int c) {
    // One byte of push-back, and never before the start of the file.
    if (!IsOpen() || c < 0 || impl_->pushback >= 0 || impl_->pos == 0) return -1;
    impl_->pushback = c & 0xff;
    return impl_->pushback;
}

char* DiscFile::Gets(char* buffer, int size) {
    // Like fgets; a buffer of one byte holds no text, so it reads nothing and gives null.
    if (!IsOpen() || !buffer || size < 2) return nullptr;
    YieldPoint();
    int n = 0;
    while (n < size - 1) {
        int c = Getc();
        if (c < 0) break;
        buffer[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    if (n == 0) return nullptr;
    buffer[n] = '\0';
    return buffer;
}

size_t DiscFile::Read(void* destination, size_t bytes) {
    if (!IsOpen() || !destination || bytes == 0) return 0;
    YieldPoint();
    auto* out = static_cast<unsigned char*>(destination);
    size_t done = 0;
    if (impl_->pushback >= 0) {
        out[done++] = static_cast<unsigned char>(impl_->pushback);
        impl_->pushback = -1;
    }
    if (done == bytes) return done;
    size_t n = impl_->source->Read(out + done, bytes - done);
    impl_->pos += static_cast<int64_t>(n);
    return done + n;
}

bool DiscFile::Seek(int64_t offset, int whence) {
    if (!IsOpen()) return false;
    int64_t base;
    switch (whence) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = Tell(); break;
        case SEEK_END: base = impl_->size; break;
        default: return false;
    }
    int64_t target = 0;
    if (__builtin_add_overflow(base, offset, &target) || target < 0) return false;
    if (!impl_->source->Seek(target)) return false;
    impl_->pos = target;
    impl_->pushback = -1;
    return true;
}

int64_t DiscFile::Tell() const {
    if (!IsOpen()) return -1;
    return impl_->pos - (impl_->pushback >= 0 ? 1 : 0);
}

int64_t DiscFile::ReadAt(void* destination, size_t bytes, int64_t offset) {
    if (!IsOpen() || !destination) return -1;
    YieldPoint();
    return impl_->source->ReadAt(destination, bytes, offset);
}

bool DiscFile::ReadAsync(void* destination, size_t bytes, int64_t offset, ReadDone done, void* context) {
    return IsOpen() && detail::QueueRead(impl_->source.get(), destination, bytes, offset, done, context);
}

void DiscFile::CancelReads() {
    if (IsOpen()) detail::CancelReads(impl_->source.get(), true);
}

int64_t DiscFile::Size() const { return IsOpen() ? impl_->size : 0; }
const std::string& DiscFile::Path() const { return impl_->path; }

bool ReadDiscFile(const std::string& path, std::vector<uint8_t>& out, int64_t maxBytes) {
    out.clear();
    // A zero byte would cut the name short on its way to Open: refused whole, as DiscFileExists does.
    if (!CheckDiscPath(path)) return false;
    DiscFile f;
    if (!f.Open(path.c_str(), "rb", maxBytes)) return false;
    int64_t size = f.Size();
    if (size < 0) return false;
    out.resize(static_cast<size_t>(size));
    size_t n = f.Read(out.data(), out.size());
    if (n != out.size()) {
        out.clear();
        return false;
    }
    return true;
}

bool DiscFileExists(const std::string& path) {
    return IsSafeDiscPath(path) && detail::Disc().Exists(detail::NormaliseDiscPath(path));
}

void testing::SetDiscRoot(const std::string& folder) {
    g_root = folder;
    while (g_root.size() > 1 && g_root.back() == '/') g_root.pop_back();
}
const std::string& testing::DiscRoot() { return g_root; }

int DiscDriveStatus() { return detail::Disc().DriveStatus(); }

namespace detail {

// The folder the running program lives in ("" when unknown).
static std::string ProgramFolder() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    std::string exe(buf, static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "" : exe.substr(0, slash);
}

bool DiscInit(const Options& options, std::string& err) {
    if (!options.discDir.empty()) {
        if (!IsFolder(options.discDir)) {
            err = "no disc folder at \"" + options.discDir + "\"";
            return false;
        }
        testing::SetDiscRoot(options.discDir);
        // The headless disc reads the folder behind the files a test puts in memory.
        if (options.headless) testing::MemoryDiscMountFolder(options.discDir);
        return true;
    }
    // An installed program finds its disc beside it (relocatable with the prefix); a program in
    // the build tree uses the disc built there.
    std::string candidates[3];
    std::string exeDir = ProgramFolder();
    if (!exeDir.empty() && *MOXOLAR_RELATIVE_DISC_DIR) candidates[0] = exeDir + "/" + MOXOLAR_RELATIVE_DISC_DIR;
    candidates[1] = MOXOLAR_BUILD_DISC_DIR;
    candidates[2] = MOXOLAR_INSTALLED_DISC_DIR;
    for (const auto& c : candidates) {
        if (IsFolder(c)) {
            testing::SetDiscRoot(c);
            return true;
        }
    }
    testing::SetDiscRoot(MOXOLAR_BUILD_DISC_DIR);
    return true;
}

}  // namespace detail

}  // namespace plat
