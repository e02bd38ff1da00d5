/*
 * Lets the player enter a short name with a pad, one letter slot at a time. letters holds an index
 * into LetterPattern for each slot, and slotTexts holds the matching Text objects for drawing.
 * Update changes the letter under the cursor or moves the cursor, then refreshes that slot's Text;
 * Render only lays out and draws what is there. Once finished is set, Update ignores input and
 * CopyStringToBuffer gives the confirmed name.
 */
#include "ui/EnterText.h"

#include <algorithm>

#include "app/Maths.h"
#include "app/Services.h"
#include "audio/SoundEffectGenerator.h"
#include "input/Controller.h"
#include "input/ControllerManager.h"
#include "input/GamePad.h"
#include "input/PadConfig.h"
#include "ui/FontLayout.h"
#include "ui/Text.h"

// LetterPattern needs exactly kLetters characters plus its terminator, since the indices in
// letters are used on it unchecked.
static_assert(sizeof(EnterText::LetterPattern) == EnterText::kLetters + 1);
static_assert(static_cast<unsigned char>(EnterText::LetterPattern[EnterText::kEndMarker]) == fontlayout::kOkCode);

namespace {

// One letter and its terminator, to hand a single character to a Text.
char LetterBuffer[2] = {' ', '\0'};

// Returns null when there is no pad 0; Update then does nothing.
Controller* PadZeroWithDefaultLayout() {
    GamePad* pad = ControllerManager::Get().GetGamePad(0);
    if (pad) pad->SetConfig(GetOrvikLeftHandPadConfig());
    return pad;
}

}  // namespace

EnterText::EnterText(int count) : EnterText(count, PadZeroWithDefaultLayout()) {}

// At least one slot is made whatever count says, because letters[0] is set below and Update reads
// the slot at the cursor.
EnterText::EnterText(int count, Controller* input)
    : sound(GetSoundEffectGenerator()), length(std::max(1, count)), pad(input) {
    letters.assign(static_cast<size_t>(length), 0);
    slotTexts.assign(static_cast<size_t>(length), nullptr);
    LetterBuffer[0] = LetterPattern[0];
    for (Text*& slot : slotTexts) {
        slot = new Text(LetterBuffer, 2.0f, nullptr);
        if (slot) slot->SetColour(0, 1, 1, 1);
    }
    // "A", shown at once: were it left to the first Update, an A pressed in that frame would
    // move the cursor on and leave the slot showing a space.
    letters[0] = 1;
    SetSlotText(0);
    repeatTimer.Set(kRepeatSeconds);
    repeatTimer.SetFinished();  // the first press acts at once
}

// The Texts belong to this object; the pad does not and is only let go.
EnterText::~EnterText() {
    for (Text*& slot : slotTexts) {
        delete slot;
        slot = nullptr;
    }
    pad = nullptr;
}

void EnterText::SetSlotText(int slot) {
    Text* text = slotTexts[static_cast<size_t>(slot)];
    if (text == nullptr) return;
    // The buffer is shared by every slot, so it is filled just before each use.
    LetterBuffer[0] = LetterPattern[letters[static_cast<size_t>(slot)]];
    text->SetText(LetterBuffer, -1.0f);
}

void EnterText::Update(float dt) {
    if (finished || pad == nullptr) return;
    int& letter = letters[static_cast<size_t>(cursor)];
    if (pad->IsFunctionActive(Controller::CF_SELECT)) {
        // Switched off once read, so that one press does not confirm several slots.
        pad->DeActivateFunction(Controller::CF_SELECT);
        if (cursor < length - 1 && letter != kEndMarker) {
            cursor = std::min(cursor + 1, length - 1);
            int& next = letters[static_cast<size_t>(cursor)];
            // A slot that is still blank starts from the letter before it, while one filled
            // earlier keeps its own.
            if (next == 0) next = letters[static_cast<size_t>(cursor - 1)];
        } else {
            // The end marker is not part of the name and becomes a blank.
            if (letter == kEndMarker) letter = 0;
            finished = true;
            SetSlotText(cursor);
            // A direction still held must not change the confirmed name.
            return;
        }
    }

    repeatTimer.Advance(dt);
    const bool up = pad->IsFunctionActive(Controller::CF_UP) || pad->IsFunctionActive(Controller::CF_TURN_UP);
    const bool down = pad->IsFunctionActive(Controller::CF_DOWN) || pad->IsFunctionActive(Controller::CF_TURN_DOWN);
    const bool left = pad->IsFunctionActive(Controller::CF_LEFT);
    const bool right = pad->IsFunctionActive(Controller::CF_RIGHT);
    if (repeatTimer.IsFinished() && (up || down || left || right)) {
        repeatTimer.Set(kRepeatSeconds);
        if (sound) sound->PlaySpot(eSpotChangeLetter, eng::Vec3f{0, 0, 0});
        // Looked up again because a select above may have moved the cursor, leaving letter on the
        // previous slot.
        int& current = letters[static_cast<size_t>(cursor)];
        if (up) {
            current = WrapToRange(current - 1, 0, kLetters);
        } else if (down) {
            current = WrapToRange(current + 1, 0, kLetters);
        } else {
            // The end marker stays only under the cursor.
            if (current == kEndMarker) {
                current = 0;
                SetSlotText(cursor);
            }
            cursor = left ? std::max(cursor - 1, 0) : std::min(cursor + 1, length - 1);
        }
    }
    SetSlotText(cursor);
}

void EnterText::Render() {
    // Trailing blanks are left out of the centring. With "AB" in eight slots last is 1; if both
    // are 20 wide, the row starts at 320 - 20 = 300.
    int last = 0;
    for (int i = 0; i < length; ++i) {
        if (letters[static_cast<size_t>(i)] != 0) last = i;
    }
    float rowWidth = 0.0f;
    for (int i = 0; i <= last; ++i) {
        if (const Text* t = slotTexts[static_cast<size_t>(i)]) rowWidth += t->width;
    }
    float x = 320.0f - rowWidth / 2.0f;
    for (int i = 0; i < length; ++i) {
        Text* t = slotTexts[static_cast<size_t>(i)];
        if (t == nullptr) continue;
        t->SetColour(0, 1, 1, i == cursor ? 1.0f : 0.6f);
        t->SetPosition({x, 240.0f, 0});
        t->Render();
        x += t->width;
    }
}

// buffer must have room for length + 1 characters; trailing blanks are copied too.
void EnterText::CopyStringToBuffer(char* buffer) const {
    for (int i = 0; i < length; ++i) buffer[i] = LetterPattern[letters[static_cast<size_t>(i)]];
    buffer[length] = '\0';
}
