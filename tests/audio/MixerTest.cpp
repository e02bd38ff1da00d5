// The mixing core and the sources: panning, loops, restarts, voice stealing, shared data and
// audio memory, and the frame bracket that applies a frame's changes together.
#include <filesystem>

#include "platform/testing/log.h"
#include "tests/audio/AudioTestKit.h"
#include "tests/support/TempFiles.h"

namespace {

using namespace audiotest;
using MixerTest = AudioTest;

constexpr double kLevel = 0.5;  // of full scale, the constant test sources play at

TEST_F(MixerTest, BalanceAndGainGiveConstantPowerLeftAndRight) {
    struct Case {
        float x, gain;
        double left, right;
    };
    const Case cases[] = {
        {-1.0f, 1.0f, 1.0, 0.0},        {1.0f, 1.0f, 0.0, 1.0},          {0.0f, 1.0f, 0.70711, 0.70711},
        {0.5f, 0.5f, 0.19134, 0.46194}, {-0.4f, 0.7f, 0.62370, 0.31779}, {-3.0f, 1.0f, 1.0, 0.0},  // clamped
        {0.0f, 0.0f, 0.0, 0.0},
    };
    plat::AudioSource s = SourceWith(Tone(0.5, 0, kLevel));
    for (const Case& c : cases) {
        plat::AudioSetSourceBalance(s, c.x);
        plat::AudioSetSourceGain(s, c.gain);
        plat::AudioStartSource(s);
        plat::AudioEndFrame();
        std::vector<int16_t> out = Render(300);  // past the previous case's fade
        EXPECT_NEAR(out[400] / 32767.0, kLevel * c.left, 0.004) << c.x << " " << c.gain;
        EXPECT_NEAR(out[401] / 32767.0, kLevel * c.right, 0.004) << c.x << " " << c.gain;
        float l, r;
        plat::testing::AudioPanGains(c.x, c.gain, l, r);
        EXPECT_NEAR(l * l + r * r, c.gain * c.gain, 1e-5);  // the power stays while it moves
    }
}

TEST_F(MixerTest, ALoopRunsOnAcrossItsSeamAndAPlainSoundEnds) {
    // 100 Hz fits the 0.1 s sound exactly: looping, the output goes on as a steady sine.
    std::vector<int16_t> tone = Tone(0.1, 100, kLevel);
    plat::AudioSource looped = SourceWith(tone, true);
    plat::AudioSource plain = SourceWith(tone, false);
    plat::AudioSetSourceBalance(looped, -1.0f);
    plat::AudioSetSourceBalance(plain, 1.0f);
    plat::AudioStartSource(looped);
    plat::AudioStartSource(plain);
    plat::AudioEndFrame();
    std::vector<int16_t> out = Render(8000);  // 2.5 times the sound's length
    int biggestStep = 0;
    for (size_t i = 1; i < 8000; ++i) biggestStep = std::max(biggestStep, std::abs(out[2 * i] - out[2 * (i - 1)]));
    EXPECT_LT(biggestStep, 400);  // a sine of this level moves at most ~320 a sample: no seam click
    EXPECT_NEAR(out[2 * 3200 + 2 * 800], out[2 * 800], 80);                  // a loop later, the same place
    for (size_t i = 3300; i < 8000; ++i) ASSERT_EQ(out[2 * i + 1], 0) << i;  // the plain one ended
    EXPECT_TRUE(plat::AudioIsSourcePlaying(looped));
    EXPECT_FALSE(plat::AudioIsSourcePlaying(plain));
    // A looping source stops when told, at the frame's end.
    plat::AudioStopSource(looped);
    EXPECT_FALSE(plat::AudioIsSourcePlaying(looped));
    plat::AudioEndFrame();
    std::vector<int16_t> after = Render(200);
    for (size_t i = 100; i < 200; ++i) ASSERT_EQ(after[2 * i], 0) << i;  // after its short fade
}

// Whatever ends a sounding voice (a stop, a delete, a restart, a higher priority taking it),
// it fades over a few milliseconds instead of cutting off with a click.
TEST_F(MixerTest, AVoiceEndedWhileSoundingFadesInsteadOfClicking) {
    struct Case {
        const char* name;
        void (*end)(plat::AudioSource s, plat::AudioSource other);
    };
    const Case cases[] = {
        {"stop", [](plat::AudioSource s, plat::AudioSource) { plat::AudioStopSource(s); }},
        {"delete", [](plat::AudioSource s, plat::AudioSource) { plat::AudioDeleteSource(s); }},
        {"free voices", [](plat::AudioSource s, plat::AudioSource) { plat::AudioFreeSourceVoices(s); }},
        {"taken", [](plat::AudioSource, plat::AudioSource other) { plat::AudioStartSource(other); }},
    };
    for (const Case& c : cases) {
        plat::testing::AudioReset();
        plat::testing::AudioSetVoiceCount(1);
        plat::AudioSource s = SourceWith(Tone(0.5, 0, 0.9));  // a loud constant: a cut would jump
        plat::AudioSource other = SourceWith(Tone(0.5, 0, 0.0));
        plat::AudioSetSourceVoicePriority(other, 31);
        plat::AudioSetSourceBalance(s, -1.0f);
        plat::AudioStartSource(s);
        plat::AudioEndFrame();
        std::vector<int16_t> before = Render(1000);
        c.end(s, other);
        plat::AudioEndFrame();
        std::vector<int16_t> after = Render(200);
        int biggest = std::abs(after[0] - before[2 * 999]);
        for (size_t i = 1; i < 200; ++i) biggest = std::max(biggest, std::abs(after[2 * i] - after[2 * (i - 1)]));
        EXPECT_LT(biggest, 32767 * 0.9 / 40) << c.name;
        EXPECT_EQ(after[2 * 150], 0) << c.name;
    }
}

TEST_F(MixerTest, StartingASoundingSourceRestartsIt) {
    std::vector<int16_t> ramp(4000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i * 4);
    plat::AudioSource s = SourceWith(ramp);
    plat::AudioSetSourceBalance(s, -1.0f);
    plat::AudioStartSource(s);
    plat::AudioEndFrame();
    std::vector<int16_t> first = Render(1000);
    plat::AudioStartSource(s);
    plat::AudioEndFrame();
    std::vector<int16_t> again = Render(1000);
    // From the start again (once the old play's short fade has gone).
    for (size_t i = 100; i < 1000; i += 97) EXPECT_EQ(again[2 * i], first[2 * i]) << i;
    EXPECT_TRUE(plat::AudioIsSourcePlaying(s));
}

TEST_F(MixerTest, WithNoFreeVoiceAStartTakesALowerPriorityVoiceOrIsDropped) {
    plat::testing::AudioSetVoiceCount(2);
    std::vector<int16_t> tone = Tone(0.5, 0, kLevel);
    plat::AudioSource a = SourceWith(tone), b = SourceWith(tone), c = SourceWith(tone), music = SourceWith(tone);
    for (plat::AudioSource s : {a, b, c}) plat::AudioSetSourceVoicePriority(s, 1);
    plat::AudioSetSourceVoicePriority(music, 31);
    plat::AudioStartSource(a);
    plat::AudioEndFrame();
    plat::AudioStartSource(b);
    plat::AudioEndFrame();
    plat::AudioStartSource(c);  // equal priority: nothing to take
    plat::AudioEndFrame();
    EXPECT_TRUE(plat::AudioIsSourcePlaying(a));
    EXPECT_TRUE(plat::AudioIsSourcePlaying(b));
    EXPECT_FALSE(plat::AudioIsSourcePlaying(c));
    ASSERT_EQ(Calls("drop").size(), 1u);
    EXPECT_EQ(Calls("drop")[0].source, c);
    plat::AudioStartSource(music);  // higher: takes the older of the two effects
    plat::AudioEndFrame();
    EXPECT_TRUE(plat::AudioIsSourcePlaying(music));
    EXPECT_FALSE(plat::AudioIsSourcePlaying(a));
    EXPECT_TRUE(plat::AudioIsSourcePlaying(b));
    // A voice given back is free for the next start.
    plat::AudioFreeSourceVoices(b);
    plat::AudioStartSource(c);
    plat::AudioEndFrame();
    EXPECT_TRUE(plat::AudioIsSourcePlaying(c));
}

TEST_F(MixerTest, SharedDataLivesUntilItsLastSharerIsDeleted) {
    plat::AudioSource owner = SourceWith(Tone(0.25, 0, kLevel));
    const uint32_t used = plat::AudioMemoryInUse();
    EXPECT_EQ(used % 32, 0u);
    EXPECT_GE(used, 0.25 * 32000 * 8 / 14);
    plat::AudioSource sharer = plat::AudioCreateSource("sharer");
    ASSERT_TRUE(plat::AudioShareSourceData(sharer, owner));
    EXPECT_EQ(plat::testing::AudioSourceInfo(sharer).data, plat::testing::AudioSourceInfo(owner).data);
    EXPECT_EQ(plat::AudioMemoryInUse(), used);  // one block for both
    plat::AudioStartSource(owner);
    plat::AudioStartSource(sharer);
    plat::AudioEndFrame();
    plat::AudioDeleteSource(owner);
    EXPECT_FALSE(plat::AudioIsSourcePlaying(owner));
    EXPECT_TRUE(plat::AudioIsSourcePlaying(sharer));
    EXPECT_EQ(plat::AudioMemoryInUse(), used);
    std::vector<int16_t> out = Render(100);
    EXPECT_NE(out[50], 0);  // the sharer still sounds
    plat::AudioDeleteSource(sharer);
    EXPECT_EQ(plat::AudioMemoryInUse(), 0u);
    out = Render(200);
    for (size_t i = 100; i < 200; ++i) ASSERT_EQ(out[2 * i], 0) << i;  // after the fade
}

// Sounds are made and deleted all game long (every track, every screen's effects): the table of
// sources must stay as large as the most alive at once, and a deleted sound's handle must not
// reach the sound that took its place.
TEST_F(MixerTest, DeletedSourcesSlotsAreUsedAgainAndTheirOldHandlesNameNothing) {
    const std::vector<int16_t> tone = Tone(0.05, 0, kLevel);
    plat::AudioSource music = SourceWith(tone, true, "music");
    const uint32_t used = plat::AudioMemoryInUse();
    for (int i = 0; i < 5000; ++i) {
        plat::AudioSource a = SourceWith(tone, false, "a");
        plat::AudioSource b = plat::AudioCreateSource("b");
        ASSERT_TRUE(plat::AudioShareSourceData(b, a));
        plat::AudioStartSource(b);
        plat::AudioEndFrame();
        plat::AudioDeleteSource(a);
        plat::AudioDeleteSource(b);
    }
    EXPECT_EQ(plat::testing::AudioSourceSlots(), 3u);
    EXPECT_TRUE(plat::testing::AudioSourceInfo(music).exists);
    EXPECT_EQ(plat::AudioMemoryInUse(), used);

    // A stale handle: its slot (the table's only one) now holds a sounding loop, which none of
    // the old handle's calls may touch.
    plat::testing::AudioReset();
    plat::AudioSource old = SourceWith(tone, false, "old");
    plat::AudioDeleteSource(old);
    plat::AudioSource now = SourceWith(tone, true, "now");
    ASSERT_EQ(plat::testing::AudioSourceSlots(), 1u);
    ASSERT_NE(now, old);
    plat::AudioSetSourceGain(now, 0.5f);
    plat::AudioStartSource(now);
    plat::AudioEndFrame();
    const void* data = plat::testing::AudioSourceInfo(now).data;
    std::string why;
    const std::vector<uint8_t> h = Header(HeaderFor(64));
    EXPECT_FALSE(plat::AudioReadSourceHeader(old, h.data(), h.size(), why));
    EXPECT_FALSE(plat::AudioReserveSourceData(old, 64));
    EXPECT_FALSE(plat::AudioShareSourceData(old, now));
    EXPECT_FALSE(plat::AudioShareSourceData(now, old));
    plat::AudioSetSourceGain(old, 0.1f);
    plat::AudioSetSourceLooping(old, false);
    plat::AudioStopSource(old);
    plat::AudioFreeSourceVoices(old);
    plat::AudioDeleteSource(old);
    plat::AudioEndFrame();
    EXPECT_FALSE(plat::testing::AudioSourceInfo(old).exists);
    EXPECT_FALSE(plat::AudioIsSourcePlaying(old));
    const plat::testing::AudioSourceState st = plat::testing::AudioSourceInfo(now);
    EXPECT_TRUE(st.exists);
    EXPECT_EQ(st.gain, 0.5f);
    EXPECT_TRUE(st.looping);
    EXPECT_EQ(st.data, data);
    EXPECT_TRUE(plat::AudioIsSourcePlaying(now));
    const std::vector<int16_t> out = Render(100);
    EXPECT_NEAR(out[100], 32767 * kLevel * 0.5 * 0.7071, 200);  // still sounding, at its own gain
}

TEST_F(MixerTest, AudioMemoryIsRoundedAndRefusedPastItsLimit) {
    // Headers only: reserving is what counts.
    std::string why;
    auto reserve = [&](uint32_t bytes) {
        plat::AudioSource s = plat::AudioCreateSource("big");
        std::vector<uint8_t> h = Header(HeaderFor(bytes));
        EXPECT_TRUE(plat::AudioReadSourceHeader(s, h.data(), h.size(), why)) << why;
        return std::make_pair(s, plat::AudioReserveSourceData(s, plat::AudioSourceDataSize(s) - 4));
    };
    auto [first, ok1] = reserve(100);  // 96 bytes asked: one block of 96
    EXPECT_TRUE(ok1);
    EXPECT_EQ(plat::AudioMemoryInUse(), 96u);
    auto [second, ok2] = reserve(0xC00000 - 96 - 32 + 4);  // up to 32 bytes short of the limit
    EXPECT_TRUE(ok2);
    EXPECT_EQ(plat::AudioMemoryInUse(), 0xC00000u - 32);
    auto [third, ok3] = reserve(68);  // 64 more would pass it
    EXPECT_FALSE(ok3);
    EXPECT_EQ(plat::AudioMemoryInUse(), 0xC00000u - 32);
    EXPECT_EQ(plat::testing::AudioSourceInfo(third).data, nullptr);  // silent
    auto [fourth, ok4] = reserve(36);                                // 32 fits exactly
    EXPECT_TRUE(ok4);
    EXPECT_EQ(plat::AudioMemoryInUse(), 0xC00000u);
    plat::AudioDeleteSource(second);
    EXPECT_EQ(plat::AudioMemoryInUse(), 128u);
}

TEST_F(MixerTest, AFramesChangesApplyTogetherAtItsEnd) {
    plat::AudioSource left = SourceWith(Tone(0.2, 0, kLevel)), right = SourceWith(Tone(0.2, 0, kLevel));
    plat::AudioSetSourceBalance(left, -1.0f);
    plat::AudioSetSourceBalance(right, 1.0f);
    plat::AudioStartSource(left);
    std::vector<int16_t> before = Render(50);  // the device runs on in the middle of the frame
    plat::AudioStartSource(right);
    for (int16_t v : before) ASSERT_EQ(v, 0);
    plat::AudioEndFrame();
    std::vector<int16_t> out = Render(10);
    EXPECT_NE(out[0], 0);
    EXPECT_EQ(out[0], out[1]);  // both sides from the same first sample
    // Gain of a sounding source changes at the end of its frame too.
    plat::AudioSetSourceGain(left, 0.5f);
    std::vector<int16_t> still = Render(10);
    EXPECT_EQ(still[0], out[0]);
    plat::AudioEndFrame();
    std::vector<int16_t> changed = Render(10);
    EXPECT_NEAR(changed[0], out[0] / 2, 2);
}

TEST_F(MixerTest, TheRecorderRendersTheClocksTimeIntoAWav) {
    moxtest::TempDir temp;
    ASSERT_FALSE(temp.path().empty());
    const std::string path = temp.path() + "/recorded.wav";
    ASSERT_TRUE(plat::testing::AudioRecordToFile(path));
    ASSERT_TRUE(plat::AudioOpen());
    plat::AudioSource s = SourceWith(Tone(0.05, 0, kLevel));
    plat::AudioSetSourceBalance(s, 0.0f);
    plat::AudioStartSource(s);
    for (int frame = 0; frame < 5; ++frame) {  // a tenth of a second at 50 frames a second
        plat::testing::FakeClockAdvance(1000000000ull / 50);
        plat::AudioEndFrame();
    }
    plat::AudioClose();
    std::vector<uint8_t> wav;
    {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        uint8_t buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) wav.insert(wav.end(), buf, buf + n);
        std::fclose(f);
    }
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    const uint32_t dataBytes = wav[40] | (wav[41] << 8) | (wav[42] << 16) | (uint32_t{wav[43]} << 24);
    EXPECT_EQ(dataBytes, 3200u * 4);  // 0.1 s of 16-bit stereo
    EXPECT_EQ(wav.size(), 44u + dataBytes);
    // The sound, then silence once it ended.
    auto sample = [&](size_t frame) { return static_cast<int16_t>(wav[44 + 4 * frame] | (wav[45 + 4 * frame] << 8)); };
    EXPECT_NEAR(sample(100), 32767 * kLevel * 0.7071, 200);
    EXPECT_EQ(sample(3000), 0);
}

