// Recorders standing in for what owns the stack objects: a game, a cube and faces that
// record what the objects ask of them, and a sound player that records what is played. The
// cube's own model hangs in a real scene with the game's real chrome shaders, so the objects'
// models move between real parents.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/SoundEffectPlayer.h"
#include "cube/CubeGame.h"
#include "cube/StackCube.h"
#include "cube/StackFace.h"
#include "match/GameData.h"
#include "render/Scene.h"
#include "render/ShaderManager.h"

class Model;
class StackObject;

namespace ctest {

struct SoundLog : SoundEffectPlayer {
    struct Play {
        bool spot;
        int id;
        eng::Vec3f at;
    };
    void PlaySpot(eSpotSoundEffectID id, const eng::Vec3f& point) override { plays.push_back({true, id, point}); }
    void PlayStereo(eStereoSoundEffectID id) override { plays.push_back({false, id, {}}); }
    // The ids of the spot sounds played, in order.
    std::vector<int> Spots() const;
    std::vector<Play> plays;
};

class TestGame : public CubeGame {
public:
    // The shaders are made for the match flags in force now (slots 7 and 8 only in
    // collaborative play).
    TestGame();
    ~TestGame() override;

    int GetPlayer() const override { return player; }
    bool IsBlind() const override { return blind; }
    int GetBalanceCaptionStep() const override { return balanceStep; }
    float GetObjectSpeed() const override { return objectSpeed; }
    float GetMinHeight(const StackObject* /*object*/) override {
        ++minHeightAsked;
        return minHeight;
    }
    GameData& GetRecord() override { return record; }
    Scene& GetScene() override { return scene; }
    ShaderManager& GetShaderManager() override { return shaders; }
    int GetSmartBombCount() const override { return smartBombs; }
    void AddSmartBomb() override { ++smartBombs; }
    void CreateFloatyHead(int animal, const eng::Vec3f& cubePoint) override { heads.push_back({animal, cubePoint}); }
    SoundEffectPlayer* GetSoundPlayer() override { return silent ? nullptr : &sounds; }
    int GetStackLimit() const override { return stackLimit; }
    void AddFadingPoints(const eng::Vec3f& cubePoint, int points, float multiplier, float /*scale*/) override {
        fadingPoints.push_back({cubePoint, points, multiplier});
    }
    void AddObjectToQueue(int id, int player) override { queued.push_back({id, player}); }
    void JuggleBallCollected(int face) override { juggleBalls.push_back(face); }
    void SendObject(int kind, int owner) override { sent.push_back({kind, owner}); }
    void Skip(StackObject* object) override { skipped.push_back(object); }

    struct Head {
        int animal;
        eng::Vec3f at;
    };
    struct Points {
        eng::Vec3f at;
        int points;
        float multiplier;
    };
    struct Owned {
        int id, player;
    };
    int player = 1;
    bool blind = false;
    int balanceStep = 0;
    float objectSpeed = 1.0f;
    float minHeight = 0.0f;
    int minHeightAsked = 0;
    int smartBombs = 3;
    bool silent = false;
    int stackLimit = 5;
    std::vector<Head> heads;
    std::vector<Points> fadingPoints;
    std::vector<Owned> queued, sent;
    std::vector<int> juggleBalls;
    std::vector<StackObject*> skipped;
    SoundLog sounds;
    GameData record;
    Scene scene;
    ShaderManager shaders;
};

class TestCube : public StackCube {
public:
    // The cube's own (empty) model under the scene's cube frame, with the game's shaders hung
    // under it and under the cube frame.
    explicit TestCube(TestGame& game);
    ~TestCube() override;

    Model& GetOwnModel() override { return *own; }
    Scene* GetScene() override;
    CubeGame& GetCubeGame() override { return game; }
    void SetLanded(bool on) override { landed = on; }
    bool HasLanded() const override { return landed; }
    void RequestBalance() override { ++balanceRequests; }
    void IncGravitySpeed() override { ++gravity; }
    void FireBullets() override { ++bullets; }
    void IncRotationSpeed() override { ++rotation; }
    void IncJuggleSpeed() override { ++juggle; }

    TestGame& game;
    Model* own = nullptr;
    bool landed = false;
    int balanceRequests = 0, gravity = 0, bullets = 0, rotation = 0, juggle = 0;
};

class TestFace : public StackFace {
public:
    TestFace(TestCube& c, int i) : cube(c), index(i) {}

    int GetIndex() const override { return index; }
    CubeGame& GetCubeGame() const override { return cube.game; }
    float GetStackHeight() const override { return stackHeight; }
    float GetSpeedFactor() const override { return speedFactor; }
    bool IsStill() const override { return still; }
    // As a cube face does: out of its scene when it hangs under something, then under the
    // cube's own model, pointing out of this face.
    void PositionModel(Model* model) const override;
    void SetShake(bool big) const override { shakes.push_back(big); }
    // The cube is unturned: the normal is the face's own direction.
    void GetNormal(eng::Vec3f& out) const override { out = StackCube::UnitVector(index); }
    void Obfuscate() override { ++obfuscations; }

    TestCube& cube;
    int index;
    float stackHeight = 0.0f;
    float speedFactor = 1.0f;
    bool still = true;
    mutable std::vector<bool> shakes;
    int obfuscations = 0;
};

// The object of id for player, in the cube (its model in the scene's cube frame, as the game
// launches it) and falling along axis.
std::unique_ptr<StackObject> Launch(TestCube& cube, int id, int axis, float height, int player = 1);
// The ids of the particle effects playing in the scene, in the order they started.
std::vector<int> ParticleKinds(const Scene& scene);

}  // namespace ctest
