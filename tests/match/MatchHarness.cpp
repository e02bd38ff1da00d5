/*
 * Plays whole matches without the game's own screens: Start builds a fresh platform and
 * application, fills the level catalogue, plugs in the pads and creates the games, and Frame then
 * runs the application's frame loop once per call. That loop calls back into ScreenUpdate through
 * a small screen, which updates the game manager and decides, as the play, bonus and end-of-level
 * screens would, whether to advance or to set an outcome. Input goes in as pad events stamped with
 * a pump count, either from Press or from the bots. Log lines and faults carry the frame number,
 * and both lists are emptied by the next Start. Levels are chosen before Start, because Start
 * installs them, and Stop takes the games down before the application they run in.
 */
#include "MatchHarness.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <set>
#include <sstream>

#include "app/Services.h"
#include "app/ZuziDaz.h"
#include "cube/CubeFace.h"
#include "cube/ObjectGenerator.h"
#include "cube/ObjectSequence.h"
#include "cube/RotaCube.h"
#include "cube/StackObject.h"
#include "engine/engine.h"
#include "input/Controller.h"
#include "input/ControllerManager.h"
#include "input/GamePad.h"
#include "match/Game.h"
#include "match/GameManager.h"
#include "match/MatchFlags.h"
#include "platform/disc.h"
#include "platform/display.h"
#include "platform/pads.h"
#include "platform/platform.h"
#include "platform/testing/clock.h"
#include "platform/testing/disc.h"
#include "platform/testing/pads.h"
#include "render/Camera.h"
#include "render/ModelDefinition.h"
#include "tests/support/HeadlessApp.h"
#include "tools/demorec/DemoBot.h"
#include "ui/Text.h"

namespace mtest {

namespace {

// Declared apart from its definition to carry the attribute, which lets the compiler check the
// arguments against the format string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The result is cut at 255 characters. Log and Fault format only the frame prefix here and append
// their text afterwards, so a long message is not cut by the prefix.
std::string Format(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Compares addresses only and never reads through the pointer, so it can be asked about a caption
// whose Text no longer exists.
bool TextListed(Game& game, const Text* text) {
    for (int slot = 0; slot < TextManager::kSlots; ++slot) {
        if (game.GetTexts().At(slot) == text) return true;
    }
    return false;
}

// The frame is a count of pad pumps, as PadPumpCount gives it, and not the harness's frame_.
// Events without a button leave it at 0.
plat::testing::ScriptedPadEvent PadEvent(uint64_t frame, plat::EventKind kind, int port, int button = 0) {
    plat::testing::ScriptedPadEvent s;
    s.frame = frame;
    s.event.kind = kind;
    s.event.port = port;
    s.event.button = button;
    return s;
}

// Moves the C-stick along y only: 1 is up, -1 is down and 0 lets it go back to the centre.
plat::testing::ScriptedPadEvent StickEvent(uint64_t frame, int port, float y) {
    plat::testing::ScriptedPadEvent s = PadEvent(frame, plat::EventKind::Stick, port);
    s.event.stick = plat::stick::C;
    s.event.y = y;
    return s;
}

}  // namespace

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// an outcome is added. The "?" is for a value outside the enumeration.
const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Running: return "running";
        case Outcome::Lose: return "lose";
        case Outcome::LevelDone: return "level done";
        case Outcome::Win: return "win";
        case Outcome::BonusPassed: return "bonus passed";
        case Outcome::BonusFailed: return "bonus failed";
        case Outcome::Quit: return "quit";
    }
    return "?";
}

// Spot sounds are counted but leave no log line, unlike the stereo ones.
void SoundLog::PlaySpot(eSpotSoundEffectID id, const eng::Vec3f&) {
    ++spots;
    (void)id;
}

// Both pointers may be null: without a log the sound is only counted, and without a frame counter
// the line reads f-1.
void SoundLog::PlayStereo(eStereoSoundEffectID id) {
    ++stereos;
    if (log != nullptr) log->push_back(Format("f%d stereo %d", frame != nullptr ? *frame : -1, static_cast<int>(id)));
}

