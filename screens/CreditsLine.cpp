#include "screens/CreditsLine.h"

namespace creditsline {

Style Parse(const char* line) {
    Style s;
    if (line == nullptr) return s;
    s.text = line;
    switch (line[0]) {
        case '\n':
        case '\r': s.blank = true; break;
        case '@':
            s.text = line + 1;
            s.r = 0.39453125f;
            s.g = 1.0f;
            s.b = 0.42578125f;
            break;
        case '%':
            s.text = line + 1;
            s.r = 0.4140625f;
            s.g = 0.42578125f;
            s.b = 1.0f;
            break;
        case '&':
            // Half size, always white (rather than the colour its ring text had last).
            s.text = line + 1;
            s.scale = 0.5f;
            break;
        default: break;
    }
    return s;
}

}  // namespace creditsline
