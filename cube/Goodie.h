// A goodie: a sweet, a reward token or an attack token that tumbles up from a face, hangs
// there for a few seconds and fades. A falling object that passes it collects it for points
// and an effect: an object queued next, a change to the collecting object, or, in competitive
// play, an attack on the other players. Dropped animals carry one until they land.
#pragma once

#include "cube/GameObject.h"

class CubeFace;
class CubeGame;
class RotaCube;
class SoundEffectPlayer;
class StackObject;

class Goodie : public CubeObject {
public:
    enum State { STILL = 0, TUMBLING = 1, FADING = 2, CARRIED = 3 };

    struct Attributes {
        float tumble;
        float life;  // seconds
        float spin;  // degrees per second
        int points;
        int next;  // object id queued for the collector, -1 for none
    };
    static constexpr int kGoodieCount = 48;
    static const Attributes s_Attributes[kGoodieCount];
    // The goodie's model is the object name of its id + this.
    static constexpr int kModelIdOffset = 57;
    static constexpr float kRiseSpeed = 3.0f;

    // Hung under the cube's own model over face (own index) at height, pointing out of it;
    // carried until released or set tumbling.
    Goodie(CubeGame& game, const char* name, RotaCube& cube, int face, float height, int goodie);

    // The row of a goodie id; ids outside 0..47 read row 0.
    static const Attributes& GetAttributes(int goodie);

    void UpdateLogic(float dt) override;
    void SetPosition(const eng::Vec3f& p) override;
    // On the face's axis at the goodie's height.
    void SetPosition();
    // Carried: one object size above the carrying animal's height.
    void SetAttachedPosition(float h);

    void SetTumbling();
    void SetStill() { m_State = STILL; }
    void SetToFade();
    bool HasExpired() const;

    void Collected(CubeFace& face, StackObject& o, SoundEffectPlayer* player);
    void PlayAppearSoundEffect(SoundEffectPlayer* player) const;
    void PlayExpireSoundEffect(SoundEffectPlayer* player) const;

    int GetState() const { return m_State; }
    int GetGoodie() const { return m_Goodie; }
    int GetFaceIndex() const { return m_FaceIndex; }
    float GetLife() const { return m_fLife; }
    float GetTumbleTime() const { return m_fTumbleTime; }

private:
    eng::Vec3f WorldPosition() const;

    int m_State = CARRIED;
    float m_fTumbleTime = 0.0f;
    float m_fLife = 3.2f;
    int m_FaceIndex;
    int m_Goodie;
};
