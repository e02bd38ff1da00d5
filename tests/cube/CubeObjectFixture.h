// The fixture of the object tests: the headless platform with a recording renderer, the
// particle system opened over small textures, and one recorded game with its cube.
#pragma once

#include <memory>

#include "CubeTestSupport.h"
#include "tests/render/RenderTestSupport.h"

class CubeObjectTest : public RenderTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The game and cube, made again for the match flags now in force.
    void MakeGame();
    // Sets the match flags the objects read (the game's shaders are made with them).
    static void SetMatchFlags(int flags);
    static void SetPlayerCount(int players);

    std::unique_ptr<ctest::TestGame> m_pGame;
    std::unique_ptr<ctest::TestCube> m_pCube;
};