// A recording whose writes fail (a full disc) must say so when it ends, not leave a cut file
// as if all were well.
TEST_F(MixerTest, ARecordingThatCannotBeWrittenSaysSo) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    std::string errors;
    plat::testing::CollectErrors(&errors);
    ASSERT_TRUE(plat::testing::AudioRecordToFile("/dev/full"));
    ASSERT_TRUE(plat::AudioOpen());
    plat::AudioSource s = SourceWith(Tone(0.2, 440, kLevel));
    plat::AudioStartSource(s);
    for (int frame = 0; frame < 10; ++frame) {
        plat::testing::FakeClockAdvance(1000000000ull / 50);
        plat::AudioEndFrame();
    }
    plat::AudioClose();
    plat::testing::CollectErrors(nullptr);
    EXPECT_NE(errors.find("audio: writing /dev/full failed"), std::string::npos) << errors;
}

// The samples of a 16-bit stereo WAV the recorder wrote (empty when it cannot be read).
std::vector<int16_t> WavSamples(const std::string& path) {
    std::vector<int16_t> out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    uint8_t header[44];
    if (std::fread(header, 1, sizeof header, f) == sizeof header) {
        uint8_t b[2];
        while (std::fread(b, 1, 2, f) == 2) out.push_back(static_cast<int16_t>(b[0] | (b[1] << 8)));
    }
    std::fclose(f);
    return out;
}

