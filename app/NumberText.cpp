/*
 * Wraps strtol; the int form parses through the long form, then clamps.
 */
#include "app/NumberText.h"

#include <climits>
#include <cstdlib>

bool ReadCInteger(const char* text, long& value, const char** end) {
    char* stop = nullptr;
    // Base 0 picks the base from the prefix: "0x1F" gives 31, "017" gives 15.
    const long number = std::strtol(text, &stop, 0);
    if (stop == text) return false;
    value = number;
    if (end) *end = stop;
    return true;
}

bool ReadCInteger(const char* text, int& value, const char** end) {
    long number = 0;
    if (!ReadCInteger(text, number, end)) return false;
    value = number > INT_MAX ? INT_MAX : number < INT_MIN ? INT_MIN : static_cast<int>(number);
    return true;
}
