// Play: each frame the level's backdrop, the match's update, the decision whether the level, the
// stage or the match has ended, pause and quit, and the frame. Leaves by "Lose", "Bonus",
// "LeaveLevel", "Win" (two collaborators finished the level) or "Quit" (from the pause).
#pragma once

#include "app/ModeLoadingState.h"

class GameManager;

class ModePlayLevel : public ModeLoadingState {
public:
    static const char* const WinBranch;         // "Win"
    static const char* const LoseBranch;        // "Lose"
    static const char* const QuitBranch;        // "Quit"
    static const char* const BonusBranch;       // "Bonus"
    static const char* const LeaveLevelBranch;  // "LeaveLevel"

    ModePlayLevel() = default;
    ~ModePlayLevel() override { WaitForLoad(); }

    void Load() override;
    void NonLoadingEnter() override;
    void NonLoadingUpdate(float dt) override;
    bool IsNonLoadingStateFinished() const override { return m_bFinished; }
    void Leave() override;
    const char* NextBranch() const override { return m_pNextBranch; }

    // What the match answers after a frame's update, and what play does about it: leave by a
    // branch, or play on, moving the match to its next stage (all games, or each by itself).
    struct MatchAnswers {
        int players = 1;
        bool collaborative = false;
        bool gameOver = false;
        bool stageComplete = false;
        bool qualifiesForBonus = false;
        bool levelComplete = false;
        int winner = 0;  // competitive play: not 0 once a winner exists or every game is over
    };
    struct Decision {
        const char* branch = nullptr;
        bool advanceStage = false;
        bool advance = false;
    };
    static Decision DecideFrom(const MatchAnswers& answers);
    // Asks the manager what DecideFrom needs, and makes the progress call it decides on.
    static const char* Decide(GameManager& manager);
    // Pause on control function 11 of any pad (each press toggles), and on a pulled pad.
    static void UpdatePause(GameManager& manager);

private:
    bool m_bFinished = false;
    const char* m_pNextBranch = nullptr;
};
