/*
 * Sets up and tears down the headless platform, particles and one recorded game with its cube.
 * Match flags and player count live in file-level variables that the render code reads through
 * callbacks, and SetUp resets both so no test inherits them.
 */
#include "CubeObjectFixture.h"

#include "render/AlchemyUtils.h"
#include "render/MatchLinks.h"
#include "render/ParticleSystem.h"

namespace {

int g_MatchFlags = 0;
int g_Players = 1;
int MatchFlags() { return g_MatchFlags; }
int Players() { return g_Players; }

}  // namespace

void CubeObjectTest::SetUp() {
    RenderTest::SetUp();
    g_MatchFlags = 0;
    g_Players = 1;
    MatchLinks::SetMatchFlagsSource(MatchFlags);
    MatchLinks::SetPlayerCountSource(Players);
    for (const char* name : ParticleSystem::s_szaTextures) {
        const uint8_t rgba[4] = {255, 255, 255, 128};
        // The textures must exist before the particle system opens.
        rtest::PutFile(AlchemyUtils::ImageFileName(name), rtest::ImageFile(4, 4, rgba));
    }
    ParticleSystem::Open();
    MakeGame();
}

void CubeObjectTest::TearDown() {
    m_pCube.reset();
    m_pGame.reset();
    ParticleSystem::Close();
    RenderTest::TearDown();
}

void CubeObjectTest::MakeGame() {
    // The cube refers to the game, so it goes first.
    m_pCube.reset();
    m_pGame = std::make_unique<ctest::TestGame>();
    m_pCube = std::make_unique<ctest::TestCube>(*m_pGame);
}

void CubeObjectTest::SetMatchFlags(int flags) { g_MatchFlags = flags; }

void CubeObjectTest::SetPlayerCount(int players) { g_Players = players; }