// The screen the harness runs in the game's frame loop.
class MatchHarness::Screen : public State {
public:
    // Holds a reference to the harness, which owns the screen and so outlives it. IsFinished stays
    // false, so the harness alone decides when a match ends, by no longer running frames.
    explicit Screen(MatchHarness& harness) : harness_(harness) {}
    void Enter() override {}
    void Update(float dt) override { harness_.ScreenUpdate(dt); }
    void Leave() override {}
    bool IsFinished() const override { return false; }
    const char* NextBranch() const override { return nullptr; }

private:
    MatchHarness& harness_;
};

// Constructor and destructor are defined here, below Screen, because the class is complete only
// from this point on and a member that owns a Screen needs that to destroy it.
MatchHarness::MatchHarness() = default;

// Stop returns at once after an earlier Stop, so calling it by hand first does no harm.
MatchHarness::~MatchHarness() { Stop(); }

GameLevel MakeLevel(const std::vector<int>& kinds, const std::string& axes, int stackLimit, int concurrent,
                    float startSpeed, float spawnInterval, int launchDistance, const std::vector<bool>& bonus) {
    GameLevel level;
    level.m_Name = "Test";
    level.AddAxes(axes);
    // The bonus list may be shorter than the kinds: stages past its end are ordinary ones. Kinds
    // {2, 3} with bonus {false, true} make the second stage a bonus stage, and with an empty list
    // neither is. Bonus entries beyond the kinds are ignored.
    for (size_t i = 0; i < kinds.size(); ++i) level.AddStage(GameStage(kinds[i], i < bonus.size() && bonus[i]));
    level.m_StackLimit = stackLimit;
    level.m_Concurrent = concurrent;
    level.m_StartSpeed = startSpeed;
    level.m_TimeForNumDiffObjects = spawnInterval;
    level.m_StackLaunchDistance = launchDistance;
    return level;
}

// Loads the files into a catalogue that is thrown away, so the caller learns at once whether they
// can be read. The match's own catalogue is filled later, by InstallLevels, which mounts the
// folder again for a headless match because Start shuts the platform down in between.
bool MatchHarness::UseShippedLevels() {
    shipped_ = true;
    ownLevels_.clear();
    plat::testing::MemoryDiscClear();
    plat::testing::MemoryDiscMountFolder(MOXOLAR_SOURCE_DIR "/disc");
    GameLevelManager probe;
    return probe.LoadLevelsFiles();
}

// Keeps copies until Start installs them. Start takes the manager's m_StackLoad from the setup and
// not from here, so the setup has to name the same load.
void MatchHarness::UseLevels(GameLevelManager::eStackLoad load, const std::vector<GameLevel>& levels) {
    shipped_ = false;
    ownLoad_ = load;
    ownLevels_ = levels;
}

// The application's shut-down ends the level catalogue with each match: every match starts
// its own.
void MatchHarness::InstallLevels() {
    if (GetGameLevelManager() == nullptr) StartUpGameLevelManager();
    GameLevelManager* manager = GetGameLevelManager();
    // Emptied first, so a catalogue that is still there does not keep the previous match's levels
    // in front of the new ones.
    manager->DeleteLevels();
    if (shipped_) {
        // A drawn match reads the built disc's folder, which holds the level files too.
        if (!setup_.drawn) plat::testing::MemoryDiscMountFolder(MOXOLAR_SOURCE_DIR "/disc");
        // A failed load does not stop the start: the fault is recorded and the caller finds it in
        // the fault list.
        if (!manager->LoadLevelsFiles()) Fault("the shipped level files do not load");
        return;
    }
    // Each match gets new copies on the heap, so ownLevels_ stays untouched for the next Start.
    for (const GameLevel& level : ownLevels_) manager->m_Levels[ownLoad_].push_back(new GameLevel(level));
}

