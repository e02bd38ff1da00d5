// Files of a disc folder on disk: the real disc reads them, and the headless one reads a folder
// a test mounted.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "disc_backend.h"

namespace plat::detail {

bool IsFolder(const std::string& path);

// Opens root/path for reading when it is a regular file inside the root, and gives its size. The
// path itself stays inside (IsSafeDiscPath), but a symbolic link on the way may still lead out
// of the root: that is refused with a message. A FIFO or a device is refused without waiting
// for it. Null when root is empty.
FILE* OpenInsideFolder(const std::string& root, const std::string& path, int64_t* size = nullptr);

// The same file as a disc source that reads it from disk as it is asked (never held whole).
std::unique_ptr<DiscSource> OpenFolderFile(const std::string& root, const std::string& path);

}  // namespace plat::detail
