// The end of a level: the level's statistics slide in over the "Stats" movie and wait for a key;
// then they slide out, the next levels, stack loads and game types open, and the match goes on
// to the next level, or after level index 6 or 7 to the win screen.
#pragma once

#include "app/ModeLoadingState.h"
#include "match/GameLevelManager.h"
#include "ui/TextManager.h"

class Statistics;
class Text;

class ModeEndLevel : public ModeLoadingState {
public:
    static const char* const NextLevelBranch;  // "NextLevel"
    static const char* const WinGame;          // "WinGame"

    static constexpr int kRows = 8;
    static constexpr int kLoopFrame = 120;
    static constexpr float kWaitSeconds = 3.0f;   // before the title comes down
    static constexpr float kSlideSeconds = 0.3f;  // each slide
    // The phases: waiting, title in, rows in, waiting for a key, all out, done.
    enum ePhase { PHASE_WAIT, PHASE_TITLE, PHASE_ROWS, PHASE_KEY, PHASE_OUT, PHASE_DONE };

    ModeEndLevel() = default;
    ~ModeEndLevel() override;

    void Load() override;
    void NonLoadingEnter() override;
    void NonLoadingUpdate(float dt) override;
    bool IsNonLoadingStateFinished() const override { return m_iPhase == PHASE_DONE; }
    void Leave() override;
    const char* NextBranch() const override { return m_pNextBranch; }

    // What finishing `level` on `load` in a match of `matchFlags` opens in `levels` (null: none
    // to open), and where the match goes: the branch, and whether it moves to the next level.
    struct Outcome {
        const char* branch;
        bool advanceLevel;
    };
    static Outcome FinishLevel(int level, GameLevelManager::eStackLoad load, int matchFlags, GameLevelManager* levels);
    // The count row `row` shows (0 for a record that is absent or a row outside the table).
    static int RowValue(const Statistics* stats, int row);

    int GetPhase() const { return m_iPhase; }
    float GetPhaseTime() const { return m_fPhaseTime; }
    const Text* GetTitle() const { return m_pTitle; }
    const Text* GetPrompt() const { return m_pPrompt; }
    const Text* GetLabel(int row) const { return m_apLabels[row]; }
    const Text* GetValue(int row) const { return m_apValues[row]; }

private:
    void Centre(Text* text, float y);
    void PlaceRows(float labelX, float valueX);
    void Finish();

    int m_iPhase = PHASE_WAIT;
    float m_fPhaseTime = 0.0f;
    bool m_bFinishedLevel = false;  // the unlocks and the branch are done for this visit
    TextManager m_Texts;
    Text* m_pTitle = nullptr;
    Text* m_pPrompt = nullptr;
    Text* m_apLabels[kRows] = {};
    Text* m_apValues[kRows] = {};
    const char* m_pNextBranch = nullptr;
};
