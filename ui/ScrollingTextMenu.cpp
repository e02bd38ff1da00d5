/*
 * Lays out a menu's current entry and its neighbours as Text rows placed by angle. Update first
 * advances the pulse and the turn, then hands each row its angle; UpdateRow makes size, position
 * and brightness from it, and Render draws what was left there. The rows are owned and made on
 * first use, while the option is only pointed to and must outlive its use here.
 */
#include "ui/ScrollingTextMenu.h"

#include <cmath>

#include "app/Maths.h"
#include "ui/Menu.h"
#include "ui/Text.h"

namespace {
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kTurnDegreesPerSecond = 90.0f;
}  // namespace

ScrollingTextMenu::~ScrollingTextMenu() {
    for (Text*& row : m_rows) {
        delete row;
        row = nullptr;
    }
    m_pOption = nullptr;
}

void ScrollingTextMenu::ScrollUp() {
    // The menu has already moved on, so the new entry starts at 45 degrees, where it stood as the
    // next neighbour, and turns to 0 in half a second.
    scrollAngle = 45.0f;
    scrolling = true;
}

void ScrollingTextMenu::ScrollDown() {
    scrollAngle = -45.0f;
    scrolling = true;
}

void ScrollingTextMenu::Update(float dt) {
    pulsePhase = WrapToRange(pulsePhase + 360.0f * dt, 0.0f, 360.0f);
    if (scrolling) {
        if (scrollAngle > 0.0f) {
            scrollAngle -= kTurnDegreesPerSecond * dt;
            if (scrollAngle < 0.0f) {
                scrollAngle = 0.0f;
                scrolling = false;
            }
        } else {
            scrollAngle += kTurnDegreesPerSecond * dt;
            if (scrollAngle >= 0.0f) {
                scrollAngle = 0.0f;
                scrolling = false;
            }
        }
    }
    if (m_pOption == nullptr) return;
    if (m_pOption->IsMenu()) {
        Menu* menu = Menu::Cast(m_pOption);
        for (int k = 0; k < kRows; ++k) {
            const int offset = k - 2;
            Option* entry = menu->GetCurrentOptionWithOffset(offset);
            if (entry == nullptr) continue;
            // At rest the entry after the current one stands at 45 degrees, and its pulse lags by
            // 120.
            UpdateRow(entry->GetName(), k, 45.0f * static_cast<float>(offset) + scrollAngle,
                      pulsePhase - 120.0f * static_cast<float>(offset), entry->locked ? 0.3f : 1.0f);
        }
    } else {
        // One row: the neighbours of the list shown before must not stay on the drum.
        for (int k = 0; k < kRows; ++k)
            if (k != 2 && m_rows[k] != nullptr) m_rows[k]->Hide();
        UpdateRow(m_pOption->GetOptionText(), 2, 0.0f, pulsePhase, 1.0f);
    }
}

void ScrollingTextMenu::UpdateRow(const char* text, int row, float angle, float phase, float alpha) {
    const float a = angle * kRadiansPerDegree;
    const float scale = 1.6f * std::cos(a);
    // Edge-on or behind the drum: cos is about 0 at 90 degrees and negative at 135, so no Text is
    // made.
    if (scale <= 0.01f) return;
    Text*& t = m_rows[row];
    if (t == nullptr) {
        t = new Text(80, scale, font);
        // The pool gives null when it is closed or has no free block; the next Update tries again.
        if (t == nullptr) return;
    }
    t->SetText(text, scale);
    t->Show();
    const float y = centreY + 100.0f * std::sin(a);
    const float shown = pulse ? alpha * (0.6f + 0.1f * std::cos(phase * kRadiansPerDegree)) : 1.0f;
    // Uses the width and height SetText has just computed. Height is negative as text rises from
    // its position: at -38.4 and y 240 it goes to 259.2 and reaches up to 220.8.
    t->SetPosition({320.0f - t->width / 2.0f, y - t->height / 2.0f, 0});
    t->SetColour(0, 1, 1, shown);
}

void ScrollingTextMenu::Render() {
    for (Text* row : m_rows) {
        if (row) row->Render();
    }
}