Game* MatchHarness::GetGame(int i) const { return GameManager::Get().GetGame(i); }

// Calls that can record a fault come after the lists are cleared, and started_ is set only once
// the games exist, so Frame refuses to run before that.
void MatchHarness::Start(const MatchSetup& setup) {
    setup_ = setup;
    // Two generators are seeded: random_ drives the bots' choices, and srand serves code that
    // draws from the C library's rand().
    random_.seed(setup.seed);
    srand(setup.seed);
    log_.clear();
    faults_.clear();
    frame_ = 0;
    gameTime_ = 0.0;
    outcome_ = Outcome::Running;
    // The sound log writes into the harness's own log and reads its frame counter through these
    // pointers, so sounds and state changes stand in one list in the order they happened.
    sounds_.log = &log_;
    sounds_.frame = &frame_;

    // A fresh platform for every match: no pad, button or clock left from an earlier one.
    plat::Shutdown();
    plat::Options options;
    options.headless = !setup.drawn;
    options.offscreen = setup.drawn;
    options.windowed = setup.drawn;
    if (setup.drawn) options.discDir = MOXOLAR_TEST_DISC_DIR;
    std::string err;
    if (!plat::Init(options, err)) Fault("no platform: " + err);

    app_ = std::make_unique<HeadlessApp>();
    screen_ = std::make_unique<Screen>(*this);
    app_->Start(*screen_);

    InstallLevels();
    // A drawn match loads what the data-loading screen loads for the screens (fonts, shaders,
    // HUD art, particle textures and the models) and prepares the renderer's draw states.
    if (setup.drawn) {
        app_->App().LoadVisualSystems();
        app_->App().PrepareRenderer();
    }

    // The players' pads are plugged in before the first frame.
    std::vector<plat::testing::ScriptedPadEvent> script;
    // The count at this moment is the number of the next pump, so the connections arrive in the
    // RunFrame call below.
    const uint64_t next = plat::testing::PadPumpCount();
    for (int port = 0; port < setup.players; ++port) script.push_back(PadEvent(next, plat::EventKind::Connected, port));
    Deliver(script);
    // Each frame's retrace wait moves the headless clock by one period of the display: at
    // 60 Hz that is the step, and a longer step adds the rest.
    app_->App().SetRefreshRate(60);
    // This frame is for the pads only. The games are created further down, so ScreenUpdate finds
    // no game and returns, and frame_ stays 0.
    app_->App().RunFrame();

    GameManager& manager = GameManager::Get();
    // The defaults come first, because everything after them overrides a setting. The
    // collaborative flag is or-ed in after SetGameType so that flags already set by then remain.
    manager.SetDefaults();
    manager.m_iNumPlayers = setup.players;
    manager.m_iMatchFlags = 0;
    manager.SetGameType(setup.type);
    if (setup.collaborative) manager.m_iMatchFlags |= MATCH_COLLABORATIVE;
    manager.m_StackLoad = setup.load;
    manager.m_iStartLevel = setup.level;
    manager.m_Speed = setup.speed;
    manager.SetSoundPlayer(&sounds_);
    // Seeded a second time, so that numbers drawn while the platform and application started up do
    // not shift what the games draw.
    srand(setup.seed);
    manager.CreateGames(nullptr);
    started_ = true;
    inBonus_ = false;
    inTransition_ = false;
    winner_ = 0;
    bonusesPassed_ = bonusesFailed_ = levelsDone_ = attacksSent_ = stagesAdvanced_ = presses_ = 0;
    queued_.clear();
    for (int i = 0; i < 4; ++i) {
        // No game state is expected to be -1, so LogStates below writes a line for each game's
        // first state. Points start at 0, so a score is logged only once it differs from 0.
        lastStates_[i] = -1;
        lastPoints_[i] = 0;
        pendingRelease_[i].clear();
        idleFrames_[i] = 0;
    }
    LogStates();
}