// A run that records no file skips the mixing, but the time must pass for the voices all the same:
// each ends, loops, fades and goes on playing where it would have, so that a recording started
// later holds exactly what a recording of the whole run holds from then on.
TEST_F(MixerTest, TimeTheRecorderDoesNotRecordPassesAsIfMixed) {
    moxtest::TempDir temp;
    ASSERT_FALSE(temp.path().empty());
    constexpr int kFrames = 60, kRecordFrom = 30;  // frames of a fiftieth of a second
    constexpr size_t kSamplesPerFrame = plat::kAudioRate / 50;
    struct Run {
        std::vector<int16_t> wav;
        std::vector<bool> playing;
    };
    auto run = [&](bool wholeRun) {
        Run r;
        plat::testing::AudioReset();
        plat::testing::FakeClockSet(0);
        const std::string path = temp.path() + (wholeRun ? "/whole.wav" : "/late.wav");
        if (wholeRun) {
            EXPECT_TRUE(plat::testing::AudioRecordToFile(path));
        }
        EXPECT_TRUE(plat::AudioOpen());
        soundgen::AdpcmOptions slower;
        slower.loop = true;
        slower.loopStart = 700;
        slower.sampleRate = 22050;
        const std::vector<uint8_t> slowFile = soundgen::EncodeAdpcm(Tone(0.07, 150, 0.3), slower);
        plat::AudioSource slow = plat::AudioCreateSource("slow");
        std::string why;
        EXPECT_TRUE(plat::AudioReadSourceHeader(slow, slowFile.data(), slowFile.size(), why)) << why;
        const uint32_t size = plat::AudioSourceDataSize(slow);
        EXPECT_TRUE(plat::AudioReserveSourceData(slow, size));
        std::vector<uint8_t> block(slowFile.begin() + plat::kAdpcmHeaderSize, slowFile.end());
        block.resize((block.size() + 31) / 32 * 32, 0);
        EXPECT_TRUE(plat::AudioWriteSourceData(slow, 0, block.data(), static_cast<uint32_t>(block.size())));
        plat::AudioFinishSourceData(slow, size);
        plat::AudioSetSourceLooping(slow, true);
        std::vector<int16_t> exact = Tone(0.2, 400, 0.3);
        exact.resize(7 * kSamplesPerFrame - 1);  // its end is the last sample before the first look
        const plat::AudioSource sources[] = {
            SourceWith(Tone(0.3, 300, 0.3)),          // ends while unrecorded
            SourceWith(Tone(0.1, 100, 0.3), true),    // loops on
            slow,                                     // loops on at another rate
            SourceWith(Tone(2.0, 500, 0.3)),          // stopped while unrecorded: its fade
            SourceWith(Tone(1.0, 700, 0.3)),          // started late, plays into the recording
            SourceWith(Tone(0.011, 900, 0.3), true),  // a loop shorter than a frame's samples
            SourceWith(exact),
        };
        for (int i = 0; i < 7; ++i) {
            plat::AudioSetSourceBalance(sources[i], -1.0f + 0.4f * i);
            if (i != 4) plat::AudioStartSource(sources[i]);
        }
        for (int frame = 0; frame < kFrames; ++frame) {
            if (frame == kRecordFrom && !wholeRun) {
                EXPECT_TRUE(plat::testing::AudioRecordToFile(path));
            }
            if (frame == 20) plat::AudioStopSource(sources[3]);
            if (frame == 25) plat::AudioStartSource(sources[4]);
            plat::testing::FakeClockAdvance(1000000000ull / 50);
            plat::AudioEndFrame();
            if (frame % 7 == 6) {  // between looks, the unheard time builds up
                for (plat::AudioSource s : sources) r.playing.push_back(plat::AudioIsSourcePlaying(s));
            }
        }
        plat::AudioClose();
        r.wav = WavSamples(path);
        return r;
    };
    const Run whole = run(true);
    const Run late = run(false);
    EXPECT_EQ(late.playing, whole.playing);
    ASSERT_EQ(whole.wav.size(), 2 * kSamplesPerFrame * kFrames);
    ASSERT_EQ(late.wav.size(), 2 * kSamplesPerFrame * (kFrames - kRecordFrom));
    const std::vector<int16_t> tail(whole.wav.end() - static_cast<std::ptrdiff_t>(late.wav.size()), whole.wav.end());
    size_t differ = 0;
    while (differ < tail.size() && tail[differ] == late.wav[differ]) ++differ;
    EXPECT_EQ(differ, tail.size()) << "the first sample that differs";
    int loudest = 0;
    for (int16_t v : late.wav) loudest = std::max(loudest, std::abs(int{v}));
    EXPECT_GT(loudest, 3000);  // the loops and the late start sound in it
}

