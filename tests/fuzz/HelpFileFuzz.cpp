// Help files: the input is the English help file, which the help screen reads; the screen then
// opens on it and turns through every page (heading, message wrapped into its box, the ids of
// the models and the sound) both ways, and closes.
#include "FuzzSupport.h"
#include "screens/ModeHelp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    if (!fuzz::StartHeadless()) return 0;
    fuzz::PutOnDisc(ModeHelp::s_helpFiles[0], data, size);
    ModeHelp help;
    help.LoadHelp(ModeHelp::s_helpFiles[0]);
    help.NonLoadingEnter();
    const int pages = help.GetPageCount();
    for (int i = 0; i < pages; ++i) help.Next();
    for (int i = 0; i < pages; ++i) help.Previous();
    help.NonLoadingUpdate(0.1f);
    help.Leave();
    return 0;
}
