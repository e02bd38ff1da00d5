/*
 * Turns UTF-8 into one byte per character, reading a sequence at a time and stopping at the first
 * fault.
 */
#include "Latin1.h"

#include <cstdio>

bool Utf8ToLatin1(std::string_view utf8, std::string& latin1, std::string& why) {
    // On failure latin1 keeps the characters decoded before the fault, so callers must go by the
    // return value.
    latin1.clear();
    size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        unsigned code = 0;
        size_t extra = 0;
        if (c < 0x80) {
            code = c;
        } else if ((c & 0xE0) == 0xC0) {
            code = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            code = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            code = c & 0x07;
            extra = 3;
        } else {
            why = "malformed UTF-8";
            return false;
        }
        // i + extra is the index of the last byte needed; a lone C3 at the end gives 1 >= 1 and is
        // refused before the loop reads past the text.
        if (extra > 0 && i + extra >= utf8.size()) {
            why = "truncated UTF-8 sequence";
            return false;
        }
        for (size_t k = 1; k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(utf8[i + k]);
            if ((cc & 0xC0) != 0x80) {
                why = "malformed UTF-8";
                return false;
            }
            // Each continuation byte adds six bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
            code = (code << 6) | (cc & 0x3F);
        }
        const unsigned minimum[] = {0, 0x80, 0x800, 0x10000};
        // C1 81 decodes to 0x41, which fits in one byte, so it is refused.
        if (code < minimum[extra]) {
            why = "overlong UTF-8 sequence";
            return false;
        }
        if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code > 0xFF) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "U+%04X is not a printable Latin-1 character", code);
            why = buffer;
            return false;
        }
        latin1.push_back(static_cast<char>(code));
        i += extra + 1;
    }
    return true;
}
