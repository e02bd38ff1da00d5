// Files of a disc folder on disk: the real disc reads them, and the headless one reads a folder
// a test mounted.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace plat::detail {

bool IsFolder(const std::string& path);

// Opens root/path for reading when it is a regular file inside the root, and gives its size. The
// path itself stays inside (IsSafeDiscPath), but a symbolic link on the way may still lead out
// of the root: that is refused with a message. Null when root is empty.
FILE* OpenInsideFolder(const std::string& root, const std::string& path, int64_t* size = nullptr);

// The rest of the file from where it stands; false on a read error.
bool ReadWholeFile(FILE* f, std::string& out);

}  // namespace plat::detail
