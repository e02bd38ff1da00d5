// Steady frames of the screens that close a level and a match, and of the table and credits,
// with each frame's heap allocations counted: the statistics waiting for a key, the win movie,
// name entry, the high-score table at rest and the credits scrolling (a line placed about every
// tenth frame). A credits visit makes its 64 ring texts once, on entering.
#include <string>

#include "bench/ScreenBench.h"
#include "match/GameManager.h"
#include "screens/ModeCredits.h"
#include "screens/ModeEndLevel.h"
#include "screens/ModeEnterName.h"
#include "screens/ModeHighScore.h"
#include "screens/ModeWinGame.h"
#include "ui/Text.h"

namespace {

void NewMatch() {
    GameManager& manager = GameManager::Get();
    manager.DestroyGames();
    manager.SetDefaults();
    manager.CreateGames(nullptr);
}

void BM_EndLevelWaitingFrame(benchmark::State& state) {
    ModeEndLevel screen;
    App app(screen);
    auto up = [&] {
        NewMatch();
        app.seq->SetState(&screen);
        for (int i = 0; i < 100000 && screen.GetPhase() != ModeEndLevel::PHASE_KEY; ++i) app.Frame();
    };
    up();
    RunSteady(
        state, app,
        [&] { return app.seq->GetCurrentState() == &screen && screen.GetPhase() == ModeEndLevel::PHASE_KEY; }, up);
    GameManager::Get().DestroyGames();
}
BENCHMARK(BM_EndLevelWaitingFrame)->Iterations(500);

void BM_WinMovieFrame(benchmark::State& state) {
    ModeWinGame screen;
    App app(screen);
    auto up = [&] {
        NewMatch();
        app.seq->SetState(&screen);
        for (int i = 0; i < 100000 && screen.GetTimer().GetElapsed() <= 0.0f; ++i) app.Frame();
        for (int i = 0; i < 5; ++i) app.Frame();
    };
    up();
    RunSteady(
        state, app, [&] { return app.seq->GetCurrentState() == &screen && !screen.IsFinished(); }, up);
    GameManager::Get().DestroyGames();
}
BENCHMARK(BM_WinMovieFrame)->Iterations(500);

void BM_NameEntryFrame(benchmark::State& state) {
    ModeEnterName screen;
    App app(screen);
    auto up = [&] {
        NewMatch();
        app.seq->SetState(&screen);
        for (int i = 0; i < 100000 && screen.GetEntry() == nullptr; ++i) app.Frame();
        for (int i = 0; i < 5; ++i) app.Frame();
    };
    up();
    RunSteady(
        state, app, [&] { return app.seq->GetCurrentState() == &screen && !screen.IsFinished(); }, up);
    GameManager::Get().DestroyGames();
}
BENCHMARK(BM_NameEntryFrame)->Iterations(500);

void BM_HighScoreShownFrame(benchmark::State& state) {
    ModeHighScore screen;
    App app(screen);
    auto up = [&] {
        app.seq->SetState(&screen);
        for (int i = 0; i < 100000 && screen.GetState() != ModeHighScore::STATE_SHOWN; ++i) app.Frame();
    };
    up();
    RunSteady(
        state, app,
        [&] { return app.seq->GetCurrentState() == &screen && screen.GetState() == ModeHighScore::STATE_SHOWN; }, up);
}
BENCHMARK(BM_HighScoreShownFrame)->Iterations(500);

void BM_CreditsScrollFrame(benchmark::State& state) {
    // Three hundred lines of every style, so the scroll keeps placing lines.
    std::string file;
    for (int i = 0; i < 300; ++i) {
        static const char* const kStyles[] = {"@HEADING ", "%TEAM ", "&HALF-SIZE LICENCE LINE ", "PLAIN ", ""};
        file += kStyles[i % 5];
        if (i % 5 != 4) file += std::to_string(i);
        file += "\n";
    }
    ModeCredits screen;
    App app(screen);
    plat::testing::MemoryDiscPut("GameData/credits_uk.txt", file);
    int ringTexts = 0;
    auto up = [&] {
        app.seq->SetState(&screen);
        const int before = Text::LiveTexts();
        for (int i = 0; i < 100000 && screen.GetRingText(0) == nullptr; ++i) app.Frame();
        ringTexts = Text::LiveTexts() - before;
        for (int i = 0; i < 5; ++i) app.Frame();
    };
    up();
    RunSteady(
        state, app,
        [&] {
            return app.seq->GetCurrentState() == &screen && screen.GetRingText(0) != nullptr && !screen.IsFinished();
        },
        up);
    state.counters["texts_per_visit"] = ringTexts;
}
BENCHMARK(BM_CreditsScrollFrame)->Iterations(1000);

}  // namespace
