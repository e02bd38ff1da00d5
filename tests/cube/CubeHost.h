// A test host for a real cube: a recorded game that keeps what the cube and its faces ask of
// it (points shown, rewards queued, objects sent, twins skipped, balls collected) around a
// real RotaCube whose own model hangs in the game's real scene, as the game sets it up.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CubeObjectFixture.h"
#include "cube/CubeFace.h"
#include "cube/RotaCube.h"

class StackObject;

namespace ctest {

// The recorded game, with points going to the score as the game adds them and the ids of the
// objects whose twins were asked for (the objects themselves are gone by then).
class HostGame : public TestGame {
public:
    void AddFadingPoints(const eng::Vec3f& cubePoint, int points, float multiplier, float scale) override;
    void Skip(StackObject* object) override;

    // The multipliers shown (only those above 0), in order.
    std::vector<float> Multipliers() const;
    // The points shown (only those above 0), in order.
    std::vector<int> ShownPoints() const;

    std::vector<int> skippedIds;
};

// How many times the stereo sound id was played.
int CountStereo(const SoundLog& log, int id);

}  // namespace ctest

// The object fixture (headless renderer, particles, match flags) with a host game and its cube.
class CubeTest : public CubeObjectTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A new game and cube (for other match flags).
    void MakeHost();

    // Objects on the face at position, bottom first, from tokens "id[@owner][:state]":
    // state s stacked (the default), f falling locked to the face three object sizes above
    // where it would stack. Every token is pushed in turn, so later ones stand on earlier ones.
    void Place(int position, const std::string& tokens);
    // The stack of a face as tokens "id" (stacked) or "id:state" for the other states.
    std::string Describe(const CubeFace& face) const;
    std::string Describe(int position) const { return Describe(*Face(position)); }
    CubeFace* Face(int position) const { return m_pRotaCube->GetCubeFace(position); }
    // An object of id in flight toward the face at position, at height.
    StackObject* MakeFalling(int id, int position, float height, int owner = 1);
    // n frames of dt of the cube, as the game runs them: its update, then its models'.
    void Run(int n, float dt = 1.0f / 60.0f);

    ctest::HostGame& Game() { return *m_pHost; }
    RotaCube& Cube() { return *m_pRotaCube; }

    std::unique_ptr<ctest::HostGame> m_pHost;
    std::unique_ptr<RotaCube> m_pRotaCube;
};
