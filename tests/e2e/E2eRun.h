// Whole runs of the game from power-on on the headless platform, started as the program starts
// (the command line's options: --headless --disc DISC --language en [--pad-script FILE]) and run
// by the game's own frame loop. A run records every screen it enters and every move along the
// mode graph (checked against the graph as drawn, tests/screens/ModeGraph.h), keeps every
// plat::Error message (each one is a fault), and, while a test steers it, writes
// its pad events as a pad script and names frames for screenshots: the same script played
// through the program drawn by GL (--headless --offscreen) passes the same screens at the same
// frames.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/ModeLoadingState.h"
#include "app/StateSequence.h"
#include "app/ZuziDaz.h"
#include "input/ControllerManager.h"
#include "platform/display.h"
#include "platform/pads.h"
#include "platform/platform.h"
#include "platform/testing/card.h"
#include "platform/testing/console.h"
#include "platform/testing/disc.h"
#include "platform/testing/log.h"
#include "platform/testing/pads.h"
#include "screens/GameModeSequence.h"
#include "screens/ScreenMedia.h"
#include "tests/screens/MenuSteps.h"
#include "tests/screens/ModeGraph.h"
#include "tests/support/Prerequisites.h"

namespace e2e {

using GMS = GameModeSequence;

// Where runs leave their pad scripts, shot lists and move lists (the build folder's e2e/).
inline std::string OutputFolder() { return MOXOLAR_E2E_OUT; }

// One move of the sequence: the frames shown before it, the pump it came in, and the link.
struct Move {
    uint64_t shown = 0;
    uint64_t pump = 0;
    GMS::eScreen from = GMS::SCREEN_COUNT;
    const char* branch = nullptr;
    GMS::eScreen to = GMS::SCREEN_COUNT;
};

// A frame to keep as a screenshot: the presented frame number (from 1) and its name.
struct Shot {
    uint64_t frame = 0;
    std::string name;
};

inline const char* ButtonName(int button) {
    switch (button) {
        case plat::button::START: return "START";
        case plat::button::A: return "A";
        case plat::button::B: return "B";
        case plat::button::X: return "X";
        case plat::button::Y: return "Y";
        case plat::button::Z: return "Z";
        case plat::button::L: return "L";
        case plat::button::R: return "R";
        case plat::button::UP: return "UP";
        case plat::button::DOWN: return "DOWN";
        case plat::button::LEFT: return "LEFT";
        case plat::button::RIGHT: return "RIGHT";
        default: return nullptr;
    }
}

class Run : public StateSequence::Observer {
public:
    struct Setup {
        std::string padScript;    // empty: the test steers the pads (and the run records them)
        bool askRefresh = false;  // B held on pad 0 from power-on: the 50/60 Hz question
        std::string startScript;  // a pad-script file whose events begin the steered run
        int pads = 1;             // the pads a steered run connects at power-on (0 up)
    };

    Run() = default;
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    ~Run() override { PowerOff(); }

    // Starts the platform and the game; false (with a test failure) when it cannot.
    bool PowerOn(const Setup& setup) {
        PowerOff();
        setup_ = setup;
        std::vector<std::string> args = {"moxolar", "--headless", "--disc", MOXOLAR_TEST_DISC_DIR, "--language", "en"};
        if (!setup.padScript.empty()) {
            args.push_back("--pad-script");
            args.push_back(setup.padScript);
        }
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        plat::Options options;
        std::string err;
        if (!plat::ParseArgs(static_cast<int>(argv.size()), argv.data(), options, err)) {
            ADD_FAILURE() << err;
            return false;
        }
        errors_.clear();
        plat::testing::CollectErrors(&errors_);
        capturing_ = true;
        plat::testing::PadScriptSet({});
        pending_.clear();
        script_.clear();
        if (!plat::Init(options, err)) {
            ADD_FAILURE() << err;
            return false;
        }
        plat::testing::SetCard(plat::testing::CardSetup{});  // an empty card in the slot
        media::ForgetRequests();
        moves_.clear();
        shots_.clear();
        entered_.clear();
        if (!setup.startScript.empty()) {
            if (!QueueScriptFile(setup.startScript)) {
                ADD_FAILURE() << "cannot play " << setup.startScript;
                return false;
            }
        } else if (setup.padScript.empty()) {
            for (int port = 0; port < setup.pads && port < plat::kPadPorts; ++port) Connect(port);
            if (setup.askRefresh) Down(0, plat::button::B);
        }
        pads_ = std::make_unique<ControllerManager>();
        app_ = std::make_unique<ZuziDaz>();
        app_->SetControllerManager(*pads_);
        app_->create();
        seq_ = new GameModeSequence();
        seq_->Start();
        seq_->SetObserver(this);
        entered_.insert(GMS::LOAD_GAME_DATA);
        if (!app_->BeginRun(seq_)) {
            seq_ = nullptr;
            ADD_FAILURE() << "the window did not open";
            return false;
        }
        return true;
    }

