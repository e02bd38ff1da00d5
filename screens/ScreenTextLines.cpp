/*
 * Parses one line of text at a time into a plain struct, with no state kept between calls. Cursor
 * helpers check a field and the semicolon after it, and move the cursor past both only on success.
 * Each struct parser fills a local copy and assigns it to the caller's at the end, so a refused
 * line leaves the caller's struct as it was.
 */
#include "screens/ScreenTextLines.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/NumberText.h"

namespace textfile {

bool CopyField(const char* text, size_t n, char* out, size_t capacity) {
    const bool cut = n > capacity;
    if (cut) n = capacity;
    // Here n is at most capacity, so the terminator fits in the extra byte: 130 characters with
    // capacity 127 copy 127 and end at out[127].
    std::memcpy(out, text, n);
    out[n] = '\0';
    return cut;
}

void TrimLineEnd(char* s) {
    size_t n = std::strlen(s);
    while (n > 0 && (s[n - 1] == '\n' || s[n - 1] == '\r')) s[--n] = '\0';
}

}  // namespace textfile

namespace {

// "%i;" at p: the integer and the semicolon right after it.
bool ReadIntField(const char*& p, int& value) {
    const char* end = nullptr;
    if (!ReadCInteger(p, value, &end) || *end != ';') return false;
    p = end + 1;
    return true;
}

// "%f;" at p.
bool ReadFloatField(const char*& p, float& value) {
    char* end = nullptr;
    const float v = std::strtof(p, &end);
    // An empty field, as in "1;;3", converts nothing and leaves end at p, on a semicolon; without
    // the first test it would pass as 0.
    if (end == p || *end != ';') return false;
    value = v;
    p = end + 1;
    return true;
}

const char* SkipSpace(const char* p) {
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) ++p;
    return p;
}

bool IsKeyChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

}  // namespace

namespace helpfile {

bool ParseCount(const char* line, long& count) { return line != nullptr && ReadCInteger(line, count); }

bool ParsePage(const char* line, Page& out) {
    if (line == nullptr) return false;
    Page p;
    const char* cursor = line;
    for (int& id : p.ids) {
        if (!ReadIntField(cursor, id)) return false;
    }
    // "%[^;];%[^;]": one character or more up to a semicolon, which must follow, then one
    // character or more up to the next semicolon or the end.
    const size_t textLength = std::strcspn(cursor, ";");
    if (textLength == 0 || cursor[textLength] != ';') return false;
    const char* message = cursor + textLength + 1;
    const size_t messageLength = std::strcspn(message, ";");
    if (messageLength == 0) return false;
    p.textCut = textfile::CopyField(cursor, textLength, p.text, kTextChars);
    p.messageCut = textfile::CopyField(message, messageLength, p.message, kMessageChars);
    textfile::TrimLineEnd(p.text);
    textfile::TrimLineEnd(p.message);
    out = p;
    return true;
}

}  // namespace helpfile

namespace demofile {

bool ParseScriptLine(const char* line, ScriptLine& out) {
    if (line == nullptr) return false;
    const char* p = SkipSpace(line);
    const char* key = p;
    while (IsKeyChar(*p)) ++p;
    const size_t keyLength = static_cast<size_t>(p - key);
    if (keyLength == 0) return false;
    p = SkipSpace(p);
    // An upper-case letter ends the key, so "levelX = 1" stops at the X and is refused here.
    if (*p != '=') return false;
    p = SkipSpace(p + 1);
    const char* value = p;
    while (*p != '\0' && !std::isspace(static_cast<unsigned char>(*p))) ++p;
    const size_t valueLength = static_cast<size_t>(p - value);
    if (valueLength == 0) return false;
    ScriptLine l;
    l.keyCut = textfile::CopyField(key, keyLength, l.key, kFieldChars);
    l.valueCut = textfile::CopyField(value, valueLength, l.value, kFieldChars);
    out = l;
    return true;
}

HelpLineResult ParseHelpLine(const char* line, HelpLine& out) {
    if (line == nullptr) return HelpLineResult::NotSevenFields;
    HelpLine l;
    const char* p = line;
    if (!ReadFloatField(p, l.start) || !ReadFloatField(p, l.duration) || !ReadFloatField(p, l.x) ||
        !ReadFloatField(p, l.y) || !ReadIntField(p, l.pause) || !ReadIntField(p, l.centred))
        return HelpLineResult::NotSevenFields;
    // strtof accepts "nan" and "inf" and turns 1e99 into infinity, so such fields get this far and
    // are refused with their own result.
    if (!std::isfinite(l.start) || !std::isfinite(l.duration) || !std::isfinite(l.x) || !std::isfinite(l.y))
        return HelpLineResult::NotANumber;
    l.textCut = textfile::CopyField(p, std::strcspn(p, ";"), l.text, kHelpTextChars);
    textfile::TrimLineEnd(l.text);
    // Tested after trimming, so a line whose text is just its line end counts as having none.
    if (l.text[0] == '\0') return HelpLineResult::NoText;
    out = l;
    return HelpLineResult::Ok;
}

}  // namespace demofile
