// Sound: the mixing core with 32 sounding voices (the most the game starts: 30 effects and a
// track's two channels), and starting effects, with their heap allocations counted (the device
// callback, PlaySpot and PlayStereo allocate nothing).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioSystem.h"
#include "audio/SoundEffectGenerator.h"
#include "bench/AllocationCounter.h"
#include "platform/audio.h"
#include "platform/platform.h"
#include "platform/testing/audio.h"
#include "platform/testing/disc.h"
#include "tools/soundgen/Adpcm.h"

namespace {

std::vector<uint8_t> ToneFile(double seconds, double f, bool loop) {
    std::vector<int16_t> pcm(static_cast<size_t>(seconds * plat::kAudioRate));
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(8000 * std::sin(6.2831853 * f * i / plat::kAudioRate));
    soundgen::AdpcmOptions o;
    o.loop = loop;
    return soundgen::EncodeAdpcm(pcm, o);
}

// Headless platform, the audio service fresh, every effect file on the memory disc.
struct Fixture {
    Fixture() {
        plat::Options options;
        options.headless = true;
        std::string err;
        plat::Init(options, err);
        plat::testing::AudioReset();
        plat::testing::AudioRecordCalls(false);
        plat::testing::MemoryDiscClear();
        std::vector<uint8_t> tone = ToneFile(2.0, 330, false);
        const std::string bytes(tone.begin(), tone.end());
        std::string a, b;
        for (int id = 0; id < kSpotSoundEffectCount; ++id) {
            SoundEffectGenerator::GetSpotSoundFileName(static_cast<eSpotSoundEffectID>(id), a);
            plat::testing::MemoryDiscPut(a, bytes);
        }
        for (int id = 0; id < kStereoSoundEffectCount; ++id) {
            SoundEffectGenerator::GetStereoSoundFileNames(static_cast<eStereoSoundEffectID>(id), a, b);
            plat::testing::MemoryDiscPut(a, bytes);
            plat::testing::MemoryDiscPut(b, bytes);
        }
        audio = std::make_unique<AudioSystem>(nullptr);
    }
    ~Fixture() {
        effects.reset();
        audio.reset();
        plat::testing::AudioReset();
        plat::Shutdown();
    }
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<SoundEffectGenerator> effects;
};

// One second of output (32,000 frames in the device's blocks of 512) with 32 voices sounding;
// the looping voices keep them sounding. A run under 5 ms is under 5 ms of a core per second.
void BM_MixOneSecondOf32Voices(benchmark::State& state) {
    Fixture f;
    std::vector<plat::AudioSource> sources;
    std::vector<uint8_t> file = ToneFile(1.3, 440, true);
    for (int v = 0; v < 32; ++v) {
        plat::AudioSource s = plat::AudioCreateSource("voice");
        std::string why;
        plat::AudioReadSourceHeader(s, file.data(), file.size(), why);
        const uint32_t size = plat::AudioSourceDataSize(s);
        plat::AudioReserveSourceData(s, size);
        std::vector<uint8_t> block(file.begin() + 96, file.end());
        block.resize((block.size() + 31) / 32 * 32);
        plat::AudioWriteSourceData(s, 0, block.data(), static_cast<uint32_t>(block.size()));
        plat::AudioFinishSourceData(s, size);
        plat::AudioSetSourceLooping(s, true);
        plat::AudioSetSourceBalance(s, -1.0f + v / 16.0f);
        plat::AudioSetSourceGain(s, 0.1f);
        plat::AudioStartSource(s);
        sources.push_back(s);
    }
    plat::AudioEndFrame();
    std::vector<int16_t> out(2 * 512);
    long allocations = 0;
    for (auto _ : state) {
        const long before = bench::HeapAllocations();
        for (int block = 0; block < plat::kAudioRate / 512; ++block) plat::testing::AudioRender(out.data(), 512);
        allocations += bench::HeapAllocations() - before;
        benchmark::DoNotOptimize(out.data());
    }
    int sounding = 0;
    for (plat::AudioSource s : sources) sounding += plat::AudioIsSourcePlaying(s);
    state.counters["voices"] = sounding;
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_MixOneSecondOf32Voices)->Unit(benchmark::kMillisecond);

// A frame's worth of starts: spot effects at moving places and a stereo effect, with the ring
// full and evicting, applied by the frame's end.
void BM_StartEffects(benchmark::State& state) {
    Fixture f;
    f.effects = std::make_unique<SoundEffectGenerator>(f.audio.get());
    SoundEffectGenerator& fx = *f.effects;
    for (int i = 0; i < 40; ++i) fx.PlaySpot(static_cast<eSpotSoundEffectID>(i % 69), {0, 0, 0});
    plat::AudioEndFrame();
    long allocations = 0;
    int n = 0;
    for (auto _ : state) {
        const long before = bench::HeapAllocations();
        for (int i = 0; i < 4; ++i) {
            fx.PlaySpot(static_cast<eSpotSoundEffectID>(n % 69), {float(n % 11) - 5.0f, 0.0f, float(n % 7) - 3.0f});
            ++n;
        }
        fx.PlayStereo(static_cast<eStereoSoundEffectID>(n % 20));
        plat::AudioEndFrame();
        allocations += bench::HeapAllocations() - before;
    }
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_StartEffects);

}  // namespace

BENCHMARK_MAIN();
