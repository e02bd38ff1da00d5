/*
 * Owns Texts in fixed slots that Create fills and Update empties as they expire, so a pointer from
 * Create must not be used once its Text has expired.
 */
#include "ui/TextManager.h"

TextManager::~TextManager() { DestroyAll(); }

Text* TextManager::Create(int capacity, float scale, Font* font) {
    // When the list is full, capacity, scale and font have no effect.
    if (m_slots.IsFull()) return m_slots.At(m_slots.Head());
    Text* text = new Text(capacity, scale, font);
    if (text != nullptr) m_slots.Place(text);
    return text;
}

Text* TextManager::Create(const char* text, float scale, Font* font) {
    if (m_slots.IsFull()) {
        // The reused Text keeps its own font; the font argument is not applied.
        Text* reused = m_slots.At(m_slots.Head());
        reused->SetText(text, scale);
        return reused;
    }
    Text* made = new Text(text, scale, font);
    if (made != nullptr) m_slots.Place(made);
    return made;
}

void TextManager::Destroy(Text* text) {
    if (text == nullptr) return;
    for (size_t i = 0; i < kSlots; ++i) {
        if (m_slots.At(i) == text) {
            delete m_slots.Take(i);
            return;
        }
    }
}

void TextManager::DestroyAll() {
    for (size_t i = 0; i < kSlots; ++i) delete m_slots.Take(i);
    m_slots.Clear();
}

void TextManager::Update(float dt) {
    if (m_slots.Count() == 0) return;  // most frames of a game float no text
    for (size_t i = 0; i < kSlots; ++i) {
        if (Text* text = m_slots.At(i)) text->Update(dt);
    }
    // An expiring Text at age 1.99 of 2.0 given a dt of 0.02 goes in this same call; one left at
    // the default age of -1 does not age, so it stays.
    for (size_t i = 0; i < kSlots; ++i) {
        const Text* text = m_slots.At(i);
        if (text && text->expiring && text->age >= text->lifetime) delete m_slots.Take(i);
    }
}

void TextManager::Render() {
    Text::BeginRender();
    for (size_t i = 0; i < kSlots; ++i) {
        if (Text* text = m_slots.At(i)) text->Render();
    }
    Text::EndRender();
}
