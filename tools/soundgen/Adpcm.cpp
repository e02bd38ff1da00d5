/*
 * Compresses 16-bit PCM into frames of 14 samples, each stored as 8 bytes, behind a header. For
 * each frame, EncodeAdpcm estimates a scale per coefficient pair and lets TryFrame encode with it
 * and its neighbours, keeping the lowest squared error in one FrameChoice. Frames must be encoded
 * in order, because the last two decoded samples of one are the prediction history of the next.
 */
#include "tools/soundgen/Adpcm.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/adpcm.h"

namespace soundgen {
namespace {

// Eight second-order predictors (5.11 fixed point) from flat to strongly low-pass; with a
// per-frame scale they cover speech-like effects and music alike.
constexpr int16_t kPairs[16] = {
    0,    0,      // no prediction (noise, clicks)
    1920, 0,      // first order
    3680, -1664,  // smooth
    3136, -1760,  // mid resonance
    3904, -1920,  // low frequencies
    4032, -1994,  // very low frequencies
    2560, -1024,  // bright
    1024, -768,   // high frequencies
};

// Best candidate so far for a frame; the INT64_MAX error lets the first attempt replace it.
struct FrameChoice {
    uint8_t header = 0;
    uint8_t nibbles[14] = {};
    int16_t decoded[14] = {};
    int64_t error = INT64_MAX;
};

// Closed-loop encoding of one frame with one pair and scale.
void TryFrame(const int16_t* x, int count, int pair, int scaleIndex, int h1, int h2, FrameChoice& best) {
    FrameChoice c;
    c.header = static_cast<uint8_t>((pair << 4) | scaleIndex);
    const int c1 = kPairs[pair * 2], c2 = kPairs[pair * 2 + 1];
    const int scale = 1 << scaleIndex;
    int64_t error = 0;
    for (int i = 0; i < 14; ++i) {
        // Past the end of the input the target is silence; those samples are still encoded but add
        // nothing to the error.
        const int target = i < count ? x[i] : 0;
        const int64_t predicted = int64_t{c1} * h1 + int64_t{c2} * h2 + 1024;
        // Solves the prediction for the nibble. With zero history, target 100 and scale 16:
        // (204800 - 1024) / 32768 = 6.2, so 6.
        const double ideal = (double(target) * 2048.0 - double(predicted)) / (double(scale) * 2048.0);
        int n = static_cast<int>(std::lround(ideal));
        n = std::clamp(n, -8, 7);
        // The nibble whose decoding lands closest (rounding of the shift may favour a neighbour).
        int16_t s = plat::AdpcmPredict(n, scale, c1, c2, h1, h2);
        // Both alternatives are fixed before the loop starts, so changing n inside it does not
        // shift them.
        for (int alt : {n - 1, n + 1}) {
            if (alt < -8 || alt > 7) continue;
            int16_t t = plat::AdpcmPredict(alt, scale, c1, c2, h1, h2);
            if (std::abs(t - target) < std::abs(s - target)) {
                s = t;
                n = alt;
            }
        }
        c.nibbles[i] = static_cast<uint8_t>(n & 15);
        c.decoded[i] = s;
        if (i < count) error += int64_t{s - target} * (s - target);
        // History takes decoded samples, not input, so later nibbles compensate for earlier
        // rounding errors.
        h2 = h1;
        h1 = s;
        // Gives up once it cannot win; on a tie the earlier candidate stays.
        if (error >= best.error) return;
    }
    c.error = error;
    best = c;
}

}  // namespace

std::vector<uint8_t> EncodeAdpcm(const std::vector<int16_t>& pcm, const AdpcmOptions& options) {
    plat::AdpcmHeader h;
    // Empty input counts as one silent sample, which keeps samples - 1 from wrapping.
    const uint32_t samples = static_cast<uint32_t>(std::max<size_t>(pcm.size(), 1));
    h.sampleCount = samples;
    h.nibbleCount = plat::AdpcmNibbleAddress(samples - 1) + 1;
    h.sampleRate = options.sampleRate;
    h.loopFlag = options.loop ? 1 : 0;
    h.format = 0;
    h.loopStart = plat::AdpcmNibbleAddress(options.loop ? std::min(options.loopStart, samples - 1) : 0);
    h.loopEnd = plat::AdpcmNibbleAddress(samples - 1);
    h.currentAddress = 2;
    for (int i = 0; i < 16; ++i) h.coefficients[i] = kPairs[i];

    // Rounds up: 15 samples need 2 frames.
    const uint32_t frames = (samples + 13) / 14;
    std::vector<uint8_t> data(frames * 8, 0);
    int h1 = 0, h2 = 0;
    const uint32_t loopFrame = options.loop ? std::min(options.loopStart, samples - 1) / 14 : 0;
    for (uint32_t f = 0; f < frames; ++f) {
        const int16_t* x = pcm.empty() ? nullptr : pcm.data() + f * 14;
        const int count = pcm.empty() ? 0 : static_cast<int>(std::min<size_t>(14, pcm.size() - f * 14));
        static const int16_t kSilence[14] = {};
        if (!x) x = kSilence;
        // Each pair's open-loop residual sets the smallest scale that holds it; try it and its
        // neighbours closed-loop.
        FrameChoice best;
        for (int pair = 0; pair < 8; ++pair) {
            const int c1 = kPairs[pair * 2], c2 = kPairs[pair * 2 + 1];
            int p1 = h1, p2 = h2;
            int64_t peak = 0;
            for (int i = 0; i < count; ++i) {
                int64_t e = int64_t{x[i]} * 2048 - (int64_t{c1} * p1 + int64_t{c2} * p2);
                peak = std::max<int64_t>(peak, std::llabs(e));
                p2 = p1;
                p1 = x[i];
            }
            // Smallest scale whose nibble 7 covers the peak, at most 12. A peak of 100 * 2048
            // gives 4, since 7 * 8 is too small and 7 * 16 is enough.
            int s = 0;
            while (s < 12 && int64_t{7} * (int64_t{1} << s) * 2048 < peak) ++s;
            for (int scale = std::max(0, s - 1); scale <= std::min(12, s + 1); ++scale)
                TryFrame(x, count, pair, scale, h1, h2, best);
        }
        uint8_t* out = data.data() + f * 8;
        out[0] = best.header;
        for (int i = 0; i < 14; i += 2)
            out[1 + i / 2] = static_cast<uint8_t>((best.nibbles[i] << 4) | best.nibbles[i + 1]);
        if (f == 0) h.predictorScale = best.header;
        if (options.loop && f == loopFrame) {
            h.loopPredictorScale = best.header;
            // The history at the loop's first sample: the decoded samples before it.
            const uint32_t at = std::min(options.loopStart, samples - 1) % 14;
            // Must run before h1 and h2 advance below. For loopStart 15, at is 1: l1 is this
            // frame's first decoded sample and l2 the previous frame's last.
            int l1 = at >= 1 ? best.decoded[at - 1] : h1;
            int l2 = at >= 2 ? best.decoded[at - 2] : (at == 1 ? h1 : h2);
            h.loopHistory1 = static_cast<int16_t>(l1);
            h.loopHistory2 = static_cast<int16_t>(l2);
        }
        h1 = best.decoded[13];
        h2 = best.decoded[12];
    }
    // The header decides the final length, not the whole-frame buffer.
    data.resize(h.DataSize());

    std::vector<uint8_t> file(plat::kAdpcmHeaderSize);
    plat::WriteAdpcmHeader(h, file.data());
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

}  // namespace soundgen