void MatchHarness::Stop() {
    // Goes on when either is set, since an application can exist before started_ is true.
    if (!started_ && !app_) return;
    GameManager& manager = GameManager::Get();
    // The games go while the application still runs. The sound player is taken back because it is
    // a member of this harness and the manager outlives it.
    manager.DestroyGames();
    manager.SetSoundPlayer(nullptr);
    started_ = false;
    if (app_) app_->Stop();
    // The application was started on a reference to the screen, so it is released before the
    // screen is.
    app_.reset();
    screen_.reset();
}

std::string MatchHarness::LogText() const {
    std::ostringstream out;
    for (const std::string& line : log_) out << line << '\n';
    return out.str();
}

void MatchHarness::Log(const std::string& line) { log_.push_back(Format("f%d ", frame_) + line); }

// Keeps the first 20 faults. A broken rule tends to fail again in each following frame, and the
// earliest entries show where it began.
void MatchHarness::Fault(const std::string& what) {
    if (faults_.size() < 20) faults_.push_back(Format("frame %d: ", frame_) + what);
}

// The button goes down at the next pump and up one pump later: at count 50 the events are stamped
// 50 and 51. The whole queue is delivered, not just the new pair, so presses queued before it are
// still in the script.
void MatchHarness::Press(int port, int button) {
    const uint64_t next = plat::testing::PadPumpCount();
    queued_.push_back(PadEvent(next, plat::EventKind::ButtonDown, port, button));
    queued_.push_back(PadEvent(next + 1, plat::EventKind::ButtonUp, port, button));
    Deliver(queued_);
}

// Returns whether another call would run a frame. LevelDone ends the match only when the setup
// does not play on through the levels. At the frame cap the outcome stays Running, which is how a
// caller tells a cut-off match from a finished one.
bool MatchHarness::Frame() {
    if (!started_ || Ended() || frame_ >= setup_.frameCap) return false;
    if (outcome_ == Outcome::LevelDone && !setup_.playLevels) return false;
    ++frame_;
    // The bots press before the frame runs, so their events are stamped for the pump of this very
    // frame.
    if (setup_.bots) BotsPress();
    // The clock is moved only by what exceeds one display period: a step of 1/30 s adds about 16.7
    // ms here, and the retrace wait gives the rest. At 1/60 s or less nothing is added, and the
    // test also keeps a negative value away from the unsigned cast.
    const float extra = setup_.step - 1.0f / 60.0f;
    if (!setup_.drawn && extra > 0.0f) plat::testing::FakeClockAdvance(static_cast<uint64_t>(extra * 1e9));
    app_->App().RunFrame();
    if (Ended()) return false;
    if (outcome_ == Outcome::LevelDone && !setup_.playLevels) return false;
    return frame_ < setup_.frameCap;
}

Outcome MatchHarness::Run() {
    while (Frame()) {}
    return outcome_;
}

// Attacks number the players from 1 and the manager numbers its games from 0. The frame has to
// match exactly, and the first frame with games is 1, so an attack set for frame 0 is never sent.
// One from a player without a game is passed over and not counted.
void MatchHarness::SendAttacks() {
    GameManager& manager = GameManager::Get();
    for (const Attack& attack : setup_.attacks) {
        if (attack.frame != frame_) continue;
        Game* from = manager.GetGame(attack.from - 1);
        if (from == nullptr) continue;
        Log(Format("attack %d from %d", attack.code, attack.from));
        manager.SendObject(*from, attack.code, attack.from);
        ++attacksSent_;
    }
}

