// Object sequence files (the tutorial's and the demonstrations' fixed deals).
#include "FuzzSupport.h"
#include "cube/ObjectSequence.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::PutOnDisc("GameData/fuzz.seq", data, size);
    ObjectSequence sequence;
    sequence.Load("GameData/fuzz.seq");
    return 0;
}
