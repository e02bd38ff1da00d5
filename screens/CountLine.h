// The count line that starts the help files and the demonstrations' help files.
#pragma once

namespace screens {

// Reads the count of line ("%i": decimal, 0 octal, 0x hex) into count, a negative one as 0 and
// one above max as max. False when the line gives no count. Each fault has a message naming
// where (the file and line), what is counted ("page") and what the file then gives ("no pages").
bool ParseCountLine(const char* line, int max, const char* what, const char* none, const char* where, int& count);

}  // namespace screens