    // Ends the run as a reset does, and the platform; the error messages are in Errors().
    void PowerOff() {
        if (app_) {
            shownAtEnd_ = plat::PresentedFrames();
            app_->m_bQuit = true;
            if (!plat::testing::SystemResetRequested()) app_->EndRun();
            app_->Destroy();
            app_.reset();
            pads_.reset();
            seq_ = nullptr;
            plat::Shutdown();
        }
        if (capturing_) {
            plat::testing::CollectErrors(nullptr);
            capturing_ = false;
        }
    }

    // ---- the frame loop

    void Frame() {
        if (!app_ || app_->m_bQuit) return;
        app_->RunFrame();
        if (watch_) watch_();
    }
    // Called after every frame the run makes from now on (empty: nothing).
    void WatchFrames(std::function<void()> watch) { watch_ = std::move(watch); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Frames until pred() holds, at most n; whether it came.
    bool RunUntil(const std::function<bool()>& pred, int n) {
        for (int i = 0; i < n && !pred(); ++i) {
            if (!app_ || app_->m_bQuit) return false;
            Frame();
        }
        return pred();
    }
    bool RunTo(GMS::eScreen s, int n) {
        return RunUntil([&] { return Current() == s; }, n);
    }
    // Frames until the current screen has finished its load and shown frames of its own.
    bool Loaded(int n = 2000) {
        const State* s = seq_ ? seq_->GetCurrentState() : nullptr;
        const auto* loading = dynamic_cast<const ModeLoadingState*>(s);
        if (loading && !RunUntil([&] { return !loading->IsLoading() || seq_->GetCurrentState() != s; }, n))
            return false;
        Frames(3);
        return true;
    }

    // Steps on the main menu at this run's pace: rest frames once its drum stops.
    MenuSteps OnMenu(int rest) {
        return MenuSteps(
            *seq_, [this] { Frame(); }, [this](int button) { Press(button); }, rest);
    }

    GMS::eScreen Current() const { return seq_ ? seq_->ScreenOf(seq_->GetCurrentState()) : GMS::SCREEN_COUNT; }
    GameModeSequence& Sequence() const { return *seq_; }
    ZuziDaz& App() const { return *app_; }
    ControllerManager& Pads() const { return *pads_; }
    bool Running() const { return app_ && !app_->m_bQuit; }
    // The pump the next frame makes (pad-script frame numbers count pumps from 0).
    uint64_t Pump() const { return plat::testing::PadPumpCount(); }
    uint64_t Shown() const { return app_ ? plat::PresentedFrames() : shownAtEnd_; }

    // ---- pad events of a steered run, played now and written to its script

    void Connect(int port) { Event("connect", plat::EventKind::Connected, port); }
    void Disconnect(int port) { Event("disconnect", plat::EventKind::Disconnected, port); }
    void Down(int port, int button) { Event("down", plat::EventKind::ButtonDown, port, button); }
    void Up(int port, int button) { Event("up", plat::EventKind::ButtonUp, port, button); }
    // Down on the next frame, up `held` frames later; then frames until `after` have passed.
    void Press(int button, int port = 0, int held = 3, int after = 5) {
        Down(port, button);
        Frames(held);
        Up(port, button);
        Frames(after > held ? after - held : 0);
    }
    // The C stick (x, y) from the next frame.
    void Stick(int port, float x, float y) {
        plat::testing::ScriptedPadEvent e;
        e.frame = Pump();
        e.event.kind = plat::EventKind::Stick;
        e.event.port = port;
        e.event.stick = plat::stick::C;
        e.event.x = x;
        e.event.y = y;
        Queue(e, std::to_string(e.frame) + " stick " + std::to_string(port) + " c " + Number(x) + " " + Number(y));
    }

    // Plays the pad events of a pad-script file from its frame numbers on (connect, disconnect,
    // down, up and press lines), as part of this run's own script. False on a line it cannot read.
    bool QueueScriptFile(const std::string& path) {
        std::ifstream in(path);
        if (!in) return false;
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream words(line);
            uint64_t frame = 0;
            std::string verb, name;
            int port = 0, held = 3;
            if (!(words >> frame >> verb >> port) || port < 0 || port >= plat::kPadPorts) return false;
            int button = -1;
            if (words >> name) {
                for (int b = 0; b < 32; ++b)
                    if (ButtonName(b) && name == ButtonName(b)) button = b;
                if (button < 0) return false;
                words >> held;
            }
            auto event = [&](uint64_t at, plat::EventKind kind) {
                plat::testing::ScriptedPadEvent e;
                e.frame = at;
                e.event.kind = kind;
                e.event.port = port;
                e.event.button = button < 0 ? 0 : button;
                pending_.push_back(e);
            };
            if (verb == "connect") {
                event(frame, plat::EventKind::Connected);
            } else if (verb == "disconnect") {
                event(frame, plat::EventKind::Disconnected);
            } else if (verb == "down" && button >= 0) {
                event(frame, plat::EventKind::ButtonDown);
            } else if (verb == "up" && button >= 0) {
                event(frame, plat::EventKind::ButtonUp);
            } else if (verb == "press" && button >= 0) {
                event(frame, plat::EventKind::ButtonDown);
                event(frame + static_cast<uint64_t>(held), plat::EventKind::ButtonUp);
            } else {
                return false;
            }
            script_.push_back(line);
        }
        plat::testing::PadScriptSet(pending_);
        return true;
    }

