// Safe file opening and replacing (see file_io.h).
#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/log.h"
#include "platform/testing/card.h"

namespace plat::detail {

FILE* OpenRegularFile(const std::string& path, int64_t* size) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer for ever.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return nullptr;
    }
    FILE* f = fdopen(fd, "rb");
    if (!f) {
        close(fd);
        return nullptr;
    }
    if (size) *size = static_cast<int64_t>(st.st_size);
    return f;
}

bool ReadSmallFile(const std::string& path, size_t limit, std::string& out) {
    out.clear();
    FILE* f = OpenRegularFile(path);
    if (!f) return false;
    // One byte past the limit tells a file that is too large, whatever its status claims
    // (files under /proc say 0).
    out.resize(limit + 1);
    size_t n = std::fread(out.data(), 1, out.size(), f);
    bool ok = !std::ferror(f);
    std::fclose(f);
    out.resize(n);
    if (ok && n > limit) {
        Error("moxolar: %s is larger than %zu bytes; ignored\n", path.c_str(), limit);
        ok = false;
    }
    if (!ok) out.clear();
    return ok;
}

namespace {

bool WriteAll(int fd, const char* p, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

namespace {
plat::testing::WriteFault g_writeFault = plat::testing::WriteFault::None;

// The fault a test asked for at this step, once.
bool Injected(plat::testing::WriteFault step) {
    if (g_writeFault != step) return false;
    g_writeFault = plat::testing::WriteFault::None;
    errno = EIO;
    return true;
}
}  // namespace

bool WriteFileAtomically(const std::string& path, const void* bytes, size_t size) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // mkstemp creates with O_CREAT | O_EXCL, which never follows a link and never reuses a file.
    std::string temporary = folder + "/." + name + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0) {
        Error("moxolar: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = !Injected(testing::WriteFault::TempWrite) && WriteAll(fd, static_cast<const char*>(bytes), size) &&
              !Injected(testing::WriteFault::Sync) && fsync(fd) == 0;
    int savedErrno = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && (Injected(testing::WriteFault::Rename) || rename(temporary.c_str(), path.c_str()) != 0)) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        unlink(temporary.c_str());
        Error("moxolar: cannot write %s: %s\n", path.c_str(), std::strerror(savedErrno));
        return false;
    }
    // The rename itself lasts once the folder is on disk.
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

}  // namespace plat::detail

namespace plat::testing {
void FailNextFileWrite(WriteFault step) { detail::g_writeFault = step; }
}  // namespace plat::testing
