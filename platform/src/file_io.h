// Files of the player's machine opened and written safely, for every service that keeps or reads
// them (disc folder, settings, memory card): reading opens only regular files and never waits on
// a FIFO or a device; writing replaces a file whole, so that a crash leaves the old or the new
// contents and a planted link is never followed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace plat::detail {

// Opens path for reading when it is a regular file (links followed), and gives its size from
// the same status check. Anything else (a FIFO, a device, a folder) is refused without waiting
// for it. Null when missing or refused.
FILE* OpenRegularFile(const std::string& path, int64_t* size = nullptr);

// At most limit bytes of a regular file into out; false (with a message naming the file) when
// it is larger, and false when it is missing or not a regular file.
bool ReadSmallFile(const std::string& path, size_t limit, std::string& out);

// Replaces path with bytes: a new file made exclusively beside it (never through a link),
// written, synced, renamed over path, and the folder synced. False with a message when any step
// fails; path is then as it was.
bool WriteFileAtomically(const std::string& path, const void* bytes, size_t size);

}  // namespace plat::detail
