// Test controls of the disc: the headless backend's in-memory disc, its drive status, and the
// real backend's root folder (game code never includes platform/testing/).
#pragma once

#include <string>

#include "platform/disc.h"

namespace plat::testing {

// The in-memory disc (paths normalised: "a/./b/../c" is "a/c"). Init leaves it as it is; tests
// clear it themselves.
void MemoryDiscClear();
void MemoryDiscPut(const std::string& path, std::string bytes);
void MemoryDiscRemove(const std::string& path);
// Serve the memory disc from this folder's files as well (tests that use the built disc).
void MemoryDiscMountFolder(const std::string& folder);

// The headless drive's status (drive::READY, drive::NO_DISC...).
void SetDiscDriveStatus(int status);

// Headless asynchronous reads: each completes (its buffer written, its result reported) at the
// main thread's waits-th wait after it was queued (default 1). Init restores the defaults.
void SetAsyncReadLatency(int waits);
// Of the asynchronous reads queued from now on, skip pass and the next count fail with -1.
void FailAsyncReads(int count, int skip = 0);
// While held, no headless asynchronous read completes (its buffer is left alone).
void HoldAsyncReads(bool hold);
// Asynchronous reads queued and not yet reported (both backends).
int AsyncReadsPending();
// Runs the reports a main-thread wait would run (both backends; tests call it on the main thread).
void DeliverAsyncReads();

// The real backend's root folder (Init sets it from --disc or the default places).
void SetDiscRoot(const std::string& folder);
const std::string& DiscRoot();

}  // namespace plat::testing
