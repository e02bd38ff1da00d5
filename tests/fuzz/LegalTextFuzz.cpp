// Legal text files: the input is the English legal text, which the splash screen reads into its
// texts (each made in the built-in font and placed, centred ones across the screen).
#include "screens/ModeSplash.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    if (!fuzz::StartHeadless()) return 0;
    fuzz::PutOnDisc(ModeSplash::s_legalText[0], data, size);
    ModeSplash splash;
    splash.LoadText(ModeSplash::s_legalText[0]);
    return 0;
}
