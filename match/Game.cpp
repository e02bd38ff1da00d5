/*
 * Runs one player's game as a state machine. ChangeState holds what leaving and entering a state
 * needs; Update advances timers and display, runs the current state's handler, then moves objects
 * and scores bonuses. m_pRecord is the record being read and scored to; during a bonus level it
 * points to m_BonusRecord while m_pSavedRecord keeps the main one. InitialiseStage deals a stage
 * and must follow whatever moves the record on, as in AdvanceStage and AdvanceLevel. After a game
 * over the cube is gone, so code that can run then tests m_pCube.
 */
#include "match/Game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/SoundEffectIds.h"
#include "audio/SoundEffectPlayer.h"
#include "cube/Animal.h"
#include "cube/CubeFace.h"
#include "cube/Goodie.h"
#include "cube/ObjectGenerator.h"
#include "cube/ObjectSequence.h"
#include "cube/RotaCube.h"
#include "cube/StackObject.h"
#include "engine/nodes.h"
#include "input/Controller.h"
#include "input/ControllerManager.h"
#include "input/GamePad.h"
#include "match/GameLevel.h"
#include "match/GameManager.h"
#include "match/GameParameters.h"
#include "match/MatchFlags.h"
#include "platform/log.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "render/Model.h"
#include "render/ModelDefinition.h"
#include "render/ModelFactory.h"
#include "render/ModelHead.h"
#include "render/Scene.h"
#include "ui/Strings.h"
#include "ui/Text.h"

// Parking place for the marker and the previews: they stay in the scene and are hidden by distance
// instead of being removed.
const eng::Vec3f Game::s_vOffScreen{-1000000.0f, -1000000.0f, -1000000.0f};
// Static, so all games share one angle and each game's UpdateLight moves it on.
float Game::s_fLightAngle = 0.0f;

// All four tables run in the same order, +y, +z, +x, -z, -x, -y, so an index means the same side
// in each. In the three below the distances grow from table to table, for +z 8, 9, then 10.
const eng::Vec3f Game::s_MultiIncomingPositions5[k_Positions] = {{1, 5, 0},  {0, 1, 6},  {6, 1, 0},
                                                                 {0, 1, -5}, {-5, 1, 0}, {0.75f, -5, 0}};
const eng::Vec3f Game::s_IncomingPositions5[k_Positions] = {{0, 6.5f, 0}, {0, 0, 8},  {8, 0, 0},
                                                            {0, 0, -7},   {-7, 0, 0}, {0, -7, 0}};
const eng::Vec3f Game::s_IncomingPositions6[k_Positions] = {{0, 7.2f, 0}, {0, 0, 9},  {9, 0, 0},
                                                            {0, 0, -8},   {-8, 0, 0}, {0, -8, 0}};
const eng::Vec3f Game::s_IncomingPositions7[k_Positions] = {{0, 8, 0},  {0, 0, 10}, {10, 0, 0},
                                                            {0, 0, -9}, {-9, 0, 0}, {0, -9, 0}};

