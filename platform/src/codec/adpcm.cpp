// DSP-ADPCM header reading and writing, and decoding.
#include "platform/adpcm.h"

#include <algorithm>
#include <cstdio>

namespace plat {
namespace {

// Converts between a 96-byte big-endian sound header and AdpcmHeader, and decodes 4-bit samples to
// 16-bit ones. ParseAdpcmHeader checks the fields the decoder relies on. DecodeAdpcm then walks
// DecodeAdpcmFrame from frame 0, starting from the header's history. Each sample is predicted from
// the two before it, so frames must be decoded in order with the same history pair passed along.
uint32_t Be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
void Put32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}
void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

}  // namespace

bool ParseAdpcmHeader(const uint8_t* b, size_t size, AdpcmHeader& h, std::string& why) {
    if (!b || size < kAdpcmHeaderSize) {
        why = "header shorter than 96 bytes";
        return false;
    }
    // Filled apart from h, so a refused header leaves the caller's h as it was.
    AdpcmHeader r;
    r.sampleCount = Be32(b + 0);
    r.nibbleCount = Be32(b + 4);
    r.sampleRate = Be32(b + 8);
    r.loopFlag = Be16(b + 12);
    r.format = Be16(b + 14);
    r.loopStart = Be32(b + 16);
    r.loopEnd = Be32(b + 20);
    r.currentAddress = Be32(b + 24);
    for (int i = 0; i < 16; ++i) r.coefficients[i] = static_cast<int16_t>(Be16(b + 28 + 2 * i));
    r.gain = Be16(b + 60);
    r.predictorScale = Be16(b + 62);
    r.history1 = static_cast<int16_t>(Be16(b + 64));
    r.history2 = static_cast<int16_t>(Be16(b + 66));
    r.loopPredictorScale = Be16(b + 68);
    r.loopHistory1 = static_cast<int16_t>(Be16(b + 70));
    r.loopHistory2 = static_cast<int16_t>(Be16(b + 72));

    char text[128];
    if (r.format != 0) {
        std::snprintf(text, sizeof text, "format %u is not ADPCM", unsigned{r.format});
    } else if (r.sampleCount == 0) {
        std::snprintf(text, sizeof text, "no samples");
    } else if (r.sampleCount > AdpcmSamplesIn(r.nibbleCount)) {
        std::snprintf(text, sizeof text, "%u samples do not fit in %u nibbles", r.sampleCount, r.nibbleCount);
    } else if (r.sampleRate < 4000 || r.sampleRate > 96000) {
        std::snprintf(text, sizeof text, "sample rate %u Hz", r.sampleRate);
    } else if (r.loopFlag != 0 && (r.loopEnd < r.loopStart || r.loopEnd % 16 < 2 || r.loopStart % 16 < 2 ||
                                   AdpcmSampleIndex(r.loopEnd) >= r.sampleCount)) {
        // Loop addresses count nibbles, 16 to a frame, and the first two are the frame's header
        // byte, so a remainder of 0 or 1 names no sample. Address 18 is remainder 2 in frame 1,
        // which is sample 14. The end address must itself name a sample of the sound. With
        // loopFlag 0 the addresses go unchecked.
        std::snprintf(text, sizeof text, "loop %u-%u outside the sound", r.loopStart, r.loopEnd);
    } else if ((r.predictorScale >> 4) > 7) {
        // There are eight coefficient pairs, 0 to 7: 0x75 passes as predictor 7, while 0x85 gives
        // 8 and is refused.
        std::snprintf(text, sizeof text, "predictor %u", static_cast<unsigned>(r.predictorScale >> 4));
    } else {
        h = r;
        return true;
    }
    why = text;
    return false;
}

void WriteAdpcmHeader(const AdpcmHeader& h, uint8_t b[kAdpcmHeaderSize]) {
    // Clears the bytes no field covers, 74 to the end, so that equal headers give equal bytes.
    for (size_t i = 0; i < kAdpcmHeaderSize; ++i) b[i] = 0;
    Put32(b + 0, h.sampleCount);
    Put32(b + 4, h.nibbleCount);
    Put32(b + 8, h.sampleRate);
    Put16(b + 12, h.loopFlag);
    Put16(b + 14, h.format);
    Put32(b + 16, h.loopStart);
    Put32(b + 20, h.loopEnd);
    Put32(b + 24, h.currentAddress);
    for (int i = 0; i < 16; ++i) Put16(b + 28 + 2 * i, static_cast<uint16_t>(h.coefficients[i]));
    Put16(b + 60, h.gain);
    Put16(b + 62, h.predictorScale);
    Put16(b + 64, static_cast<uint16_t>(h.history1));
    Put16(b + 66, static_cast<uint16_t>(h.history2));
    Put16(b + 68, h.loopPredictorScale);
    Put16(b + 70, static_cast<uint16_t>(h.loopHistory1));
    Put16(b + 72, static_cast<uint16_t>(h.loopHistory2));
}

