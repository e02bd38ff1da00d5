// The game disc: a folder of files, read byte-exact (no CR/LF translation).
// Paths are relative to the disc root ("GameData/Silver.txt"); an absolute path or one that
// climbs out of the root with ".." is refused. A path is tidied as text before it is looked up
// ("a/./b/../c" is "a/c"), on both backends, so ".." never climbs back through a link. Only
// regular files open: a FIFO or a device in the disc folder is refused without waiting for it.
// The headless backend reads an in-memory map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// The largest text file the game's readers take (keyword, level, sequence and recording files;
// the shipped ones are a few KB).
constexpr int64_t kMaxTextFileBytes = 4 << 20;

class DiscFile {
public:
    DiscFile();
    ~DiscFile();
    DiscFile(const DiscFile&) = delete;
    DiscFile& operator=(const DiscFile&) = delete;

    // Mode "r" or "rb" (both byte-exact); anything else fails. False when missing or refused, and
    // (with a message) when the file is larger than maxBytes: a reader passes the most it takes,
    // so that a huge file is refused from its size before a byte is read.
    bool Open(const char* path, const char* mode = "r", int64_t maxBytes = INT64_MAX);
    void Close();
    bool IsOpen() const;

    int Getc();  // next byte 0-255, or -1 at the end
    // Pushes back one byte (c & 0xff) for the next read; returns it, or -1 for c < 0, a second
    // push-back, or nothing read yet. Seek drops it.
    int Ungetc(int c);
    // fgets: up to size-1 bytes through '\n' (only LF ends a line; CR is kept as a byte); null at
    // the end. A size below 2 holds no text: null, nothing read.
    char* Gets(char* buffer, int size);
    size_t Read(void* destination, size_t bytes);
    bool Seek(int64_t offset, int whence);  // whence as SEEK_SET, SEEK_CUR, SEEK_END (0, 1, 2)
    int64_t Tell() const;
    int64_t Size() const;
    const std::string& Path() const;

    // Streaming reads at an offset (the movie player's). Neither moves the file's position, and a
    // read that would reach past the end of the file fails, as on a disc.
    // Synchronous, a yield point: bytes, or -1 on a failure. It never waits for the main thread.
    int64_t ReadAt(void* destination, size_t bytes, int64_t offset);
    // Asynchronous: true when queued. done(result, context) runs later on the main thread while
    // it waits (sleep, present, semaphore, join), never inside game code: result is the bytes
    // read, -1 for a failed read, -3 for a cancelled one. The buffer stays in use until then.
    using ReadDone = void (*)(int64_t result, void* context);
    bool ReadAsync(void* destination, size_t bytes, int64_t offset, ReadDone done, void* context);
    // Cancels this file's asynchronous reads: on return none can still write its buffer or report
    // success (each is reported -3 later). It waits for no main thread, so a loader thread may
    // call it. Close and the destructor cancel too and report nothing.
    void CancelReads();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// While one of these lives on the main thread, finished asynchronous reads are not reported
// (they wait for the next delivery after it): the player's stand-in for masking interrupts.
class ReadDeliveryMask {
public:
    ReadDeliveryMask();
    ~ReadDeliveryMask();
    ReadDeliveryMask(const ReadDeliveryMask&) = delete;
    ReadDeliveryMask& operator=(const ReadDeliveryMask&) = delete;
};

// Whole file at once (model and image loading). False when missing or refused, and (with a
// message, before anything is allocated) when it is larger than maxBytes, the reader's limit.
bool ReadDiscFile(const std::string& path, std::vector<uint8_t>& out, int64_t maxBytes);
bool DiscFileExists(const std::string& path);

// True when path is relative and stays inside the disc root.
bool IsSafeDiscPath(const std::string& path);

// The drive's status in the console's coding: 0 ready (and every idle or busy state),
// -1 fatal error, 4 no disc, 5 cover open, 6 wrong disc, 11 read error (retry).
// Real: 0 while the disc root is readable, 4 when it has gone. Headless: as a test sets it.
namespace drive {
constexpr int FATAL_ERROR = -1;
constexpr int READY = 0;
constexpr int NO_DISC = 4;
constexpr int COVER_OPEN = 5;
constexpr int WRONG_DISC = 6;
constexpr int RETRY = 11;
}  // namespace drive
int DiscDriveStatus();

}  // namespace plat
