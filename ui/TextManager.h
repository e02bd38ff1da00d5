// An owner's list of up to 40 Texts (a game's floating points, a screen's lines) that deletes
// the ones that have faded out. When all 40 slots are used, a Create hands back the Text in the
// slot at the cursor instead of making one (the text form re-texts it).
#pragma once

#include "audio/FifoFixedSizeArray.h"
#include "ui/Text.h"

class Font;

class TextManager {
public:
    static constexpr int kSlots = 40;

    TextManager() : m_slots(nullptr) {}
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

    int Count() const { return static_cast<int>(m_slots.Count()); }
    int Cursor() const { return static_cast<int>(m_slots.Head()); }
    Text* At(int slot) const { return slot >= 0 && slot < kSlots ? m_slots.At(static_cast<size_t>(slot)) : nullptr; }

private:
    FifoFixedSizeArray<Text*, kSlots> m_slots;
};
