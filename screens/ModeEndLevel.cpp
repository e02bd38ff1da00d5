/*
 * Plays the end of a level as a chain of phases, each timed from its own start. NonLoadingEnter
 * makes the texts and parks them above the frame; NonLoadingUpdate places them from the phase
 * time, moves on to the next phase and draws. When the last slide ends, Finish hands the level,
 * stack load and match flags to FinishLevel, which opens what was earned and picks the branch. The
 * texts belong to m_Texts, so the Text pointers kept beside it are good only until DestroyAll.
 */
#include "screens/ModeEndLevel.h"

#include <cstdio>

#include "audio/SoundEffectIds.h"
#include "input/Controller.h"
#include "input/GamePad.h"
#include "match/GameManager.h"
#include "match/GameParameters.h"
#include "match/MatchFlags.h"
#include "match/Statistics.h"
#include "render/Camera.h"
#include "screens/EndOfMatch.h"
#include "screens/MenuSound.h"
#include "screens/ScreenMedia.h"
#include "screens/ScreenPads.h"
#include "ui/Strings.h"
#include "ui/Text.h"

namespace {
const char kNextLevelBranch[] = "NextLevel";
const char kWinGame[] = "WinGame";

// Where texts wait until their slide brings them in.
constexpr float kAboveScreen = -40.0f;
constexpr float kRowsWaitX = 0.0f;
constexpr float kRowsWaitY = -100.0f;
}  // namespace

const char* const ModeEndLevel::NextLevelBranch = kNextLevelBranch;
const char* const ModeEndLevel::WinGame = kWinGame;

ModeEndLevel::~ModeEndLevel() {
    WaitForLoad();
    m_Texts.DestroyAll();
}

void ModeEndLevel::Load() {
    media::LoadMovie("Stats", true, media::kPlainMovie);
    media::SetLoopFrame(kLoopFrame);
    media::PlayMusic(eMusicSplash, true);
}

// Label i and value i are paired by index alone, so these cases must keep the order of the strings
// from STR_FIRST_STATISTIC on.
int ModeEndLevel::RowValue(const Statistics* s, int row) {
    if (s == nullptr) return 0;
    switch (row) {
        case 0: return s->m_ObjectsCreated;
        case 1: return s->m_ObjectsCleared;
        case 2: return s->m_GoodiesCollected;
        case 3: return s->m_FacesCleared;
        case 4: return s->m_Combos;
        case 5: return s->m_CubeBalanced;
        case 6: return s->m_CubeCleared;
        case 7: return s->m_BonusLevelsPlayed;
        default: return 0;
    }
}

void ModeEndLevel::Centre(Text* text, float y) {
    if (text == nullptr) return;
    const float x = (static_cast<float>(GameParameters::GetScreenWidth()) - text->width) * 0.5f;
    text->SetPosition(eng::Vec3f(x, y, 0.0f));
}

void ModeEndLevel::PlaceRows(float labelX, float valueX) {
    for (int i = 0; i < kRows; ++i) {
        const float y = 140.0f + 20.0f * static_cast<float>(i);
        if (m_apLabels[i]) m_apLabels[i]->SetPosition(eng::Vec3f(labelX, y, 0.0f));
        if (m_apValues[i]) m_apValues[i]->SetPosition(eng::Vec3f(valueX, y, 0.0f));
    }
}

// Resets the phase state so that the screen can be entered again. The counts become text once,
// here, so later changes to the statistics don't show. A null from Create is kept, and Centre and
// PlaceRows skip it.
void ModeEndLevel::NonLoadingEnter() {
    m_iPhase = PHASE_WAIT;
    m_fPhaseTime = 0.0f;
    m_bFinishedLevel = false;
    m_pNextBranch = nullptr;
    m_Texts.DestroyAll();
    // Every text is white and stays where the slides put it.
    auto make = [&](const char* s, float scale) {
        Text* text = m_Texts.Create(s, scale, nullptr);
        if (text != nullptr) {
            text->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
            text->velocity = eng::Vec3f(0.0f, 0.0f, 0.0f);
            text->expiring = false;
        }
        return text;
    };
    m_pTitle = make(Strings::Get(STR_STATS), 2.0f);
    Centre(m_pTitle, kAboveScreen);
    m_pPrompt = make(Strings::Get(STR_PRESS_START), 1.0f);
    Centre(m_pPrompt, kAboveScreen);
    const Statistics* stats = GameManager::Get().GetStats();
    for (int i = 0; i < kRows; ++i) {
        char value[16];
        std::snprintf(value, sizeof value, "%i", RowValue(stats, i));
        m_apLabels[i] = make(Strings::Get(static_cast<StringEnums>(STR_FIRST_STATISTIC + i)), 1.0f);
        m_apValues[i] = make(value, 1.0f);
    }
    for (int i = 0; i < kRows; ++i) {
        if (m_apLabels[i]) m_apLabels[i]->SetPosition(eng::Vec3f(kRowsWaitX, kRowsWaitY, 0.0f));
        if (m_apValues[i]) m_apValues[i]->SetPosition(eng::Vec3f(kRowsWaitX, kRowsWaitY, 0.0f));
    }
    menusound::PlaySpot(eSpotCubeStats);
}

