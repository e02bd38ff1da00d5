// The sound codec: the disc tool's encoder against the game's decoder, and the header checks
// that keep a damaged file from being played.
#include <cstring>
#include <memory>

#include "tests/audio/AudioTestKit.h"

namespace {

using namespace audiotest;

// Runs generated sounds through the encoder and back through the header parser and decoder, then
// checks the result against the source, the loop fields, and what a cut file can still give.
// Decode is the shared path: it parses the header into the caller's h, decodes the bytes after it,
// and trims the output to the count the decoder returned, so a short decode reaches the caller as
// a wrong size. The test of damaged headers decodes nothing and feeds the parser headers built
// field by field.
std::vector<int16_t> Decode(const std::vector<uint8_t>& file, plat::AdpcmHeader& h) {
    std::string why;
    EXPECT_TRUE(plat::ParseAdpcmHeader(file.data(), file.size(), h, why)) << why;
    std::vector<int16_t> out(h.sampleCount, 0);
    out.resize(plat::DecodeAdpcm(h, file.data() + plat::kAdpcmHeaderSize, file.size() - plat::kAdpcmHeaderSize,
                                 out.data(), out.size()));
    return out;
}

// Signal power over error power, in decibels; b needs at least as many samples as a. An exact
// match returns 200 instead of dividing by zero. Silence that comes back with any error has no
// signal power, so it gives minus infinity and misses its bound.
double SnrDb(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    double signal = 0, noise = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        signal += double(a[i]) * a[i];
        noise += double(a[i] - b[i]) * (a[i] - b[i]);
    }
    if (noise == 0) return 200;
    return 10 * std::log10(signal / noise);
}

struct RoundTrip {
    const char* name;
    std::vector<int16_t> (*make)();
    double leastSnrDb;
};

std::vector<int16_t> Sweep() {  // 40 Hz to 12 kHz over two seconds, at half scale
    std::vector<int16_t> pcm(64000);
    double phase = 0;
    for (size_t i = 0; i < pcm.size(); ++i) {
        double f = 40 * std::pow(300.0, double(i) / pcm.size());
        // Phase adds up in cycles because the pitch moves: a sine of the current f times the
        // elapsed time would sweep too fast.
        phase += f / 32000;
        pcm[i] = static_cast<int16_t>(16000 * std::sin(6.283185307 * phase));
    }
    return pcm;
}
std::vector<int16_t> Clicks() {  // full-scale clicks in silence, a frame boundary apart and not
    std::vector<int16_t> pcm(8000, 0);
    // 777 is 55 frames of 14 samples plus 7, so the clicks fall in turn on the samples at offsets
    // 2 and 9 of a frame. Their signs alternate too: 100 is even and gives -32768, 877 is odd and
    // gives 32767.
    for (size_t i = 100; i < pcm.size(); i += 777) pcm[i] = i % 2 ? 32767 : -32768;
    return pcm;
}
// 1001 samples are 71 frames of 14 and half of another, so the sound ends inside a frame.
std::vector<int16_t> Silence() { return std::vector<int16_t>(1001, 0); }
std::vector<int16_t> Music() {  // a chord with a slow swell, like the tracks
    std::vector<int16_t> pcm(32000);
    for (size_t i = 0; i < pcm.size(); ++i) {
        double t = double(i) / 32000;
        double v = std::sin(6.283 * 220 * t) + 0.5 * std::sin(6.283 * 277 * t) + 0.3 * std::sin(6.283 * 330 * t);
        // The three sines together reach at most 1.8 and the swell stays below 1, so the peak is
        // under 16200 and the cast cannot overflow.
        pcm[i] = static_cast<int16_t>(9000 * v * (0.3 + 0.7 * t));
    }
    return pcm;
}

TEST(Adpcm, EncodedSoundsDecodeCloseToTheirSource) {
    const RoundTrip cases[] = {
        {"sweep", Sweep, 20.0},
        {"clicks", Clicks, 6.0},
        {"silence", Silence, 200.0},  // exactly silent
        {"music", Music, 25.0},
    };
    for (const RoundTrip& c : cases) {
        std::vector<int16_t> pcm = c.make();
        std::vector<uint8_t> file = AdpcmFile(pcm);
        plat::AdpcmHeader h;
        std::vector<int16_t> back = Decode(file, h);
        // A mismatch must end the test here, since SnrDb indexes back by the length of pcm.
        ASSERT_EQ(back.size(), pcm.size()) << c.name;
        EXPECT_EQ(h.sampleRate, 32000u) << c.name;
        EXPECT_EQ(file.size(), plat::kAdpcmHeaderSize + h.DataSize()) << c.name;
        EXPECT_GE(SnrDb(pcm, back), c.leastSnrDb) << c.name;
    }
}

TEST(Adpcm, LoopPointsAndTheirHistoryAreWritten) {
    std::vector<int16_t> pcm = Music();
    soundgen::AdpcmOptions o;
    o.loop = true;
    o.loopStart = 1000;
    std::vector<uint8_t> file = soundgen::EncodeAdpcm(pcm, o);
    plat::AdpcmHeader h;
    // The loop history is compared with this decoded sound and not with pcm, because a decoder
    // predicts from its own earlier output.
    std::vector<int16_t> back = Decode(file, h);
    EXPECT_EQ(h.loopFlag, 1);
    EXPECT_EQ(plat::AdpcmSampleIndex(h.loopStart), 1000u);
    EXPECT_EQ(plat::AdpcmSampleIndex(h.loopEnd), pcm.size() - 1);
    // The loop context lets a decoder start at the loop: the two samples before it.
    EXPECT_EQ(h.loopHistory1, back[999]);
    EXPECT_EQ(h.loopHistory2, back[998]);
    // Sample 1000 lies in frame 71, which starts at sample 994, and that frame's header byte is at
    // 71 * 8 = 568 in the data. The division has to round down before the multiplication.
    EXPECT_EQ(h.loopPredictorScale, file[plat::kAdpcmHeaderSize + 1000 / 14 * 8]);
}

