/*
 * Spreads one wrapped message over six Texts it owns. The text must be set before the position,
 * since centring reads each line's current width.
 */
#include "ui/TextMessage.h"

#include <cmath>

#include "ui/Text.h"

TextMessage::TextMessage(const char* message, Font* font) {
    for (Text*& line : m_lines) line = new Text(80, 1.0f, font);
    SetMessage(message);
    SetPosition(320.0f, 160.0f);
}

TextMessage::~TextMessage() {
    for (Text*& line : m_lines) {
        delete line;
        line = nullptr;
    }
}

void TextMessage::SetMessage(const char* message) {
    textlayout::WrappedMessage wrapped;
    textlayout::WrapMessage(message, wrapped);
    for (int i = 0; i < kLines; ++i) {
        if (m_lines[i] == nullptr) continue;
        if (i < wrapped.lineCount) {
            // A scale below 0 keeps the line's current one.
            m_lines[i]->SetText(wrapped.lines[i], -1.0f);
            m_lines[i]->SetColour(0, 1, 1, 1);
        } else {
            // Blanking clears what a longer message left here.
            m_lines[i]->SetText(" ", -1.0f);
        }
    }
}

void TextMessage::SetPosition(float x, float y) {
    for (int i = 0; i < kLines; ++i) {
        if (Text* line = m_lines[i]) {
            line->SetPosition({x - line->width / 2.0f, y + static_cast<float>(i) * std::fabs(line->height), 0});
        }
    }
}

void TextMessage::Render() {
    for (Text* line : m_lines) {
        if (line) line->Render();
    }
}
