// Credits files: the input is the English credits file, which the credits screen reads; the
// screen then opens and scrolls its lines up the screen, in its ring of texts, to the end.
#include "screens/ModeCredits.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    if (!fuzz::StartHeadless()) return 0;
    fuzz::PutOnDisc(ModeCredits::s_pFiles[0], data, size);
    ModeCredits credits;
    credits.LoadCreditsFile(ModeCredits::s_pFiles[0]);
    credits.NonLoadingEnter();
    // Long steps: a line a step at most as the ring fills, so every line is placed and scrolled.
    for (int step = 0; step < 4000 && !credits.IsNonLoadingStateFinished(); ++step) credits.NonLoadingUpdate(0.5f);
    credits.Leave();
    return 0;
}
