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

// The real backend's root folder (Init sets it from --disc or the default places).
void SetDiscRoot(const std::string& folder);
const std::string& DiscRoot();

}  // namespace plat::testing
