// Demonstration scripts: the input is the tutorial's script, which the demonstration screen
// reads on its loader thread (background and level movies, level, music, recording, object
// sequence and help file of the language). The files a script may name are on the disc beside
// it: a recording, a sequence and a help file of the game's own forms. The movie player is up,
// so that the movie names reach it.
#include "FuzzSupport.h"
#include "app/Services.h"
#include "movie/MoviePlayer.h"
#include "screens/ModeDemo.h"

namespace {

void PutBeside(const char* path, const char* text) { plat::testing::MemoryDiscPut(path, text); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    if (!fuzz::StartHeadless()) return 0;
    static const bool player = [] {
        StartUpMoviePlayer();  // lives for the run, as the game's does
        return GetMoviePlayer() != nullptr;
    }();
    (void)player;
    fuzz::PutOnDisc(ModeDemo::kDemoFiles[0], data, size);
    PutBeside("GameData/tutorial.ctl", "3\n0.5 3 on\n1.0 3 off\n2.0 14 on\n");
    PutBeside("GameData/tutorial.seq", "4\n0\n36\n2\n50\n");
    PutBeside("GameData/tutorial_uk.txt", "2\n0.5;2;0;90;1;1;TURN THE CUBE\n3;2;0;120;0;0;AND DROP\n");
    ModeDemo::s_demo = 0;
    ModeDemo demo;
    demo.Load();
    if (MoviePlayer* movies = GetMoviePlayer()) movies->UnloadMovie();
    return 0;
}