TEST(Adpcm, BadHeadersAreRefusedWithAReason) {
    struct Case {
        const char* name;
        void (*damage)(plat::AdpcmHeader&);
        const char* reason;
    };
    const Case cases[] = {
        {"not ADPCM", [](plat::AdpcmHeader& h) { h.format = 1; }, "format"},
        {"no samples", [](plat::AdpcmHeader& h) { h.sampleCount = 0; }, "no samples"},
        {"more samples than nibbles", [](plat::AdpcmHeader& h) { h.sampleCount = h.nibbleCount; }, "do not fit"},
        {"no nibbles", [](plat::AdpcmHeader& h) { h.nibbleCount = 0; }, "do not fit"},
        {"rate zero", [](plat::AdpcmHeader& h) { h.sampleRate = 0; }, "rate"},
        {"rate too high", [](plat::AdpcmHeader& h) { h.sampleRate = 1000000; }, "rate"},
        {"loop past the end",
         [](plat::AdpcmHeader& h) {
             h.loopFlag = 1;
             h.loopEnd = h.nibbleCount + 40;
         },
         "loop"},
        {"loop backwards",
         [](plat::AdpcmHeader& h) {
             h.loopFlag = 1;
             // In 16-nibble frames, 50 and 34 both lie 2 past a frame's start, where its first
             // sample is, so just their order is wrong.
             h.loopStart = 50;
             h.loopEnd = 34;
         },
         "loop"},
        {"loop on a frame header",
         [](plat::AdpcmHeader& h) {
             h.loopFlag = 1;
             // Nibble 16 opens the second frame's two header nibbles, so it names no sample; the
             // loop end stays at the valid 1599.
             h.loopStart = 16;
         },
         "loop"},
        {"predictor 9", [](plat::AdpcmHeader& h) { h.predictorScale = 0x93; }, "predictor"},
    };
    for (const Case& c : cases) {
        plat::AdpcmHeader h = HeaderFor(800);
        std::string why;
        std::vector<uint8_t> good = Header(h);
        plat::AdpcmHeader parsed;
        // The undamaged header has to pass first, so that the refusal further down can be put down
        // to the damage.
        ASSERT_TRUE(plat::ParseAdpcmHeader(good.data(), good.size(), parsed, why)) << why;
        c.damage(h);
        std::vector<uint8_t> bad = Header(h);
        EXPECT_FALSE(plat::ParseAdpcmHeader(bad.data(), bad.size(), parsed, why)) << c.name;
        // The reason is matched as well, or a header refused by some other check would pass for
        // this one.
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
    std::string why;
    plat::AdpcmHeader parsed;
    std::vector<uint8_t> good = Header(HeaderFor(800));
    EXPECT_FALSE(plat::ParseAdpcmHeader(good.data(), 95, parsed, why));  // one byte short
    EXPECT_FALSE(plat::ParseAdpcmHeader(nullptr, 96, parsed, why));
}

TEST(Adpcm, TruncatedDataDecodesWhatItHoldsAndReadsNoFurther) {
    std::vector<int16_t> pcm = Music();
    std::vector<uint8_t> file = AdpcmFile(pcm);
    plat::AdpcmHeader h;
    std::vector<int16_t> full = Decode(file, h);
    // Cuts at a frame edge and inside frames, each copied to a buffer of exactly that size.
    for (size_t keep : {size_t{0}, size_t{1}, size_t{8}, size_t{803}, size_t{4000}}) {
        // With no spare bytes behind the data, a memory checker can catch a read past keep. For
        // keep 0 one byte is allocated, but the decoder is still told 0.
        auto data = std::make_unique<uint8_t[]>(keep ? keep : 1);
        std::memcpy(data.get(), file.data() + plat::kAdpcmHeaderSize, keep);
        // 12345 marks samples not yet written. These cuts give fewer samples than the header's
        // count, so out[n] exists.
        std::vector<int16_t> out(h.sampleCount, 12345);
        size_t n = plat::DecodeAdpcm(h, data.get(), keep, out.data(), out.size());
        // A frame's first byte is its header and each byte after it holds two samples. So 803
        // bytes give 100 frames, 1400 samples, and the 3 bytes left give 4 more; a lone header
        // byte gives none.
        size_t whole = keep / 8 * 14, part = keep % 8 > 1 ? (keep % 8 - 1) * 2 : 0;
        EXPECT_EQ(n, whole + part) << keep;
        for (size_t i = 0; i < n; ++i) ASSERT_EQ(out[i], full[i]) << keep << " at " << i;
        EXPECT_EQ(out[n], 12345) << keep;  // nothing written past what decoded
    }
    // Room for fewer samples than the header gives: stops there.
    std::vector<int16_t> small(10);
    // Ten samples are fewer than one frame's 14, so the decoder has to stop inside a frame.
    EXPECT_EQ(plat::DecodeAdpcm(h, file.data() + plat::kAdpcmHeaderSize, file.size() - plat::kAdpcmHeaderSize,
                                small.data(), 10),
              10u);
}

}  // namespace