// Sounds stay encoded and are decoded as they play: what plays must be the whole sound decoded
// at once, across frame boundaries, back into a loop that starts inside a frame, through the
// resampling of other rates, and silent after the end of a short upload.
struct StreamCase {
    const char* name;
    uint32_t rate;
    bool loop;
    uint32_t loopStart;   // samples
    uint32_t validBytes;  // of the upload; 0: all of it
};
void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class StreamedDecodeTest : public AudioTest, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(StreamedDecodeTest, PlaysTheWholeDecodedSound) {
    const StreamCase& c = GetParam();
    // Two tones and a swell, so the frames use different predictors and scales.
    std::vector<int16_t> pcm(4003);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lrint(12000 * std::sin(i * 0.071) + 9000 * std::sin(i * 0.43) * i / 4003.0));
    soundgen::AdpcmOptions o;
    o.loop = c.loop;
    o.loopStart = c.loopStart;
    o.sampleRate = c.rate;
    const std::vector<uint8_t> file = soundgen::EncodeAdpcm(pcm, o);

    plat::AudioSource s = plat::AudioCreateSource("streamed");
    std::string why;
    ASSERT_TRUE(plat::AudioReadSourceHeader(s, file.data(), file.size(), why)) << why;
    const uint32_t size = plat::AudioSourceDataSize(s);
    ASSERT_TRUE(plat::AudioReserveSourceData(s, size));
    std::vector<uint8_t> block(file.begin() + plat::kAdpcmHeaderSize, file.end());
    block.resize((block.size() + 31) / 32 * 32, 0);
    ASSERT_TRUE(plat::AudioWriteSourceData(s, 0, block.data(), static_cast<uint32_t>(block.size())));
    const uint32_t valid = c.validBytes ? c.validBytes : size;
    plat::AudioFinishSourceData(s, valid);
    EXPECT_FALSE(plat::AudioWriteSourceData(s, 0, block.data(), 32)) << "a finished block takes no writes";

    // The reference: every sample decoded at once (silent after a short upload's end).
    plat::AdpcmHeader h;
    ASSERT_TRUE(plat::ParseAdpcmHeader(file.data(), file.size(), h, why));
    std::vector<int16_t> whole(h.sampleCount, 0);
    const size_t decoded = plat::DecodeAdpcm(h, block.data(), valid, whole.data(), whole.size());
    EXPECT_EQ(plat::testing::AudioSourceInfo(s).samples, decoded);

    plat::AudioSetSourceLooping(s, c.loop);
    plat::AudioSetSourceBalance(s, -1.0f);
    plat::AudioStartSource(s);
    plat::AudioEndFrame();
    constexpr int kFrames = 12000;  // three times the sound and more
    const std::vector<int16_t> out = Render(kFrames);

    const uint64_t step = (uint64_t{c.rate} << 32) / plat::kAudioRate;
    const uint64_t loopStart = c.loop ? plat::AdpcmSampleIndex(h.loopStart) : 0;
    const uint64_t end = c.loop ? plat::AdpcmSampleIndex(h.loopEnd) + 1 : h.sampleCount;
    uint64_t pos = 0;
    for (int i = 0; i < kFrames; ++i, pos += step) {
        if (pos >= end << 32) {
            if (!c.loop) {
                ASSERT_EQ(out[2 * i], 0) << "after the end, output frame " << i;
                continue;
            }
            pos -= ((pos - (end << 32)) / ((end - loopStart) << 32) + 1) * ((end - loopStart) << 32);
        }
        const uint64_t idx = pos >> 32;
        const uint64_t next = idx + 1 < end ? idx + 1 : (c.loop ? loopStart : idx);
        const double frac = static_cast<double>(pos & 0xffffffffu) / 4294967296.0;
        const double want =
            (whole[idx] + (whole[next] - whole[idx]) * (step == (uint64_t{1} << 32) ? 0.0 : frac)) * 32767.0 / 32768.0;
        ASSERT_NEAR(out[2 * i], want, 1.0) << "output frame " << i << ", sample " << idx;
    }
}

