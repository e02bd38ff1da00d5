// Measuring and wrapping text the way Text and TextMessage lay it out, without drawing: the
// width of a line in either font (both share one width table) and the message word wrap.
#pragma once

#include <cstddef>

namespace textlayout {

// The width of text at scale s, as a Text made from it reports: the sum of the scaled advance
// widths of the characters that have a glyph (others draw nothing and take no room).
float TextWidth(const char* text, float scale = 1.0f);

// A message box holds six lines of at most 36 characters; a word longer than a line fills one
// by itself (cut at the line buffer's 38 characters, where the box ends).
constexpr int kMessageLines = 6;
constexpr int kLineChars = 36;
constexpr int kLineBuffer = 39;

struct WrappedMessage {
    char lines[kMessageLines][kLineBuffer] = {};
    int lineCount = 0;           // lines that received text; the others stay blank
    const char* rest = nullptr;  // the first character that did not fit ("" when all did)
};

// Splits message on spaces into lines: words are added while the line plus the next word stays
// within 36 characters, one space after each word that is followed by another (so a line ended
// by a word that does not fit keeps its trailing space). "_" belongs to its word. A null message
// yields no lines.
void WrapMessage(const char* message, WrappedMessage& out);

}  // namespace textlayout
