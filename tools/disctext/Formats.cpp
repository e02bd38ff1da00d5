// The table of disc text formats and their checkers. To add a format, see disctext.cpp.
#include <cstdio>
#include <cstring>

#include "DiscText.h"
#include "screens/CreditsLine.h"
#include "screens/LegalLine.h"
#include "ui/FontLayout.h"
#include "ui/TextLayout.h"

namespace disctext {
namespace {

std::string Printf(const char* format, double a, double b = 0.0) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

// The first character of text that the game's fonts cannot draw, as "'c' (U+00XX)"; empty when
// every character has a glyph.
std::string MissingGlyph(const char* text) {
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (fontlayout::CellOf(c) >= 0) continue;
        std::string shown;
        if (c < 0x80) {
            shown = std::string(1, static_cast<char>(c));
        } else {
            shown = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        }
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", c);
        return "'" + shown + "' (" + code + ")";
    }
    return "";
}

// Legal text (splash screen): "x;y;scale;centred;text;", drawn in the built-in font.
std::string CheckLegalLine(const std::string& line) {
    legaltext::Line l;
    if (!legaltext::Parse((line + "\n").c_str(), l)) {
        return "not the five fields x;y;scale;centred;text; (the game skips this line)";
    }
    // The text starts after the fourth ';' and must be closed by a fifth: without it the line
    // break becomes part of the text.
    size_t start = 0;
    for (int i = 0; i < 4; ++i) start = line.find(';', start) + 1;
    const size_t close = line.find(';', start);
    if (close == std::string::npos) return "the text has no closing ';'";
    if (close + 1 != line.size()) return "characters after the text's closing ';', which the game ignores";
    if (!(l.scale > 0.0f)) return "the scale must be above 0";
    if (l.y < 0 || l.y > kFrameHeight) return Printf("y %.0f is outside the %.0f-high frame", l.y, kFrameHeight);
    const std::string missing = MissingGlyph(l.text);
    if (!missing.empty()) return "the built-in font has no glyph for " + missing;
    const float width = textlayout::TextWidth(l.text, l.scale);
    if (l.centred != 0) {
        if (width > kFrameWidth)
            return Printf("the text is %.1f wide, wider than the %.0f-wide frame", width, kFrameWidth);
    } else {
        if (l.x < 0) return Printf("x %.0f is left of the frame", l.x);
        if (l.x + width > kFrameWidth) {
            return Printf("the text ends at %.1f, past the %.0f-wide frame", l.x + width, kFrameWidth);
        }
    }
    return "";
}

// The splash screen holds 40 legal lines; a further line re-texts the first one's text.
std::string CheckLegalFile(const std::vector<std::string>& lines, int& line) {
    if (lines.size() <= static_cast<size_t>(legaltext::kMaxLines)) return "";
    line = legaltext::kMaxLines + 1;
    return Printf("more than %.0f lines: this one would take the place of the first", legaltext::kMaxLines);
}

// Credits (credits screen): a style character ("@" green, "%" blue, "&" half size) or none,
// then the text, centred in the default font; an empty line is a blank line of space.
std::string CheckCreditsLine(const std::string& line) {
    if (line.empty()) return "";
    const creditsline::Style style = creditsline::Parse(line.c_str());
    const size_t shown = std::strlen(style.text);
    if (shown == 0) return "a style character with nothing to show after it";
    if (shown > static_cast<size_t>(creditsline::kTextRoom)) {
        return Printf("%.0f characters to show; a credits text shows at most %.0f", static_cast<double>(shown),
                      creditsline::kTextRoom);
    }
    const std::string missing = MissingGlyph(style.text);
    if (!missing.empty()) return "the font has no glyph for " + missing;
    const float width = textlayout::TextWidth(style.text, style.scale);
    if (width > kFrameWidth) {
        return Printf("the text is %.1f wide, wider than the %.0f-wide frame", width, kFrameWidth);
    }
    return "";
}

}  // namespace

const std::vector<Format>& Formats() {
    static const std::vector<Format> formats = {
        {"legal_*.txt", "legal text", legaltext::kLineBuffer, CheckLegalLine, CheckLegalFile},
        {"credits_*.txt", "credits", creditsline::kLineBuffer, CheckCreditsLine, nullptr},
    };
    return formats;
}

}  // namespace disctext
