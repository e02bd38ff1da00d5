// Demonstration help files: the input is a help file of timed texts, which the demonstration
// screen reads (its texts made and placed); the screen's clock then walks past every entry's
// start and end, showing and hiding the texts and pausing and resuming the match as they ask.
#include <algorithm>
#include <cmath>

#include "FuzzSupport.h"
#include "match/GameManager.h"
#include "screens/ModeDemo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    if (!fuzz::StartHeadless()) return 0;
    fuzz::PutOnDisc("GameData/fuzz_uk.txt", data, size);
    ModeDemo demo;
    demo.ReadHelp("GameData/fuzz_uk.txt");
    // Each entry's start and end, then a little after the last; the clock only goes forward.
    float clock = 0.0f;
    for (const ModeDemo::HelpEntry& e : demo.GetHelpEntries()) {
        for (const float t : {e.start, e.start + e.duration}) {
            if (std::isfinite(t) && t > clock) clock = t;
            demo.SetClock(clock + 0.01f);
            demo.UpdateHelp(0.01f);
        }
    }
    demo.SetClock(clock + 1.0f);
    demo.UpdateHelp(1.0f);
    if (GameManager::Get().m_bPaused) GameManager::Get().UnPause();
    return 0;
}