// Runs once the application hands the frame's time step to the screen. The manager is updated
// first and its state read afterwards, so a stage or game that ends in this step is acted on in
// the same frame.
void MatchHarness::ScreenUpdate(float dt) {
    GameManager& manager = GameManager::Get();
    if (manager.GetGame(0) == nullptr) return;
    // The tolerance takes up the rounding between the float step and the clock's whole
    // nanoseconds.
    if (setup_.checks && !setup_.drawn && std::fabs(dt - setup_.step) > 0.0001f)
        Fault(Format("a step of %.4f s, not %.4f", dt, setup_.step));
    SendAttacks();
    // A drawn match plays at the fixed step too: the real clock of its frames would make the
    // play depend on how fast the machine draws.
    const float step = setup_.drawn ? setup_.step : dt;
    gameTime_ += step;
    manager.Update(step);
    const int players = manager.GetNumPlayers();
    const bool collaborative = (manager.m_iMatchFlags & MATCH_COLLABORATIVE) != 0;

    // The two waiting phases are tested before the modes. Otherwise a finished stage would be seen
    // again in each frame of the wait and start the transition or the bonus over.
    if (inTransition_) {
        // The leave-level screen, then the end-of-level screen.
        if (manager.IsLevelTransitionComplete()) {
            manager.LeaveLevelTransition();
            inTransition_ = false;
            ++levelsDone_;
            Log("level done");
            // LevelDone stands only if the match stops here. When levels are played through, it
            // becomes Win on the last level or Running after AdvanceLevel, within the same frame.
            outcome_ = Outcome::LevelDone;
            if (setup_.playLevels) {
                if (manager.GetGame(0)->IsLastLevel()) {
                    outcome_ = Outcome::Win;
                } else {
                    manager.AdvanceLevel();
                    outcome_ = Outcome::Running;
                }
            }
        }
    } else if (inBonus_) {
        // The bonus screen.
        if (manager.IsStageComplete()) {
            // Read before the calls below, because they move the games off the stage the question
            // is about.
            const bool levelComplete = manager.IsLevelComplete();
            inBonus_ = false;
            manager.ClearBonusStage();
            manager.AdvanceStage();
            Log(levelComplete ? "bonus ends the level" : "bonus over");
            if (levelComplete) {
                ++levelsDone_;
                outcome_ = setup_.playLevels ? Outcome::Running : Outcome::LevelDone;
                if (setup_.playLevels) manager.AdvanceLevel();
            }
        }
    } else if (players == 1) {
        if (manager.IsGameOver()) {
            outcome_ = Outcome::Lose;
            Log("lose");
        } else if (manager.IsStageComplete()) {
            // The bonus is asked about before the end of the level. A level's last stage can thus
            // still lead into a bonus, and the branch above then ends the level when the bonus is
            // over.
            if (manager.QualifyForBonus()) {
                Log("bonus");
                inBonus_ = true;
                manager.ClearGames();
                manager.SetBonusStage();
                manager.InitialiseStage();
            } else if (manager.IsLevelComplete()) {
                Log("leave level");
                inTransition_ = true;
                manager.EnterLevelTransition();
            } else {
                ++stagesAdvanced_;
                manager.AdvanceStage();
            }
        }
    } else if (collaborative) {
        if (manager.IsGameOver()) {
            outcome_ = Outcome::Lose;
            Log("lose");
        } else if (manager.IsStageComplete()) {
            if (manager.IsLevelComplete()) {
                // A collaborative level ends in one step, with no bonus and no transition. The win
                // is counted and logged for each level, and the outcome goes back to Running if
                // another level follows and levels are played through.
                outcome_ = Outcome::Win;
                ++levelsDone_;
                Log("win");
                if (setup_.playLevels && !manager.GetGame(0)->IsLastLevel()) {
                    manager.AdvanceLevel();
                    outcome_ = Outcome::Running;
                }
            } else {
                ++stagesAdvanced_;
                manager.AdvanceStage();
            }
        }
    } else {
        const int winner = manager.GetWinner();
        if (winner != 0) {
            winner_ = winner;
            // Lose means only that a match between players is decided; winner_ tells who won, with
            // 0 for nobody yet. Until then the manager advances every frame.
            outcome_ = Outcome::Lose;
            Log(Format("winner %d", winner));
        } else {
            manager.Advance();
        }
    }

    // Pause from any pad's START, as the play screen reads it.
    ControllerManager& pads = app_->Pads();
    for (int i = 0; i < pads.GetCount(); ++i) {
        GamePad* pad = pads.GetGamePad(i);
        if (pad == nullptr || !pad->IsFunctionActive(Controller::CF_PAUSE)) continue;
        // Cleared once read, so that one press toggles the pause once and does not toggle it again
        // in the next frame.
        pad->DeActivateFunction(Controller::CF_PAUSE);
        if (manager.m_bPaused) {
            manager.UnPause();
        } else {
            manager.Pause();
        }
        Log(manager.m_bPaused ? "pause" : "unpause");
    }
    // A missing pad can only start a pause, never end one, and this pause leaves no log line.
    if (pads.IsControllerRemoved() && !manager.m_bPaused) manager.Pause();
    // While paused, the pause menu's QUIT leaves the level.
    for (int i = 0; i < pads.GetCount() && manager.m_bPaused; ++i) {
        GamePad* pad = pads.GetGamePad(i);
        if (pad == nullptr || !pad->IsFunctionActive(Controller::CF_QUIT)) continue;
        pad->DeActivateFunction(Controller::CF_QUIT);
        // Set after the mode branches, so quitting replaces an outcome reached in the same frame.
        outcome_ = Outcome::Quit;
        Log("quit");
    }

    if (setup_.drawn) {
        Camera::BeginRender();
        // The play screen's movie covers the whole frame first; here a clear does.
        if (eng::VisualContext* vc = AlchemyCamera::GetVC()) vc->ClearRenderDestination(eng::kClearColour);
        Camera::ClearScreen();
        manager.Render();
        Camera::EndRender();
    }
    // Logging and checking come last, so they see the games after the whole frame, any stage
    // change included.
    LogStates();
    if (setup_.checks) CheckInvariants();
}

