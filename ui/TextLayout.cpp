/*
 * Measures and wraps strings without a Text: TextWidth sums glyph advances, while WrapMessage
 * counts characters and ignores their widths.
 */
#include "ui/TextLayout.h"

#include <cstring>

#include "ui/FontData.h"
#include "ui/FontLayout.h"

namespace textlayout {

float TextWidth(const char* text, float scale) {
    float width = 0.0f;
    if (text == nullptr) {
        return width;
    }
    for (const char* p = text; *p; ++p) {
        // Keeps codes above 127 from going negative where char is signed.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (fontlayout::CellOf(c) >= 0) {
            width += scale * g_FontWidthTable[c - fontlayout::kFirstCode];
        }
    }
    return width;
}

void WrapMessage(const char* message, WrappedMessage& out) {
    out = WrappedMessage{};
    const char* p = message ? message : "";
    for (int line = 0; line < kMessageLines && *p; ++line) {
        char* buffer = out.lines[line];
        size_t length = 0;
        for (;;) {
            while (*p && *p != ' ') {
                // Characters of a line past the 38th are skipped, not carried over, which leaves a
                // byte for the terminator.
                if (length + 1 < kLineBuffer) {
                    buffer[length++] = *p;
                }
                ++p;
            }
            while (*p == ' ') {
                ++p;
            }
            if (*p == '\0') {
                break;
            }
            if (length < kLineChars) {
                buffer[length++] = ' ';
            }
            // With 31 characters so far, a 5-letter word makes 36 and stays; a 6-letter one breaks
            // here, leaving p at its start for the next line.
            if (length + std::strcspn(p, " ") > kLineChars) {
                break;
            }
        }
        buffer[length] = '\0';
        out.lineCount = line + 1;
    }
    out.rest = p;
}

}  // namespace textlayout
