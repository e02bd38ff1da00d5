// Where a picture test leaves the frames it drew, for a person to look at: the test program's
// own build folder, whatever folder it was started in.
#pragma once

#include <string>

namespace moxtest {

inline std::string PicturePath(const std::string& file) { return std::string(MOXOLAR_TEST_BINARY_DIR) + "/" + file; }

}  // namespace moxtest
