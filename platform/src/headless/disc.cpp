// The headless disc: files a test put in memory, then those of a folder it mounted.
#include <algorithm>
#include <map>
#include <mutex>

#include "disc_backend.h"
#include "disc_folder.h"
#include "platform/disc.h"
#include "platform/testing/disc.h"

namespace plat {
namespace {

// The lock guards the map, folder and status, not the bytes. Those are constant and shared, so a
// source already open keeps reading its own contents after the file is replaced or removed.
struct MemoryDisc {
    std::mutex m;
    std::map<std::string, std::shared_ptr<const std::string>> files;
    std::string folder;
    int driveStatus = drive::READY;
};
MemoryDisc& Memory() {
    static MemoryDisc* disc = new MemoryDisc;  // never destroyed: loader threads may still read
    return *disc;
}

// Reads one file's shared bytes. Read and Seek use pos_; ReadAt leaves it alone.
class MemorySource final : public detail::DiscSource {
public:
    explicit MemorySource(std::shared_ptr<const std::string> bytes) : bytes_(std::move(bytes)) {}
    int64_t Size() const override { return static_cast<int64_t>(bytes_->size()); }
    size_t Read(void* destination, size_t bytes) override {
        int64_t left = Size() - pos_;
        // Gives what is left at most: with 10 bytes and the position at 8, asking for 5 gives 2.
        // At or past the end it gives 0.
        size_t n = left > 0 ? std::min(bytes, static_cast<size_t>(left)) : 0;
        if (n) std::copy_n(bytes_->data() + pos_, n, static_cast<char*>(destination));
        pos_ += static_cast<int64_t>(n);
        return n;
    }
    bool Seek(int64_t position) override {
        pos_ = position;
        return true;
    }
    // Reads the full range or fails. The headless reads call this holding the queue's lock, which
    // Start takes while holding Memory().m; taking that lock here would reverse the order.
    int64_t ReadAt(void* destination, size_t bytes, int64_t offset) override {
        // Comparing bytes with the size first keeps the subtraction from going below zero. With 10
        // bytes, 4 at offset 6 fit, and 4 at offset 7 give -1.
        if (offset < 0 || bytes > static_cast<uint64_t>(Size()) || offset > Size() - static_cast<int64_t>(bytes))
            return -1;
        std::copy_n(bytes_->data() + offset, bytes, static_cast<char*>(destination));
        return static_cast<int64_t>(bytes);
    }

private:
    std::shared_ptr<const std::string> bytes_;
    int64_t pos_ = 0;
};

class HeadlessDiscBackend final : public detail::DiscBackend {
public:
    // Puts the drive status and the scripted reads back to their defaults, but keeps the files and
    // folder a test set up beforehand.
    void Start() override {
        std::lock_guard<std::mutex> lock(Memory().m);
        Memory().driveStatus = drive::READY;
        testing::SetAsyncReadLatency(1);
        testing::FailAsyncReads(0);
        testing::HoldAsyncReads(false);
    }
    // The map first, then the mounted folder, whose files are read from disk as the real disc
    // reads them (a huge file is never held whole).
    std::unique_ptr<detail::DiscSource> Open(const std::string& given) override {
        // Put and Remove normalise names the same way, so different spellings of a path meet at
        // one key.
        const std::string path = detail::NormaliseDiscPath(given);
        std::string folder;
        {
            // The lock covers only the lookup and the copy of the folder name, so disk access
            // happens without it.
            std::lock_guard<std::mutex> lock(Memory().m);
            auto it = Memory().files.find(path);
            if (it != Memory().files.end()) return std::make_unique<MemorySource>(it->second);
            folder = Memory().folder;
        }
        return detail::OpenFolderFile(folder, path);
    }
    bool Exists(const std::string& path) override { return Open(path) != nullptr; }
    int DriveStatus() override {
        std::lock_guard<std::mutex> lock(Memory().m);
        return Memory().driveStatus;
    }
};

}  // namespace

detail::DiscBackend& detail::HeadlessDisc() {
    static HeadlessDiscBackend disc;
    return disc;
}

namespace testing {

void MemoryDiscClear() {
    std::lock_guard<std::mutex> lock(Memory().m);
    Memory().files.clear();
    Memory().folder.clear();
}
void MemoryDiscPut(const std::string& path, std::string bytes) {
    std::lock_guard<std::mutex> lock(Memory().m);
    Memory().files[detail::NormaliseDiscPath(path)] = std::make_shared<const std::string>(std::move(bytes));
}
// A file of the same name in the mounted folder can be found again after this.
void MemoryDiscRemove(const std::string& path) {
    std::lock_guard<std::mutex> lock(Memory().m);
    Memory().files.erase(detail::NormaliseDiscPath(path));
}
void MemoryDiscMountFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(Memory().m);
    Memory().folder = folder;
}
void SetDiscDriveStatus(int status) {
    std::lock_guard<std::mutex> lock(Memory().m);
    Memory().driveStatus = status;
}

}  // namespace testing

}  // namespace plat
