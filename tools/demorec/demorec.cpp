// Records the tutorial and the five attract demonstrations: each script's match is played
// headless through the demonstration screen itself, its help pauses included, by the bot
// (tools/demorec/DemoBot.h), and what the bot pressed becomes the script's controller
// recording. Writes, into the disc's source folder, NAME.ctl and NAME.seq for each script and
// the start times of the tutorial's help texts in tutorial_uk.txt ... tutorial_es.txt.
//
//   demorec --disc BUILT_DISC --source disc/GameData
//
// Fails (exit 1) when a match does not clear its stage.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/StateSequence.h"
#include "app/ZuziDaz.h"
#include "cube/CubeFace.h"
#include "cube/ObjectSequence.h"
#include "cube/RotaCube.h"
#include "input/Controller.h"
#include "input/ControllerManager.h"
#include "match/Game.h"
#include "match/GameLevelManager.h"
#include "match/GameManager.h"
#include "platform/platform.h"
#include "platform/testing/clock.h"
#include "platform/testing/disc.h"
#include "screens/ModeDemo.h"
#include "tools/demorec/DemoBot.h"
#include "tools/demorec/DemoScenes.h"

namespace {

// The controller the bot plays game 0 with: every change it makes is kept, timed on the
// demonstration clock, as the recording will replay it.
class RecordingController : public Controller {
public:
    struct Change {
        float time;
        int function;
        bool on;
    };
    void Update(float) override {}
    const char* Description() const override { return "Recorder"; }
    // Changes the live state and logs the same change, so the match played and the recording
    // written from it stay in step. The caller passes the time, since Update keeps none.
    void Set(int function, bool on, float time) {
        if (on) {
            ActivateFunction(CONTROL_FUNCTION(function));
        } else {
            DeActivateFunction(CONTROL_FUNCTION(function));
        }
        changes.push_back({time, function, on});
    }
    std::vector<Change> changes;
};

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// The count comes first, then one id a line: {0, 38} gives 2, 0 and 38 on three lines.
std::string SequenceText(const std::vector<int>& ids) {
    std::string s = std::to_string(ids.size()) + "\n";
    for (int id : ids) s += std::to_string(id) + "\n";
    return s;
}

// Same layout as the sequence: a count, then one change a line. A press of function 6 at 1.25 s
// reads 1.250 6 on.
std::string RecordingText(const std::vector<RecordingController::Change>& changes) {
    std::string s = std::to_string(changes.size()) + "\n";
    char line[64];
    for (const auto& c : changes) {
        std::snprintf(line, sizeof line, "%.3f %d %s\n", c.time, c.function, c.on ? "on" : "off");
        s += line;
    }
    return s;
}

// Replaces the start and duration of entry i (line i + 2) of a help file, keeping the rest.
bool Retime(std::string& file, const std::vector<demorec::Timing>& timings) {
    std::vector<std::string> lines;
    std::istringstream in(file);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // Entry i sits one line further down, because the first line is kept as it is; the tutorial's
    // 36 timings therefore need at least 37 lines.
    if (lines.size() < timings.size() + 1) return false;
    for (size_t i = 0; i < timings.size(); ++i) {
        std::string& l = lines[i + 1];
        // The cut is made at the second semicolon, which stays with the tail: with start 3.25 and
        // duration 4.5, 1;2;Hello becomes 3.25;4.50;Hello. A line with fewer than two semicolons
        // fails the whole call.
        const size_t first = l.find(';');
        const size_t second = first == std::string::npos ? first : l.find(';', first + 1);
        if (second == std::string::npos) return false;
        char times[48];
        std::snprintf(times, sizeof times, "%.2f;%.2f", timings[i].start, timings[i].duration);
        l = times + l.substr(second);
    }
    // The caller's string is rebuilt only after every entry has been replaced, so a failure leaves
    // it as it was. Each line ends in a newline, even if the last one had none.
    file.clear();
    for (const std::string& l : lines) file += l + "\n";
    return true;
}

struct Run {
    bool cleared = false;
    std::vector<RecordingController::Change> changes;
    std::vector<demorec::Timing> timings;
    float seconds = 0.0f;
};

// Plays script n through the demonstration screen at the given refresh rate.
Run Play(int n, demorec::Scene& scene, int rate) {
    Run run;
    ControllerManager pads;
    auto app = std::make_unique<ZuziDaz>();
    app->SetControllerManager(pads);
    app->create();
    app->SetRefreshRate(rate);
    StartUpGameLevelManager();
    GetGameLevelManager()->ReadLevelsFiles();
    ModeDemo demo;
    ModeDemo::s_demo = n;
    auto* sequence = new StateSequence();
    sequence->SetState(&demo);
    if (!app->BeginRun(sequence)) return run;

    RecordingController recorder;
    recorder.SetInUse(true);
    bool attached = false;
    // The function now held down, or -1. One press is held at a time: its release is due 0.1 s
    // after the press and the next decision 0.35 s after it.
    int release = -1;
    float releaseAt = 0.0f;
    float nextThink = 0.0f;
    const float dt = 1.0f / static_cast<float>(rate);
    // An upper bound of 15 minutes of frames, 54000 at 60 Hz, so a match that does not end still
    // leaves the loop.
    const int cap = rate * 60 * 15;
    for (int frame = 0; frame < cap && !demo.IsFinished() && sequence->GetCurrentState() == &demo; ++frame) {
        GameManager& manager = GameManager::Get();
        Game* game = manager.GetGame(0);
        if (game != nullptr && !attached) {
            game->SetController(&recorder);
            attached = true;
        }
        if (attached && game != nullptr) {
            // What the bot does lands in the frame whose clock passes the middle of the step.
            const float at = demo.GetClock() + 0.5f * dt;
            // Released ahead of the choice below, which requires that nothing is held; unlike that
            // choice, it does not look at the pause flag.
            if (release >= 0 && at >= releaseAt) {
                recorder.Set(release, false, at);
                release = -1;
            }
            scene.Frame(demo, *game, at);
            if (release < 0 && at >= nextThink && !manager.m_bPaused) {
                int f = scene.Choose(*game, at);
                // The scene has the first say. Only kNoMove (-1) passes the turn to the bot; kHold
                // (-2) is kept and then fails the test for f >= 0, so nothing is pressed and the
                // scene is asked again next frame.
                if (f == bot::kNoMove) f = bot::ChooseFunction(*game);
                if (f >= 0) {
                    recorder.Set(f, true, at);
                    release = f;
                    releaseAt = at + 0.1f;
                    nextThink = at + 0.35f;
                }
            }
        }
        app->RunFrame();
    }
    GameManager& manager = GameManager::Get();
    run.cleared = manager.GetGame(0) != nullptr && manager.IsStageComplete() && !manager.IsGameOver();
    // A demonstration that finished without meeting the test above is judged by where it leads:
    // the tutorial passes whatever the branch, the others only if the branch is not the menu.
    if (!run.cleared && demo.IsFinished()) run.cleared = demo.NextBranch() != ModeDemo::MenuBranch || n == 0;
    run.seconds = demo.GetClock();
    run.changes = recorder.changes;
    run.timings = scene.Timings();
    // The recorder is a local of this function, so the game must let go of it before it is
    // destroyed; its changes have been copied out above.
    if (GameManager::Get().GetGame(0) != nullptr) GameManager::Get().GetGame(0)->SetController(nullptr);
    app->EndRun();
    app->Destroy();
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    std::string disc;
    std::string source;
    // Flags are read in pairs with their values: an unknown flag is skipped with its value, a last
    // flag without one is ignored, and a repeated one keeps its last value.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--disc") == 0) disc = argv[i + 1];
        if (std::strcmp(argv[i], "--source") == 0) source = argv[i + 1];
    }
    if (disc.empty() || source.empty()) {
        std::fprintf(stderr, "usage: demorec --disc BUILT_DISC --source disc/GameData\n");
        return 2;
    }
    plat::Options options;
    options.headless = true;
    std::string err;
    if (!plat::Init(options, err)) {
        std::fprintf(stderr, "demorec: %s\n", err.c_str());
        return 2;
    }
    plat::testing::MemoryDiscMountFolder(disc);
    int failures = 0;
    for (int n = 0; n < ModeDemo::kScripts; ++n) {
        std::unique_ptr<demorec::Scene> scene = demorec::MakeScene(n);
        const std::string name = scene->Name();
        std::string ini;
        if (!ReadFile(source + "/" + name + ".ini", ini)) {
            std::fprintf(stderr, "demorec: %s/%s.ini: cannot read\n", source.c_str(), name.c_str());
            return 1;
        }
        plat::testing::MemoryDiscPut(std::string("GameData/") + name + ".ini", ini);
        // Attract demonstrations deal their level's first stage as the game would.
        StartUpGameLevelManager();
        GetGameLevelManager()->ReadLevelsFiles();
        const std::vector<int> objects = scene->Sequence();
        // The level manager is needed here only to work out the sequence; Play starts it again for
        // the match.
        ShutDownGameLevelManager();
        plat::testing::MemoryDiscPut(std::string("GameData/") + name + ".seq", SequenceText(objects));
        // The recording starts with a count of 0, so that the demonstration has no presses of its
        // own to replay while the bot plays.
        plat::testing::MemoryDiscPut(std::string("GameData/") + name + ".ctl", "0\n");
        std::string help;
        if (n == 0) {
            if (!ReadFile(source + "/tutorial_uk.txt", help)) {
                std::fprintf(stderr, "demorec: %s/tutorial_uk.txt: cannot read\n", source.c_str());
                return 1;
            }
            plat::testing::MemoryDiscPut("GameData/tutorial_uk.txt", help);
        }
        const Run run = Play(n, *scene, 60);
        std::printf("%s: %s after %.1f s, %zu changes\n", name.c_str(), run.cleared ? "cleared" : "NOT CLEARED",
                    run.seconds, run.changes.size());
        // A failed script leaves its files in the source folder as they were, and the remaining
        // scripts still run.
        if (!run.cleared) {
            ++failures;
            continue;
        }
        WriteFile(source + "/" + name + ".seq", SequenceText(objects));
        WriteFile(source + "/" + name + ".ctl", RecordingText(run.changes));
        if (n == 0) {
            // One set of timings, taken from the run with the uk text, goes into all five
            // languages; a file that fails is counted and the others are still done.
            for (const char* language : {"uk", "fr", "de", "it", "es"}) {
                const std::string path = source + "/tutorial_" + language + ".txt";
                std::string text;
                if (!ReadFile(path, text) || !Retime(text, run.timings)) {
                    std::fprintf(stderr, "demorec: %s: cannot retime its texts\n", path.c_str());
                    ++failures;
                    continue;
                }
                WriteFile(path, text);
            }
        }
    }
    plat::Shutdown();
    return failures == 0 ? 0 : 1;
}
