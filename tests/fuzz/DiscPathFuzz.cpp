// Disc paths: the path rules, and opening through both backends. The input is a
// path; both backends read one small folder (with links inside and out) and must agree on every
// path: the real one as its disc, the headless one as a mounted folder.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/disc.h"
#include "platform/src/disc_backend.h"
#include "platform/testing/disc.h"

namespace fs = std::filesystem;

namespace {

// The folder, made once: <tmp>/disc with files, a link inside, a link out, and a file outside.
const std::string& DiscFolder() {
    static const std::string root = [] {
        std::string pattern = (fs::temp_directory_path() / "moxolar-fuzz-disc-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        const fs::path top = pattern;
        fs::create_directories(top / "disc/GameData");
        fs::create_directories(top / "disc/igb");
        fs::create_directories(top / "elsewhere/GameData");
        std::ofstream(top / "disc/GameData/Silver.txt") << "inside";
        std::ofstream(top / "disc/igb/font.igb") << "font";
        std::ofstream(top / "elsewhere/GameData/Silver.txt") << "outside";
        fs::create_symlink(top / "elsewhere", top / "disc/outlink");
        fs::create_symlink("../igb", top / "disc/GameData/inlink");
        return (top / "disc").string();
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string path(reinterpret_cast<const char*>(data), size);
    const bool safe = plat::IsSafeDiscPath(path);
    // The headless backend serves the mounted folder (the platform starts headless).
    plat::testing::MemoryDiscClear();
    plat::testing::MemoryDiscMountFolder(DiscFolder());
    // Every way in agrees: Open (which sees the path up to a zero byte), ReadDiscFile and
    // DiscFileExists (which see it whole).
    plat::DiscFile f;
    if (f.Open(path.c_str(), "rb") != (plat::IsSafeDiscPath(path.c_str()) && plat::DiscFileExists(path.c_str())))
        std::abort();
    std::vector<uint8_t> bytes;
    const bool opened = plat::ReadDiscFile(path, bytes, 1 << 20);
    if (opened && !safe) std::abort();  // a path the rules refuse was read
    if (plat::DiscFileExists(path) != opened) std::abort();
    const std::string headless = opened ? std::string(bytes.begin(), bytes.end()) : "(refused)";
    // The real backend on the same folder, given the path as the front gives it.
    std::string real = "(refused)";
    if (safe) {
        plat::testing::SetDiscRoot(DiscFolder());
        if (auto source = plat::detail::SdlDisc().Open(plat::detail::NormaliseDiscPath(path))) {
            real.clear();
            char chunk[64];
            for (size_t n; (n = source->Read(chunk, sizeof chunk)) > 0;) real.append(chunk, n);
        }
    }
    if (real != headless) std::abort();  // the two backends disagree
    return 0;
}
