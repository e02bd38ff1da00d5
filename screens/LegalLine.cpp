/*
 * Scans into a local Line, so a line that fails leaves out as it was.
 */
#include "screens/LegalLine.h"

#include <cstdio>

namespace legaltext {

bool Parse(const char* line, Line& out) {
    Line l;
    if (line == nullptr) return false;
    // The width 127 leaves room for the NUL; an empty text matches nothing and fails the line.
    if (std::sscanf(line, "%i;%i;%f;%i;%127[^;]", &l.x, &l.y, &l.scale, &l.centred, l.text) != 5) return false;
    out = l;
    return true;
}

}  // namespace legaltext
