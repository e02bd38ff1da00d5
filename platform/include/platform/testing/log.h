// Test controls of the error channel (game code never includes platform/testing/).
#pragma once

#include <string>

namespace plat::testing {

// From now on every message plat::Error prints is also appended to *sink (null: none). The
// messages still reach stderr.
void CollectErrors(std::string* sink);

}  // namespace plat::testing