// Writes a line only when something differs from the last call. The bonus counters therefore count
// entries into their states, not the frames spent in them.
void MatchHarness::LogStates() {
    GameManager& manager = GameManager::Get();
    for (int i = 0; i < manager.GetNumPlayers(); ++i) {
        Game* game = manager.GetGame(i);
        if (game == nullptr) continue;
        if (game->GetState() != lastStates_[i]) {
            Log(Format("g%d state %d -> %d (level %d stage %d)", i + 1, lastStates_[i], game->GetState(),
                       game->m_pRecord->m_Level, game->m_pRecord->m_Stage));
            if (game->GetState() == Game::STATE_BONUS_STATS) ++bonusesPassed_;
            if (game->GetState() == Game::STATE_BONUS_FAILED) ++bonusesFailed_;
            lastStates_[i] = game->GetState();
        }
        const int points = game->m_pRecord->m_Score.GetPoints();
        if (points != lastPoints_[i]) {
            Log(Format("g%d points %d", i + 1, points));
            lastPoints_[i] = points;
        }
    }
}

void MatchHarness::CheckInvariants() {
    GameManager& manager = GameManager::Get();
    // One set serves all the games, so an object held by two different games is a fault as well.
    std::set<const StackObject*> seen;
    for (int i = 0; i < manager.GetNumPlayers(); ++i) {
        Game* game = manager.GetGame(i);
        if (game == nullptr) {
            Fault(Format("game %d missing", i + 1));
            continue;
        }
        const int state = game->GetState();
        if (game->m_pRecord->m_Score.GetPoints() < 0) Fault(Format("g%d score below 0", i + 1));
        const bool cubeGone = game->GetCube() == nullptr;
        const bool overState = state == Game::STATE_GAME_OVER_CAPTION || state == Game::STATE_OVER;
        // The cube has to be missing in exactly the two game-over states: a cube left in them is
        // as much a fault as none during play.
        if (cubeGone != overState)
            Fault(Format("g%d cube %s in state %d", i + 1, cubeGone ? "null" : "present", state));
        for (int c = 0; c < Game::NUM_CAPTIONS; ++c) {
            Text* caption = game->GetCaption(c);
            if (caption != nullptr && !TextListed(*game, caption)) Fault(Format("g%d caption %d not listed", i + 1, c));
        }
        if (game->GetBalanceCaption() != nullptr && !TextListed(*game, game->GetBalanceCaption()))
            Fault(Format("g%d balance caption not listed", i + 1));
        if (GameLevel* level = game->GetLevel(); level != nullptr && !game->IsGameFinishing()) {
            // The boost comes on top of the clamped value: a level with 0 concurrent objects gives
            // 1, or 2 while the boost runs, and a level at the maximum may go one above it.
            const int want = std::clamp(level->GetConcurrent(), 1, ObjectSequence::k_MaxSlots) +
                             (game->IsBoostRunning() ? 1 : 0);
            if (game->GetConcurrentLimit() != want)
                Fault(Format("g%d concurrent limit %d, want %d", i + 1, game->GetConcurrentLimit(), want));
        }
        auto place = [&](const StackObject* object, const char* where) {
            if (object == nullptr) return;
            // insert reports false when the object is already in the set, which means it was found
            // in an earlier place.
            if (!seen.insert(object).second) Fault(Format("g%d object in two places (%s)", i + 1, where));
        };
        for (const StackObject* object : game->GetObjectsInFlight()) place(object, "flight");
        // The queue's length is not asked for: Peek gives null past its end, and that ends the
        // loop.
        for (int n = 0;; ++n) {
            const StackObject* queued = game->GetGenerator()->Peek(n);
            if (queued == nullptr) break;
            place(queued, "queue");
        }
        if (RotaCube* cube = game->GetCube()) {
            for (int p = 0; p < Game::k_Positions; ++p) {
                CubeFace* face = cube->GetCubeFace(p);
                if (face == nullptr) {
                    Fault(Format("g%d no face at %d", i + 1, p));
                    continue;
                }
                for (const StackObject* object : face->GetStack()) place(object, "face");
                // A dead face is accepted once the game is finishing, and in a bonus stage.
                if (!game->IsGameFinishing() && face->IsDead() && (manager.m_iMatchFlags & MATCH_BONUS_STAGE) == 0)
                    Fault(Format("g%d face %d dead while the game plays on", i + 1, p));
            }
        }
    }
    // More objects alive than found means one was dropped without being deleted; fewer means a
    // place still holds one that is gone. A missing game skips the collection above, so its
    // objects show up here as well.
    if (StackObject::LiveCount() != static_cast<int>(seen.size()))
        Fault(Format("%d stack objects alive, %d in a queue, in flight or on a face", StackObject::LiveCount(),
                     static_cast<int>(seen.size())));
}

