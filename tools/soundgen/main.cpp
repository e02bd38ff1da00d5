// soundgen: every sound and music file of the disc, in DSP-ADPCM at 32 kHz.
//   soundgen --out DISC [--wav DIR] [--only NAME[,NAME...]] [--jobs N] [--soundfont FILE]
// sounds/<spot>.ADPCM, sounds/<stereo>L.ADPCM and R, music/<track>L.ADPCM and R. Files whose
// bytes have not changed are left alone. --wav also writes each sound as a WAV (for listening
// and measuring); --only makes just the named sounds (as in the table: "cow", "Menu"...).
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/SoundNames.h"
#include "platform/adpcm.h"
#include "tools/soundgen/Adpcm.h"
#include "tools/soundgen/Effects.h"
#include "tools/soundgen/Master.h"
#include "tools/soundgen/Music.h"

using namespace soundgen;

namespace {

// Loudness targets (gated dBFS) per group, and the peak ceiling: -1.2 dBFS before encoding
// leaves room for the codec's error under -1 dBFS.
constexpr double kAnimalLoudness = -15.0;
constexpr double kCueLoudness = -16.0;
constexpr double kStereoLoudness = -17.0;
constexpr double kMusicLoudness = -17.0;
constexpr double kCeiling = 0.87;
// In 16-bit samples this limit is 0.891 * 32767, about 29195.4, so a decoded peak of 29195 passes
// and 29196 does not.
constexpr double kMostPeak = 0.891;  // -1 dBFS

// One finished file, kept in memory until every job has ended. wav holds the decoded signal and
// stays empty unless WAVs were asked for.
struct Output {
    std::string path;  // relative to the disc
    std::vector<uint8_t> bytes;
    Signal wav;
};

// One entry of the work list. name is both the stem of the file name and the key that --only
// matches; id counts within its own kind, so the same id occurs under several kinds.
struct Job {
    std::string name;
    int kind;  // 0 spot, 1 stereo, 2 music
    int id;
};

// Encodes, then decodes with the game's decoder: the decoded peak must stay under -1 dBFS
// (the codec's error can lift it), else the sound is lowered a little and encoded again.
std::vector<uint8_t> Encode(Signal& s, const AdpcmOptions& options, Signal* decodedOut) {
    // Each retry starts from s as the last one left it, so the gains add up and the caller's
    // signal ends at the level that was encoded. The fifth try (attempt 4) is returned whatever
    // its peak, which bounds the loop.
    for (int attempt = 0;; ++attempt) {
        std::vector<uint8_t> file = EncodeAdpcm(ToPcm16(s), options);
        plat::AdpcmHeader h;
        std::string why;
        if (!plat::ParseAdpcmHeader(file.data(), file.size(), h, why)) {
            std::fprintf(stderr, "soundgen: encoder made a bad header: %s\n", why.c_str());
            // An empty vector is the only sign of failure; RunJob passes it on and main refuses to
            // write it.
            return {};
        }
        std::vector<int16_t> back(h.sampleCount);
        plat::DecodeAdpcm(h, file.data() + plat::kAdpcmHeaderSize, file.size() - plat::kAdpcmHeaderSize, back.data(),
                          back.size());
        int peak = 0;
        // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
        for (int16_t v : back) peak = std::max(peak, std::abs(int{v}));
        if (peak <= kMostPeak * 32767 || attempt >= 4) {
            if (decodedOut) {
                decodedOut->resize(back.size());
                for (size_t i = 0; i < back.size(); ++i) (*decodedOut)[i] = back[i] / 32768.0f;
            }
            return file;
        }
        // Aims 1% below the limit, as the codec's error differs on each pass. A peak of 30000
        // gives 29195.4 / 30000 * 0.99, about 0.963, for a new peak near 28900. A silent sound has
        // peak 0 and has already returned, so this never divides by zero.
        Gain(s, kMostPeak * 32767 / peak * 0.99);
    }
}

// Runs on a worker thread and touches only what it is handed. A spot sound adds one Output, the
// other kinds add two, left before right. False comes only from a track that could not be
// rendered, with out still empty.
bool RunJob(const Job& job, const std::string& soundFont, bool wantWav, std::vector<Output>& out, std::string& why) {
    AdpcmOptions plain;
    if (job.kind == 0) {
        Signal s = SpotEffect(job.id);
        // Mastering comes before encoding, since Encode can only lower a sound to keep its peak in
        // bounds and does not look at loudness.
        Master({&s}, SpotGroup(job.id) == 0 ? kAnimalLoudness : kCueLoudness, kCeiling);
        Output o;
        o.path = "sounds/" + job.name + ".ADPCM";
        o.bytes = Encode(s, plain, wantWav ? &o.wav : nullptr);
        out.push_back(std::move(o));
        return true;
    }
    Signal l, r;
    AdpcmOptions options;
    std::string folder = "sounds/";
    if (job.kind == 1) {
        auto p = StereoEffect(job.id);
        l = std::move(p.first);
        r = std::move(p.second);
        // Both channels go into one call, so that they are mastered as a pair and not as two
        // unrelated sounds.
        Master({&l, &r}, kStereoLoudness, kCeiling);
    } else {
        RenderedTrack t;
        if (!RenderTrack(job.id, soundFont, t, why)) return false;
        l = std::move(t.left);
        r = std::move(t.right);
        Master({&l, &r}, kMusicLoudness, kCeiling);
        // Only music sets loop options; stereo effects keep the defaults. A looping track starts
        // again from its first sample.
        options.loop = t.loop;
        options.loopStart = 0;
        folder = "music/";
    }
    Output ol, orr;
    ol.path = folder + job.name + "L.ADPCM";
    orr.path = folder + job.name + "R.ADPCM";
    ol.bytes = Encode(l, options, wantWav ? &ol.wav : nullptr);
    orr.bytes = Encode(r, options, wantWav ? &orr.wav : nullptr);
    out.push_back(std::move(ol));
    out.push_back(std::move(orr));
    return true;
}

// True means the file now holds these bytes, whether or not it was written. An untouched file
// keeps its modification time. A missing file fails to open for reading and goes straight to the
// write.
bool WriteIfChanged(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (old == bytes) return true;
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

// Appends the low n bytes of v, lowest first, whatever the byte order of the host: 236 in four
// bytes becomes EC 00 00 00.
void Le(std::vector<uint8_t>& b, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A mono 16-bit WAV of a decoded sound.
bool WriteWav(const std::string& path, const Signal& s) {
    std::vector<uint8_t> b;
    const uint32_t bytes = static_cast<uint32_t>(s.size() * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own eight leading bytes: the 44-byte header less 8 is 36, plus
    // the samples. For 100 samples that is 36 + 200 = 236.
    Le(b, 36 + bytes, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // The format chunk: 16 bytes long, format 1 (PCM), one channel, the sample rate, bytes per
    // second, bytes per sample frame, bits per sample. The order and widths are fixed by the WAV
    // format.
    Le(b, 16, 4);
    Le(b, 1, 2);
    Le(b, 1, 2);
    Le(b, kRate, 4);
    Le(b, kRate * 2, 4);
    Le(b, 2, 2);
    Le(b, 16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Le(b, bytes, 4);
    for (int16_t v : ToPcm16(s)) Le(b, static_cast<uint16_t>(v), 2);
    return WriteIfChanged(path, b);
}

// Tries each leading part of the path in turn, for "a/b" first "a" and then "a/b". The first one
// that does not open leads to a single mkdir -p for the whole path, so no shell is started when
// the folders exist.
bool MakeFolder(const std::string& path) {
    std::string cmd;
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string part = path.substr(0, i);
            if (std::FILE* f = std::fopen((part + "/.").c_str(), "r")) {
                std::fclose(f);
                continue;
            }
            cmd = "mkdir -p '" + path + "'";
            return std::system(cmd.c_str()) == 0;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, wav, soundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    std::set<std::string> only;
    // hardware_concurrency may return 0 when the count is unknown, so at least one worker is kept;
    // the default stops at eight.
    unsigned jobs = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the option and moves i past it, so that the loop does not read
        // the value as an option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "soundgen: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--out")
            out = value();
        else if (a == "--wav")
            wav = value();
        else if (a == "--soundfont")
            soundFont = value();
        else if (a == "--jobs")
            jobs = static_cast<unsigned>(std::max(1, std::atoi(value().c_str())));
        else if (a == "--only") {
            std::stringstream list(value());
            std::string name;
            while (std::getline(list, name, ',')) only.insert(name);
        } else {
            std::fprintf(stderr,
                         "usage: soundgen --out DISC [--wav DIR] [--only NAMES] [--jobs N] [--soundfont FILE]\n");
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "soundgen: --out is required\n");
        return 2;
    }

    // The music first: its tracks take longest.
    std::vector<Job> list;
    for (int id = 0; id < kMusicTrackCount; ++id) list.push_back({kMusicTrackNames[id], 2, id});
    for (int id = 0; id < kStereoSoundEffectCount; ++id) list.push_back({kStereoSoundNames[id], 1, id});
    for (int id = 0; id < kSpotSoundEffectCount; ++id) list.push_back({kSpotSoundNames[id], 0, id});
    if (!only.empty()) {
        // The match is exact and respects case. A stereo sound or track is named without its L or
        // R, so both channels are always made together.
        std::erase_if(list, [&](const Job& j) { return !only.count(j.name); });
    }

    // Done before any sound is made, so that a bad output path fails at once and not after all the
    // rendering.
    if (!MakeFolder(out + "/sounds") || !MakeFolder(out + "/music") || (!wav.empty() && !MakeFolder(wav))) {
        std::fprintf(stderr, "soundgen: cannot make the output folders under %s\n", out.c_str());
        return 1;
    }
    // Both vectors get their full size before the threads start and never grow. Each worker writes
    // only the slots of its own job, so no lock is needed.
    std::vector<std::vector<Output>> results(list.size());
    std::vector<std::string> errors(list.size());
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> workers;
    // Never more threads than jobs; an empty list starts none.
    for (unsigned w = 0; w < std::min<size_t>(jobs, list.size()); ++w) {
        workers.emplace_back([&] {
            // The atomic increment hands each index to exactly one worker. A worker stops on its
            // first index past the end, so next finishes above list.size().
            for (size_t i; (i = next++) < list.size();) {
                if (!RunJob(list[i], soundFont, !wav.empty(), results[i], errors[i])) failed = true;
            }
        });
    }
    for (std::thread& t : workers) t.join();
    // One failed job stops the run before any sound file is written, so the files already on the
    // disc stay as they were.
    if (failed) {
        for (size_t i = 0; i < list.size(); ++i)
            if (!errors[i].empty()) std::fprintf(stderr, "soundgen: %s: %s\n", list[i].name.c_str(), errors[i].c_str());
        return 1;
    }
    // Writing happens on this thread alone, in list order. A failure here ends the run but keeps
    // the files written before it.
    for (const auto& r : results) {
        for (const Output& o : r) {
            if (o.bytes.empty() || !WriteIfChanged(out + "/" + o.path, o.bytes)) {
                std::fprintf(stderr, "soundgen: cannot write %s/%s\n", out.c_str(), o.path.c_str());
                return 1;
            }
            if (!wav.empty()) {
                // "sounds/cow.ADPCM" gives the name "cow" and the file "sounds_cow.wav". The
                // folder stays in the name because sounds and music share one WAV folder.
                std::string name = o.path.substr(o.path.find('/') + 1);
                name = name.substr(0, name.rfind('.'));
                WriteWav(wav + "/" + o.path.substr(0, o.path.find('/')) + "_" + name + ".wav", o.wav);
            }
        }
    }
    return 0;
}
