// THP movies: the input is a movie file on the memory disc, played by the movie player as a
// screen plays it (load, blend, a few seconds of frames with the disc's reads reported, unload).
#include "movie/MoviePlayer.h"
#include "movie/ThpPlayer.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 21)) return 0;
    if (!fuzz::StartHeadless()) return 0;
    static MoviePlayer* player = new MoviePlayer;  // lives for the run, as the game's does
    fuzz::PutOnDisc("movies/Fuzz.thp", data, size);
    player->LoadMovie("Fuzz");
    player->SetLoopingMode(true);
    player->SetLoopFrame(2);
    player->PrepareBlend();
    for (int i = 0; i < 40; ++i) {
        player->Advance(0.1f);
        player->RenderFrame();
        plat::testing::DeliverAsyncReads();
    }
    player->UnloadMovie();
    return 0;
}