    // The frame shown last is kept as a screenshot called name.
    void TakeShot(const std::string& name) { TakeShot(name, Shown()); }
    void TakeShot(const std::string& name, uint64_t frame) { shots_.push_back({frame, name}); }

    // ---- what the run saw

    const std::vector<Move>& Moves() const { return moves_; }
    const std::set<GMS::eScreen>& Entered() const { return entered_; }
    const std::vector<Shot>& Shots() const { return shots_; }
    const std::string& Errors() const { return errors_; }
    bool Took(GMS::eScreen from, const char* branch) const {
        for (const Move& m : moves_)
            if (m.from == from && m.branch == branch) return true;
        return false;
    }
    // Moves the graph does not have, or that led elsewhere than the graph says.
    std::vector<std::string> GraphFaults() const {
        std::vector<std::string> faults;
        for (const Move& m : moves_) {
            const GraphRow* row = nullptr;
            for (const GraphRow& r : TheGraph())
                if (r.from == m.from && r.branch == m.branch) row = &r;
            const std::string line = GMS::MoveLine(m.shown, m.from, m.branch, m.to);
            if (!row)
                faults.push_back(line + " (the graph has no such branch)");
            else if (row->to != m.to)
                faults.push_back(line + " (the graph leads to " + GMS::ScreenName(row->to) + ")");
        }
        return faults;
    }
    // The moves as the program prints them under --verbose, one a line.
    std::string MoveLines() const {
        std::string text;
        for (const Move& m : moves_) text += GMS::MoveLine(m.shown, m.from, m.branch, m.to) + "\n";
        return text;
    }
    std::string ScriptText() const {
        std::string text;
        for (const std::string& line : script_) text += line + "\n";
        return text;
    }

