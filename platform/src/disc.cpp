// Disc files: the real backend reads a folder on disk, the headless one an in-memory map
// (optionally backed by a folder). Both are byte-exact and refuse paths that leave the root.
#include "platform/disc.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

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
int g_driveStatus = drive::READY;  // headless

struct MemoryDisc {
    std::mutex m;
    std::map<std::string, std::shared_ptr<const std::string>> files;
    std::string folder;
};
MemoryDisc& Memory() {
    static MemoryDisc* disc = new MemoryDisc;
    return *disc;
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Where a path really leads (links resolved), or "" when it does not exist.
std::string RealPath(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return "";
    std::string out = real;
    std::free(real);
    return out;
}

// Opens root/path for reading when it is a regular file inside the root, and gives its size. The
// path itself stays inside (IsSafeDiscPath), but a symbolic link on the way may still lead out
// of the root.
FILE* OpenRegular(const std::string& root, const std::string& path, int64_t* size = nullptr) {
    if (root.empty()) return nullptr;
    std::string realRoot = RealPath(root);
    std::string full = RealPath(root + "/" + path);
    if (realRoot.empty() || full.empty()) return nullptr;
    if (realRoot != "/" && full.compare(0, realRoot.size() + 1, realRoot + "/") != 0) {
        Error("moxolar: refused disc path \"%s\" (a link leads out of the disc)\n", path.c_str());
        return nullptr;
    }
    FILE* f = std::fopen(full.c_str(), "rb");
    if (!f) return nullptr;
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return nullptr;
    }
    if (size) *size = static_cast<int64_t>(st.st_size);
    return f;
}

bool ReadWholeFile(FILE* f, std::string& out) {
    out.clear();
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.append(chunk, n);
    return !std::ferror(f);
}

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

// "a/./b/../c" as "a/c" (for a path IsSafeDiscPath accepts).
std::string Normalise(const std::string& path) {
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

// The memory disc's bytes for path: the map first, then the mounted folder.
std::shared_ptr<const std::string> MemoryLookup(const std::string& given) {
    const std::string path = Normalise(given);
    MemoryDisc& d = Memory();
    std::string folder;
    {
        std::lock_guard<std::mutex> lock(d.m);
        auto it = d.files.find(path);
        if (it != d.files.end()) return it->second;
        folder = d.folder;
    }
    FILE* f = OpenRegular(folder, path);
    if (!f) return nullptr;
    auto bytes = std::make_shared<std::string>();
    bool ok = ReadWholeFile(f, *bytes);
    std::fclose(f);
    if (!ok) return nullptr;
    return bytes;
}

}  // namespace

struct DiscFile::Impl {
    std::string path;
    FILE* file = nullptr;                       // real
    std::shared_ptr<const std::string> memory;  // headless
    int64_t size = 0;
    int64_t pos = 0;       // of the next byte the file itself gives
    int pushback = -1;     // the byte Ungetc put back, or -1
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

bool DiscFile::Open(const char* path, const char* mode) {
    Close();
    YieldPoint();
    if (!path || !mode) return false;
    std::string m = mode;
    if (m != "r" && m != "rb") return false;
    std::string p = path;
    if (!IsSafeDiscPath(p)) {
        Error("moxolar: refused disc path \"%s\" (it must stay inside the disc)\n", path);
        return false;
    }
    if (detail::Headless()) {
        auto bytes = MemoryLookup(p);
        if (!bytes) return false;
        impl_->memory = std::move(bytes);
        impl_->size = static_cast<int64_t>(impl_->memory->size());
    } else {
        impl_->file = OpenRegular(g_root, p, &impl_->size);
        if (!impl_->file) return false;
    }
    impl_->path = p;
    impl_->pos = 0;
    impl_->pushback = -1;
    return true;
}

void DiscFile::Close() {
    if (impl_->file) std::fclose(impl_->file);
    impl_->file = nullptr;
    impl_->memory.reset();
    impl_->path.clear();
    impl_->size = impl_->pos = 0;
    impl_->pushback = -1;
}

bool DiscFile::IsOpen() const { return impl_->file || impl_->memory; }

int DiscFile::Getc() {
    if (!IsOpen()) return -1;
    if (impl_->pushback >= 0) {
        int c = impl_->pushback;
        impl_->pushback = -1;
        return c;
    }
    if (impl_->memory) {
        if (impl_->pos >= impl_->size) return -1;
        return static_cast<unsigned char>((*impl_->memory)[static_cast<size_t>(impl_->pos++)]);
    }
    int c = std::fgetc(impl_->file);
    if (c == EOF) return -1;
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
    if (impl_->memory) {
        int64_t left = impl_->size - impl_->pos;
        size_t n = left > 0 ? std::min(bytes - done, static_cast<size_t>(left)) : 0;
        if (n) std::copy_n(impl_->memory->data() + impl_->pos, n, out + done);
        impl_->pos += static_cast<int64_t>(n);
        return done + n;
    }
    size_t n = std::fread(out + done, 1, bytes - done, impl_->file);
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
    if (impl_->file && fseeko(impl_->file, static_cast<off_t>(target), SEEK_SET) != 0) return false;
    impl_->pos = target;
    impl_->pushback = -1;
    return true;
}

int64_t DiscFile::Tell() const {
    if (!IsOpen()) return -1;
    return impl_->pos - (impl_->pushback >= 0 ? 1 : 0);
}

int64_t DiscFile::Size() const { return IsOpen() ? impl_->size : 0; }
const std::string& DiscFile::Path() const { return impl_->path; }

bool ReadDiscFile(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    DiscFile f;
    if (!f.Open(path.c_str(), "rb")) return false;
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
    if (!IsSafeDiscPath(path)) return false;
    if (detail::Headless()) return MemoryLookup(path) != nullptr;
    FILE* f = OpenRegular(g_root, path);
    if (!f) return false;
    std::fclose(f);
    return true;
}

void testing::SetDiscRoot(const std::string& folder) {
    g_root = folder;
    while (g_root.size() > 1 && g_root.back() == '/') g_root.pop_back();
}
const std::string& testing::DiscRoot() { return g_root; }

int DiscDriveStatus() {
    if (detail::Headless()) return g_driveStatus;
    return IsFolder(g_root) ? drive::READY : drive::NO_DISC;
}
void testing::SetDiscDriveStatus(int status) { g_driveStatus = status; }

void testing::MemoryDiscClear() {
    std::lock_guard<std::mutex> lock(Memory().m);
    Memory().files.clear();
    Memory().folder.clear();
}
void testing::MemoryDiscPut(const std::string& path, std::string bytes) {
    std::lock_guard<std::mutex> lock(Memory().m);
    Memory().files[Normalise(path)] = std::make_shared<const std::string>(std::move(bytes));
}
void testing::MemoryDiscRemove(const std::string& path) {
    std::lock_guard<std::mutex> lock(Memory().m);
    Memory().files.erase(Normalise(path));
}
void testing::MemoryDiscMountFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(Memory().m);
    Memory().folder = folder;
}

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
    g_driveStatus = drive::READY;
    if (!options.discDir.empty()) {
        if (!IsFolder(options.discDir)) {
            err = "no disc folder at \"" + options.discDir + "\"";
            return false;
        }
        testing::SetDiscRoot(options.discDir);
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
