// The pieces that are matched and merged: 36 kinds, each its own id and its own voice. Two
// animals of the same kind and owner that meet on a face glide together, vanish and send a
// flying head off the cube.
#pragma once

#include "cube/StackObject.h"

class Goodie;

class Animal final : public StackObject {
public:
    Animal(const char* name, int id) : StackObject(name, id, GetClassType()) {}
    ~Animal() override;

    static const ClassType& GetClassType() {
        static constexpr ClassType type{"Animal"};
        return type;
    }
    // The same object seen as an animal (callers test IsKindOf first).
    static Animal* Cast(StackObject* object) { return static_cast<Animal*>(object); }
    static const Animal* Cast(const StackObject* object) { return static_cast<const Animal*>(object); }

    void UpdateLogic(float dt) override;
    void SetFalling() override;
    void LockAndFall() override;
    bool IsMerging() const override { return m_pPartner != nullptr; }
    // Clears the links of both animals of the merge; the other one, when it was gliding,
    // falls back onto its stack.
    void BreakMerge() override;

    // a and b start gliding toward each other on cube.
    static void Merge(StackCube& cube, Animal& a, Animal& b, SoundEffectPlayer* player);
    void SetMerge(StackCube& cube, Animal& partner);
    Animal* GetPartner() const { return m_pPartner; }
    // Same id and same owner.
    static bool IsSameType(const Animal& a, const Animal& b) {
        return a.GetId() == b.GetId() && a.GetPlayer() == b.GetPlayer();
    }

    // An animal of the same kind and owner is falling toward this one's face: it spins and
    // pulses.
    void SetMatching();
    void ClearMatching();
    bool IsMatching() const { return m_bMatching; }
    // The goodie a dropped animal carries while it falls (owned; it floats one object size
    // above the animal). Taking it hands it over: the animal carries none any more.
    void AttachGoodie(Goodie* goodie);
    Goodie* TakeAttachedGoodie();
    Goodie* GetAttachedGoodie() const { return m_pGoodie; }

    // Once in the animal's life.
    void PlayMatchingAnimalSound(SoundEffectPlayer* player);
    // At most once a second.
    void PlayUngreyChanceSound(SoundEffectPlayer* player);

private:
    // Every step of the update but the carried goodie's.
    void UpdateOwnLogic(float dt);

    bool m_bMatchSoundPlayed = false;
    float m_fUngreyCoolDown = 0.0f;
    Goodie* m_pGoodie = nullptr;
    Animal* m_pPartner = nullptr;  // not owned
    bool m_bMatching = false;
    bool m_bMorphed = false;  // the model pulsed since its pulse was last cleared
};