// Each bot looks at its own game: it smart-bombs a grey face, drops the steered object on a
// matching top, or turns a face with a matching top under it; now and then it presses at
// random instead.
void MatchHarness::BotsPress() {
    GameManager& manager = GameManager::Get();
    const uint64_t next = plat::testing::PadPumpCount();
    std::vector<plat::testing::ScriptedPadEvent> script;
    // Events still to come are carried over, because the script handed on at the end stands in for
    // the one before.
    for (const auto& event : queued_) {
        if (event.frame >= next) script.push_back(event);
    }
    queued_ = script;
    for (int i = 0; i < manager.GetNumPlayers() && i < plat::kPadPorts; ++i) {
        for (int button : pendingRelease_[i]) {
            if (button >= 0) {
                script.push_back(PadEvent(next, plat::EventKind::ButtonUp, i, button));
            } else {
                script.push_back(StickEvent(next, i, 0.0f));
            }
        }
        // Each press lasts one frame: the next call releases it and does nothing else for that
        // player, so a new press cannot fall together with the release.
        const bool released = !pendingRelease_[i].empty();
        pendingRelease_[i].clear();
        if (released) continue;
        Game* game = manager.GetGame(i);
        if (game == nullptr || game->GetState() != Game::STATE_PLAY || manager.m_bPaused) continue;
        RotaCube* cube = game->GetCube();
        // A bot chooses only while the cube is at rest, since its choice rests on which face is
        // where.
        if (cube == nullptr || cube->GetState() != RotaCube::STILL) continue;
        // A bot thinks every few frames, as a player would.
        if (++idleFrames_[i] < 4 + static_cast<int>(random_() % 4)) continue;
        idleFrames_[i] = 0;
        int press = -2;  // a button, -1 for C-stick up, -3 for C-stick down, -2 for nothing
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        // The number drawn is at least 0 and below 1, so an error rate of 0 never gives a random
        // press and a rate of 1 always does.
        if (unit(random_) < setup_.errorRate) {
            static const int k_Random[] = {plat::button::UP,
                                           plat::button::DOWN,
                                           plat::button::LEFT,
                                           plat::button::RIGHT,
                                           plat::button::A,
                                           plat::button::Y,
                                           -1,
                                           -3};
            press = k_Random[random_() % (sizeof k_Random / sizeof k_Random[0])];
        } else {
            // The shared bot's move, as the buttons (or C-stick) that make it.
            static const int k_FunctionPress[] = {
                plat::button::UP, plat::button::DOWN, plat::button::LEFT, plat::button::RIGHT, -1, -3, plat::button::A};
            const int f = bot::ChooseFunction(*game);
            if (f >= 0 && f <= Controller::CF_SELECT) {
                press = k_FunctionPress[f];
            } else if (f == Controller::CF_SMART_BOMB) {
                press = plat::button::Z;
            }
        }
        if (press == -2) continue;
        ++presses_;
        if (press >= 0) {
            script.push_back(PadEvent(next, plat::EventKind::ButtonDown, i, press));
        } else {
            script.push_back(StickEvent(next, i, press == -1 ? 1.0f : -1.0f));
        }
        // Both stick directions are stored as -1: letting go means centring the stick, whichever
        // way it was pushed.
        pendingRelease_[i].push_back(press >= 0 ? press : -1);
        Log(Format("g%d press %d", i + 1, press));
    }
    // A frame without a press leaves the script as it is: its events are all in the past.
    if (!script.empty()) Deliver(std::move(script));
}

