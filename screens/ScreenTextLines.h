// The lines of the help files, the demonstration scripts and the demonstrations' help files, as
// the help and demonstration screens read them. It uses nothing of the game, so the disc's
// text tool (tools/disctext) checks the shipped files with the very parsers the screens use.
// Integers are read as C's "%i" reads them (decimal, 0 octal, 0x hex).
#pragma once

#include <cstddef>

namespace helpfile {

constexpr int kLineBuffer = 256;  // a line of at most 255 characters
constexpr int kTextChars = 127;
constexpr int kMessageChars = 255;
constexpr int kMaxPages = 64;
// The tables the page's ids index (checked against the game's own by the help screen).
constexpr int kModelNames = 149;
constexpr int kSpotSounds = 69;

// "first;second;third;sound;heading;message": the ids as written, the heading and the message
// cut to their fields (newline and carriage return removed at their ends).
struct Page {
    int ids[4] = {-1, -1, -1, -1};
    char text[kTextChars + 1] = {};
    char message[kMessageChars + 1] = {};
    bool textCut = false;
    bool messageCut = false;
};
// False for a line that does not hold the six fields.
bool ParsePage(const char* line, Page& out);
// The count line's number; false when it gives none.
bool ParseCount(const char* line, long& count);

}  // namespace helpfile

namespace demofile {

constexpr int kScriptLineBuffer = 128;
constexpr int kFieldChars = 63;
constexpr int kHelpLineBuffer = 256;
constexpr int kHelpTextChars = 79;
constexpr int kMaxHelpEntries = 100;
// The screen's help texts (a further entry re-uses the oldest), the levels and the music
// tracks a script names (checked against the game's own by the demonstration screen).
constexpr int kTimedTexts = 40;
constexpr int kLevels = 8;
constexpr int kMusicTracks = 19;

// " key = value": a key of lower-case letters, digits and underscores and a one-word value,
// each cut to 63 characters.
struct ScriptLine {
    char key[kFieldChars + 1] = {};
    char value[kFieldChars + 1] = {};
    bool keyCut = false;
    bool valueCut = false;
};
bool ParseScriptLine(const char* line, ScriptLine& out);

// "start;duration;x;y;pause;centred;text".
struct HelpLine {
    float start = 0.0f;
    float duration = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    int pause = 0;
    int centred = 0;
    char text[kHelpTextChars + 1] = {};
    bool textCut = false;
};
enum class HelpLineResult { Ok, NotSevenFields, NotANumber, NoText };
HelpLineResult ParseHelpLine(const char* line, HelpLine& out);

}  // namespace demofile

namespace textfile {
// Copies the n characters at text into out (room for capacity characters and a terminator),
// cut to capacity; true when they had to be cut.
bool CopyField(const char* text, size_t n, char* out, size_t capacity);
// Removes the newline and carriage-return characters at the end of s.
void TrimLineEnd(char* s);
}  // namespace textfile