namespace {

int MatchFlags() { return GameManager::Get().m_iMatchFlags; }
// True when at least one of the given bits is set, so HasFlag(A | B) asks for either, not both.
bool HasFlag(int flag) { return (MatchFlags() & flag) != 0; }
int NumPlayers() { return GameManager::Get().GetNumPlayers(); }

const char* Str(StringEnums id) { return Strings::Get(id); }

Model* MakeModel(const char* name) {
    ModelDefinition* definition = nullptr;
    ModelDefinitionManager::Get().Find(name, definition);
    return ModelFactory::_pSingleton != nullptr ? ModelFactory::_pSingleton->Create(definition) : nullptr;
}

void DestroyModel(Model*& model) {
    if (model != nullptr && ModelFactory::_pSingleton != nullptr) ModelFactory::_pSingleton->Destroy(model);
    model = nullptr;
}

// The level's tunables as a match can play them: a value that would stall the match (no object
// ever sent, nothing ever falls, every face dead at once, objects born on the cube) or that the
// match's sums cannot hold is reported and the level file's default taken instead.
struct StageTunables {
    float startSpeed = 1.0f;
    float spawnInterval = 24.0f;
    int stackLimit = 5;
    int launchDistance = 8;
    int concurrent = 1;
};

StageTunables ReadTunables(const GameLevel& level) {
    StageTunables t;
    const char* name = level.GetName().c_str();
    // This test and the next state the accepted range, so a NaN fails them and takes the default
    // like a value out of range.
    if (level.GetStartSpeed() > 0.0f) {
        t.startSpeed = level.GetStartSpeed();
    } else {
        plat::Error("Level %s: StartSpeed %g must be above 0; using %g\n", name, level.GetStartSpeed(), t.startSpeed);
    }
    if (level.GetTimeForNumDiffObjects() >= 0.0f) {
        t.spawnInterval = level.GetTimeForNumDiffObjects();
    } else {
        plat::Error("Level %s: TimeForNumDiffObjects %g is negative; using %g\n", name,
                    level.GetTimeForNumDiffObjects(), t.spawnInterval);
    }
    // The HUD's preview key keeps the limit in 6 bits, and a merge's points are 5 per free height.
    constexpr int kMaxStackLimit = 63;
    if (level.GetStackLimit() > 0 && level.GetStackLimit() <= kMaxStackLimit) {
        t.stackLimit = level.GetStackLimit();
    } else {
        plat::Error("Level %s: StackLimit %d must be from 1 to %d; using %d\n", name, level.GetStackLimit(),
                    kMaxStackLimit, t.stackLimit);
    }
    if (level.GetStackLaunchDistance() >= 2) {
        t.launchDistance = level.GetStackLaunchDistance();
    } else {
        plat::Error("Level %s: StackLaunchDistance %d must be 2 or more; using %d\n", name,
                    level.GetStackLaunchDistance(), t.launchDistance);
    }
    // A stage deals at most a sequence's objects, so a higher limit sends no more; the boost's
    // one more must still fit in an int.
    constexpr int kMaxConcurrent = ObjectSequence::k_MaxSlots;
    if (level.GetConcurrent() > kMaxConcurrent) {
        t.concurrent = kMaxConcurrent;
        plat::Error("Level %s: Concurrent %d is more than a stage deals; using %d\n", name, level.GetConcurrent(),
                    t.concurrent);
    } else if (level.GetConcurrent() >= 1) {
        t.concurrent = level.GetConcurrent();
    } else {
        plat::Error("Level %s: Concurrent %d must be 1 or more; using %d\n", name, level.GetConcurrent(), t.concurrent);
    }
    return t;
}

// The list still holds the Text (it deletes expired ones in its update).
bool TextListed(const TextManager& list, const Text* text) {
    // Compares addresses only and never looks inside text, so it may be asked about a Text the
    // list has already deleted.
    for (int slot = 0; slot < TextManager::kSlots; ++slot) {
        if (list.At(slot) == text) return true;
    }
    return false;
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction

Game::Game(int player, GameData* record) : m_iPlayer(player) {
    // Room for every object a stage has in the air at once, de-stacking included: launches
    // and landings then allocate nothing.
    m_ObjectsInFlight.reserve(k_FlightCapacity);
    m_Speed.SetSpeed(GameSpeed::NORMAL);
    // The boost starts used up: Update lowers the concurrent limit when it sees the timer run out,
    // which must not happen for a boost that was never given.
    m_BoostTimer.Set(k_BoostSeconds);
    m_BoostTimer.SetFinished();
    m_pScene = new Scene();
    m_pCamera = Camera::Create();
    m_pCube = new RotaCube(*this);
    m_pScene->SetOwner(this);
    m_Hud.SetGame(*this);
    m_Hud.Create();
    m_Shaders.Create();
    m_Shaders.SetCubeRoot(m_pCube->GetModel());
    m_Shaders.SetWorldRoot(*m_pScene->GetCubeFrame());
    // A record passed in belongs to the caller and is not deleted by this class; without one the
    // game plays on its own record, set up from the match's start settings.
    if (record != nullptr) {
        m_pRecord = record;
    } else {
        const GameManager& manager = GameManager::Get();
        m_OwnRecord.Initialise(manager.m_StackLoad, manager.m_iStartLevel, manager.m_iMatchFlags);
        m_pRecord = &m_OwnRecord;
    }
    m_pSavedRecord = m_pRecord;
    m_pGenerator = new ObjectGenerator(m_pRecord->m_Sequence, *m_pScene, *this);
    // Remembers which sequence the generator was built on; InitialiseStage rebuilds the generator
    // when the record in use has another.
    m_pDealtSequence = &m_pRecord->m_Sequence;
    m_pCamera->CreateFrustum(50.0f, 1.0f, 40.0f);
    m_pScene->SetCamera(*m_pCamera);
    if (Model* cubeModel = m_pCube->GetModel()) {
        m_pScene->AddModelToCubeFrame(*cubeModel, false);
        const eng::Vec3f origin{0, 0, 0};
        cubeModel->SetInitialPosition(&origin);
    }
    m_pMarker = MakeModel("currobj");
    if (m_pMarker != nullptr) {
        m_pScene->AddModelToCubeFrame(*m_pMarker, false);
        m_pMarker->SetPosition(&s_vOffScreen);
        m_pMarker->SetRotatingAroundAt(GameParameters::GetMarkerSpinSpeed());
    }
    for (int p = 0; p < k_Positions; ++p) {
        m_apPreviews[p] = MakeModel("dummy");
        if (m_apPreviews[p] == nullptr) continue;
        m_pScene->AddModelToCubeFrame(*m_apPreviews[p], false);
        RotaCube::SetOrientationZY(p, m_apPreviews[p]);
        m_apPreviews[p]->SetPosition(&s_vOffScreen);
    }
}

Game::~Game() {
    DeleteObjectsInFlight();
    for (Model*& preview : m_apPreviews) DestroyModel(preview);
    delete m_pCube;
    m_pCube = nullptr;
    delete m_pGenerator;
    m_pGenerator = nullptr;
    DestroyModel(m_pMarker);
    m_Hud.Destroy();
    m_Shaders.Destroy();
    DestroyAllTexts();
    // The scene gives up its camera before the camera is destroyed, so it does not hold a dead
    // pointer.
    m_pScene->Clear();
    m_pScene->RemoveCamera();
    Camera::Destroy(m_pCamera);
    m_pCamera = nullptr;
    delete m_pScene;
    m_pScene = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Small helpers

SoundEffectPlayer* Game::GetSoundPlayer() { return GameManager::Get().GetSoundPlayer(); }

void Game::PlayStereo(eStereoSoundEffectID id) const {
    if (SoundEffectPlayer* player = GameManager::Get().GetSoundPlayer()) player->PlayStereo(id);
}

void Game::PlaySpot(eSpotSoundEffectID id, const eng::Vec3f& point) const {
    if (SoundEffectPlayer* player = GameManager::Get().GetSoundPlayer()) player->PlaySpot(id, point);
}

unsigned Game::GetPoints() const { return static_cast<unsigned>(m_pRecord->m_Score.GetPoints()); }

GameLevel* Game::GetLevel() const {
    if (m_pRecord->m_Level < 0) return nullptr;
    const GameLevelManager* manager = GetGameLevelManager();
    return manager != nullptr ? manager->GetLevel(m_pRecord->m_Load, m_pRecord->m_Level) : nullptr;
}

Text* Game::MakeCentredText(const char* text, float scale, float y) {
    Text* t = m_Texts.Create(text, scale, nullptr);
    if (t == nullptr) return nullptr;
    const float x = (GameParameters::GetScreenWidth() - t->width) / 2.0f;
    t->SetPosition(eng::Vec3f{x, y, 0});
    return t;
}

// Line one starts at the top edge and line two at the bottom edge; UpdateBonusTransition moves
// them from there. They do not expire, so the state that shows them has to destroy them.
void Game::MakeSlidingCaptions(const char* line1, const char* line2) {
    const char* lines[2] = {line1, line2};
    for (int i = 0; i < 2; ++i) {
        DestroyCaption(m_apCaptions[i]);
        if (Text* t = MakeCentredText(lines[i], 2.0f,
                                      i == 0 ? 0.0f : static_cast<float>(GameParameters::GetScreenHeight()))) {
            t->expiring = false;
            t->velocity = eng::Vec3f{0, 0, 0};
            t->SetColour(1, 1, 1, 1);
            m_apCaptions[i] = t;
        }
    }
}

void Game::DestroyCaption(Text*& caption) {
    Text* text = caption;
    caption = nullptr;
    if (text == nullptr) return;
    m_Texts.Destroy(text);
    // A full list hands one Text to several creators: every caption holding it goes too.
    for (Text*& other : m_apCaptions) {
        if (other == text) other = nullptr;
    }
    if (m_pBalanceCaption == text) m_pBalanceCaption = nullptr;
}

void Game::DestroyAllTexts() {
    m_Texts.DestroyAll();
    for (Text*& caption : m_apCaptions) caption = nullptr;
    m_pBalanceCaption = nullptr;
    m_bBalanceCaptionShowing = false;
}

// Has to follow m_Texts.Update, which deletes expired texts by itself. Without it a caption slot
// would keep the address of a deleted Text, and DestroyCaption or UpdateGameOver would use it.
void Game::ForgetExpiredCaptions() {
    for (Text*& caption : m_apCaptions) {
        if (caption != nullptr && !TextListed(m_Texts, caption)) caption = nullptr;
    }
    if (m_pBalanceCaption != nullptr && !TextListed(m_Texts, m_pBalanceCaption)) m_pBalanceCaption = nullptr;
}

// The list owns its objects; the current and marked pointers only borrow from it and must go with
// them.
void Game::DeleteObjectsInFlight() {
    for (StackObject*& object : m_ObjectsInFlight) delete object;
    m_ObjectsInFlight.clear();
    m_pCurrentObject = nullptr;
    m_pMarkedObject = nullptr;
}

// Takes the object out without deleting it: it is the caller's to place or delete from then on.
void Game::RemoveFromFlight(StackObject* object) {
    m_ObjectsInFlight.erase(std::remove(m_ObjectsInFlight.begin(), m_ObjectsInFlight.end(), object),
                            m_ObjectsInFlight.end());
    if (m_pCurrentObject == object) m_pCurrentObject = nullptr;
    if (m_pMarkedObject == object) m_pMarkedObject = nullptr;
}

// The interval is scaled by the time factor: 24 with a factor of 0.5 gives 12. Without a level the
// timer keeps its old setting.
void Game::SetSpawnTimer() {
    if (GetLevel() != nullptr) m_SpawnTimer.Set(m_fSpawnInterval * GetTimeFactor());
}

void Game::HideMarker() {
    if (m_pMarker != nullptr) m_pMarker->SetPosition(&s_vOffScreen);
}

void Game::PlayFlash() { m_Hud.Flash(); }
void Game::JuggleBallCollected(int face) { m_Hud.JuggleBallCollected(face); }
void Game::SetViewPort(int x, int y, int width, int height) { m_pCamera->SetViewport(x, y, width, height); }

// ---------------------------------------------------------------------------------------------
// State machine

bool Game::IsGameFinishing() const { return IsFinishingState(); }

// The flag alone is not enough in a knock-out: there it also marks the end of play and, in
// UpdateDeStacking, an emptied cube. ChangeState clears it, so it must be raised again inside
// STATE_STAGE_FINISHED to count.
bool Game::IsStageComplete() const {
    if (HasFlag(MATCH_KNOCKOUT)) return m_bStageComplete && m_iState == STATE_STAGE_FINISHED;
    return m_bStageComplete && (m_iState == STATE_PLAY || m_iState == STATE_STAGE_FINISHED);
}

bool Game::WasStageComplete() const {
    if (!HasFlag(MATCH_KNOCKOUT)) return true;
    return m_pRecord->m_Statistics.CalculateClearedPercentage() >= m_fTarget;
}

bool Game::IsLevelComplete() const { return m_bStageComplete && m_pRecord->IsLastStage(); }
bool Game::IsLastLevel() const { return m_pRecord->IsLastLevel(); }

// Runs the leaving steps of the old state, then the entering steps of the new one. Asking for the
// current state runs both, which restarts its timers. m_bStageComplete is cleared on every call,
// so a caller that wants it set must do so afterwards.
void Game::ChangeState(int state) {
    GameLevel* level = GetLevel();
    m_bStageComplete = false;
    switch (m_iState) {
        case STATE_PLAY:
        case STATE_PRESTACKING:
            // An old landing must not count in the next state: Update tests the balance while this
            // flag is up.
            if (m_pCube != nullptr) m_pCube->SetLanded(false);
            if (level != nullptr) SetSpawnTimer();
            break;
        case STATE_BONUS_STATS:
        case STATE_BONUS_FAILED:
            // For STATE_BONUS_FAILED this is where the main record comes back; STATE_BONUS_STATS
            // has already switched on entry, and the repeat changes nothing.
            m_pRecord = m_pSavedRecord;
            DestroyAllTexts();
            break;
        default: break;
    }
    m_iState = state;
    switch (state) {
        case STATE_PLAY:
            m_iFaceCursor = 0;
            m_fStepDelay = 0.0f;
            m_fEndDelay = 2.0f;
            break;
        case STATE_PRESTACKING:
            m_iPreStackingLeft = m_pRecord->m_Sequence.GetCount() / 2;
            m_iFaceCursor = 0;
            m_fStepDelay = 0.0f;
            m_fEndDelay = 2.0f;
            break;
        case STATE_DESTACKING:
            m_iFaceCursor = 0;
            m_fStepDelay = 0.0f;
            m_fEndDelay = 2.0f;
            // 99.99 and not 100, as a share worked out in floating point may fall a little short
            // of a full clear.
            if (m_pRecord->m_Statistics.CalculateClearedPercentage() > 99.99f) {
                DestroyCaption(m_apCaptions[CAPTION_TITLE]);
                if (Text* t = MakeCentredText(Str(STR_PERFECT), 2.0f, 200.0f)) {
                    t->age = 0.0f;
                    t->lifetime = 3.0f;
                    t->velocity = eng::Vec3f{0, 0, 0};
                    m_apCaptions[CAPTION_TITLE] = t;
                }
                PlayStereo(eStereoKnockoutBonusLevelPerfect);
            }
            break;
        case STATE_GAME_OVER_STARTING:
            StopBalanceBonus();
            DestroyAllTexts();
            HideMarker();
            break;
        case STATE_BONUS_ANNOUNCED: {
            m_bCountUpSoundPlayed = false;
            m_fStateTimer = 0.0f;
            PlayStereo(eStereoKnockoutBonusLevelReached);
            // The main record is saved before the switch. The bonus record is reset but takes over
            // load, level and stage, since GetLevel reads load and level from m_pRecord and has to
            // find the same level.
            m_pSavedRecord = m_pRecord;
            m_BonusRecord.Reset();
            m_BonusRecord.m_Load = m_pSavedRecord->m_Load;
            m_BonusRecord.m_Level = m_pSavedRecord->m_Level;
            m_BonusRecord.m_Stage = m_pSavedRecord->m_Stage;
            m_pRecord = &m_BonusRecord;
            MakeSlidingCaptions(Str(STR_BONUS), Str(STR_LEVEL));
            break;
        }
        case STATE_BONUS_STATS: {
            m_pRecord->m_Statistics.BonusLevelCleared();
            m_bCountUpSoundPlayed = false;
            m_fStateTimer = 0.0f;
            // Set here, so a first step of the count-up that lands past 0.6 s still has it.
            m_fCountUpStart = 1.5f;
            const char* texts[3] = {Str(STR_BONUS_STATS), Str(STR_BONUS), Str(STR_SCORE)};
            const float scales[3] = {2.0f, 1.0f, 1.0f};
            for (int i = 0; i < NUM_CAPTIONS; ++i) {
                DestroyCaption(m_apCaptions[i]);
                Text* t = i < 3 ? m_Texts.Create(texts[i], scales[i], nullptr) : m_Texts.Create(16, 1.0f, nullptr);
                if (t == nullptr) continue;
                t->expiring = false;
                t->velocity = eng::Vec3f{0, 0, 0};
                t->SetColour(1, 1, 1, 1);
                t->SetPosition(eng::Vec3f{0, -100, 0});
                m_apCaptions[i] = t;
            }
            // The order matters: the points are taken from the bonus record, then m_pRecord
            // returns to the main one, so that GetPoints below shows the main score and the
            // count-up adds to it.
            m_uBonusPointsLeft = static_cast<unsigned>(m_BonusRecord.m_Score.GetPoints());
            m_pRecord = m_pSavedRecord;
            char buffer[32];
            if (Text* t = m_apCaptions[CAPTION_NUMBER1]) {
                std::snprintf(buffer, sizeof buffer, "%u", m_uBonusPointsLeft);
                t->SetText(buffer, -1.0f);
            }
            if (Text* t = m_apCaptions[CAPTION_NUMBER2]) {
                std::snprintf(buffer, sizeof buffer, "%u", GetPoints());
                t->SetText(buffer, -1.0f);
            }
            break;
        }
        case STATE_BONUS_FAILED: {
            m_bCountUpSoundPlayed = false;
            m_fStateTimer = 0.0f;
            MakeSlidingCaptions(Str(STR_YOU_FAILED), Str(STR_NO_BONUS));
            break;
        }
        case STATE_LEVEL_TRANSITION: DeleteObjectsInFlight(); break;
        case STATE_WINNER:
            DestroyAllTexts();
            if (Text* t = MakeCentredText(Str(STR_YOU_WIN), 2.0f, GameParameters::GetScreenHeight() / 2.0f)) {
                t->age = 0.0f;
                t->lifetime = 5.0f;
                t->SetColour(1, 1, 1, 1);
                m_apCaptions[CAPTION_TITLE] = t;
            }
            break;
        default: break;
    }
}

// Sets up the stage the record now points to. The sequence is dealt before the generator loads it,
// and the generator is loaded before PrepareBulges looks through its queue.
void Game::InitialiseStage() {
    GameData& record = *m_pRecord;
    if (HasFlag(MATCH_BONUS_STAGE)) {
        m_OwnRecord.m_Statistics.BonusLevelPlayed();
        m_fCountdown = m_fBonusCountdown;
        // Level 0 asks for 70 percent, level 3 for 85, level 6 and up for 100.
        m_fTarget = std::fmin(70.0f + 5.0f * record.m_Level, 100.0f);
    } else if (HasFlag(MATCH_KNOCKOUT)) {
        // Tests the stage just played, so it has to come before m_fTarget is replaced and the
        // stage's statistics are cleared. After AdvanceStage m_fTarget holds the carry-over
        // target. A miss ends the game and nothing of the new stage is set up.
        if (!record.IsFirstStage() && record.m_Statistics.CalculateClearedPercentage() < m_fTarget) {
            GameOver();
            return;
        }
        m_fTarget = std::fmin(70.0f + 3.0f * record.m_Level, 100.0f);
        m_fCountdown = m_fKnockOutCountdown;
        m_pGenerator->Clear();
    }
    m_bThresholdReached = false;
    m_bStageComplete = false;
    m_Hud.GetGauge().target = Clamp(m_fTarget, 1.0f, 100.0f);
    DisplayStage();
    if (!HasFlag(MATCH_COLLABORATIVE | MATCH_DEMO)) {
        // A bonus level that ended the level steps the record one past the level's last stage,
        // where it waits for the end of the level to move it on: there is nothing to deal.
        const GameLevel* level = GetLevel();
        if (level != nullptr && record.m_Stage == level->GetNumberOfStages()) {
            record.m_Sequence = ObjectSequence();
        } else {
            record.m_Sequence.Generate(record.m_Load, record.m_Level, record.m_Stage, MatchFlags());
        }
    }
    if (GameLevel* level = GetLevel()) {
        const StageTunables t = ReadTunables(*level);
        m_fStartSpeed = t.startSpeed;
        m_fSpawnInterval = t.spawnInterval;
        m_iStackLimit = t.stackLimit;
        m_iLaunchDistance = t.launchDistance;
        m_pCamera->SetMaxStackViewPosition(NumPlayers() > 1 ? m_iLaunchDistance - 1 : m_iLaunchDistance);
        // The limit is rewritten from the level here, so a boost still running must add its one
        // again; Update takes that one off when the boost ends.
        m_iConcurrentLimit = t.concurrent + (m_BoostTimer.IsFinished() ? 0 : 1);
    }
    // The queue is dealt from the record in use now: a bonus level deals its own record's
    // sequence. (A record change always follows a Clear, so no queued object or skip flag is
    // lost with the old generator.)
    if (&record.m_Sequence != m_pDealtSequence) {
        delete m_pGenerator;
        m_pGenerator = new ObjectGenerator(record.m_Sequence, *m_pScene, *this);
        m_pDealtSequence = &record.m_Sequence;
    }
    m_pGenerator->LoadGenerator();
    PrepareBulges();
    record.m_Statistics.ClearStage();
    record.m_Statistics.SetInherited(m_pCube != nullptr ? m_pCube->CountStacks() : 0);
    if (record.IsFirstStage()) record.ClearStats();
    ChangeState(HasFlag(MATCH_KNOCKOUT) ? STATE_PRESTACKING : STATE_PLAY);
    GameManager& manager = GameManager::Get();
    // Releases every function on every pad, this player's or not, so that a button held through
    // the stage change does not carry its function into the new stage.
    for (int i = 0; i < manager.GetPadCount(); ++i) {
        if (Controller* pad = manager.GetPad(i)) {
            for (int f = 0; f < Controller::CF_COUNT; ++f) {
                pad->DeActivateFunction(static_cast<Controller::CONTROL_FUNCTION>(f));
            }
        }
    }
    if (manager.m_bPaused) manager.UnPause();
}

void Game::PrepareBulges() {
    // An animal bulges while one of its kind falls towards its stack: as many of a kind can bulge
    // at once as the game holds less one (all stacked on one face), and every game of the match
    // may do so at once. The copies are shared by every kind (eng::MorphBase): the most of one
    // kind sets how many there are, the longest kind dealt their length.
    int held[ObjectGenerator::k_AnimalKinds] = {};
    Model* dealt[ObjectGenerator::k_AnimalKinds] = {};
    auto hold = [&](const StackObject& object) {
        const int id = object.GetId();
        if (object.IsKindOf(Animal::GetClassType()) && id >= 0 && id < ObjectGenerator::k_AnimalKinds) ++held[id];
        return false;
    };
    for (int n = 0; n < m_pGenerator->GetSize(); ++n) {
        StackObject* object = m_pGenerator->Peek(n);
        if (object == nullptr) continue;
        hold(*object);
        const int id = object->GetId();
        if (id >= 0 && id < ObjectGenerator::k_AnimalKinds && object->GetModel() != nullptr)
            dealt[id] = object->GetModel();
    }
    if (m_pCube != nullptr)
        for (const CubeFace* face : m_pCube->GetFaces()) face->CountStack(hold);
    int most = 1;
    // Only kinds in this stage's queue count, with at least one copy: six of a kind give 5, and
    // two players make that 10 copies.
    for (int id = 0; id < ObjectGenerator::k_AnimalKinds; ++id)
        if (dealt[id] != nullptr) most = std::max(most, held[id] - 1);
    const int copies = most * GameManager::Get().GetNumPlayers();
    for (Model* model : dealt)
        if (model != nullptr) model->PrepareMorph(copies);
}

// The knock-out target and countdown are reset before InitialiseStage, which judges the finished
// stage against m_fTarget. A collaborative game does not step its record here.
void Game::AdvanceStage() {
    if (!HasFlag(MATCH_COLLABORATIVE)) m_pRecord->NextStage();
    if (HasFlag(MATCH_KNOCKOUT)) {
        if (m_pCube != nullptr) {
            m_pCube->ClearGoodies();
            m_pCube->ClearJuggleBalls();
        }
        m_Hud.ClearBalls();
        m_bThresholdReached = false;
        m_fTarget = m_fCarryOverTarget;
        m_fCountdown = m_fKnockOutCountdown;
    }
    InitialiseStage();
}

void Game::AdvanceLevel() {
    if (!HasFlag(MATCH_COLLABORATIVE)) {
        m_pRecord->NextLevel();
        Clear();
    }
    // Rises by 5 with each level up to 100 and is what AdvanceStage loads into m_fTarget.
    if (HasFlag(MATCH_KNOCKOUT)) m_fCarryOverTarget = std::fmin(m_fCarryOverTarget + 5.0f, 100.0f);
    if (m_pCube != nullptr) m_pCube->ClearJuggleBalls();
    m_Hud.ClearBalls();
    InitialiseStage();
}

// Leaves the stacks on the cube's faces alone: objects in flight and extras go, what has been
// stacked carries over.
void Game::Clear() {
    DeleteObjectsInFlight();
    m_pGenerator->ClearSkipList();
    m_pScene->KillHeads();
    if (m_pCube != nullptr) {
        m_pCube->ClearGoodies();
        m_pCube->ClearJuggleBalls();
    }
    m_Hud.ClearBalls();
    m_Hud.PlayFade(0, false);
    m_Hud.PlayFade(1, false);
}

void Game::GameOver() {
    // A game already ending (or over) has no cube any more and ends only once.
    if (IsFinishingState()) return;
    PlayStereo(eStereoGameOverExplosion);
    if (m_pCube != nullptr) {
        for (int p = 0; p < k_Positions; ++p) {
            if (CubeFace* face = m_pCube->GetCubeFace(p)) face->ExplodeStack(128);
        }
    }
    // Losing a bonus stage does not end the game: the queue is emptied and the state stays as it
    // is.
    if (HasFlag(MATCH_BONUS_STAGE)) {
        m_pGenerator->Clear();
    } else {
        ChangeState(STATE_GAME_OVER_STARTING);
    }
    HideMarker();
    // From here m_pCurrentObject is null and each object pointer taken from m_ObjectsInFlight is
    // dead, so a caller must not go on using one.
    DeleteObjectsInFlight();
}

void Game::SetWinner() {
    if (m_iState != STATE_WINNER) ChangeState(STATE_WINNER);
}

void Game::UpdateKnockOutTimer(float dt) {
    if (!HasFlag(MATCH_KNOCKOUT)) return;
    m_fCountdown -= dt;
    if (m_fCountdown <= 0.000001f) {
        m_fCountdown = 0.0f;
        GameOver();
    }
}

// Drops one object every 0.2 s, the first at once because ChangeState set the delay to 0, going
// round the faces: seven objects go to faces 0 to 5 and then 0 again. After the last, m_fEndDelay
// holds play back for two seconds.
void Game::UpdateStacking(float dt) {
    m_fStepDelay -= dt;
    if (m_fStepDelay > 0.0f) return;
    if (m_iPreStackingLeft > 0) {
        if (StackObject* object = m_pGenerator->Pop()) {
            m_pRecord->m_Statistics.ObjectCreated();
            AddNewFallingObject(*object, m_iFaceCursor);
            object->SetFalling();
            object->SetCube(m_pCube);
            object->Drop(7.0f);
            m_iFaceCursor = (m_iFaceCursor + 1) % k_Positions;
        }
        // Counted down even when the queue gave nothing, so an empty queue cannot hold up the
        // match; the cursor then stays on its face.
        --m_iPreStackingLeft;
        m_fStepDelay = 0.2f;
        return;
    }
    m_fEndDelay -= dt;
    if (m_fEndDelay <= 0.0f) ChangeState(STATE_PLAY);
}

void Game::UpdateDeStacking(float dt) {
    if (!m_bStageComplete) {
        m_fStepDelay -= dt;
        if (m_fStepDelay <= 0.0f) {
            StackObject* popped = nullptr;
            for (int i = 0; i < k_Positions && popped == nullptr; ++i) {
                // The search begins at the face after the last one used and ends on that one, so
                // the faces take turns: cursor 0 tries 1, 2, 3, 4, 5, then 0.
                const int index = (m_iFaceCursor + 1 + i) % k_Positions;
                CubeFace* face = m_pCube != nullptr ? m_pCube->GetCubeFace(index) : nullptr;
                if (face == nullptr) continue;
                popped = face->PopObject();
                if (popped != nullptr) m_iFaceCursor = index;
            }
            if (popped != nullptr) {
                popped->SetAscending(8.0f);
                m_ObjectsInFlight.push_back(popped);
            } else {
                PlayStereo(eStereoKnockoutObjectsArrivingEnmasse);
                m_bStageComplete = true;
            }
            m_fStepDelay = 0.1f;
        }
        return;
    }
    m_fEndDelay -= dt;
    if (m_fEndDelay > 0.0f) return;
    // A pending level transition goes first, whatever was cleared. A bonus stage does not reach
    // GameOver here: a miss leads to STATE_BONUS_FAILED.
    if (m_bTransitionPending) {
        ChangeState(STATE_LEVEL_TRANSITION);
    } else if (HasFlag(MATCH_BONUS_STAGE)) {
        ChangeState(m_pRecord->m_Statistics.CalculateClearedPercentage() < m_fTarget ? STATE_BONUS_FAILED
                                                                                     : STATE_BONUS_STATS);
    } else if (WasStageComplete()) {
        ChangeState(STATE_STAGE_FINISHED);
    } else {
        GameOver();
    }
}

// The first call blows up what is left and puts up the caption, the calls after it wait for the
// caption to run out, and in STATE_OVER nothing more happens.
void Game::UpdateGameOver(float dt) {
    if (m_iState == STATE_GAME_OVER_STARTING) {
        for (StackObject* object : m_ObjectsInFlight) {
            ExplodeStackObject(object);
            delete object;
        }
        m_ObjectsInFlight.clear();
        m_pCurrentObject = nullptr;
        m_pMarkedObject = nullptr;
        DestroyCaption(m_apCaptions[CAPTION_TITLE]);
        if (Text* t = MakeCentredText(Str(STR_GAME_OVER), 2.0f, GameParameters::GetScreenHeight() / 2.0f)) {
            // Not expiring, so the list does not delete it and STATE_GAME_OVER_CAPTION can compare
            // its age with its lifetime.
            t->expiring = false;
            t->age = 0.0f;
            t->lifetime = 5.0f;
            m_apCaptions[CAPTION_TITLE] = t;
        }
        if (m_pCube != nullptr) {
            m_pCube->Explode();
            delete m_pCube;
            m_pCube = nullptr;
        }
        ChangeState(STATE_GAME_OVER_CAPTION);
    } else if (m_iState == STATE_GAME_OVER_CAPTION) {
        Text* title = m_apCaptions[CAPTION_TITLE];
        // Aged twice a frame, the lifetime of 5 lasts about 2.5 s. A caption that is missing ends
        // the wait at once.
        if (title != nullptr && title->age < title->lifetime) {
            // The list ages it too: it rises and fades at twice the rate.
            title->Update(dt);
            return;
        }
        DestroyCaption(m_apCaptions[CAPTION_TITLE]);
        ChangeState(STATE_OVER);
    }
}

// ---------------------------------------------------------------------------------------------
// Frame

void Game::Update(float dt) {
    // 1. A knock-out stage whose queue is done goes on to the de-stacking.
    if (HasFlag(MATCH_KNOCKOUT) && m_iState == STATE_PLAY && m_bStageComplete) {
        if (HasFlag(MATCH_COLLABORATIVE)) {
            Game* partner = GameManager::Get().GetCollaborator(this);
            if (partner == nullptr || partner->m_bStageComplete) ChangeState(STATE_DESTACKING);
        } else {
            ChangeState(STATE_DESTACKING);
        }
    }
    // 2-4. Speed, boost and HUD run on while paused.
    m_Speed.Update(dt);
    if (!m_BoostTimer.IsFinished()) {
        m_BoostTimer.Advance(dt);
        // Reached only on the frame in which the boost runs out, so the extra object added for it
        // is taken back once.
        if (m_BoostTimer.IsFinished()) --m_iConcurrentLimit;
    }
    m_Hud.Update(dt);
    // 5-6.
    if (m_iState == STATE_PLAY) UpdateHud(dt);
    m_Texts.Update(dt);
    ForgetExpiredCaptions();
    m_pScene->Update(dt);
    // 7.
    if (m_bPaused) return;
    // 8. The state's handler.
    switch (m_iState) {
        case STATE_PLAY:
            UpdatePlayerMoves();
            UpdateKnockOutTimer(dt);
            break;
        case STATE_PRESTACKING: UpdateStacking(dt); break;
        case STATE_DESTACKING: UpdateDeStacking(dt); break;
        case STATE_GAME_OVER_STARTING:
        case STATE_GAME_OVER_CAPTION:
        // Returns at once: the steps below need the cube, which the handler has deleted.
        case STATE_OVER: UpdateGameOver(dt); return;
        case STATE_BONUS_ANNOUNCED:
        case STATE_BONUS_FAILED: UpdateBonusTransition(dt); break;
        case STATE_BONUS_STATS: UpdateBonusStats(dt); break;
        case STATE_LEVEL_TRANSITION: UpdateLevelTransition(dt); break;
        default: break;
    }
    // A handler may have ended the game (knock-out countdown, a failed target).
    if (IsFinishingState()) return;
    // 9.
    UpdateObjects(dt);
    // Tested again because moving the objects can end the game as well, and the steps below use
    // the cube without a test.
    if (IsFinishingState() || m_pCube == nullptr) return;
    // 10. Balance check.
    if (m_pCube->HasLanded() && m_iState != STATE_PRESTACKING) {
        // Asked only after a landing and not while pre-stacking, so the opening drops earn no
        // balance bonus.
        const int balance = m_pCube->GetBalanceState();
        if (balance > 0) {
            // Lowered once a balance is found, so the same one is not paid again on the next
            // frame.
            m_pCube->SetLanded(false);
            m_pRecord->m_Statistics.CubeBalanced();
            CalculateBalanceBonuses(balance);
        }
    }
    // 11.
    UpdateBalanceBonus(dt);
    CheckForZebraBonus(dt);
    // 12.
    UpdateLight(dt);
    // 13.
    m_pCube->CheckForClearBonuses(*this);
    if (m_pCube->CheckForJuggleBallBonus()) JuggleBallBonus();
    // 14. The gauge and the knock-out threshold.
    const float share = m_pRecord->m_Statistics.CalculateClearedPercentage();
    m_Hud.GetGauge().value = Clamp(share, 1.0f, 100.0f);
    if (HasFlag(MATCH_KNOCKOUT) && !m_bThresholdReached && share >= m_fTarget) {
        m_bThresholdReached = true;
        PlayStereo(eStereoKnockoutThresholdReached);
    }
    // 15.
    if (m_bStageComplete && m_iState == STATE_PLAY && GameManager::Get().QualifyForBonus()) {
        // Last in the frame, so a stage completed earlier in this frame turns to its bonus before
        // step 1 of the next frame can send a knock-out to de-stacking.
        ChangeState(STATE_BONUS_ANNOUNCED);
    }
}

// The light circles the z axis at 45 degrees to it: angle 0 gives (1, 0, -1), 90 gives (0, 1, -1).
// Each game adds 10 degrees a second to the shared angle, so two running games turn it at 20.
void Game::UpdateLight(float dt) {
    s_fLightAngle += 10.0f * dt;
    if (s_fLightAngle > 360.0f) s_fLightAngle -= 360.0f;
    if (Light* light = m_pScene->GetLight()) {
        const float a = s_fLightAngle * eng::kDegToRad;
        light->SetDirection(eng::Vec3f{std::cos(a), std::sin(a), -1.0f});
    }
}

void Game::Render() {
    if (m_pMarker != nullptr) {
        m_pScene->RemoveModel(*m_pMarker);
        m_pScene->AddModelToCubeFrame(*m_pMarker, false);
    }
    m_pCamera->Draw(m_pScene);
    m_Hud.Render();
    m_Texts.Render();
}

// ---------------------------------------------------------------------------------------------
// Captions, bonus-level sequences and the level transition

void Game::DisplayStage() {
    if (HasFlag(MATCH_DEMO)) return;
    DestroyCaption(m_apCaptions[CAPTION_TITLE]);
    DestroyCaption(m_apCaptions[CAPTION_LINE2]);
    char buffer[96];
    if (HasFlag(MATCH_BONUS_STAGE)) {
        if (Text* t = MakeCentredText(Str(STR_BONUS_LEVEL), 2.0f, 140.0f)) {
            t->age = 0.0f;
            t->lifetime = 5.0f;
            t->velocity = eng::Vec3f{0, 0, 0};
            m_apCaptions[CAPTION_TITLE] = t;
        }
        std::snprintf(buffer, sizeof buffer, Str(STR_CLEAR_FOR_BONUS_FORMAT), static_cast<double>(m_fTarget));
        if (Text* t = MakeCentredText(buffer, 1.0f, 160.0f)) {
            t->age = 0.0f;
            t->lifetime = 5.0f;
            t->velocity = eng::Vec3f{0, 0, 0};
            m_apCaptions[CAPTION_LINE2] = t;
        }
        return;
    }
    std::snprintf(buffer, sizeof buffer, Str(STR_STAGE_FORMAT), m_pRecord->m_Stage + 1);
    if (Text* t = MakeCentredText(buffer, 1.0f, 140.0f)) {
        t->age = 0.0f;
        t->lifetime = 3.0f;
        t->velocity = eng::Vec3f{0, 0, 0};
        m_apCaptions[CAPTION_TITLE] = t;
    }
}

// Has three parts: for 0.3 s the lines come in from the top and bottom edges, until 1.2 s they
// stand in the middle, and by 1.5 s they leave sideways. STATE_BONUS_ANNOUNCED and
// STATE_BONUS_FAILED share it and both go on to STATE_STAGE_FINISHED.
void Game::UpdateBonusTransition(float dt) {
    m_fStateTimer += dt;
    const float t = m_fStateTimer;
    const float h = static_cast<float>(GameParameters::GetScreenHeight());
    const float w = static_cast<float>(GameParameters::GetScreenWidth());
    if (t > 1.5f) {
        DestroyCaption(m_apCaptions[CAPTION_TITLE]);
        DestroyCaption(m_apCaptions[CAPTION_LINE2]);
        ChangeState(STATE_STAGE_FINISHED);
        return;
    }
    if (t >= 1.5f) return;
    Text* line1 = m_apCaptions[CAPTION_TITLE];
    Text* line2 = m_apCaptions[CAPTION_LINE2];
    const float w1 = line1 != nullptr ? line1->width : 0.0f;
    const float w2 = line2 != nullptr ? line2->width : 0.0f;
    const float x1 = (w - w1) / 2.0f;
    const float x2 = (w - w2) / 2.0f;
    float y1 = h / 2.0f - 40.0f;
    float y2 = h / 2.0f;
    float px1 = x1;
    float px2 = x2;
    if (t < 0.3f) {
        // With a height of 480, line one goes from 0 to 200 and line two from 480 to 240; both
        // arrive just as the resting values above take over, so there is no jump.
        y1 = (t / 0.3f) * (h / 2.0f - 40.0f);
        y2 = h - (t / 0.3f) * (h / 2.0f);
    } else if (t >= 1.2f) {
        const float f = (t - 1.2f) / 0.3f;
        // Line one leaves to the left, ending at -w1, just out of sight: with w 640 and w1 200 it
        // starts at 220 and is at 10 halfway. Line two leaves to the right, ending at w.
        px1 = (1.0f - f) * (x1 + w1) - w1;
        px2 = x2 + f * (w - x2);
    }
    if (line1 != nullptr) line1->SetPosition(eng::Vec3f{px1, y1, 0});
    if (line2 != nullptr) line2->SetPosition(eng::Vec3f{px2, y2, 0});
}

// Paced by the time since entry: title in by 0.3 s, labels and numbers by 0.6, a rest until 1.5,
// the count-up until 3, the final figures until 4. What is taken off m_uBonusPointsLeft is added
// to the main score in the same step.
void Game::UpdateBonusStats(float dt) {
    m_fStateTimer += dt;
    const float t = m_fStateTimer;
    char buffer[32];
    auto showNumbers = [&](unsigned left) {
        if (Text* n = m_apCaptions[CAPTION_NUMBER1]) {
            std::snprintf(buffer, sizeof buffer, "%u", left);
            n->SetText(buffer, -1.0f);
        }
        if (Text* n = m_apCaptions[CAPTION_NUMBER2]) {
            std::snprintf(buffer, sizeof buffer, "%u", GetPoints());
            n->SetText(buffer, -1.0f);
        }
    };
    if (t < 0.3f) {
        if (Text* title = m_apCaptions[CAPTION_TITLE]) {
            title->SetPosition(
                eng::Vec3f{(GameParameters::GetScreenWidth() - title->width) / 2.0f, 120.0f * t / 0.3f, 0});
        }
    } else if (t < 0.6f) {
        const float f = (t - 0.3f) / 0.3f;
        if (Text* label = m_apCaptions[CAPTION_LINE2]) label->SetPosition(eng::Vec3f{f * 160.0f, 180.0f, 0});
        if (Text* label = m_apCaptions[CAPTION_LABEL]) label->SetPosition(eng::Vec3f{f * 160.0f, 210.0f, 0});
        const float right = 480.0f + (1.0f - f) * 160.0f;
        if (Text* n = m_apCaptions[CAPTION_NUMBER1]) n->SetPosition(eng::Vec3f{right - n->width, 180.0f, 0});
        if (Text* n = m_apCaptions[CAPTION_NUMBER2]) n->SetPosition(eng::Vec3f{right - n->width, 210.0f, 0});
    } else if (t < 1.5f) {
        m_fCountUpStart = 1.5f;
    } else if (t < 3.0f) {
        if (!m_bCountUpSoundPlayed) {
            m_bCountUpSoundPlayed = true;
            PlaySpot(eSpotKnockoutBonusLevelAddScore, eng::Vec3f{0, 0, 0});
        }
        if (m_uBonusPointsLeft > 0) {
            // Takes a share of what is left that grows with time: with 100 left at 1.75 s, a
            // quarter, 25, goes over; with 75 left at 2 s, 37. From 2.5 s the share is the whole
            // rest.
            float want = static_cast<float>(m_uBonusPointsLeft) * (t - m_fCountUpStart);
            unsigned step = want > 0.0f ? static_cast<unsigned>(want) : 0u;
            // At least one point a frame keeps the count moving when the share rounds down to 0;
            // the cap stops the unsigned remainder from wrapping below zero.
            if (step < 1) step = 1;
            if (step > m_uBonusPointsLeft) step = m_uBonusPointsLeft;
            m_pRecord->m_Score.AddPoints(static_cast<int>(step));
            m_uBonusPointsLeft -= step;
        }
        showNumbers(m_uBonusPointsLeft);
    } else if (t < 4.0f) {
        // Pays what the count-up left over, for instance when a long frame jumped across it.
        if (m_uBonusPointsLeft > 0) {
            m_pRecord->m_Score.AddPoints(static_cast<int>(m_uBonusPointsLeft));
            m_uBonusPointsLeft = 0;
        }
        showNumbers(0);
    } else {
        for (Text*& caption : m_apCaptions) DestroyCaption(caption);
        ChangeState(STATE_STAGE_FINISHED);
    }
}

// Works from the elapsed time alone: the matrix is rebuilt each frame, so uneven frames build up
// no error. The cube frame sinks to -2 in two seconds while turning, then shoots up towards 10 in
// 0.2 s.
void Game::UpdateLevelTransition(float dt) {
    if (!m_bRiseSoundPlayed) {
        m_bRiseSoundPlayed = true;
        PlayStereo(eStereoMoxolarRisesAbove);
    }
    m_fTransitionTimer += dt;
    const float t = m_fTransitionTimer;
    float angle = 0.0f;
    float height = 1000.0f;
    if (t < 2.0f) {
        const float u = t / 2.0f;
        // Speeds up with the third power of u over one full turn: -45 degrees at the start, 0
        // halfway, 315 at the end.
        angle = 360.0f * u * u * u - 45.0f;
        height = -2.0f * u;
    } else if (t < 2.2f) {
        height = -2.0f + 12.0f * (t - 2.0f) / 0.2f;
    }
    eng::Matrix4f m;
    m.MakeRotationRadians(angle * eng::kDegToRad, eng::Vec3f{0, 1, 0});
    m.SetTranslation(eng::Vec3f{0, height, 0});
    m_pScene->GetCubeFrame()->SetMatrix(m);
    // The frame is left at height 1000, out of the way, until LeaveLevelTransition resets it.
    if (t >= 2.2f) ChangeState(STATE_STAGE_FINISHED);
}

void Game::EnterLevelTransition() {
    if (m_pCube != nullptr) m_pCube->FadeOutGoodies();
    ChangeState(STATE_DESTACKING);
    m_fTransitionTimer = 0.0f;
    m_bRiseSoundPlayed = false;
    // Makes UpdateDeStacking end in STATE_LEVEL_TRANSITION and not in its usual choice. It stays
    // set until LeaveLevelTransition clears it.
    m_bTransitionPending = true;
}

void Game::LeaveLevelTransition() {
    // ChangeState cleared the flag on the way here, and IsStageComplete and IsLevelComplete need
    // it.
    m_bStageComplete = true;
    m_bTransitionPending = false;
    m_pScene->ResetCubeFrame();
}
