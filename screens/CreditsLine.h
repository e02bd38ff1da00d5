// A line of a credits file as the credits screen shows it: its first character picks the style
// ("@" green, "%" blue, "&" half size, a line break or carriage return a blank line of space,
// anything else white and shown whole). It uses nothing of the game, so the disc's text tool
// (tools/disctext) checks the shipped files with the very rules the screen uses.
#pragma once

namespace creditsline {

// The reader's line buffer: a line of at most 127 characters, its line break included.
constexpr int kLineBuffer = 128;
// Characters a ring text of the screen shows.
constexpr int kTextRoom = 80;

struct Style {
    bool blank = false;     // space only: the next line goes 20 pixels lower
    const char* text = "";  // what is shown (past the style character)
    float scale = 1.0f;
    float r = 1.0f, g = 1.0f, b = 1.0f;  // opaque
};

Style Parse(const char* line);

}  // namespace creditsline
