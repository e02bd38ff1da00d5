// The attack object another player sends (attack code 99): it sits on the stack for 10 s,
// then explodes.
#pragma once

#include "cube/StackObject.h"

class Blocker final : public StackObject {
public:
    Blocker(const char* name, int id) : StackObject(name, id, GetClassType()) {}

    static const ClassType& GetClassType() {
        static constexpr ClassType type{"Blocker"};
        return type;
    }
    void UpdateLogic(float dt) override;
    void PlayNewObjectSoundEffect(SoundEffectPlayer* player) override;

    float GetLife() const { return m_fLife; }
    static constexpr int k_Id = 104;

private:
    float m_fLife = 10.0f;  // seconds on the stack
};