// Headless, the events go to the platform's pad script and reach the pads through the event
// pump. A drawn match runs the real platform, whose pads are the machine's: its events go
// straight to the game pads, as the frame loop's controller callbacks hand them on.
void MatchHarness::Deliver(std::vector<plat::testing::ScriptedPadEvent> script) {
    if (!setup_.drawn) {
        plat::testing::PadScriptSet(std::move(script));
        return;
    }
    const uint64_t next = plat::testing::PadPumpCount();
    std::vector<plat::testing::ScriptedPadEvent> later;
    for (const plat::testing::ScriptedPadEvent& s : script) {
        // An event not yet due waits in queued_, from where the next BotsPress or Press hands it
        // in again; those due are applied at once.
        if (s.frame > next) {
            later.push_back(s);
            continue;
        }
        GamePad* pad = app_->Pads().GetGamePad(s.event.port);
        if (pad == nullptr) continue;
        switch (s.event.kind) {
            case plat::EventKind::Connected: pad->Connect(); break;
            case plat::EventKind::Disconnected: pad->Disconnect(); break;
            case plat::EventKind::ButtonDown: pad->HandleControllerButtonDown(pad->GetButtonID(s.event.button)); break;
            case plat::EventKind::ButtonUp: pad->HandleControllerButtonUp(pad->GetButtonID(s.event.button)); break;
            case plat::EventKind::Stick: pad->HandlePadXY(s.event.stick, s.event.x, s.event.y); break;
        }
    }
    // Replaces the queue, so events already applied drop out of it.
    queued_ = later;
}

bool MatchHarness::ReadFrame(std::vector<uint8_t>& rgba) { return plat::ReadFrame(rgba); }

}  // namespace mtest
