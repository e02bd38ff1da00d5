// Files of a disc folder on disk, with the links on the way checked.
#include "disc_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstdlib>

#include "file_io.h"
#include "platform/log.h"

namespace plat::detail {
namespace {

// Where a path really leads (links resolved), or "" when it does not exist.
std::string RealPath(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return "";
    std::string out = real;
    std::free(real);
    return out;
}

}  // namespace

bool IsFolder(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

FILE* OpenInsideFolder(const std::string& root, const std::string& path, int64_t* size) {
    if (root.empty()) return nullptr;
    std::string realRoot = RealPath(root);
    std::string full = RealPath(root + "/" + path);
    if (realRoot.empty() || full.empty()) return nullptr;
    if (realRoot != "/" && full.compare(0, realRoot.size() + 1, realRoot + "/") != 0) {
        Error("moxolar: refused disc path \"%s\" (a link leads out of the disc)\n", path.c_str());
        return nullptr;
    }
    return OpenRegularFile(full, size);
}

namespace {

// Reads end at the size the file had when it was opened, the size its reader's limit was
// checked against: a file that grows meanwhile gives no more.
class FileSource final : public DiscSource {
public:
    FileSource(FILE* file, int64_t size) : file_(file), size_(size) {}
    ~FileSource() override { std::fclose(file_); }
    int64_t Size() const override { return size_; }
    size_t Read(void* destination, size_t bytes) override {
        const int64_t left = size_ - pos_;
        if (left <= 0) return 0;
        const size_t n = std::fread(destination, 1, std::min(bytes, static_cast<size_t>(left)), file_);
        pos_ += static_cast<int64_t>(n);
        return n;
    }
    bool Seek(int64_t position) override {
        if (fseeko(file_, static_cast<off_t>(position), SEEK_SET) != 0) return false;
        pos_ = position;
        return true;
    }
    // pread leaves the stream's own position alone, so the I/O thread may read while the owner does.
    int64_t ReadAt(void* destination, size_t bytes, int64_t offset) override {
        if (offset < 0 || bytes > static_cast<uint64_t>(size_) || offset > size_ - static_cast<int64_t>(bytes))
            return -1;
        auto* out = static_cast<char*>(destination);
        size_t done = 0;
        while (done < bytes) {
            ssize_t n =
                pread(fileno(file_), out + done, bytes - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return -1;
            done += static_cast<size_t>(n);
        }
        return static_cast<int64_t>(bytes);
    }

private:
    FILE* file_;
    int64_t size_;
    int64_t pos_ = 0;
};

}  // namespace

std::unique_ptr<DiscSource> OpenFolderFile(const std::string& root, const std::string& path) {
    int64_t size = 0;
    FILE* f = OpenInsideFolder(root, path, &size);
    if (!f) return nullptr;
    return std::make_unique<FileSource>(f, size);
}

}  // namespace plat::detail
