// A box of six word-wrapped lines for the long sentences of the card, disc-error, help and
// refresh-rate screens: cyan lines of at most 36 characters, each centred on one x.
#pragma once

#include "ui/TextLayout.h"

class Font;
class Text;

class TextMessage {
public:
    static constexpr int kLines = textlayout::kMessageLines;

    // Six lines of capacity 80 in font (null: the default font), wrapped from message and
    // centred on (320, 160). A line the pool could not give stays absent.
    TextMessage(const char* message, Font* font);
    ~TextMessage();
    TextMessage(const TextMessage&) = delete;
    TextMessage& operator=(const TextMessage&) = delete;

    // Wraps message into the lines (null blanks them all). Does not re-centre: call
    // SetPosition after it.
    void SetMessage(const char* message);
    // Centres line i on x at height y + i x line height.
    void SetPosition(float x, float y);
    // The caller brackets it with Text::BeginRender and Text::EndRender.
    void Render();

    Text* GetLine(int i) const { return i >= 0 && i < kLines ? m_lines[i] : nullptr; }

private:
    Text* m_lines[kLines] = {};
};
