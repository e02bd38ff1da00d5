// The memory card: a detection of a card holding a valid save (headless card: the save
// manager's own work, reading and verifying the image), and a whole save on the real card in a
// temporary data folder, fsync included.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "memcard/SaveManager.h"
#include "platform/src/backends.h"
#include "platform/testing/card.h"

namespace {

void BM_DetectValidSave(benchmark::State& state) {
    plat::detail::ChooseBackends(true);
    plat::testing::SetCard(plat::testing::CardSetup{});
    GameCubeSaveManager manager;
    MemoryCard::CreateLoadSaveData();
    manager.GetMediaStatus();
    manager.CreateSave();
    for (auto _ : state) benchmark::DoNotOptimize(manager.GetMediaStatus());
    MemoryCard::DeleteLoadSaveData();
}
BENCHMARK(BM_DetectValidSave);

void BM_OverwriteOnRealCard(benchmark::State& state) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("moxolar-bench-card-" + std::to_string(::getpid()));
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    plat::detail::ChooseBackends(false);
    {
        GameCubeSaveManager manager;
        MemoryCard::CreateLoadSaveData();
        if (manager.GetMediaStatus() == MEDIA_ROOM) manager.CreateSave();
        for (auto _ : state) {
            if (!manager.Overwrite()) state.SkipWithError("the save failed");
        }
        MemoryCard::DeleteLoadSaveData();
    }
    plat::detail::ChooseBackends(true);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_OverwriteOnRealCard)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
