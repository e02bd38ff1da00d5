// An owner's list of up to 40 Texts (a game's floating points, a screen's lines) that deletes
// the ones that have faded out. When all 40 slots are used, a Create hands back the Text in the
// slot at the cursor instead of making one (the text form re-texts it).
#pragma once

#include "ui/Text.h"

class Font;

class TextManager {
public:
    static constexpr int kSlots = 40;

    TextManager() = default;
    ~TextManager();
    TextManager(const TextManager&) = delete;
    TextManager& operator=(const TextManager&) = delete;

    // Null when the text pool is exhausted (the list is then unchanged).
    Text* Create(int capacity, float scale, Font* font);
    Text* Create(const char* text, float scale, Font* font);
    // Deletes a Text of this list and empties its slot; null and Texts of other owners are
    // left alone.
    void Destroy(Text* text);
    void DestroyAll();
    // Updates every Text, then deletes the expiring ones whose age has reached their lifetime.
    void Update(float dt);
    // BeginRender, every Text in slot order, EndRender.
    void Render();

    int Count() const { return m_count; }
    int Cursor() const { return m_cursor; }
    Text* At(int slot) const { return slot >= 0 && slot < kSlots ? m_slots[slot] : nullptr; }

private:
    // Stores text in the next empty slot from the cursor; the list must not be full.
    void Place(Text* text);

    Text* m_slots[kSlots] = {};
    int m_cursor = 0;
    int m_count = 0;
};
