// A line of a legal text file, "x;y;scale;centred;text;", as the splash screen reads it. It uses
// nothing of the game, so the disc's text tool (tools/disctext) checks the shipped files with
// the very parser the screen uses.
#pragma once

namespace legaltext {

// The reader's line buffer: a line of at most 127 characters, its line break included.
constexpr int kLineBuffer = 128;
// The splash screen's texts: a further line re-texts the first line's text.
constexpr int kMaxLines = 40;

struct Line {
    int x = 0;
    int y = 0;
    float scale = 1.0f;
    int centred = 0;
    char text[kLineBuffer] = {};
};

// False for a line that does not hold all five fields. The text runs to the next ';' (or to
// the end of the line, its line break included).
bool Parse(const char* line, Line& out);

}  // namespace legaltext
