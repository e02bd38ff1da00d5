// Keyword files (the model list, the level files) through DataFileReader. After each keyword the
// target makes one of the reads a caller makes, chosen by the keyword, so that every kind of read
// follows every kind of text.
#include "FuzzSupport.h"
#include "app/DataFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::PutOnDisc("GameData/fuzz.txt", data, size);
    DataFileReader reader("GameData/fuzz.txt");
    for (;;) {
        const std::string key = reader.GetToken();
        if (reader.eof() || reader.error()) break;
        switch (key.size() % 4) {
            case 0: reader.GetNumber(); break;
            case 1: reader.GetFloat(); break;
            case 2: reader.GetString(); break;
            default: break;
        }
    }
    return 0;
}
