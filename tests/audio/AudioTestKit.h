// Shared by the audio tests: sound files made with the disc tool's encoder, put on the memory
// disc or straight into a source, and the calls the headless record holds.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/adpcm.h"
#include "platform/audio.h"
#include "platform/testing/audio.h"
#include "platform/testing/clock.h"
#include "platform/testing/disc.h"
#include "tests/support/Headless.h"
#include "tools/soundgen/Adpcm.h"

namespace audiotest {

inline std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// A tone of seconds at f Hz and amplitude a (0-1); f 0 is a constant level.
inline std::vector<int16_t> Tone(double seconds, double f, double a) {
    std::vector<int16_t> pcm(static_cast<size_t>(seconds * plat::kAudioRate));
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(
            std::lrint(32767 * a * (f == 0 ? 1.0 : std::sin(6.283185307 * f * i / plat::kAudioRate))));
    return pcm;
}

inline std::vector<uint8_t> AdpcmFile(const std::vector<int16_t>& pcm, bool loop = false) {
    soundgen::AdpcmOptions o;
    o.loop = loop;
    return soundgen::EncodeAdpcm(pcm, o);
}

// A 96-byte header as the encoder writes it, with fields changed by the caller.
inline std::vector<uint8_t> Header(const plat::AdpcmHeader& h) {
    std::vector<uint8_t> b(plat::kAdpcmHeaderSize);
    plat::WriteAdpcmHeader(h, b.data());
    return b;
}

// A good header for dataBytes of data (whole frames).
inline plat::AdpcmHeader HeaderFor(uint32_t dataBytes) {
    plat::AdpcmHeader h;
    h.nibbleCount = dataBytes * 2;
    h.sampleCount = plat::AdpcmSamplesIn(h.nibbleCount);
    h.sampleRate = 32000;
    h.loopStart = 2;
    h.loopEnd = h.nibbleCount - 1;
    return h;
}

// A source holding pcm, loaded through the platform's upload calls.
inline plat::AudioSource SourceWith(const std::vector<int16_t>& pcm, bool loop = false, const char* label = "test") {
    std::vector<uint8_t> file = AdpcmFile(pcm, loop);
    plat::AudioSource s = plat::AudioCreateSource(label);
    std::string why;
    EXPECT_TRUE(plat::AudioReadSourceHeader(s, file.data(), file.size(), why)) << why;
    const uint32_t size = plat::AudioSourceDataSize(s);
    EXPECT_TRUE(plat::AudioReserveSourceData(s, size));
    std::vector<uint8_t> block(file.begin() + plat::kAdpcmHeaderSize, file.end());
    block.resize((block.size() + 31) / 32 * 32, 0);
    EXPECT_TRUE(plat::AudioWriteSourceData(s, 0, block.data(), static_cast<uint32_t>(block.size())));
    plat::AudioFinishSourceData(s, size);
    plat::AudioSetSourceLooping(s, loop);
    return s;
}

inline std::vector<int16_t> Render(int frames) {
    std::vector<int16_t> out(2 * static_cast<size_t>(frames));
    plat::testing::AudioRender(out.data(), frames);
    return out;
}

// The recorded calls of one kind, in order.
inline std::vector<plat::testing::AudioCall> Calls(const char* op) {
    std::vector<plat::testing::AudioCall> out;
    for (const auto& c : plat::testing::AudioCalls())
        if (std::string(c.op) == op) out.push_back(c);
    return out;
}

// Headless platform with a fresh audio service and memory disc.
class AudioTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        plat::testing::AudioReset();
    }
    void TearDown() override {
        plat::testing::AudioReset();
        HeadlessTest::TearDown();
    }
};

}  // namespace audiotest
