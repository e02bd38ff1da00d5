// Letter-by-letter entry of the player's name and of passwords: a row of slots, each cycled
// through space, A to Z and the end marker (its glyph reads OK) with up and down, moved along
// with left, right and A, with a key repeat of 0.1 s and a click for each change. Confirming on
// the end marker, or on the last slot, finishes the entry.
#pragma once

#include <cstddef>
#include <vector>

#include "app/Timer.h"

class Controller;
class SoundEffectPlayer;
class Text;

class EnterText {
public:
    // Space, A to Z, then the end marker.
    static constexpr char LetterPattern[] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ\xAB";
    static constexpr int kLetters = 28;
    static constexpr int kEndMarker = kLetters - 1;
    static constexpr float kRepeatSeconds = 0.1f;

    // length slots read from game pad 0 of the controller manager, which gets the default
    // layout. The first slot starts on A.
    explicit EnterText(int length);
    // The same, read from pad (null: no input), whose layout is left as it is.
    EnterText(int length, Controller* pad);
    ~EnterText();
    EnterText(const EnterText&) = delete;
    EnterText& operator=(const EnterText&) = delete;

    // Reads the pad; nothing once the entry is finished.
    void Update(float dt);
    // Centres the slots up to the last letter on x 320 at y 240; the caller brackets it with
    // Text::BeginRender and Text::EndRender.
    void Render();
    // Every slot's character, trailing spaces included, then a terminator: buffer holds
    // length + 1 characters.
    void CopyStringToBuffer(char* buffer) const;

    bool IsFinished() const { return finished; }
    int GetLength() const { return length; }
    int GetCursor() const { return cursor; }
    int GetLetter(int slot) const { return letters[static_cast<size_t>(slot)]; }
    Text* GetSlotText(int slot) const { return slotTexts[static_cast<size_t>(slot)]; }

    // Where the click of a change goes: the game's sound effects when made (null plays nothing).
    SoundEffectPlayer* sound = nullptr;

private:
    void SetSlotText(int slot);

    int length = 0;
    Controller* pad = nullptr;
    bool finished = false;
    std::vector<Text*> slotTexts;
    std::vector<int> letters;
    int cursor = 0;
    Timer repeatTimer;
};
