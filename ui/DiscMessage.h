// The disc-error message: one six-line message in the built-in font, made from the text pool's
// kept-back blocks the first time an error shows (so that a full pool cannot blank it) and kept
// for the run; a new text re-wraps and re-centres it.
#pragma once

class TextMessage;

namespace discmessage {

// Clears the screen's colour to black and draws text as the message; the caller brackets it
// with Text::BeginRender and EndRender.
void Render(const char* text);
// Deletes the message (at shut-down, before the text pool closes).
void Release();
// The message, or null before the first error.
TextMessage* Current();

}  // namespace discmessage
