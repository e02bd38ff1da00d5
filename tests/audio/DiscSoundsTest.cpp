// The sounds of the built disc: every file the game asks for opens and decodes, loops do not
// click, peaks and loudness are even, everything fits in audio memory, and the tool makes the
// same bytes again.
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "audio/AudioSystem.h"
#include "audio/MusicGenerator.h"
#include "audio/SoundEffectGenerator.h"
#include "audio/SoundNames.h"
#include "tests/audio/AudioTestKit.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/TempFiles.h"
#include "tools/soundgen/Master.h"

namespace {

using namespace audiotest;
namespace fs = std::filesystem;

// Checks the built sound files as the game will use them. Files lists the names the game's own
// generators give, DecodeFile turns a file into samples, and the tests measure those samples or
// play the files through the audio system and read back its memory use and recorded calls. The
// order of that list matters: the start-up test matches it entry by entry with the load order, and
// the loudness test expects the left and right files of a pair side by side. The animal test
// reduces calls to spectrum grids and compares them, and the last test runs the sound tool again
// and compares bytes.
std::vector<uint8_t> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Decoded {
    plat::AdpcmHeader header;
    std::vector<int16_t> pcm;
};

// True when the header parses and the decoder gives as many samples as the header promises, so a
// cut file counts as a failure. The parser refuses fewer than 96 bytes, which keeps f.size() - 96
// from wrapping around.
bool DecodeFile(const fs::path& p, Decoded& d) {
    std::vector<uint8_t> f = ReadFile(p);
    std::string why;
    if (!plat::ParseAdpcmHeader(f.data(), f.size(), d.header, why)) return false;
    d.pcm.assign(d.header.sampleCount, 0);
    size_t n = plat::DecodeAdpcm(d.header, f.data() + 96, f.size() - 96, d.pcm.data(), d.pcm.size());
    return n == d.header.sampleCount;
}

soundgen::Signal ToSignal(const std::vector<int16_t>& pcm) {
    soundgen::Signal s(pcm.size());
    // Full scale maps to -1.0 up to just under 1.0: -32768 gives exactly -1.
    for (size_t i = 0; i < pcm.size(); ++i) s[i] = pcm[i] / 32768.0f;
    return s;
}

class DiscSoundsTest : public AudioTest {
protected:
    void SetUp() override {
        disc_ = MOXOLAR_TEST_DISC_DIR;
        MOXOLAR_REQUIRE(fs::exists(disc_ / "sounds/tiger.ADPCM"), "the built disc");
        AudioTest::SetUp();
        // Mounted last, on the fresh memory disc the base set-up provides.
        plat::testing::MemoryDiscMountFolder(disc_.string());
    }
    // Every file the game names, with its loudness group: 0 animals, 1 cues, 2 stereo, 3 music.
    std::vector<std::pair<std::string, int>> Files() const {
        std::vector<std::pair<std::string, int>> out;
        std::string a, b;
        for (int id = 0; id < kSpotSoundEffectCount; ++id) {
            SoundEffectGenerator::GetSpotSoundFileName(static_cast<eSpotSoundEffectID>(id), a);
            // The first 36 ids are the animal calls. kAnimals in the test of nearly alike calls
            // holds the same number, so the two must change together.
            out.push_back({a, id < 36 ? 0 : 1});
        }
        for (int id = 0; id < kStereoSoundEffectCount; ++id) {
            SoundEffectGenerator::GetStereoSoundFileNames(static_cast<eStereoSoundEffectID>(id), a, b);
            out.push_back({a, 2});
            out.push_back({b, 2});
        }
        char name[MusicGenerator::kFileNameBufferSize];
        for (int id = 0; id < kMusicTrackCount; ++id) {
            for (eChannel ch : {eChannelLeft, eChannelRight}) {
                MusicGenerator::GetMusicFileName(static_cast<eMusicTrackID>(id), name, sizeof name, ch);
                // The name is copied into a string here, as the buffer is written over on the next
                // pass.
                out.push_back({name, 3});
            }
        }
        return out;
    }
    fs::path disc_;
};

TEST_F(DiscSoundsTest, EveryFileTheGameNamesLoadsWhole) {
    AudioSystem audio(nullptr);
    ::testing::internal::CaptureStderr();
    {
        // Both generators live in their own scope, so anything written to stderr while they are
        // loaded, played or destroyed is captured before the check that nothing was.
        SoundEffectGenerator effects(&audio);
        MusicGenerator music(&audio);
        for (int id = 0; id < kMusicTrackCount; ++id) music.Play(static_cast<eMusicTrackID>(id), true);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    for (const auto& [name, group] : Files()) {
        Decoded d;
        ASSERT_TRUE(DecodeFile(disc_ / name, d)) << name;
        EXPECT_EQ(d.header.sampleRate, 32000u) << name;
    }
}

// The start-up's record: every effect file once, in the game's order, each with its data size
// rounded up to 32 bytes (printed: the list a developer reads to see what start-up loaded).
TEST_F(DiscSoundsTest, TheStartUpRecordListsEveryEffectFileInOrderWithItsRoundedSize) {
    AudioSystem audio(nullptr);
    // Drops what setting up the audio system recorded, leaving the calls of the constructor below.
    plat::testing::AudioClearCalls();
    SoundEffectGenerator effects(&audio);
    std::vector<std::pair<std::string, double>> loaded;  // file, reserved bytes
    std::string label;
    for (const auto& c : plat::testing::AudioCalls()) {
        // A create call carries the label and the later reserve call the byte count, so the last
        // label seen is paired with the next reservation. A source that reserves nothing adds no
        // entry.
        if (std::string(c.op) == "create") label = c.label;
        if (std::string(c.op) == "reserve") loaded.push_back({label, c.a});
    }
    const auto files = Files();
    // Has to hold before files is indexed by i. The list goes on with the music, so just its first
    // 109 entries are compared.
    ASSERT_EQ(loaded.size(), 109u);
    uint32_t total = 0;
    for (size_t i = 0; i < loaded.size(); ++i) {
        EXPECT_EQ(loaded[i].first, files[i].first) << i;
        const uint64_t data = fs::file_size(disc_ / files[i].first) - plat::kAdpcmHeaderSize;
        // Rounds up to whole blocks of 32: 100 bytes of data give (100 + 31) / 32 * 32 = 128.
        EXPECT_EQ(loaded[i].second, double((data + 31) / 32 * 32)) << files[i].first;
        std::printf("%3zu %-45s %8.0f\n", i, loaded[i].first.c_str(), loaded[i].second);
        total += static_cast<uint32_t>(loaded[i].second);
    }
    std::printf("    %-45s %8u\n", "audio memory", total);
    // Equality shows that start-up holds no audio memory beyond the reservations listed.
    EXPECT_EQ(plat::AudioMemoryInUse(), total);
}

TEST_F(DiscSoundsTest, EffectsAndTheLargestTrackFitIn11MB) {
    AudioSystem audio(nullptr);
    SoundEffectGenerator effects(&audio);
    const uint32_t effectsBytes = plat::AudioMemoryInUse();
    MusicGenerator music(&audio);
    uint32_t most = 0;
    for (int id = 0; id < kMusicTrackCount; ++id) {
        music.Play(static_cast<eMusicTrackID>(id), true);
        // Read after each Play, so anything of an earlier track still held at that moment counts
        // towards the peak.
        most = std::max(most, plat::AudioMemoryInUse());
    }
    std::printf("effects %u bytes, with the largest track %u bytes\n", effectsBytes, most);
    EXPECT_LE(most, 11u * 1024 * 1024);
}

TEST_F(DiscSoundsTest, PeaksStayUnderMinusOneDbAndLoudnessIsEvenInEachGroup) {
    // A pair (stereo effect or track) is measured as one sound, as it is heard.
    std::map<int, std::vector<std::pair<std::string, double>>> loudness;
    const auto files = Files();
    for (size_t i = 0; i < files.size(); ++i) {
        // Groups 2 and 3 come as left and right entries in a row. Both are decoded here and
        // measured together under the left file's name, and the extra ++i at the end of the pass
        // steps over the right one.
        const bool pair = files[i].second >= 2;
        std::vector<soundgen::Signal> channels;
        for (size_t k = i; k < i + (pair ? 2 : 1); ++k) {
            Decoded d;
            ASSERT_TRUE(DecodeFile(disc_ / files[k].first, d)) << files[k].first;
            channels.push_back(ToSignal(d.pcm));
            // The peak limit holds for each channel by itself: -1 dB is about 0.89 of full scale.
            EXPECT_LE(soundgen::PeakDb({&channels.back()}), -1.0) << files[k].first;
        }
        // The pointers are taken once channels is complete, because a push_back may move the
        // signals already in it.
        std::vector<const soundgen::Signal*> view;
        for (const auto& c : channels) view.push_back(&c);
        loudness[files[i].second].push_back({files[i].first, soundgen::Loudness(view)});
        if (pair) ++i;
    }
    for (const auto& [group, list] : loudness) {
        double hi = -200;
        // The loudest of a group sets the mark, and the others may lie up to 3 dB below it. Groups
        // are not compared with one another.
        for (const auto& [name, db] : list) hi = std::max(hi, db);
        for (const auto& [name, db] : list)
            EXPECT_LE(hi - db, 3.0) << name << " in group " << group << ": " << db << " dB, the loudest " << hi;
    }
}

TEST_F(DiscSoundsTest, LoopingTracksStepAcrossTheirSeamNoMoreThanWithin) {
    char name[MusicGenerator::kFileNameBufferSize];
    for (int id = 0; id < kMusicTrackCount; ++id) {
        for (eChannel ch : {eChannelLeft, eChannelRight}) {
            MusicGenerator::GetMusicFileName(static_cast<eMusicTrackID>(id), name, sizeof name, ch);
            Decoded d;
            ASSERT_TRUE(DecodeFile(disc_ / name, d)) << name;
            if (!d.header.loopFlag) continue;
            std::vector<int> steps;
            for (size_t i = 1; i < d.pcm.size(); ++i) steps.push_back(std::abs(d.pcm[i] - d.pcm[i - 1]));
            // Puts the step that about 999 in 1000 do not exceed in its sorted place, without
            // sorting the rest. Unlike the largest step, this bound is not raised by a few extreme
            // jumps.
            std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
            const int p999 = steps[steps.size() * 999 / 1000];
            const uint32_t start = plat::AdpcmSampleIndex(d.header.loopStart),
                           end = plat::AdpcmSampleIndex(d.header.loopEnd);
            // The loop end is the last sample played, so the next one heard is the loop start;
            // this is the jump between them.
            const int seam = std::abs(d.pcm[start] - d.pcm[end]);
            EXPECT_LE(seam, p999) << name;
            EXPECT_EQ(start, 0u) << name;
            EXPECT_EQ(end, d.pcm.size() - 1) << name;
        }
    }
}

// What a listener tells animals apart by, as numbers: how the call's spectrum moves over its
// length. Each call becomes a grid of band levels (20 bands, 60 Hz to 12 kHz, spaced evenly in
// pitch) over 16 slices of its length, in dB below its loudest cell; two calls differ by the
// root-mean-square of their grids' difference, and by their lengths.
struct CallPrint {
    static constexpr int kBands = 20, kSlices = 16;
    double seconds = 0;
    double level[kSlices][kBands] = {};
};

// Transforms re and im in place, without scaling. The length must be a power of two, since the
// passes halve and double it.
void Fft(std::vector<double>& re, std::vector<double>& im) {
    const size_t n = re.size();
    // Reorders the samples by their index with its bits reversed, j counting up from the top bit
    // down. With n = 8, sample 1 (001) changes places with 4 (100) and 3 with 6. The i < j test
    // keeps a pair from being swapped back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(re[i], re[j]), std::swap(im[i], im[j]);
    }
    // Each pass joins neighbouring transforms of len / 2 into ones of len, so 1024 samples take
    // ten passes.
    for (size_t len = 2; len <= n; len <<= 1) {
        const double a = -2 * 3.14159265358979 / double(len);
        for (size_t i = 0; i < n; i += len)
            for (size_t k = 0; k < len / 2; ++k) {
                const double wr = std::cos(a * double(k)), wi = std::sin(a * double(k));
                const size_t p = i + k, q = i + k + len / 2;
                const double xr = re[q] * wr - im[q] * wi, xi = re[q] * wi + im[q] * wr;
                // The q half is written first, because it needs re[p] and im[p] before the next
                // line changes them.
                re[q] = re[p] - xr, im[q] = im[p] - xi;
                re[p] += xr, im[p] += xi;
            }
    }
}

// Turns a call into band powers for windows of 32 ms taken every 8 ms, averages these into 16
// slices, and puts the cells in dB relative to the loudest. Being relative, the grid does not
// change when the whole call gets louder or quieter, apart from rounding.
CallPrint PrintOf(const std::vector<int16_t>& pcm) {
    constexpr size_t kWindow = 1024, kHop = 256;
    CallPrint print;
    print.seconds = double(pcm.size()) / 32000.0;
    std::vector<std::array<double, CallPrint::kBands>> frames;
    // The frames.empty() case gives a call shorter than one window a single frame padded with
    // zeros. In a longer call, a tail that does not fill a window is left out.
    for (size_t at = 0; at + kWindow <= pcm.size() || frames.empty(); at += kHop) {
        std::vector<double> re(kWindow, 0), im(kWindow, 0);
        for (size_t i = 0; i < kWindow && at + i < pcm.size(); ++i)
            re[i] = pcm[at + i] / 32768.0 * (0.5 - 0.5 * std::cos(2 * 3.14159265358979 * double(i) / kWindow));
        Fft(re, im);
        std::array<double, CallPrint::kBands> bands{};
        // Bin 0 is skipped, as its logarithm would be minus infinity, and the upper half merely
        // mirrors the lower for real input.
        for (size_t k = 1; k < kWindow / 2; ++k) {
            const double hz = double(k) * 32000.0 / kWindow;
            // Bins are 31.25 Hz apart. Bin 32 is 1000 Hz, about 4.06 of the 7.64 octaves above 60
            // Hz, so it goes to band 10. Rounding with floor keeps a frequency just below 60 Hz
            // negative and so dropped, where a plain cast would put it in band 0.
            const int band =
                static_cast<int>(std::floor(std::log2(hz / 60.0) / std::log2(12000.0 / 60.0) * CallPrint::kBands));
            if (band >= 0 && band < CallPrint::kBands)
                bands[static_cast<size_t>(band)] += re[k] * re[k] + im[k] * im[k];
        }
        frames.push_back(bands);
        if (at + kWindow > pcm.size()) break;
    }
    // Starts above zero so that a silent call does not divide by zero.
    double loudest = 1e-12;
    for (int s = 0; s < CallPrint::kSlices; ++s) {
        // Slice s covers its sixteenth of the frames and at least one. With 100 frames, slice 1
        // takes frames 6 to 11; with 5 frames, slices 0 to 3 all take frame 0.
        const size_t a = frames.size() * size_t(s) / CallPrint::kSlices,
                     b = std::max(a + 1, frames.size() * size_t(s + 1) / CallPrint::kSlices);
        for (int k = 0; k < CallPrint::kBands; ++k) {
            double sum = 0;
            for (size_t f = a; f < b; ++f) sum += frames[f][static_cast<size_t>(k)];
            print.level[s][k] = sum / double(b - a);
            loudest = std::max(loudest, print.level[s][k]);
        }
    }
    // The loudest cell becomes 0 dB and anything more than 40 dB below it counts as -40, so
    // differences between near-silent cells do not add up. The 1e-12 keeps the logarithm finite
    // for an empty cell.
    for (auto& slice : print.level)
        for (double& cell : slice) cell = std::max(-40.0, 10 * std::log10(cell / loudest + 1e-12));
    return print;
}

// Root mean square over the 320 cells: grids 6 dB apart in every cell give 6, and the -40 floor
// limits the result to 40.
double Difference(const CallPrint& a, const CallPrint& b) {
    double sum = 0;
    for (int s = 0; s < CallPrint::kSlices; ++s)
        for (int k = 0; k < CallPrint::kBands; ++k) sum += std::pow(a.level[s][k] - b.level[s][k], 2);
    return std::sqrt(sum / (CallPrint::kSlices * CallPrint::kBands));
}

// No two animals sound nearly alike: every pair of calls differs in the shape of its spectrum
// over time by several dB, or in length by a good part of a second. A copy of a call, slightly
// quieter and with a little noise, is the "nearly alike" the bound is measured against.
TEST_F(DiscSoundsTest, NoTwoAnimalCallsAreNearlyAlike) {
    constexpr int kAnimals = 36;
    std::vector<CallPrint> prints;
    std::vector<std::string> names;
    for (int id = 0; id < kAnimals; ++id) {
        std::string name;
        SoundEffectGenerator::GetSpotSoundFileName(static_cast<eSpotSoundEffectID>(id), name);
        Decoded d;
        ASSERT_TRUE(DecodeFile(disc_ / name, d)) << name;
        prints.push_back(PrintOf(d.pcm));
        names.push_back(fs::path(name).stem().string());
        if (id == 0) {  // the bound's yardstick
            std::vector<int16_t> copy = d.pcm;
            uint32_t noise = 1;
            for (int16_t& v : copy) {
                // Unsigned overflow wraps, and the fixed seed gives the same noise on every run.
                // The top byte becomes an offset from -64 to 63.5, which the 0.8 gain leaves room
                // for within 16 bits.
                noise = noise * 1664525u + 1013904223u;
                v = static_cast<int16_t>(v * 0.8 + double(int(noise >> 24) - 128) / 2);
            }
            // The copy has to stay under 2 where different animals need 6, which shows that the
            // measure tells the two cases apart.
            EXPECT_LT(Difference(prints[0], PrintOf(copy)), 2.0) << "a copy of the tiger's call should count as alike";
        }
    }
    double closest = 1e9;
    for (int a = 0; a < kAnimals; ++a) {
        int nearest = -1;
        double best = 1e9;
        // Goes through both orders of a pair, so that each animal gets its own nearest neighbour
        // in the printed list.
        for (int b = 0; b < kAnimals; ++b) {
            if (a == b) continue;
            const double d = Difference(prints[a], prints[b]);
            // Length is combined with d as the other side of a right triangle: grids 4 dB apart
            // and lengths 0.4 s apart give hypot(4, 4.8), about 6.2, which passes although neither
            // would alone.
            const double lengths = std::fabs(prints[a].seconds - prints[b].seconds);
            // A difference in length counts too: 0.5 s apart is as telling as 6 dB.
            const double apart = std::hypot(d, lengths * 12);
            if (apart < best) best = apart, nearest = b;
        }
        std::printf("%-11s %.2f s, nearest %-11s %.1f\n", names[a].c_str(), prints[a].seconds,
                    names[static_cast<size_t>(nearest)].c_str(), best);
        closest = std::min(closest, best);
        EXPECT_GE(best, 6.0) << names[a] << " is nearly alike " << names[static_cast<size_t>(nearest)];
    }
    std::printf("closest pair apart by %.1f\n", closest);
}

TEST_F(DiscSoundsTest, TheToolMakesTheSameBytesAgain) {
    moxtest::TempDir temp;
    ASSERT_FALSE(temp.path().empty());
    const fs::path out = temp.path();
    // Five names make the seven files compared below, as CubeTurns and GameLose each have a left
    // and a right file.
    const std::string only = "cow,frog,CubeTurns,MenuOK,GameLose";
    const std::string cmd = std::string(MOXOLAR_SOUNDGEN) + " --jobs 2 --soundfont " + MOXOLAR_SOUND_FONT + " --out " +
                            out.string() + " --only " + only;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    for (const char* f : {"sounds/cow.ADPCM", "sounds/frog.ADPCM", "sounds/CubeTurnsL.ADPCM", "sounds/CubeTurnsR.ADPCM",
                          "sounds/MenuOK.ADPCM", "music/GameLoseL.ADPCM", "music/GameLoseR.ADPCM"}) {
        std::vector<uint8_t> again = ReadFile(out / f), built = ReadFile(disc_ / f);
        // Two files that could not be read would both be empty and compare equal, so an empty
        // result has to fail by itself.
        EXPECT_FALSE(again.empty()) << f;
        EXPECT_TRUE(again == built) << f;
    }
}

}  // namespace