// On entry h1 is the sample just before this frame and h2 the one before that; on return they are
// the last two decoded. Returns how many samples were written, 0 past the end with the history
// untouched. If maxSamples cuts a frame short, the history belongs to that point and does not fit
// the start of the next frame.
int DecodeAdpcmFrame(const AdpcmHeader& h, const uint8_t* data, size_t size, uint32_t frame, int& h1, int& h2,
                     int16_t out[kAdpcmSamplesPerFrame], int maxSamples) {
    // Widened first: frame 400,000,000 times 14 is 5.6 billion, which would wrap in 32 bits.
    const uint64_t first = uint64_t{frame} * kAdpcmSamplesPerFrame;
    const uint64_t at = uint64_t{frame} * kAdpcmBytesPerFrame;
    if (first >= h.sampleCount || at >= size) return 0;
    const uint64_t left = h.sampleCount - first;
    int want = left < kAdpcmSamplesPerFrame ? static_cast<int>(left) : kAdpcmSamplesPerFrame;
    if (maxSamples < want) want = maxSamples;
    const uint8_t* p = data + at;
    // The last frame may be cut short after its final sample's byte.
    const size_t bytes = size - at < kAdpcmBytesPerFrame ? static_cast<size_t>(size - at) : kAdpcmBytesPerFrame;
    // A frame's first byte gives the predictor and the shift: 0x23 selects predictor 2, so
    // coefficients 4 and 5, with scale 1 << 3 = 8.
    const int predictor = (p[0] >> 4) & 7;
    const int scale = 1 << (p[0] & 15);
    const int c1 = h.coefficients[predictor * 2], c2 = h.coefficients[predictor * 2 + 1];
    // The history in locals: through the references every sample would wait on a store.
    int s1 = h1, s2 = h2;
    int n = 0;
    if (want == kAdpcmSamplesPerFrame && bytes == kAdpcmBytesPerFrame) {
        // A whole frame (all but a sound's last): no end to watch for. Each sample waits on the
        // one before, so the history stays 64-bit rather than narrowed and widened again between
        // samples.
        int64_t t1 = s1, t2 = s2;
        for (; n < kAdpcmSamplesPerFrame; n += 2) {
            const int byte = p[1 + n / 2];
            // Sign-extends the high nibble without a branch by moving its top bit to the 16 place.
            // For byte 0xB4, 11 - 16 gives -5; the next line treats the low nibble alike and gives
            // 4 - 0 = 4.
            const int64_t a = AdpcmPredictWide((byte >> 4) - ((byte >> 3) & 16), scale, c1, c2, t1, t2);
            // Depends on a, the sample just made, with t1 now the older of the two.
            const int64_t b = AdpcmPredictWide((byte & 15) - ((byte << 1) & 16), scale, c1, c2, a, t1);
            out[n] = static_cast<int16_t>(a);
            out[n + 1] = static_cast<int16_t>(b);
            t2 = a;
            t1 = b;
        }
        s1 = static_cast<int>(t1);
        s2 = static_cast<int>(t2);
    } else {
        for (; n < want; ++n) {
            const size_t index = 1 + static_cast<size_t>(n / 2);
            // Truncated data ends the frame early: with 3 bytes left, two hold samples, so at most
            // 4 come out.
            if (index >= bytes) break;
            int nibble = (n & 1) ? (p[index] & 15) : (p[index] >> 4);
            if (nibble >= 8) nibble -= 16;
            const int16_t v = AdpcmPredict(nibble, scale, c1, c2, s1, s2);
            // The older slot must take s1 before s1 is overwritten, or both would hold the new
            // sample.
            s2 = s1;
            s1 = v;
            out[n] = v;
        }
    }
    h1 = s1;
    h2 = s2;
    return n;
}

size_t DecodeAdpcm(const AdpcmHeader& h, const uint8_t* data, size_t size, int16_t* out, size_t maxSamples) {
    int h1 = h.history1, h2 = h.history2;
    size_t n = 0;
    int16_t frame[kAdpcmSamplesPerFrame];
    for (uint32_t f = 0; n < maxSamples; ++f) {
        const int got = DecodeAdpcmFrame(h, data, size, f, h1, h2, frame);
        // The frame is decoded whole into a local buffer and only what fits is copied: with
        // maxSamples 20, 14 samples and then 6.
        const size_t take = std::min<size_t>(static_cast<size_t>(got), maxSamples - n);
        std::copy_n(frame, take, out + n);
        n += take;
        // A short frame is the last one. When the sound ends exactly on a frame boundary, the next
        // call returns 0 and stops the loop here.
        if (got < kAdpcmSamplesPerFrame) break;
    }
    return n;
}

}  // namespace plat
