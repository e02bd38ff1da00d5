// The attack that lines every face (attack code 105): an expander under each face's stack,
// placed once by the face, lasting 10 s from its making.
#pragma once

#include "cube/StackObject.h"

class Expander final : public StackObject {
public:
    Expander(const char* name, int id) : StackObject(name, id, GetClassType()) {}

    static const ClassType& GetClassType() {
        static constexpr ClassType type{"Expander"};
        return type;
    }
    // Only the life: the face placed it, and it keeps its look.
    void UpdateLogic(float dt) override;
    void PlayNewObjectSoundEffect(SoundEffectPlayer* /*player*/) override {}

    float GetLife() const { return m_fLife; }
    static constexpr int k_FirstId = 105;

private:
    float m_fLife = 10.0f;
};
