#include "app/TextFileLine.h"

#include <cstring>

#include "platform/disc.h"

namespace textfile {

bool ReadLine(plat::DiscFile& file, char* buffer, int size, bool& tooLong) {
    tooLong = false;
    if (!file.Gets(buffer, size)) return false;
    const size_t n = std::strlen(buffer);
    if (n < static_cast<size_t>(size - 1) || buffer[n - 1] == '\n') return true;
    // The buffer is full without a newline: a line of exactly the limit ends here (an LF, a CR
    // LF or the end of the file follows), a longer one runs on and is dropped to its end.
    int c = file.Getc();
    if (c == '\r') {
        c = file.Getc();
        if (c == '\n' || c < 0) return true;
    }
    if (c == '\n' || c < 0) return true;
    tooLong = true;
    while (c >= 0 && c != '\n') c = file.Getc();
    return true;
}

}  // namespace textfile
