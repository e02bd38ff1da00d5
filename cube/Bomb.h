// Bombs: plain ones blast the objects below them as they land, time bombs the objects above
// them once their fuse has burnt, bipolar ones both ways, and the all-sided ones the top of
// every face. The face's bomb pass does the blasting; the bomb keeps its fuse and its spin.
#pragma once

#include "cube/BombCounter.h"
#include "cube/StackObject.h"

class Bomb final : public StackObject {
public:
    Bomb(const char* name, int id) : StackObject(name, id, GetClassType()) {}

    static const ClassType& GetClassType() {
        static constexpr ClassType type{"Bomb"};
        return type;
    }
    void UpdateLogic(float dt) override;
    void PlayNewObjectSoundEffect(SoundEffectPlayer* player) override;

    // Objects blasted in each direction.
    int GetBombPower() const;
    bool ExplodesUp() const;
    bool ExplodesDown() const;
    bool IsTimeBomb() const;
    bool IsAllBomb() const;
    bool IsBiPolarBomb() const;
    // The counter colours: a plain bomb's (0 for the others) and a time bomb's.
    BombCounter::COLOUR GetBombColour() const;
    ReverseBombCounter::COLOUR GetReverseBombColour() const;
    // The multiplier shown when it goes off; 0 when it shows none.
    float GetMultiplier() const;

    void SetTimer(float seconds) { m_fFuse = seconds; }
    float GetTimer() const { return m_fFuse; }

private:
    float m_fFuse = 0.0f;
};
