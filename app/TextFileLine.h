// Lines of the game's text data files, read into a fixed buffer as fgets would, except that a
// line longer than the buffer is consumed whole and reported instead of coming back in pieces
// (a piece of a long line could otherwise parse as a line of its own).
#pragma once

#include <cstddef>

namespace plat {
class DiscFile;
}

namespace textfile {

// Reads the next line (at most size - 1 characters, its newline kept when it fits) into buffer.
// A line that does not fit is read to its end and tooLong is set; buffer then holds its start.
// A line of exactly size - 1 characters followed by LF, CR LF or the end of the file fits.
// False at the end of the file.
bool ReadLine(plat::DiscFile& file, char* buffer, int size, bool& tooLong);

}  // namespace textfile