void ModeEndLevel::NonLoadingUpdate(float dt) {
    media::AdvanceMovie(dt);
    m_fPhaseTime += dt;
    // The slides are set from f every frame, unclamped, and end on the first frame past 1.
    const float f = m_fPhaseTime / kSlideSeconds;
    // Restarts the time at 0 and drops what ran over; the new phase first acts on the next frame.
    auto next = [&](int phase) {
        m_iPhase = phase;
        m_fPhaseTime = 0.0f;
    };
    switch (m_iPhase) {
        case PHASE_WAIT:
            if (m_fPhaseTime > kWaitSeconds) next(PHASE_TITLE);
            break;
        case PHASE_TITLE:
            // Runs from y = -40 to 100 at f = 1, with some overshoot: frames of 0.04 s end the
            // slide at f = 1.07, so the title rests near y = 109 until PHASE_OUT.
            Centre(m_pTitle, 140.0f * f - 40.0f);
            if (f > 1.0f) next(PHASE_ROWS);
            break;
        case PHASE_ROWS:
            // Labels run from x = -100 to 100 and values from 700 to 500, closing in from both
            // sides, while the prompt rises from y = 500 to 400.
            PlaceRows(200.0f * f - 100.0f, 700.0f - 200.0f * f);
            Centre(m_pPrompt, 500.0f - 100.0f * f);
            if (f > 1.0f) next(PHASE_KEY);
            break;
        case PHASE_KEY:
            // Any key; it stays on for the next screen.
            if (GamePad* pad = screens::Pad0()) {
                for (int c = 0; c < Controller::CF_COUNT; ++c) {
                    if (pad->IsFunctionActive(static_cast<Controller::CONTROL_FUNCTION>(c))) {
                        next(PHASE_OUT);
                        break;
                    }
                }
            }
            break;
        case PHASE_OUT: {
            const float halfHeight = static_cast<float>(GameParameters::GetScreenHeight() / 2);
            // The slides out start from the f = 1 places of the slides in: labels 100, values 500,
            // prompt 400, and title 100 at a height of 480 (240 - 140). Changing one end means
            // changing the other.
            Centre(m_pTitle, (1.0f - f) * halfHeight - 140.0f);
            PlaceRows(400.0f * (1.0f - f) - 300.0f, 500.0f + 200.0f * f);
            Centre(m_pPrompt, 400.0f + 100.0f * f);
            if (f > 1.0f) next(PHASE_DONE);
            break;
        }
        default: break;
    }
    // Runs in the same update that reaches PHASE_DONE, so the branch is set by the time the state
    // reports itself finished. The flag keeps a further update from advancing the level twice.
    if (m_iPhase == PHASE_DONE && !m_bFinishedLevel) Finish();

    Camera::BeginRender();
    Camera::ClearScreen();
    media::RenderMovie();
    m_Texts.Render();
    Camera::EndRender();
}

// Level index 2 in a plain match opens index 3 for CLASSIC and KNOCKOUT and index 2 for BLIND.
// With MATCH_BLIND or MATCH_KNOCKOUT set it opens just index 2 for KNOCKOUT_BLIND, yet the match
// still advances. Levels are opened for the given load alone.
ModeEndLevel::Outcome ModeEndLevel::FinishLevel(int level, GameLevelManager::eStackLoad load, int matchFlags,
                                                GameLevelManager* levels) {
    using GLM = GameLevelManager;
    const bool plain = (matchFlags & (MATCH_BLIND | MATCH_KNOCKOUT)) == 0;
    auto unlock = [&](int l, GLM::eGameType type) {
        if (levels != nullptr) levels->UnlockLevel(static_cast<GLM::eLevel>(l), type, load);
    };
    Outcome out{WinGame, false};
    // LEVEL_GULF opens here whatever the match flags. Both load tests read the parameter, so
    // finishing on SILVER opens GOLD but not PLATINUM as well.
    if (level == GLM::LEVEL_PACIFIC) {
        unlock(GLM::LEVEL_GULF, GLM::CLASSIC);
        unlock(GLM::LEVEL_GULF, GLM::KNOCKOUT);
        if (levels != nullptr && load == GLM::SILVER) levels->UnlockLoad(GLM::GOLD);
        if (levels != nullptr && load == GLM::GOLD) levels->UnlockLoad(GLM::PLATINUM);
    } else if (level != GLM::LEVEL_GULF) {
        if (plain) {
            unlock(level + 1, GLM::CLASSIC);
            unlock(level + 1, GLM::KNOCKOUT);
        }
        out = Outcome{NextLevelBranch, true};
    }
    unlock(level, plain ? GLM::BLIND : GLM::KNOCKOUT_BLIND);
    return out;
}

void ModeEndLevel::Finish() {
    m_bFinishedLevel = true;
    GameManager& manager = GameManager::Get();
    const Outcome out =
        FinishLevel(manager.GetCurrentLevel(), manager.m_StackLoad, manager.m_iMatchFlags, GetGameLevelManager());
    // Comes after FinishLevel, which needs the level just played, not the next one.
    if (out.advanceLevel) manager.AdvanceLevel();
    m_pNextBranch = out.branch;
}

// The pointers are cleared along with the texts they point to. m_pNextBranch is kept and points at
// a static string, so NextBranch still answers after this.
void ModeEndLevel::Leave() {
    m_Texts.DestroyAll();
    m_pTitle = nullptr;
    m_pPrompt = nullptr;
    for (int i = 0; i < kRows; ++i) m_apLabels[i] = m_apValues[i] = nullptr;
    media::UnloadMovie();
    if (endofmatch::Quitting()) GameManager::Get().DestroyGames();
}