    // Writes NAME.pad (the pad script, after header comment lines), NAME.shots ("FRAME NAME"
    // lines) and NAME.moves (the move lines) to the output folder; the script's path.
    std::string Write(const std::string& name, const std::string& header) const {
        const std::string base = OutputFolder() + "/" + name;
        std::filesystem::create_directories(OutputFolder());
        std::ofstream(base + ".pad") << header << ScriptText();
        std::ofstream shots(base + ".shots");
        for (const Shot& s : shots_) shots << s.frame << " " << s.name << "\n";
        std::ofstream(base + ".moves") << MoveLines();
        return base + ".pad";
    }

    // StateSequence::Observer
    void Moved(State* from, const char* branch, State* to) override {
        Move m;
        m.shown = Shown();
        m.pump = Pump();
        m.from = seq_->ScreenOf(from);
        m.branch = branch;
        m.to = seq_->ScreenOf(to);
        moves_.push_back(m);
        entered_.insert(m.to);
    }

private:
    static std::string Number(float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
        return buf;
    }
    void Event(const char* word, plat::EventKind kind, int port, int button = 0) {
        plat::testing::ScriptedPadEvent e;
        e.frame = Pump();
        e.event.kind = kind;
        e.event.port = port;
        e.event.button = button;
        std::string line = std::to_string(e.frame) + " " + word + " " + std::to_string(port);
        if (kind == plat::EventKind::ButtonDown || kind == plat::EventKind::ButtonUp) {
            const char* name = ButtonName(button);
            line += std::string(" ") + (name ? name : std::to_string(button).c_str());
        }
        Queue(e, line);
    }
    void Queue(const plat::testing::ScriptedPadEvent& e, const std::string& line) {
        // Only the events still to come stay with the headless pads.
        std::vector<plat::testing::ScriptedPadEvent> keep;
        for (const auto& p : pending_)
            if (p.frame >= e.frame) keep.push_back(p);
        keep.push_back(e);
        pending_ = keep;
        plat::testing::PadScriptSet(pending_);
        script_.push_back(line);
    }

    Setup setup_;
    std::function<void()> watch_;
    std::unique_ptr<ControllerManager> pads_;
    std::unique_ptr<ZuziDaz> app_;
    GameModeSequence* seq_ = nullptr;  // owned by the application
    std::vector<plat::testing::ScriptedPadEvent> pending_;
    std::vector<std::string> script_;
    std::vector<Move> moves_;
    std::vector<Shot> shots_;
    std::set<GMS::eScreen> entered_;
    std::string errors_;
    bool capturing_ = false;
    uint64_t shownAtEnd_ = 0;
};

// Plays a pad script through the program itself (headless, in a process of its own, so that
// the game's statics start as at power-on) until `shown` frames were presented, and gives the
// move lines it printed (under --verbose); false when it could not be run or failed.
inline bool PlayScript(const std::string& script, uint64_t shown, std::string& moves, std::string& why) {
    const std::string log = OutputFolder() + "/" + std::filesystem::path(script).stem().string() + ".replay.txt";
    const std::string command = std::string("'") + MOXOLAR_PROGRAM + "' --headless --verbose --language en --disc '" +
                                MOXOLAR_TEST_DISC_DIR + "' --pad-script '" + script + "' --quit-after-frames " +
                                std::to_string(shown) + " > '" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    std::string line;
    moves.clear();
    while (std::getline(in, line))
        if (line.rfind("screens: ", 0) == 0) moves += line + "\n";
    if (status != 0) {
        why = "the program ended with status " + std::to_string(status) + " (its output: " + log + ")";
        return false;
    }
    return true;
}

// A steered run played again from its script by the program: the same moves at the same
// frames. Failures name what differed.
inline void ExpectReplayMatches(const Run& steered, const std::string& script) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Under a sanitizer the steered run is the check; the replay's road is the ci build's.
    (void)steered;
    (void)script;
    return;
#endif
    std::string moves, why;
    ASSERT_TRUE(PlayScript(script, steered.Shown(), moves, why)) << why;
    EXPECT_EQ(moves, steered.MoveLines()) << "the script " << script << " played another road";
}

}  // namespace e2e
