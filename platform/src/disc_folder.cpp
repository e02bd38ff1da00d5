// Files of a disc folder on disk, with the links on the way checked.
#include "disc_folder.h"

#include <sys/stat.h>

#include <cstdlib>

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

}  // namespace plat::detail
