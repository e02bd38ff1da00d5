// Steering the main menu in whole runs of the game's own sequence (the graph walk, the
// end-to-end runs): frames until its drum is at rest, and back to its top list. Each run gives
// its own frame and press steps and its own rest, so it keeps its pace (and a recorded pad
// script its timings).
#pragma once

#include <functional>
#include <utility>

#include "platform/pads.h"
#include "screens/GameModeSequence.h"
#include "screens/MenuDisplay.h"
#include "screens/ModeMenu.h"
#include "ui/Menu.h"

class MenuSteps {
public:
    using GMS = GameModeSequence;

    // frame runs one frame; press a quick press of a pad-0 button with the frames it takes;
    // rest is the frames run once the drum has stopped.
    MenuSteps(const GameModeSequence& seq, std::function<void()> frame, std::function<void(int)> press, int rest)
        : seq_(seq), frame_(std::move(frame)), press_(std::move(press)), rest_(rest) {}

    // Frames until the menu is up with its drum at rest (or, orLeft, another screen is
    // current), at most n, then the rest when on the menu; whether it came.
    bool AtRest(bool orLeft = false, int n = 3000) const {
        auto ready = [&] {
            if (orLeft && Current() != GMS::MENU) return true;
            const ModeMenu& menu = *seq_.m_pMenu;
            return Current() == GMS::MENU && menu.GetDisplay() != nullptr && !menu.GetDisplay()->IsMoving();
        };
        for (int i = 0; i < n && !ready(); ++i) frame_();
        if (!ready()) return false;
        if (Current() == GMS::MENU)
            for (int i = 0; i < rest_; ++i) frame_();
        return true;
    }

    // The top list with its first entry, START GAME, highlighted: B until the top list shows
    // (after a match that opened something the menu opens in CONFIGURATION, to offer a save),
    // then the previous entry until the first; the drum rests after each. Whether it came.
    bool ToTop() const {
        if (!AtRest()) return false;
        const ModeMenu& menu = *seq_.m_pMenu;
        for (int i = 0; i < 4 && Current() == GMS::MENU && menu.GetCurrent() != menu.GetMainMenu(); ++i)
            Step(plat::button::B);
        const Menu* top = menu.GetMainMenu();
        for (int i = 0; i < 6 && Current() == GMS::MENU && top && top->GetCurrentIndex() != 0; ++i)
            Step(plat::button::DOWN);
        return Current() == GMS::MENU && top != nullptr && menu.GetCurrent() == top && top->GetCurrentIndex() == 0;
    }

private:
    GMS::eScreen Current() const { return seq_.ScreenOf(seq_.GetCurrentState()); }
    void Step(int button) const {
        press_(button);
        AtRest(true);
    }

    const GameModeSequence& seq_;
    std::function<void()> frame_;
    std::function<void(int)> press_;
    int rest_;
};
