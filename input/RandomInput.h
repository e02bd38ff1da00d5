// A controller that presses one random function (0-9) each time it is updated, releasing the
// one chosen last. The match gives one to each player beyond the game pads; nothing updates a
// player's controller, so such a player makes no moves.
#pragma once

#include "input/Controller.h"

class RandomInput : public Controller {
public:
    static constexpr int kPlayers = 4;

    // The static instance of player 0-3; null (asserted) for any other number.
    static RandomInput* Get(int player);

    const char* Description() const override;  // "Random"
    // Releases the function chosen last by any random player (one choice is shared by all four),
    // then presses rand() % 10.
    void Update(float dt) override;
};
