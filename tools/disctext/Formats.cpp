// The table of disc text formats and their checkers. To add a format, see disctext.cpp.
#include <cstdio>
#include <cstring>

#include "DiscText.h"
#include "app/NumberText.h"
#include "screens/CreditsLine.h"
#include "screens/LegalLine.h"
#include "screens/ScreenTextLines.h"
#include "ui/FontLayout.h"
#include "ui/TextLayout.h"

namespace disctext {
namespace {

// Both values travel as doubles, so the format may hold only floating-point conversions; counts
// and ids are shown with %.0f. A format that uses one value ignores b. Text past 159 characters is
// cut to fit the buffer.
std::string Printf(const char* format, double a, double b = 0.0) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

// The first character of text that the game's fonts cannot draw, as "'c' (U+00XX)"; empty when
// every character has a glyph.
std::string MissingGlyph(const char* text) {
    for (const char* p = text; *p; ++p) {
        // Goes through unsigned char because a plain char may be signed, which would turn bytes
        // from 0x80 up into negative codes.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (fontlayout::CellOf(c) >= 0) continue;
        std::string shown;
        if (c < 0x80) {
            shown = std::string(1, static_cast<char>(c));
        } else {
            // Messages are UTF-8, so a Latin-1 byte from 0x80 up is spelt as two bytes: 0xE9
            // becomes 0xC3 0xA9.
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
    // Convert has taken the line break off, so it is put back for the parser.
    if (!legaltext::Parse((line + "\n").c_str(), l)) {
        return "not the five fields x;y;scale;centred;text; (the game skips this line)";
    }
    // The text starts after the fourth ';' and must be closed by a fifth: without it the line
    // break becomes part of the text.
    size_t start = 0;
    // Steps start just past each ';' in turn. For "10;20;1;0;Hi;" it goes 3, 6, 8, 10, and the
    // closing ';' is then found at 12, the last character.
    for (int i = 0; i < 4; ++i) start = line.find(';', start) + 1;
    const size_t close = line.find(';', start);
    if (close == std::string::npos) return "the text has no closing ';'";
    if (close + 1 != line.size()) return "characters after the text's closing ';', which the game ignores";
    // Written as a negated comparison so that a NaN scale is refused too; scale <= 0 would let it
    // through.
    if (!(l.scale > 0.0f)) return "the scale must be above 0";
    if (l.y < 0 || l.y > kFrameHeight) return Printf("y %.0f is outside the %.0f-high frame", l.y, kFrameHeight);
    const std::string missing = MissingGlyph(l.text);
    if (!missing.empty()) return "the built-in font has no glyph for " + missing;
    const float width = textlayout::TextWidth(l.text, l.scale);
    // Centred text only has to be narrow enough, and its x is not looked at. Otherwise both ends
    // count: x 600 with a width of 50 ends at 650 and is refused.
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
    // Must come before the length test below, which would report a blank spacing line as having
    // nothing to show.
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
    // Measured at the scale the style character gives, so a half-size line may hold text that
    // would be too wide at full size.
    const float width = textlayout::TextWidth(style.text, style.scale);
    if (width > kFrameWidth) {
        return Printf("the text is %.1f wide, wider than the %.0f-wide frame", width, kFrameWidth);
    }
    return "";
}

// A line that is only a number: the count line that heads a help file.
bool IsCountLine(const std::string& line) {
    long n = 0;
    const char* end = nullptr;
    // end is left just past the number, and only blanks may follow it: "12 " is a count line,
    // "12;3" is not.
    if (!ReadCInteger(line.c_str(), n, &end)) return false;
    while (*end == ' ' || *end == '\t' || *end == '\r') ++end;
    return *end == '\0';
}

// The count line: a number from 1 to max that matches the lines after it.
std::string CheckCount(const std::vector<std::string>& lines, int& line, int max, const char* what) {
    line = 1;
    long count = 0;
    // The empty test guards lines[0]. IsCountLine has to accept the whole line first, and the
    // second read then fetches the value.
    if (lines.empty() || !IsCountLine(lines[0]) || !ReadCInteger(lines[0].c_str(), count)) {
        return std::string("the first line must be the number of ") + what;
    }
    // The range is settled before the cast to size_t below, where a negative count would turn into
    // a huge one.
    if (count < 1 || count > max) return Printf("%.0f is outside 1-%.0f", static_cast<double>(count), max);
    // The count line itself is left out: 3 declared needs 4 lines in all. Blank lines are counted
    // as well.
    if (static_cast<size_t>(count) != lines.size() - 1) {
        return Printf("%.0f declared, %.0f lines follow", static_cast<double>(count),
                      static_cast<double>(lines.size() - 1));
    }
    // The line checkers accept a count line anywhere, since they see one line at a time and not
    // its place. A stray one is therefore caught here.
    for (size_t i = 1; i < lines.size(); ++i) {
        if (IsCountLine(lines[i])) {
            line = static_cast<int>(i) + 1;
            return std::string("a count line in the middle of the ") + what;
        }
    }
    return "";
}

// Help page (help screen): "first;second;third;sound;heading;message", the heading in one
// line of the 640-wide frame, the message in the six lines of the message box.
std::string CheckHelpLine(const std::string& line) {
    // Passes wherever it stands; CheckCount decides whether a count line is in the right place.
    if (IsCountLine(line)) return "";
    helpfile::Page p;
    if (!helpfile::ParsePage(line.c_str(), p)) {
        return "not the six fields first;second;third;sound;heading;message (the game skips this line)";
    }
    for (int i = 0; i < 3; ++i) {
        // Only the upper end is tested, because an id below 0 is the way to name no object.
        if (p.ids[i] >= helpfile::kModelNames)
            return Printf("object %.0f has no model (ids 0-%.0f, below 0 for none)", p.ids[i],
                          helpfile::kModelNames - 1);
    }
    if (p.ids[3] >= helpfile::kSpotSounds)
        return Printf("sound %.0f is not a spot effect (0-%.0f, below 0 for none)", p.ids[3],
                      helpfile::kSpotSounds - 1);
    // Tested ahead of the glyphs and the width, which would otherwise be judged on a shortened
    // heading.
    if (p.textCut) return Printf("the heading is longer than %.0f characters", helpfile::kTextChars);
    if (line.find(';', line.find(p.message)) != std::string::npos)
        return "characters after the message, which the game ignores";
    std::string missing = MissingGlyph(p.text);
    if (missing.empty()) missing = MissingGlyph(p.message);
    if (!missing.empty()) return "the font has no glyph for " + missing;
    const float width = textlayout::TextWidth(p.text, 1.0f);
    if (width > kFrameWidth)
        return Printf("the heading is %.1f wide, wider than the %.0f-wide frame", width, kFrameWidth);
    textlayout::WrappedMessage wrapped;
    textlayout::WrapMessage(p.message, wrapped);
    // rest marks where the wrapped text stopped. Null or an empty remainder both mean that the
    // whole message found room.
    if (wrapped.rest != nullptr && *wrapped.rest != '\0') {
        return Printf("the message does not fit the %.0f lines of %.0f characters of the message box",
                      textlayout::kMessageLines, textlayout::kLineChars);
    }
    return "";
}

// Supplies the page limit and the noun for messages, giving CheckCount the FileCheck shape the
// table needs.
std::string CheckHelpFile(const std::vector<std::string>& lines, int& line) {
    return CheckCount(lines, line, helpfile::kMaxPages, "pages");
}

// Demonstration help text (tutorial): "start;duration;x;y;pause;centred;text" on a 480-line
// frame, in order of start.
std::string CheckDemoHelpLine(const std::string& line) {
    if (IsCountLine(line)) return "";
    demofile::HelpLine l;
    // Every result but Ok returns its own message, so the fields of l are used below only after a
    // full parse.
    switch (demofile::ParseHelpLine(line.c_str(), l)) {
        case demofile::HelpLineResult::Ok: break;
        case demofile::HelpLineResult::NotANumber: return "a time or place is not a number";
        case demofile::HelpLineResult::NotSevenFields:
            return "not the seven fields start;duration;x;y;pause;centred;text (the game skips this line)";
        case demofile::HelpLineResult::NoText: return "the text is empty";
    }
    if (l.textCut) return Printf("the text is longer than %.0f characters", demofile::kHelpTextChars);
    if (line.find(';', line.rfind(l.text)) != std::string::npos)
        return "characters after the text, which the game ignores";
    // Negated for the same reason as the legal scale: a NaN duration is refused as well.
    if (!(l.duration > 0.0f)) return "the duration must be above 0";
    if (l.start < 0.0f) return "the start must not be below 0";
    if (l.y < 0 || l.y > kFrameHeight) return Printf("y %.0f is outside the %.0f-high frame", l.y, kFrameHeight);
    const std::string missing = MissingGlyph(l.text);
    if (!missing.empty()) return "the font has no glyph for " + missing;
    const float width = textlayout::TextWidth(l.text, 1.0f);
    if (l.centred != 0) {
        if (width > kFrameWidth)
            return Printf("the text is %.1f wide, wider than the %.0f-wide frame", width, kFrameWidth);
    } else if (l.x < 0 || l.x + width > kFrameWidth) {
        // Printf carries two values and both go to the ends of the text, so the frame width is
        // written out here and has to be kept in step with kFrameWidth.
        return Printf("the text runs from %.1f to %.1f, outside the 640-wide frame", l.x, l.x + width);
    }
    return "";
}

// The count is checked first and a fault there ends the check, so at most one whole-file fault is
// reported per run.
std::string CheckDemoHelpFile(const std::vector<std::string>& lines, int& line) {
    std::string why = CheckCount(lines, line, demofile::kTimedTexts, "timed texts");
    if (!why.empty()) return why;
    float previous = 0.0f;
    for (size_t i = 1; i < lines.size(); ++i) {
        demofile::HelpLine l;
        // Lines that do not parse are passed over, leaving previous at the last good start; they
        // have no start to compare.
        if (demofile::ParseHelpLine(lines[i].c_str(), l) != demofile::HelpLineResult::Ok) continue;
        if (l.start < previous) {
            line = static_cast<int>(i) + 1;
            return "starts earlier than the text before it (the screen shows them in order)";
        }
        previous = l.start;
    }
    return "";
}

// Demonstration script: " key = value" with a key of the screen's table.
std::string CheckScriptLine(const std::string& line) {
    demofile::ScriptLine l;
    if (!demofile::ParseScriptLine(line.c_str(), l)) return "not a lower-case key = value (the game skips this line)";
    // Comes before the key lookup, so an overlong key is reported as too long and not as unknown.
    if (l.keyCut || l.valueCut) return Printf("a key or value longer than %.0f characters", demofile::kFieldChars);
    static const char* const kKeys[] = {"background", "sl",      "music",   "ctrl",    "seq",
                                        "help_uk",    "help_fr", "help_de", "help_it", "help_es"};
    bool known = false;
    for (const char* key : kKeys) known = known || std::strcmp(key, l.key) == 0;
    if (!known) return std::string("no key ") + l.key + " (the game skips this line)";
    // Only "sl" and "music" have their values checked as numbers; the other keys accept whatever
    // value the parser took.
    const bool level = std::strcmp(l.key, "sl") == 0;
    if (level || std::strcmp(l.key, "music") == 0) {
        long n = 0;
        const char* end = nullptr;
        const long max = level ? demofile::kLevels - 1 : demofile::kMusicTracks - 1;
        // Numbering starts at 0, so the highest value allowed is the count less one. The number
        // must fill the whole value: "3x" is refused, and so is a trailing blank, unlike in a
        // count line.
        if (!ReadCInteger(l.value, n, &end) || *end != '\0' || n < 0 || n > max)
            return Printf(level ? "the level must be 0-%.0f" : "the track must be 0-%.0f", static_cast<double>(max));
    }
    return "";
}

}  // namespace

const std::vector<Format>& Formats() {
    // Built once, on the first call, and not changed afterwards, so the row pointers that
    // FindFormat hands out stay valid. The first matching row wins, so a narrower pattern has to
    // stand above a wider one that also covers its files.
    static const std::vector<Format> formats = {
        {"legal_*.txt", "legal text", legaltext::kLineBuffer, CheckLegalLine, CheckLegalFile},
        {"credits_*.txt", "credits", creditsline::kLineBuffer, CheckCreditsLine, nullptr},
        {"help_*.txt", "help pages", helpfile::kLineBuffer, CheckHelpLine, CheckHelpFile},
        {"tutorial_*.txt", "demonstration help", demofile::kHelpLineBuffer, CheckDemoHelpLine, CheckDemoHelpFile},
        {"tutorial.ini", "demonstration script", demofile::kScriptLineBuffer, CheckScriptLine, nullptr},
        {"demo?.ini", "demonstration script", demofile::kScriptLineBuffer, CheckScriptLine, nullptr},
    };
    return formats;
}

}  // namespace disctext
