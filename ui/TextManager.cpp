#include "ui/TextManager.h"

TextManager::~TextManager() { DestroyAll(); }

void TextManager::Place(Text* text) {
    while (m_slots[m_cursor] != nullptr) m_cursor = (m_cursor + 1) % kSlots;
    m_slots[m_cursor] = text;
    m_cursor = (m_cursor + 1) % kSlots;
    ++m_count;
}

Text* TextManager::Create(int capacity, float scale, Font* font) {
    if (m_count >= kSlots) return m_slots[m_cursor];
    Text* text = new Text(capacity, scale, font);
    if (text != nullptr) Place(text);
    return text;
}

Text* TextManager::Create(const char* text, float scale, Font* font) {
    if (m_count >= kSlots) {
        Text* reused = m_slots[m_cursor];
        reused->SetText(text, scale);
        return reused;
    }
    Text* made = new Text(text, scale, font);
    if (made != nullptr) Place(made);
    return made;
}

void TextManager::Destroy(Text* text) {
    if (text == nullptr) return;
    for (Text*& slot : m_slots) {
        if (slot == text) {
            delete slot;
            slot = nullptr;
            --m_count;
            return;
        }
    }
}

void TextManager::DestroyAll() {
    for (Text*& slot : m_slots) {
        delete slot;
        slot = nullptr;
    }
    m_cursor = 0;
    m_count = 0;
}

void TextManager::Update(float dt) {
    for (Text* text : m_slots) {
        if (text) text->Update(dt);
    }
    for (Text*& slot : m_slots) {
        if (slot && slot->expiring && slot->age >= slot->lifetime) {
            delete slot;
            slot = nullptr;
            --m_count;
        }
    }
}

void TextManager::Render() {
    Text::BeginRender();
    for (Text* text : m_slots) {
        if (text) text->Render();
    }
    Text::EndRender();
}
