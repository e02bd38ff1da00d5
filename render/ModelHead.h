// A flying head: when a zebra bonus is scored in single play, the animal's head grows in at
// the cube, flies to an exit point at the top of the screen (straight in x and z, along a
// cubic in y), cues the HUD's beam-up on its side, waits, fades out and dies; the scene then
// deletes it. About three seconds in all:
//
//   0 growing  (the first 0.5 s of the flight: scale and opacity 0 -> 1)
//   1 flying   (1 s from the start, ending exactly at the exit point)
//   2 waiting  (1 s; the HUD is cued 0.5 s in)
//   3 fading   (1 s)
//   4 dead
#pragma once

#include "render/ModelAlchemy.h"

class ModelHead : public ModelAlchemy {
public:
    enum State { GROWING = 0, FLYING = 1, WAITING = 2, FADING = 3, DEAD = 4 };

    // Restarts the head's joint animation (it plays once from its start).
    explicit ModelHead(ModelDefinition* definition);
    ~ModelHead() override = default;

    // Sets the flight from start to end (world points) for exit slot (0 left, 1 right): the
    // head starts tipped back a quarter turn about X, tiny and invisible.
    virtual void InitialisePosition(int slot, eng::Vec3f& start, eng::Vec3f& end);

    void Update(float dt) override;
    bool IsAlive() const override { return m_iState != DEAD; }
    bool IsType(const void* tag) override { return tag == s_pType; }

    int GetState() const { return m_iState; }
    int GetSlot() const { return m_iSlot; }
    float GetTime() const { return m_fTime; }
    bool IsCueSent() const { return m_bCueSent; }

    // The type tag of flying heads ("FloatyHead"); Scene::KillHeads looks for it.
    static const char* const s_pType;

private:
    eng::Vec3f m_Start, m_End;
    int m_iSlot = 0;
    int m_iState = GROWING;
    float m_fTime = 0.0f;
    bool m_bCueSent = false;
};
