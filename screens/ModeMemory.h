// The memory-card screen: at start-up it checks the card, loads a save there is and offers to
// create one; from the menu it saves or loads, as its purpose was set just before. It runs the
// card's small screens in a sequence of its own over the star movie, and is finished when that
// sequence ends.
#pragma once

#include "app/ModeLoadingState.h"

class InitialMemoryCardSequence;

class ModeMemory : public ModeLoadingState {
public:
    // The same values as the detection screen's purposes.
    enum ePurpose { START_UP = 0, SAVE = 1, LOAD = 2 };

    ModeMemory() = default;
    ~ModeMemory() override;

    void SetLoadMode() { m_Purpose = LOAD; }
    void SetSaveMode() { m_Purpose = SAVE; }
    ePurpose GetPurpose() const { return m_Purpose; }

    void Load() override;
    void NonLoadingEnter() override;
    void NonLoadingUpdate(float dt) override;
    bool IsNonLoadingStateFinished() const override;
    void Leave() override;
    // The unconditional link: on to the main menu.
    const char* NextBranch() const override { return nullptr; }

    // The inner screens while a visit runs, else null.
    InitialMemoryCardSequence* GetInnerSequence() const { return m_pSequence; }

private:
    InitialMemoryCardSequence* m_pSequence = nullptr;
    ePurpose m_Purpose = START_UP;
};
