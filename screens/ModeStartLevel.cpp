/*
 * Shows a level's introduction movie and draws the level's name over it. The current level picks
 * the movie, music, duration and loop frame. Drawing the name waits for the movie to pass its loop
 * point, and the timer, run out or cut short by START, ends the screen.
 */
#include "screens/ModeStartLevel.h"

#include <string>

#include "app/ZuziDaz.h"
#include "input/Controller.h"
#include "input/GamePad.h"
#include "match/GameManager.h"
#include "match/GameParameters.h"
#include "render/Camera.h"
#include "screens/LevelMovies.h"
#include "screens/ScreenMedia.h"
#include "screens/ScreenPads.h"
#include "ui/Strings.h"
#include "ui/Text.h"

ModeStartLevel::~ModeStartLevel() {
    WaitForLoad();
    delete m_pLevelName;
}

// Levels 0 and 7 have longer times here and later loop frames in LoopFrameFor, so the two
// functions belong together when a movie changes.
float ModeStartLevel::SecondsFor(int level) { return level == 0 ? 10.0f : level == 7 ? 9.0f : 8.0f; }

int ModeStartLevel::LoopFrameFor(int level) { return level == 0 ? 240 : level == 7 ? 180 : 150; }

void ModeStartLevel::Load() {
    const int level = GameManager::Get().GetCurrentLevel();
    std::string name;
    if (GetLevelIntroMovieName(name, level)) media::LoadMovie(name.c_str(), true, media::kPlainMovie);
    media::PlayMusic(level, true);
}

void ModeStartLevel::NonLoadingEnter() {
    const int level = GameManager::Get().GetCurrentLevel();
    // A name left from an earlier visit is freed before a new one is made.
    delete m_pLevelName;
    m_pLevelName = nullptr;
    m_bNameDrawn = false;
    // The name comes from the string table only for a level that has one (a level index can
    // come from a demonstration's file); the movie name has already reported one that has not.
    if (level >= 0 && level < kLevelCount) {
        // Relies on the level names standing in the string table in level order, one after another
        // from STR_FIRST_LEVEL.
        m_pLevelName = new Text(Strings::Get(static_cast<StringEnums>(STR_FIRST_LEVEL + level)), 2.0f, nullptr);
    }
    if (m_pLevelName) {
        // Centres the name about x = 320: a width of 200 gives 220.
        const float x = 320.0f - 0.5f * m_pLevelName->width;
        m_pLevelName->SetPosition(eng::Vec3f(x, static_cast<float>(GameParameters::GetScreenHeight() / 2), 0.0f));
        m_pLevelName->SetColour(0.0f, 1.0f, 1.0f, 1.0f);
    }
    m_Timer.Set(SecondsFor(level));
    media::SetLoopFrame(LoopFrameFor(level));
}

void ModeStartLevel::NonLoadingUpdate(float dt) {
    media::AdvanceMovie(dt);
    m_Timer.Advance(dt);
    GamePad* pad = screens::Pad0();
    if (pad && pad->IsFunctionActive(Controller::CF_START)) {
        pad->DeActivateFunction(Controller::CF_START);
        m_Timer.SetFinished();
    }
    Camera::BeginRender();
    Camera::ClearScreen();
    media::RenderMovie();
    if (m_pLevelName && media::IsPastLoopPoint()) {
        Text::BeginRender();
        m_pLevelName->Render();
        Text::EndRender();
        m_bNameDrawn = true;
    }
    Camera::EndRender();
}

void ModeStartLevel::Leave() {
    delete m_pLevelName;
    m_pLevelName = nullptr;
    media::UnloadMovie();
    // The games outlive this screen unless the program is quitting.
    if (ZuziDaz::_pSingleton && ZuziDaz::_pSingleton->m_bQuit) GameManager::Get().DestroyGames();
}
