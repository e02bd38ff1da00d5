// The power-ups: gravity (50), fire bullets (51), rotation (52), juggle (53) and smart bomb
// (54). One that the face finds at the bottom of a still stack sinks into the cube and acts;
// one left on the stack for 1.75 s is lost.
#pragma once

#include "app/Timer.h"
#include "cube/StackObject.h"

class Statistics;

class Pickup final : public StackObject {
public:
    Pickup(const char* name, int id);

    static const ClassType& GetClassType() {
        static constexpr ClassType type{"Pickup"};
        return type;
    }
    void UpdateLogic(float dt) override;
    void PlayNewObjectSoundEffect(SoundEffectPlayer* player) override;

    // Starts sinking into the cube for 1 s, hung under the cube's model.
    void SetAbsorbing(Model& cubeModel, SoundEffectPlayer* player);
    // The power acts on the cube (counted as engaged); nothing for an id outside 50..54.
    void PowerUpCube(StackCube& cube, Statistics& statistics);
    // Its power has been absorbed.
    bool IsUsed() const { return m_bUsed; }
    const Timer& GetTimer() const { return m_Timer; }

    // The most smart bombs a power-up tops a game up to.
    static constexpr int k_MaxSmartBombs = 5;

private:
    Timer m_Timer;
    bool m_bUsed = false;
};
