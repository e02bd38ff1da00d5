// The recorder: no device; each frame renders, through the mixing core, the time that passed on
// the clock since the last one (the fake clock headless, the real one under --record-audio),
// into a WAV file when one is set. Without a file that time passes unmixed.
#include <cstdio>
#include <cstring>
#include <string>

#include "audio_backend.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/log.h"

namespace plat::detail {
namespace {

// A frame never renders more than a quarter second: a clock that jumps (a test setting it)
// skips ahead instead of mixing minutes at once.
constexpr uint64_t kMostFramesPerStep = kAudioRate / 4;

class Recorder final : public AudioBackend {
public:
    bool Open(std::string& /*why*/) override {
        startNs_ = NowNs();
        rendered_ = 0;
        return true;
    }
    void Close() override {}
    void EndFrame() override {
        const uint64_t now = NowNs();
        if (now < startNs_) {  // the clock was set back: start counting again
            startNs_ = now;
            rendered_ = 0;
        }
        const uint64_t target = (now - startNs_) * kAudioRate / 1000000000ull;
        if (target <= rendered_) return;
        uint64_t todo = target - rendered_;
        if (todo > kMostFramesPerStep) todo = kMostFramesPerStep;
        rendered_ = target;
        if (!file_) {  // nothing records it: the voices only move on
            AudioSkip(todo);
            return;
        }
        while (todo > 0) {
            int n = static_cast<int>(todo < kChunk ? todo : kChunk);
            AudioPull(buffer_, n);
            Write(buffer_, n);
            todo -= static_cast<uint64_t>(n);
        }
    }

    bool SetFile(const std::string& path) {
        Finish();
        if (path.empty()) return true;
        file_ = std::fopen(path.c_str(), "wb");
        if (!file_) return false;
        path_ = path;
        uint8_t header[44] = {};
        std::fwrite(header, 1, sizeof header, file_);
        frames_ = 0;
        full_ = false;
        return true;
    }

private:
    static constexpr int kChunk = 1024;
    // A WAV file's sizes are 32-bit: the most frames its data can hold (about 9 hours).
    static constexpr uint32_t kMostFrames = (0xFFFFFFFFu - 36) / 4;

    void Write(const int16_t* samples, int frames) {
        if (!file_ || full_) return;
        if (static_cast<uint32_t>(frames) > kMostFrames - frames_) {
            Error("audio: %s holds the most a WAV file can (%u frames); the rest is not recorded\n", path_.c_str(),
                  kMostFrames);
            full_ = true;
            frames = static_cast<int>(kMostFrames - frames_);
        }
        uint8_t bytes[kChunk * 4];
        for (int i = 0; i < 2 * frames; ++i) {
            bytes[2 * i] = static_cast<uint8_t>(samples[i] & 0xff);
            bytes[2 * i + 1] = static_cast<uint8_t>((samples[i] >> 8) & 0xff);
        }
        std::fwrite(bytes, 4, static_cast<size_t>(frames), file_);
        frames_ += static_cast<uint32_t>(frames);
    }

    static void Le32(uint8_t* p, uint32_t v) {
        for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
    }

    // Writes the header now that the length is known, and closes the file.
    void Finish() {
        if (!file_) return;
        uint8_t h[44];
        const uint32_t dataBytes = frames_ * 4;
        std::memcpy(h, "RIFF", 4);
        Le32(h + 4, 36 + dataBytes);
        std::memcpy(h + 8, "WAVEfmt ", 8);
        Le32(h + 16, 16);
        Le32(h + 20, 1 | (2u << 16));  // PCM, two channels
        Le32(h + 24, kAudioRate);
        Le32(h + 28, kAudioRate * 4);
        Le32(h + 32, 4 | (16u << 16));  // four bytes a frame, 16 bits a sample
        std::memcpy(h + 36, "data", 4);
        Le32(h + 40, dataBytes);
        std::fseek(file_, 0, SEEK_SET);
        std::fwrite(h, 1, sizeof h, file_);
        // A write that failed (a full disc) shows only now: say so rather than leave a cut file.
        const bool failed = std::ferror(file_) != 0;
        if (std::fclose(file_) != 0 || failed)
            Error("audio: writing %s failed; the recording is incomplete\n", path_.c_str());
        file_ = nullptr;
    }

    uint64_t startNs_ = 0;
    uint64_t rendered_ = 0;
    int16_t buffer_[2 * kChunk];
    std::FILE* file_ = nullptr;
    std::string path_;
    uint32_t frames_ = 0;
    bool full_ = false;  // frames_ is kMostFrames
};

Recorder& TheRecorder() {
    static Recorder recorder;
    return recorder;
}

}  // namespace

AudioBackend& HeadlessAudio() { return TheRecorder(); }
bool SetAudioRecordFile(const std::string& path) { return TheRecorder().SetFile(path); }

}  // namespace plat::detail
