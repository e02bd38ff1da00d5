// The real disc: a folder on disk.
#include <cstdio>

#include "disc_backend.h"
#include "disc_folder.h"
#include "platform/disc.h"

namespace plat::detail {
namespace {

// Keeps no state: each query asks for the root folder again, so a change of folder shows at the
// next call.
class FolderDisc final : public DiscBackend {
public:
    void Start() override {}
    std::unique_ptr<DiscSource> Open(const std::string& path) override {
        return OpenFolderFile(DiscRootFolder(), path);
    }
    // Tests by opening the file, so one that is present but cannot be opened counts as missing.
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
