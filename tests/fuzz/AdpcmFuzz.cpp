// Sound files (DSP-ADPCM): the input is a whole file, loaded into a source as the sound players
// load theirs (header, audio memory, the data in blocks, decoding) and then mixed for a moment.
#include <cstdint>
#include <vector>

#include "audio/AudioSystem.h"
#include "audio/SoundUpload.h"
#include "platform/audio.h"
#include "platform/testing/audio.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static AudioSystem* audio = [] {
        plat::testing::AudioRecordCalls(false);
        return new AudioSystem(nullptr);
    }();
    fuzz::PutOnDisc("sounds/fuzz.ADPCM", data, size);
    plat::AudioSource source = loadAndCreateSource(audio, "sounds/fuzz.ADPCM", size % 2 == 1);
    plat::AudioStartSource(source);
    plat::AudioEndFrame();
    static std::vector<int16_t> out(2 * 4096);
    plat::testing::AudioRender(out.data(), 4096);
    plat::AudioDeleteSource(source);
    return 0;
}
