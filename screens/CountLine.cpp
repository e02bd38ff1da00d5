/*
 * Turns a count line into an int from 0 to max, reporting a missing or out-of-range number through
 * plat::Error; count is written only on success.
 */
#include "screens/CountLine.h"

#include "platform/log.h"
#include "screens/ScreenTextLines.h"

namespace screens {

bool ParseCountLine(const char* line, int max, const char* what, const char* none, const char* where, int& count) {
    long n = 0;
    if (!helpfile::ParseCount(line, n)) {
        plat::Error("%s: the first line gives no %s count; %s\n", where, what, none);
        return false;
    }
    if (n < 0) {
        plat::Error("%s: negative %s count %ld; %s\n", where, what, n, none);
        n = 0;
    } else if (n > max) {
        plat::Error("%s: %s count %ld too large; reading at most %d\n", where, what, n, max);
        n = max;
    }
    // The long was clamped first, so the cast to int loses nothing.
    count = static_cast<int>(n);
    return true;
}

}  // namespace screens
