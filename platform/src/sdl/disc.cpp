// The real disc: a folder on disk.
#include <cstdio>

#include "disc_backend.h"
#include "disc_folder.h"
#include "platform/disc.h"

namespace plat::detail {
namespace {

class FileSource final : public DiscSource {
public:
    FileSource(FILE* file, int64_t size) : file_(file), size_(size) {}
    ~FileSource() override { std::fclose(file_); }
    int64_t Size() const override { return size_; }
    size_t Read(void* destination, size_t bytes) override { return std::fread(destination, 1, bytes, file_); }
    bool Seek(int64_t position) override { return fseeko(file_, static_cast<off_t>(position), SEEK_SET) == 0; }

private:
    FILE* file_;
    int64_t size_;
};

class FolderDisc final : public DiscBackend {
public:
    void Start() override {}
    std::unique_ptr<DiscSource> Open(const std::string& path) override {
        int64_t size = 0;
        FILE* f = OpenInsideFolder(DiscRootFolder(), path, &size);
        if (!f) return nullptr;
        return std::make_unique<FileSource>(f, size);
    }
    bool Exists(const std::string& path) override {
        FILE* f = OpenInsideFolder(DiscRootFolder(), path);
        if (!f) return false;
        std::fclose(f);
        return true;
    }
    int DriveStatus() override { return IsFolder(DiscRootFolder()) ? drive::READY : drive::NO_DISC; }
};

}  // namespace

DiscBackend& SdlDisc() {
    static FolderDisc disc;
    return disc;
}

}  // namespace plat::detail
