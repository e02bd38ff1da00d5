// What a disc backend does: opens the files of a path the front has checked, and reports the
// drive. The front (disc.cpp) keeps the path rules, the push-back byte and the line reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace plat::detail {

// The bytes of one open disc file, read from a position of its own.
class DiscSource {
public:
    virtual ~DiscSource() = default;
    virtual int64_t Size() const = 0;
    // Up to bytes from the position on; the count read (0 at the end), the position moves by it.
    virtual size_t Read(void* destination, size_t bytes) = 0;
    // Moves to an absolute position from 0 (beyond the end reads nothing).
    virtual bool Seek(int64_t position) = 0;
    // bytes at offset, leaving the position alone; safe on another thread while the owner reads.
    // All or nothing: bytes, or -1.
    virtual int64_t ReadAt(void* destination, size_t bytes, int64_t offset) = 0;
};

class DiscBackend {
public:
    virtual ~DiscBackend() = default;
    // Called by Init once the disc folder is settled: a fresh drive.
    virtual void Start() = 0;
    // path passed IsSafeDiscPath. Null when missing, not a regular file or refused.
    virtual std::unique_ptr<DiscSource> Open(const std::string& path) = 0;
    virtual bool Exists(const std::string& path) = 0;
    virtual int DriveStatus() = 0;
};

DiscBackend& SdlDisc();
DiscBackend& HeadlessDisc();

// The disc folder (from --disc, the default places, or a test): the real disc reads it.
const std::string& DiscRootFolder();

// "a/./b/../c" as "a/c" (for a path IsSafeDiscPath accepts).
std::string NormaliseDiscPath(const std::string& path);

}  // namespace plat::detail