INSTANTIATE_TEST_SUITE_P(Mixer, StreamedDecodeTest,
                         ::testing::Values(StreamCase{"LoopFromInsideAFrame", 32000, true, 1000, 0},
                                           StreamCase{"LoopFromTheStart", 32000, true, 0, 0},
                                           StreamCase{"SlowerRateLooped", 22050, true, 1000, 0},
                                           StreamCase{"FasterRateLooped", 48000, true, 2999, 0},
                                           StreamCase{"FasterRateToItsEnd", 44100, false, 0, 0},
                                           StreamCase{"ShortUploadLooped", 32000, true, 1000, 1000},
                                           StreamCase{"ShortUploadCutInAFrame", 22050, false, 0, 1003}),
                         [](const ::testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

// The record of calls is for tests in this process; a program run (options from its command line)
// keeps none, or the record would grow with every frame of a long run.
TEST_F(MixerTest, OnlyATestRunRecordsTheCalls) {
    moxtest::TempDir disc;
    ASSERT_FALSE(disc.path().empty());
    std::string headless = "--headless", discOption = "--disc", discDir = disc.path(), program = "moxolar";
    char* argv[] = {program.data(), headless.data(), discOption.data(), discDir.data(), nullptr};
    plat::Options fromCommandLine;
    std::string err;
    ASSERT_TRUE(plat::ParseArgs(4, argv, fromCommandLine, err)) << err;
    plat::Options inATest;
    inATest.headless = true;
    inATest.discDir = disc.path();
    const struct {
        const char* run;
        const plat::Options& options;
        bool records;
    } cases[] = {{"program", fromCommandLine, false}, {"test", inATest, true}};
    for (const auto& c : cases) {
        plat::testing::AudioReset();
        ASSERT_TRUE(plat::Init(c.options, err)) << err;
        plat::AudioSource s = SourceWith(Tone(0.1, 440, kLevel));
        for (int frame = 0; frame < 300; ++frame) {
            plat::AudioSetSourceGain(s, frame % 2 ? 0.5f : 1.0f);
            if (frame % 10 == 0) plat::AudioStartSource(s);
            plat::AudioEndFrame();
        }
        if (c.records) {
            EXPECT_EQ(Calls("gain").size(), 300u) << c.run;
        } else {
            EXPECT_TRUE(plat::testing::AudioCalls().empty()) << c.run;
        }
        plat::AudioDeleteSource(s);
    }
}

}  // namespace
