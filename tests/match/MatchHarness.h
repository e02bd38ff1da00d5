// Whole matches on the headless platform: one to four games from the shipped level files or
// from levels made in the test, run by the game's own frame loop at a fixed step, with a
// seeded bot per player that presses its pad through the platform's pad events (the path a
// real pad takes), scheduled attacks, an event log that equal seeds make equal, and checks of
// the match's invariants after every frame.
//
// The harness stands in for the play, bonus, leave-level and end-of-level screens: each frame
// it asks the game manager what those screens ask and makes the same progress calls.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/State.h"
#include "audio/SoundEffectPlayer.h"
#include "match/GameLevel.h"
#include "match/GameLevelManager.h"
#include "match/GameSpeed.h"
#include "platform/testing/pads.h"

class Game;
class HeadlessApp;

namespace mtest {

// A sound player that writes what it is asked to play into the log.
class SoundLog : public SoundEffectPlayer {
public:
    void PlaySpot(eSpotSoundEffectID id, const eng::Vec3f& point) override;
    void PlayStereo(eStereoSoundEffectID id) override;
    std::vector<std::string>* log = nullptr;
    int* frame = nullptr;
    int spots = 0;
    int stereos = 0;
};

// An attack sent on a frame, as a collected goodie sends it: from player `from` (1-4).
struct Attack {
    int frame = 0;
    int from = 1;
    int code = 99;
};

struct MatchSetup {
    int players = 1;
    GameLevelManager::eGameType type = GameLevelManager::CLASSIC;
    bool collaborative = false;
    GameLevelManager::eStackLoad load = GameLevelManager::SILVER;
    int level = 0;
    GameSpeed::Speed speed = GameSpeed::NORMAL;
    unsigned seed = 1;
    float errorRate = 0.05f;  // share of the bot's decisions that are a random press
    int frameCap = 60 * 60 * 20;
    float step = 1.0f / 60.0f;
    bool bots = true;
    bool checks = true;
    bool drawn = false;       // draw every frame (GL when the platform has it)
    bool playLevels = false;  // go on from level to level (else stop after the first)
    std::vector<Attack> attacks;
};

// How the match ended.
enum class Outcome {
    Running,      // the frame cap came first
    Lose,         // the play screen's "Lose" (game over, or a competitive winner / all over)
    LevelDone,    // a level ended through the level transition (one player)
    Win,          // two collaborators finished a level
    BonusPassed,  // the bonus level ended in its statistics (counted, play went on)
    BonusFailed,
    Quit,  // the pause menu's QUIT
};
const char* OutcomeName(Outcome outcome);

class MatchHarness {
public:
    MatchHarness();
    ~MatchHarness();
    MatchHarness(const MatchHarness&) = delete;
    MatchHarness& operator=(const MatchHarness&) = delete;

    // Every match from now on plays the shipped level files; false when they do not load.
    bool UseShippedLevels();
    // Every match from now on plays these levels on that stack load; the others stay empty.
    void UseLevels(GameLevelManager::eStackLoad load, const std::vector<GameLevel>& levels);

    // Makes the match and enters it; the frame loop runs from the next Frame().
    void Start(const MatchSetup& setup);
    // One frame of the game's loop; false once the match has ended or the cap is reached.
    bool Frame();
    // Frames until the match ends or the cap; the outcome.
    Outcome Run();
    // Runs frames while pred() is false, at most n; true when pred() came true.
    template <typename Pred> bool RunUntil(Pred pred, int n) {
        for (int i = 0; i < n; ++i) {
            if (pred()) return true;
            if (!Frame()) return pred();
        }
        return pred();
    }
    void Stop();

    Outcome GetOutcome() const { return outcome_; }
    int GetFrame() const { return frame_; }
    // Seconds of play: the sum of the frames' steps (drawn or not, at the fixed step).
    double GetGameTime() const { return gameTime_; }
    const std::vector<std::string>& GetLog() const { return log_; }
    std::string LogText() const;
    const std::vector<std::string>& GetFaults() const { return faults_; }
    Game* GetGame(int i) const;
    int Winner() const { return winner_; }
    int BonusesPassed() const { return bonusesPassed_; }
    int BonusesFailed() const { return bonusesFailed_; }
    int LevelsDone() const { return levelsDone_; }
    int AttacksSent() const { return attacksSent_; }
    int StagesAdvanced() const { return stagesAdvanced_; }
    int Presses() const { return presses_; }
    HeadlessApp& App() { return *app_; }
    SoundLog& Sounds() { return sounds_; }
    // A press and release of a button (plat::button) of pad `port` on the next two frames, as
    // a player would make it: START pauses, the D-pad and A work the pause menu.
    void Press(int port, int button);

    // Read the frame's picture (drawn matches under the GL platform).
    bool ReadFrame(std::vector<uint8_t>& rgba);

private:
    class Screen;
    friend class Screen;

    void ScreenUpdate(float dt);
    bool Ended() const { return outcome_ == Outcome::Lose || outcome_ == Outcome::Win || outcome_ == Outcome::Quit; }
    void BotsPress();
    void Deliver(std::vector<plat::testing::ScriptedPadEvent> script);
    void SendAttacks();
    void CheckInvariants();
    void LogStates();
    void Log(const std::string& line);
    void Fault(const std::string& what);

    std::unique_ptr<HeadlessApp> app_;
    std::unique_ptr<Screen> screen_;
    MatchSetup setup_;
    SoundLog sounds_;
    std::mt19937 random_;
    std::vector<std::string> log_;
    std::vector<std::string> faults_;
    Outcome outcome_ = Outcome::Running;
    int frame_ = 0;
    double gameTime_ = 0.0;
    bool started_ = false;
    bool inBonus_ = false;
    bool inTransition_ = false;
    int winner_ = 0;
    int bonusesPassed_ = 0;
    int bonusesFailed_ = 0;
    int levelsDone_ = 0;
    int attacksSent_ = 0;
    int stagesAdvanced_ = 0;
    int presses_ = 0;
    int lastStates_[4] = {-1, -1, -1, -1};
    int lastPoints_[4] = {0, 0, 0, 0};
    std::vector<int> pendingRelease_[4];  // buttons to let go of on the next frame
    int idleFrames_[4] = {0, 0, 0, 0};
    std::vector<plat::testing::ScriptedPadEvent> queued_;  // presses the test asked for
    void InstallLevels();
    bool shipped_ = false;
    GameLevelManager::eStackLoad ownLoad_ = GameLevelManager::SILVER;
    std::vector<GameLevel> ownLevels_;
};

// A level of the test's own: its stages' animal kinds (and which are bonus stages), its axes as
// the level files write them (Y Z X z x y), and the tunables.
GameLevel MakeLevel(const std::vector<int>& kinds, const std::string& axes = "YZXzxy", int stackLimit = 5,
                    int concurrent = 1, float startSpeed = 2.0f, float spawnInterval = 2.0f, int launchDistance = 8,
                    const std::vector<bool>& bonus = {});

}  // namespace mtest
