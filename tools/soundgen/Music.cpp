#include "tools/soundgen/Music.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <sstream>

namespace soundgen {
namespace {

// ---------------------------------------------------------------------------------------------
// A song: channels with General MIDI programs and notes placed in beats.

constexpr int kDrums = 9;

struct Event {
    double beat;
    int channel, key, velocity;
    double length;
};

struct Channel {
    int program = 0;
    int pan = 64, volume = 100, reverb = 40, chorus = 0;
};

struct Song {
    double bpm = 120;
    int barBeats = 4;
    int bars = 16;
    bool loop = true;
    double tail = 3.0;  // seconds rendered after the last bar
    Channel channels[16];
    std::vector<Event> events;

    double Seconds(double beat) const { return beat * 60.0 / bpm; }
    void Note(int channel, double beat, int key, double length, int velocity) {
        if (key < 0 || key > 127 || length <= 0) return;
        events.push_back({beat, channel, key, std::clamp(velocity, 1, 127), length});
    }
    void Set(int channel, int program, int pan = 64, int volume = 100, int reverb = 40, int chorus = 0) {
        channels[channel] = {program, pan, volume, reverb, chorus};
    }
    double Bar(int bar) const { return double(bar) * barBeats; }
};

// "C4" is 60; "F#3", "Bb5".
int ParseKey(const std::string& s, size_t& i) {
    static const int kPitch[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const int letter = std::toupper(static_cast<unsigned char>(s[i])) - 'A';
    if (letter < 0 || letter > 6) return -1;
    int pc = kPitch[letter];
    ++i;
    if (i < s.size() && s[i] == '#') {
        ++pc;
        ++i;
    } else if (i < s.size() && s[i] == 'b') {
        --pc;
        ++i;
    }
    int octave = 4;
    if (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) octave = s[i++] - '0';
    return 12 * (octave + 1) + pc;
}

// A melody: "A4:1 B4:.5 r:.5 ..." (note:beats, r a rest, | bar lines for reading); "A4:1~" ties
// nothing, it is just a long note. Returns the beats it took.
// Bar lines are only for reading (and may touch the note after them).
std::string WithoutBarLines(std::string text) {
    std::replace(text.begin(), text.end(), '|', ' ');
    return text;
}

double Melody(Song& song, int channel, double start, const std::string& text, int velocity, int transpose = 0) {
    std::istringstream in(WithoutBarLines(text));
    std::string tok;
    double beat = start;
    int n = 0;
    while (in >> tok) {
        if (tok == "|") continue;
        size_t colon = tok.find(':');
        std::string note = tok.substr(0, colon);
        double length = colon == std::string::npos ? 1.0 : std::stod(tok.substr(colon + 1));
        if (note != "r") {
            size_t i = 0;
            int key = ParseKey(note, i);
            if (key < 0) continue;
            key += transpose;
            // Accent on the beat, a little life off it.
            int v = velocity + (std::fmod(beat - start, 1.0) < 1e-6 ? 8 : -4) + ((n * 7) % 5) - 2;
            song.Note(channel, beat, key, length * 0.92, v);
        }
        beat += length;
        ++n;
    }
    return beat - start;
}

// A tune's entries, in order: each a channel that plays it from a bar, at a velocity and a
// transposition.
struct Entry {
    int channel, bar, velocity, transpose = 0;
};
void Entries(Song& s, const std::string& tune, std::initializer_list<Entry> entries) {
    for (const Entry& e : entries) Melody(s, e.channel, s.Bar(e.bar), tune, e.velocity, e.transpose);
}

struct Chord {
    int root;                // pitch class 0-11
    std::vector<int> tones;  // semitones above the root
    double beats;
};

// "Dm", "G7", "Cmaj7", "Am7", "Esus4", "D5", with an optional ":beats".
std::vector<Chord> Progression(const std::string& text, int barBeats) {
    std::vector<Chord> out;
    std::istringstream in(WithoutBarLines(text));
    std::string tok;
    while (in >> tok) {
        if (tok == "|") continue;
        size_t colon = tok.find(':');
        double beats = colon == std::string::npos ? barBeats : std::stod(tok.substr(colon + 1));
        std::string name = tok.substr(0, colon);
        size_t i = 0;
        int root = ParseKey(name.substr(0, 1), i);  // the letter alone: digits here are the chord's
        if (root < 0) continue;
        root %= 12;
        i = 1;
        if (i < name.size() && (name[i] == '#' || name[i] == 'b')) root += name[i++] == '#' ? 1 : -1;
        root = (root + 12) % 12;
        std::string q = name.substr(i);
        std::vector<int> tones = {0, 4, 7};
        if (q.rfind("m7", 0) == 0)
            tones = {0, 3, 7, 10};
        else if (q.rfind("maj7", 0) == 0)
            tones = {0, 4, 7, 11};
        else if (q.rfind("m", 0) == 0)
            tones = {0, 3, 7};
        else if (q.rfind("7", 0) == 0)
            tones = {0, 4, 7, 10};
        else if (q.rfind("sus", 0) == 0)
            tones = {0, 5, 7};
        else if (q.rfind("5", 0) == 0)
            tones = {0, 7};
        else if (q.rfind("dim", 0) == 0)
            tones = {0, 3, 6};
        out.push_back({root, tones, beats});
    }
    return out;
}

// Walks a progression (repeating it) from start for beats, calling fn(chord, beat, length).
template <typename Fn> void ForChords(const std::vector<Chord>& prog, double start, double beats, Fn fn) {
    double beat = start;
    size_t i = 0;
    while (beat < start + beats - 1e-6 && !prog.empty()) {
        const Chord& c = prog[i % prog.size()];
        double len = std::min(c.beats, start + beats - beat);
        fn(c, beat, len);
        beat += c.beats;
        ++i;
    }
}

// The chord's key nearest above low (so voicings stay in a range).
int Voice(int pc, int low) {
    int k = low + ((pc - low) % 12 + 12) % 12;
    return k;
}

void Pad(Song& s, int ch, const std::vector<Chord>& prog, double start, double beats, int low, int vel) {
    ForChords(prog, start, beats, [&](const Chord& c, double b, double len) {
        for (int t : c.tones) s.Note(ch, b, Voice((c.root + t) % 12, low), len, vel);
    });
}

// pattern over one chord: characters per step: R root, 5 fifth, 8 octave, 3 third, - rest.
void Bass(Song& s, int ch, const std::vector<Chord>& prog, double start, double beats, const std::string& pattern,
          double step, int low, int vel) {
    ForChords(prog, start, beats, [&](const Chord& c, double b, double len) {
        int root = Voice(c.root, low);
        for (size_t i = 0; i * step < len - 1e-6; ++i) {
            char p = pattern[i % pattern.size()];
            int key = -1;
            if (p == 'R') key = root;
            if (p == '5') key = root + 7;
            if (p == '8') key = root + 12;
            if (p == '3') key = root + c.tones[1 % c.tones.size()];
            if (key >= 0) s.Note(ch, b + i * step, key, step * 0.9, vel + (i == 0 ? 8 : 0));
        }
    });
}

// Chord tones cycled upwards (or in the pattern order of indices "0121").
void Arp(Song& s, int ch, const std::vector<Chord>& prog, double start, double beats, const std::string& order,
         double step, int low, int vel) {
    ForChords(prog, start, beats, [&](const Chord& c, double b, double len) {
        for (size_t i = 0; i * step < len - 1e-6; ++i) {
            int idx = order[i % order.size()] - '0';
            int oct = idx / static_cast<int>(c.tones.size());
            int key = Voice((c.root + c.tones[idx % c.tones.size()]) % 12, low) + 12 * oct;
            s.Note(ch, b + i * step, key, step * 1.5, vel - (i % 2) * 6);
        }
    });
}

// Chord stabs on the steps marked x of a pattern (one character per step).
void Comp(Song& s, int ch, const std::vector<Chord>& prog, double start, double beats, const std::string& pattern,
          double step, int low, int vel) {
    ForChords(prog, start, beats, [&](const Chord& c, double b, double len) {
        for (size_t i = 0; i * step < len - 1e-6; ++i) {
            if (pattern[i % pattern.size()] != 'x') continue;
            for (int t : c.tones) s.Note(ch, b + i * step, Voice((c.root + t) % 12, low), step * 0.8, vel);
        }
    });
}

// Drum lines for bars from a bar: each (key, pattern), one character per step (x hit, o soft).
void Drums(Song& s, int fromBar, int bars, const std::vector<std::pair<int, std::string>>& lines, double step,
           int vel) {
    for (int bar = fromBar; bar < fromBar + bars; ++bar) {
        for (const auto& [key, pattern] : lines) {
            for (size_t i = 0; i < pattern.size(); ++i) {
                if (pattern[i] == '.') continue;
                double b = s.Bar(bar) + i * step;
                if (b >= s.Bar(bar + 1) - 1e-6) break;
                s.Note(kDrums, b, key, step, pattern[i] == 'x' ? vel : vel * 6 / 10);
            }
        }
    }
}

// GM drum keys
constexpr int kKick = 36, kSnare = 38, kClap = 39, kClosedHat = 42, kOpenHat = 46, kCrash = 49, kRide = 51,
              kTomLow = 45, kTomHigh = 50, kBongoHi = 60, kBongoLo = 61, kCongaHi = 62, kCongaLo = 64, kTimbale = 65,
              kMaracas = 70, kWoodHi = 76, kWoodLo = 77, kTriangle = 81, kShaker = 82, kTambourine = 54, kCowbell = 56,
              kChinese = 52, kGuiro = 74, kFloorTom = 41, kSideStick = 37;

// ---------------------------------------------------------------------------------------------
// The tracks. Levels 0-7 each take the colour of their sea; the rest are the screens' music.

Song China() {  // the pentatonic East: koto, shakuhachi, wood blocks and gongs
    Song s;
    s.bpm = 96;
    s.bars = 32;
    s.Set(0, 107, 40, 110, 50);  // koto
    s.Set(1, 77, 88, 100, 70);   // shakuhachi
    s.Set(2, 49, 64, 70, 80);    // slow strings
    s.Set(3, 32, 64, 90, 20);    // acoustic bass
    s.Set(4, 13, 90, 70, 50);    // xylophone
    auto prog = Progression("D Bm G A | D Bm Em A", 4);
    const std::string a =
        "A4:1 B4:.5 D5:.5 E5:1 D5:1 | B4:.5 A4:.5 F#4:1 A4:2 | A4:1 B4:.5 D5:.5 E5:1 F#5:1 | E5:.5 D5:.5 B4:1 D5:2 |"
        "F#5:1 E5:.5 D5:.5 E5:1 B4:1 | D5:.5 B4:.5 A4:1 F#4:2 | E4:1 F#4:.5 A4:.5 B4:1 D5:1 | A4:4";
    const std::string b =
        "D6:1.5 B5:.5 A5:2 | F#5:1 A5:1 B5:2 | A5:1.5 F#5:.5 E5:1 D5:1 | E5:4 |"
        "F#5:1.5 A5:.5 B5:1 A5:1 | F#5:.5 E5:.5 D5:1 B4:2 | D5:1 E5:1 F#5:1 E5:1 | D5:4";
    Pad(s, 2, prog, 0, s.Bar(32), 55, 55);
    Arp(s, 0, prog, 0, s.Bar(4), "0120", 0.5, 62, 70);
    Melody(s, 1, s.Bar(4), a, 90);
    Arp(s, 0, prog, s.Bar(4), s.Bar(8), "0121", 0.5, 62, 60);
    Entries(s, b, {{4, 12, 85}, {1, 12, 70, -12}});
    Melody(s, 0, s.Bar(20), a, 95);
    Arp(s, 4, prog, s.Bar(20), s.Bar(8), "2101", 0.5, 74, 50);
    Arp(s, 0, prog, s.Bar(28), s.Bar(4), "0120", 0.5, 62, 70);
    Bass(s, 3, prog, s.Bar(4), s.Bar(24), "R--5R---", 0.5, 38, 80);
    Drums(s, 4, 24, {{kWoodLo, "x...x...x...x.o."}, {kWoodHi, "..x...x...x.o.x."}, {kFloorTom, "x.......x......."}},
          0.25, 80);
    for (int bar : {4, 12, 20, 28}) s.Note(kDrums, s.Bar(bar), kChinese, 2, 70);
    return s;
}

Song India() {  // a raga over a drone: sitar, bansuri and tabla-like drums
    Song s;
    s.bpm = 104;
    s.bars = 32;
    s.Set(0, 104, 50, 110, 50);  // sitar
    s.Set(1, 73, 80, 95, 60);    // flute
    s.Set(2, 104, 64, 60, 60);   // sitar drone
    s.Set(3, 52, 64, 60, 80);    // choir
    auto prog = Progression("D C | D G:2 A:2", 4);
    const std::string a =
        "D5:.5 E5:.5 F#5:1 G5:.5 F#5:.5 E5:1 | D5:.5 C5:.5 D5:1 A4:2 | F#5:.5 G5:.5 A5:1 B5:.5 A5:.5 G5:1 | F#5:.5 "
        "E5:.5 D5:1 E5:2 |"
        "A5:1 G5:.5 F#5:.5 G5:1 E5:1 | F#5:.5 E5:.5 D5:.5 C5:.5 D5:2 | E5:.5 F#5:.5 G5:.5 A5:.5 B5:.5 A5:.5 G5:1 | "
        "D5:4";
    for (int bar = 0; bar < 32; ++bar) {  // the drone: D and A
        s.Note(2, s.Bar(bar), 50, 1.9, 60);
        s.Note(2, s.Bar(bar) + 2, 57, 1.9, 55);
    }
    Pad(s, 3, prog, s.Bar(8), s.Bar(20), 50, 45);
    Entries(s, a, {{0, 4, 95}, {1, 12, 85, 12}, {0, 20, 95}, {1, 20, 60, 7}});
    Drums(s, 4, 26, {{kBongoLo, "x..x..x...x.x..."}, {kBongoHi, "..x..x..xo..o.xo"}, {kCongaLo, "x.......x......."}},
          0.25, 80);
    Drums(s, 30, 2, {{kBongoLo, "x..x..x...x.x..."}, {kBongoHi, "..x..x..x...x.x."}}, 0.25, 55);
    return s;
}

Song Egypt() {  // the Hijaz scale: oboe like a mizmar, plucked strings and darbuka
    Song s;
    s.bpm = 112;
    s.bars = 32;
    s.Set(0, 68, 64, 105, 50);  // oboe
    s.Set(1, 24, 40, 100, 40);  // nylon guitar, plucked like an oud
    s.Set(2, 48, 64, 65, 70);   // strings
    s.Set(3, 33, 64, 95, 20);   // bass
    auto prog = Progression("D Eb | D Cm:2 D:2", 4);
    const std::string a =
        "D5:.5 Eb5:.5 F#5:1 G5:1 A5:1 | Bb5:.5 A5:.5 G5:.5 F#5:.5 G5:2 | A5:.5 G5:.5 F#5:.5 Eb5:.5 F#5:1 D5:1 | Eb5:.5 "
        "F#5:.5 Eb5:.5 D5:.5 D5:2 |"
        "G5:1 A5:.5 Bb5:.5 A5:1 G5:1 | F#5:.5 G5:.5 A5:.5 G5:.5 F#5:1 Eb5:1 | D5:.5 Eb5:.5 F#5:.5 G5:.5 F#5:.5 Eb5:.5 "
        "D5:1 | D5:4";
    Arp(s, 1, prog, 0, s.Bar(32), "0102", 0.5, 50, 70);
    Pad(s, 2, prog, s.Bar(4), s.Bar(24), 55, 50);
    Entries(s, a, {{0, 4, 95}, {0, 12, 90, 12}, {1, 20, 95}, {0, 20, 70, -12}});
    Bass(s, 3, prog, s.Bar(4), s.Bar(24), "R--R-5--", 0.5, 38, 85);
    Drums(s, 0, 32, {{kCongaLo, "x..x..x.x..x..x."}, {kCongaHi, "..x..x...x..x.xx"}, {kTambourine, "....x.......x..."}},
          0.25, 80);
    return s;
}

Song Med() {  // a sunny tarantella: accordion, mandolin-like guitar and tambourine, in 6/8
    Song s;
    s.bpm = 420;  // eighth notes
    s.barBeats = 6;
    s.bars = 32;
    s.Set(0, 21, 70, 100, 40);  // accordion
    s.Set(1, 25, 40, 95, 40);   // steel guitar
    s.Set(2, 32, 64, 95, 20);   // bass
    s.Set(3, 73, 88, 90, 50);   // flute
    auto prog = Progression("Am E | Am E | Dm Am | E Am", 6);
    const std::string a =
        "A4:1 C5:1 E5:1 A5:2 G#5:1 | B5:1 A5:1 G#5:1 E5:3 | A4:1 C5:1 E5:1 A5:2 B5:1 | C6:1 B5:1 A5:1 G#5:3 |"
        "F5:1 E5:1 D5:1 A5:2 F5:1 | E5:1 D5:1 C5:1 A4:3 | B4:1 C5:1 D5:1 E5:1 D5:1 B4:1 | A4:6";
    Comp(s, 1, prog, 0, s.Bar(32), "x.xx.x", 1, 57, 70);
    Bass(s, 2, prog, s.Bar(2), s.Bar(30), "R--5--", 1, 40, 85);
    Entries(s, a, {{0, 4, 95}, {3, 12, 85, 12}, {0, 20, 95}, {3, 20, 65, 12}});
    Drums(s, 2, 30, {{kTambourine, "x.xx.x"}, {kKick, "x..x.."}}, 1, 70);
    return s;
}

Song Arctic() {  // the icy north: celesta and glass over a slow choir, Lydian light
    Song s;
    s.bpm = 76;
    s.bars = 24;
    s.Set(0, 8, 50, 105, 90);   // celesta
    s.Set(1, 91, 64, 85, 100);  // choir pad
    s.Set(2, 9, 80, 85, 100);   // glockenspiel
    s.Set(3, 89, 64, 75, 100);  // warm pad
    s.Set(4, 42, 64, 70, 80);   // cello
    auto prog = Progression("Fmaj7 G | Em7 Am | Fmaj7 G | Am Am", 4);
    const std::string a =
        "E5:1 G5:1 A5:1 B5:1 | C6:2 B5:1 G5:1 | A5:1 G5:1 E5:1 D5:1 | E5:4 |"
        "E5:1 G5:1 A5:1 B5:1 | D6:2 C6:1 B5:1 | A5:1.5 B5:.5 G5:1 E5:1 | A5:4";
    Pad(s, 1, prog, 0, s.Bar(24), 55, 60);
    Pad(s, 3, prog, 0, s.Bar(24), 48, 45);
    Arp(s, 2, prog, 0, s.Bar(24), "0123", 0.5, 72, 45);
    Entries(s, a, {{0, 4, 85}, {0, 12, 85, 12}});
    Bass(s, 4, prog, s.Bar(4), s.Bar(16), "R-------", 0.5, 36, 70);
    for (int bar = 4; bar < 24; bar += 2) s.Note(kDrums, s.Bar(bar), kTriangle, 1, 40);
    return s;
}

Song Atlantic() {  // a Celtic jig: fiddle, tin whistle, bodhran, in 6/8 D dorian
    Song s;
    s.bpm = 400;
    s.barBeats = 6;
    s.bars = 32;
    s.Set(0, 40, 45, 105, 50);  // fiddle
    s.Set(1, 78, 85, 95, 60);   // whistle
    s.Set(2, 24, 64, 85, 40);   // guitar
    s.Set(3, 32, 64, 85, 20);   // bass
    auto prog = Progression("Dm C | Dm Am | F C | Dm Dm", 6);
    const std::string a =
        "D5:1 E5:1 F5:1 A5:2 F5:1 | G5:1 E5:1 C5:1 E5:2 G5:1 | A5:1 F5:1 D5:1 A5:1 F5:1 D5:1 | E5:1 C5:1 A4:1 A4:3 |"
        "F5:1 A5:1 C6:1 A5:2 F5:1 | E5:1 G5:1 C6:1 G5:2 E5:1 | D5:1 E5:1 F5:1 G5:1 E5:1 C5:1 | D5:6";
    Comp(s, 2, prog, 0, s.Bar(32), "x..x.x", 1, 50, 70);
    Bass(s, 3, prog, s.Bar(4), s.Bar(28), "R--5--", 1, 38, 80);
    Entries(s, a, {{0, 4, 95}, {1, 12, 90, 12}, {0, 20, 95}, {1, 20, 70, 12}});
    Drums(s, 4, 28, {{kTomLow, "x.ox.o"}, {kFloorTom, "x....."}}, 1, 85);
    return s;
}

Song Pacific() {  // island warmth: steel drums, marimba and congas
    Song s;
    s.bpm = 108;
    s.bars = 32;
    s.Set(0, 114, 64, 105, 50);  // steel drums
    s.Set(1, 12, 40, 95, 40);    // marimba
    s.Set(2, 24, 85, 85, 40);    // nylon guitar
    s.Set(3, 32, 64, 90, 20);    // bass
    auto prog = Progression("C F | G C | Am F | G G7", 4);
    const std::string a =
        "E5:.5 G5:.5 r:.5 A5:.5 G5:1 E5:1 | F5:.5 A5:.5 r:.5 C6:.5 A5:1 F5:1 | G5:.5 B5:.5 r:.5 D6:.5 C6:1 B5:1 | C6:3 "
        "r:1 |"
        "A5:.5 C6:.5 r:.5 A5:.5 G5:1 E5:1 | F5:.5 G5:.5 A5:.5 F5:.5 C5:2 | D5:.5 E5:.5 F5:.5 G5:.5 A5:1 B5:1 | G5:4";
    Comp(s, 2, prog, 0, s.Bar(32), "x..x..x.", 0.5, 55, 65);
    Arp(s, 1, prog, 0, s.Bar(32), "0121", 0.5, 60, 60);
    Bass(s, 3, prog, s.Bar(4), s.Bar(28), "R--R-5-8", 0.5, 36, 85);
    Entries(s, a, {{0, 4, 95}, {1, 12, 90, 12}, {0, 20, 95}});
    Drums(s, 4, 28, {{kCongaLo, "x..x..x.x..x..x."}, {kCongaHi, "..x...x...x...xx"}, {kShaker, "xoxoxoxoxoxoxoxo"}},
          0.25, 75);
    return s;
}

Song Gulf() {  // warm Gulf waters: a cumbia with trumpets, guitar, guiro and maracas
    Song s;
    s.bpm = 100;
    s.bars = 32;
    s.Set(0, 56, 64, 100, 50);  // trumpet
    s.Set(1, 24, 40, 95, 40);   // nylon guitar
    s.Set(2, 21, 85, 80, 40);   // accordion
    s.Set(3, 33, 64, 95, 20);   // bass
    auto prog = Progression("Am Dm | G C | F Dm | E7 E7", 4);
    const std::string a =
        "E5:.5 A5:.5 A5:.5 B5:.5 C6:1 B5:1 | A5:.5 F5:.5 F5:.5 A5:.5 D6:2 | D6:.5 C6:.5 B5:.5 A5:.5 G5:1 E5:1 | C6:3 "
        "r:1 |"
        "A5:.5 C6:.5 A5:.5 F5:.5 A5:1 C6:1 | D6:.5 C6:.5 A5:.5 F5:.5 D5:2 | E5:.5 G#5:.5 B5:.5 D6:.5 C6:1 B5:1 | A5:4";
    Comp(s, 1, prog, 0, s.Bar(32), "-x-x-x-x", 0.5, 55, 65);
    Comp(s, 2, prog, s.Bar(12), s.Bar(8), "x---x-x-", 0.5, 60, 60);
    Bass(s, 3, prog, 0, s.Bar(32), "R--5R--5", 0.5, 40, 85);
    Entries(s, a, {{0, 4, 95}, {2, 12, 85}, {0, 20, 95}, {0, 20, 70, -5}});
    Drums(s, 0, 32,
          {{kGuiro, "x.xxx.xxx.xxx.xx"},
           {kMaracas, "..x...x...x...x."},
           {kKick, "x.......x......."},
           {kTimbale, "....x.......x..."}},
          0.25, 75);
    return s;
}

Song ArkHot() {  // the hot bonus ark: driving funk with brass stabs
    Song s;
    s.bpm = 126;
    s.bars = 24;
    s.Set(0, 61, 64, 100, 30);  // brass section
    s.Set(1, 36, 64, 105, 10);  // slap bass
    s.Set(2, 7, 40, 85, 20);    // clavinet
    s.Set(3, 29, 88, 80, 30);   // overdriven guitar
    auto prog = Progression("Em7 A7 | Em7 A7 | Cmaj7 B7 | Em7 B7", 4);
    const std::string a =
        "E5:.5 r:.25 E5:.25 G5:.5 A5:.5 B5:.5 A5:.5 G5:1 | r:1 D5:.5 E5:.5 G5:1 E5:1 | E5:.5 r:.25 E5:.25 G5:.5 A5:.5 "
        "B5:.5 D6:.5 B5:1 | A5:1 G5:1 E5:2";
    Bass(s, 1, prog, 0, s.Bar(24), "R-8-R5-8R-8-5-R-", 0.25, 28, 95);
    Comp(s, 2, prog, 0, s.Bar(24), "-x-x-xx--x-x-x-x", 0.25, 60, 70);
    Entries(s, a, {{0, 4, 100}, {0, 8, 100}, {3, 12, 90, -12}, {0, 16, 100, 12}, {0, 20, 100}});
    Drums(s, 0, 24,
          {{kKick, "x..x..x.x.x..x.."},
           {kSnare, "....x.......x..."},
           {kClosedHat, "xxxxxxxoxxxxxxxo"},
           {kCowbell, "x.......x......."}},
          0.25, 90);
    return s;
}

Song ArkCold() {  // the cold bonus ark: glassy synth arpeggios over a steady pulse
    Song s;
    s.bpm = 122;
    s.bars = 24;
    s.Set(0, 81, 64, 90, 50);   // saw lead
    s.Set(1, 38, 64, 100, 20);  // synth bass
    s.Set(2, 8, 40, 85, 80);    // celesta arpeggio
    s.Set(3, 90, 64, 75, 90);   // polysynth pad
    s.Set(4, 98, 88, 75, 90);   // crystal
    auto prog = Progression("Bm G | D A | Bm G | Em F#", 4);
    const std::string a =
        "F#5:1.5 D5:.5 B4:1 D5:1 | G5:1.5 F#5:.5 E5:2 | F#5:1.5 A5:.5 B5:1 A5:1 | G5:1 F#5:1 E5:1 C#5:1";
    Pad(s, 3, prog, 0, s.Bar(24), 54, 55);
    Arp(s, 2, prog, 0, s.Bar(24), "01231210", 0.25, 66, 60);
    Bass(s, 1, prog, s.Bar(4), s.Bar(20), "R-R-R-R-", 0.5, 35, 90);
    Entries(s, a, {{0, 8, 90}, {4, 12, 85, 12}, {0, 16, 90}, {4, 16, 70, 7}});
    Drums(s, 4, 20, {{kKick, "x...x...x...x..."}, {kClap, "....x.......x..."}, {kClosedHat, "..x...x...x...x."}}, 0.25,
          85);
    return s;
}

// The menu's hook, shared by the title and the introduction.
const char* const kMenuHook =
    "G5:.5 E5:.5 G5:.5 A5:.5 G5:1 E5:.5 D5:.5 | C5:.5 D5:.5 E5:.5 G5:.5 A5:2 | A5:.5 G5:.5 A5:.5 C6:.5 D6:1 C6:.5 "
    "A5:.5 | G5:3 r:1 |"
    "G5:.5 E5:.5 G5:.5 A5:.5 G5:1 E5:.5 D5:.5 | C5:.5 D5:.5 E5:.5 G5:.5 E5:1 D5:1 | C5:.5 D5:.5 E5:.5 D5:.5 C5:1 A4:1 "
    "| C5:4";
const char* const kMenuProg = "C Am | F G | F G | C G | C Am | F G | F G | C C";

Song Menu() {  // the catchy one: bouncy synth pop in C
    Song s;
    s.bpm = 120;
    s.bars = 32;
    s.Set(0, 80, 64, 95, 40);   // square lead
    s.Set(1, 38, 64, 100, 20);  // synth bass
    s.Set(2, 4, 40, 80, 50);    // electric piano
    s.Set(3, 89, 85, 65, 80);   // warm pad
    s.Set(4, 11, 64, 90, 60);   // vibraphone
    auto prog = Progression(kMenuProg, 4);
    Pad(s, 3, prog, 0, s.Bar(32), 55, 50);
    Comp(s, 2, prog, 0, s.Bar(32), "x--x--x-", 0.5, 60, 65);
    Bass(s, 1, prog, s.Bar(4), s.Bar(28), "R-R8R-5-", 0.5, 36, 95);
    Arp(s, 4, prog, 0, s.Bar(4), "0120", 0.5, 67, 70);
    Entries(s, kMenuHook, {{0, 4, 100}, {4, 12, 90, 12}, {0, 12, 60, -12}, {0, 20, 100}});
    Arp(s, 4, prog, s.Bar(28), s.Bar(4), "0120", 0.5, 67, 70);
    Drums(s, 4, 28, {{kKick, "x...x...x...x.x."}, {kSnare, "....x.......x..."}, {kClosedHat, "x.x.x.x.x.x.x.xo"}}, 0.25,
          85);
    Drums(s, 0, 4, {{kClosedHat, "x.x.x.x.x.x.x.x."}}, 0.25, 60);
    s.Note(kDrums, s.Bar(4), kCrash, 2, 80);
    s.Note(kDrums, s.Bar(20), kCrash, 2, 80);
    return s;
}

Song GameWin() {  // victory: a brass fanfare over timpani
    Song s;
    s.bpm = 112;
    s.bars = 8;
    s.Set(0, 61, 64, 110, 60);  // brass
    s.Set(1, 48, 64, 90, 70);   // strings
    s.Set(2, 47, 64, 100, 60);  // timpani
    s.Set(3, 56, 80, 95, 60);   // trumpet
    auto prog = Progression("C F | G C | Am F | G C", 4);
    const std::string a =
        "C5:.5 E5:.5 G5:1 C6:1.5 G5:.5 | A5:1 C6:1 F6:2 | D6:.5 C6:.5 B5:.5 C6:.5 D6:1 G5:1 | C6:4 |"
        "E6:1 D6:.5 C6:.5 A5:1 C6:1 | F5:1 A5:1 C6:2 | B5:1 C6:.5 D6:.5 G5:1 B5:1 | C6:4";
    Pad(s, 1, prog, 0, s.Bar(8), 55, 65);
    Comp(s, 0, prog, 0, s.Bar(8), "x--x--x-", 0.5, 55, 80);
    Melody(s, 3, 0, a, 105);
    for (int bar = 0; bar < 8; ++bar) {
        s.Note(2, s.Bar(bar), 36, 1, 100);
        s.Note(2, s.Bar(bar) + 2, 43, 1, 85);
    }
    Drums(s, 0, 8, {{kSnare, "x.o.o.o.x.o.o.o."}, {kCrash, "x..............."}}, 0.25, 70);
    return s;
}

Song GameLose() {  // 12 s: a sad descending line, strings and oboe, ending on a minor chord
    Song s;
    s.bpm = 70;
    s.bars = 3;
    s.loop = false;
    s.tail = 12.0 - 3 * 4 * 60.0 / 70;  // the screen's 12 s
    s.Set(0, 68, 64, 100, 60);          // oboe
    s.Set(1, 48, 64, 85, 80);           // strings
    s.Set(2, 0, 50, 80, 60);            // piano
    auto prog = Progression("Am Dm:2 E:2 | Am:4", 4);
    Pad(s, 1, Progression("Am Dm:2 E:2 Am:4", 4), 0, s.Bar(3), 52, 60);
    Melody(s, 0, 0, "E5:1 D5:1 C5:1 B4:1 | A4:1 F5:1 E5:1 G#4:1 | A4:4", 90);
    Arp(s, 2, prog, 0, s.Bar(2), "0120", 1, 57, 55);
    s.Note(2, s.Bar(2), 45, 4, 70);
    s.Note(2, s.Bar(2), 57, 4, 60);
    return s;
}

Song Vorlane() {  // 8.5 s: the publisher's logo, a majestic swell and a ringing chord
    Song s;
    s.bpm = 60;
    s.bars = 1;
    s.barBeats = 5;
    s.loop = false;
    s.tail = 3.5;
    s.Set(0, 61, 64, 105, 90);  // brass
    s.Set(1, 48, 64, 90, 100);  // strings
    s.Set(2, 47, 64, 100, 80);  // timpani
    s.Set(3, 52, 64, 80, 100);  // choir
    for (int k : {38, 50, 57, 62}) s.Note(1, 0, k, 5, 50);
    for (int k : {50, 57, 62, 66}) s.Note(0, 2, k, 3, 100);
    for (int k : {62, 66, 69}) s.Note(3, 2, k, 3, 80);
    for (int i = 0; i < 16; ++i) s.Note(2, i * 0.125, 38, 0.12, 40 + i * 4);  // timpani roll
    s.Note(2, 2, 38, 2, 120);
    s.Note(kDrums, 2, kCrash, 3, 100);
    return s;
}

Song GlimmerDusk() {  // 5 s: the studio's logo, a twilight sparkle of celesta and harp
    Song s;
    s.bpm = 90;
    s.bars = 1;
    s.barBeats = 5;
    s.loop = false;
    s.tail = 5.0 - 5 * 60.0 / 90;  // the logo's 5 s
    s.Set(0, 8, 40, 105, 100);     // celesta
    s.Set(1, 46, 88, 95, 100);     // harp
    s.Set(2, 91, 64, 80, 110);     // choir pad
    Melody(s, 0, 0, "D5:.25 F#5:.25 A5:.25 C#6:.25 E6:.5 D6:.5 A5:.5 F#6:2.5", 95);
    Melody(s, 1, 0.125, "D4:.25 A4:.25 D5:.25 F#5:.25 A5:.25 D6:.25 E6:.25 A6:3.25", 80);
    for (int k : {50, 57, 62, 66}) s.Note(2, 0, k, 4.5, 60);
    return s;
}

Song FullIntro() {  // 42 s: the introduction, building from mist to the full theme
    Song s;
    s.bpm = 120;
    s.bars = 21;  // 42 s
    s.loop = false;
    s.tail = 0.0;
    s.Set(0, 48, 50, 95, 90);   // strings
    s.Set(1, 91, 64, 80, 110);  // choir pad
    s.Set(2, 61, 64, 95, 60);   // brass
    s.Set(3, 38, 64, 95, 30);   // synth bass
    s.Set(4, 80, 64, 90, 50);   // lead
    s.Set(5, 47, 64, 95, 60);   // timpani
    auto prog = Progression(kMenuProg, 4);
    Pad(s, 1, prog, 0, s.Bar(20), 48, 55);
    Pad(s, 0, prog, s.Bar(4), s.Bar(16), 55, 60);
    Melody(s, 0, s.Bar(4), kMenuHook, 70, -12);
    Bass(s, 3, prog, s.Bar(8), s.Bar(12), "R-R8R-5-", 0.5, 36, 90);
    Melody(s, 4, s.Bar(12), kMenuHook, 100);
    Comp(s, 2, prog, s.Bar(12), s.Bar(8), "x-------", 0.5, 55, 85);
    Drums(s, 8, 4, {{kKick, "x.......x......."}, {kClosedHat, "x.x.x.x.x.x.x.x."}}, 0.25, 70);
    Drums(s, 12, 8, {{kKick, "x...x...x...x.x."}, {kSnare, "....x.......x..."}, {kClosedHat, "x.x.x.x.x.x.x.xo"}}, 0.25,
          85);
    for (int bar : {4, 8, 12, 16}) s.Note(5, s.Bar(bar), 36, 2, 100);
    // The final chord rings through the last bar.
    for (int k : {48, 55, 60, 64, 67}) {
        s.Note(0, s.Bar(20), k, 3.8, 90);
        s.Note(2, s.Bar(20), k, 3.0, 95);
    }
    s.Note(kDrums, s.Bar(20), kCrash, 3, 110);
    s.Note(5, s.Bar(20), 36, 2, 120);
    return s;
}

Song GameIntro() {  // before the match: drums and bass getting ready, then a rising brass call
    Song s;
    s.bpm = 124;
    s.bars = 8;
    s.Set(0, 61, 64, 100, 40);  // brass
    s.Set(1, 38, 64, 100, 20);  // synth bass
    s.Set(2, 90, 64, 70, 80);   // pad
    auto prog = Progression("Am F | G E | Am F | G G", 4);
    Pad(s, 2, prog, 0, s.Bar(8), 55, 55);
    Bass(s, 1, prog, 0, s.Bar(8), "R-RR-R8-", 0.5, 33, 95);
    Melody(s, 0, s.Bar(4), "A4:1 C5:1 E5:1 A5:1 | F5:1 A5:1 C6:2 | G5:1 B5:1 D6:1 B5:1 | E6:4", 95);
    Drums(s, 0, 8,
          {{kKick, "x..x..x.x..x..x."},
           {kSnare, "....x.......x..x"},
           {kClosedHat, "x.x.x.x.x.x.x.x."},
           {kTomHigh, "..............xx"}},
          0.25, 85);
    return s;
}

Song Splash() {  // the title: the menu's hook, softer, on piano and vibraphone
    Song s;
    s.bpm = 108;
    s.bars = 16;
    s.Set(0, 0, 50, 95, 60);   // piano
    s.Set(1, 11, 80, 85, 70);  // vibraphone
    s.Set(2, 89, 64, 70, 90);  // warm pad
    s.Set(3, 32, 64, 85, 30);  // acoustic bass
    auto prog = Progression(kMenuProg, 4);
    Pad(s, 2, prog, 0, s.Bar(16), 55, 50);
    Arp(s, 0, prog, 0, s.Bar(16), "0121", 0.5, 55, 60);
    Melody(s, 1, 0, kMenuHook, 90);
    Melody(s, 0, s.Bar(8), kMenuHook, 85, 12);
    Bass(s, 3, prog, 0, s.Bar(16), "R---5---", 0.5, 36, 80);
    Drums(s, 8, 8, {{kKick, "x.......x......."}, {kSideStick, "....x.......x..."}, {kShaker, "x.x.x.x.x.x.x.x."}}, 0.25,
          70);
    return s;
}

Song Disco() {  // four on the floor: octave bass, strings, clavinet and open hats
    Song s;
    s.bpm = 120;
    s.bars = 16;
    s.Set(0, 48, 64, 95, 60);   // strings
    s.Set(1, 33, 64, 105, 20);  // bass
    s.Set(2, 7, 40, 85, 30);    // clavinet
    s.Set(3, 62, 88, 90, 40);   // synth brass
    auto prog = Progression("Am7 Dm7 | G C | Am7 Dm7 | Em7 Am7", 4);
    Bass(s, 1, prog, 0, s.Bar(16), "R8R8R8R8", 0.5, 33, 95);
    Comp(s, 2, prog, 0, s.Bar(16), "-x-x-xx-x-x-x-xx", 0.25, 60, 70);
    Pad(s, 0, prog, s.Bar(4), s.Bar(12), 60, 60);
    Melody(
        s, 3, s.Bar(8),
        "A5:.5 C6:.5 A5:.5 G5:.5 E5:1 G5:1 | A5:.5 C6:.5 D6:.5 C6:.5 A5:2 | A5:.5 C6:.5 A5:.5 G5:.5 E5:1 D5:1 | E5:1 "
        "G5:1 A5:2 |"
        "A5:.5 C6:.5 A5:.5 G5:.5 E5:1 G5:1 | A5:.5 C6:.5 D6:.5 E6:.5 D6:2 | C6:.5 A5:.5 G5:.5 E5:.5 G5:1 A5:1 | A5:4",
        95);
    Drums(s, 0, 16,
          {{kKick, "x...x...x...x..."},
           {kClap, "....x.......x..."},
           {kOpenHat, "..x...x...x...x."},
           {kClosedHat, "x...x...x...x..."}},
          0.25, 90);
    return s;
}

Song MakeSong(int id) {
    switch (id) {
        case 0: return China();
        case 1: return India();
        case 2: return Egypt();
        case 3: return Med();
        case 4: return Arctic();
        case 5: return Atlantic();
        case 6: return Pacific();
        case 7: return Gulf();
        case 8: return ArkHot();
        case 9: return ArkCold();
        case 10: return Menu();
        case 11: return GameWin();
        case 12: return GameLose();
        case 13: return Vorlane();
        case 14: return GlimmerDusk();
        case 15: return FullIntro();
        case 16: return GameIntro();
        case 17: return Splash();
        default: return Disco();
    }
}

}  // namespace

bool RenderTrack(int id, const std::string& soundFont, RenderedTrack& out, std::string& why) {
    Song song = MakeSong(id);
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    fluid_settings_setint(settings, "synth.polyphony", 256);
    fluid_settings_setnum(settings, "synth.gain", 0.4);
    fluid_settings_setint(settings, "synth.reverb.active", 1);
    fluid_settings_setint(settings, "synth.chorus.active", 1);
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (!synth || fluid_synth_sfload(synth, soundFont.c_str(), 1) == FLUID_FAILED) {
        why = "cannot load the sound font " + soundFont;
        if (synth) delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        return false;
    }
    fluid_synth_set_reverb_group_roomsize(synth, -1, 0.6);
    fluid_synth_set_reverb_group_level(synth, -1, 0.7);
    for (int ch = 0; ch < 16; ++ch) {
        if (ch == kDrums) continue;
        const Channel& c = song.channels[ch];
        fluid_synth_program_change(synth, ch, c.program);
        fluid_synth_cc(synth, ch, 10, c.pan);
        fluid_synth_cc(synth, ch, 7, c.volume);
        fluid_synth_cc(synth, ch, 91, c.reverb);
        fluid_synth_cc(synth, ch, 93, c.chorus);
    }
    fluid_synth_cc(synth, kDrums, 7, 100);
    fluid_synth_cc(synth, kDrums, 91, 35);

    // Note-ons and note-offs in sample order (offs first at a tie, so a repeated note sounds).
    struct At {
        size_t sample;
        bool on;
        int channel, key, velocity;
    };
    std::vector<At> timeline;
    for (const Event& e : song.events) {
        size_t on = static_cast<size_t>(std::llround(song.Seconds(e.beat) * kRate));
        size_t off = static_cast<size_t>(std::llround(song.Seconds(e.beat + e.length) * kRate));
        timeline.push_back({on, true, e.channel, e.key, e.velocity});
        timeline.push_back({off, false, e.channel, e.key, 0});
    }
    std::stable_sort(timeline.begin(), timeline.end(), [](const At& a, const At& b) {
        if (a.sample != b.sample) return a.sample < b.sample;
        return !a.on && b.on;
    });
    const size_t body = static_cast<size_t>(std::llround(song.Seconds(song.Bar(song.bars)) * kRate));
    const size_t total = body + static_cast<size_t>(song.tail * kRate);
    Signal left(total, 0.0f), right(total, 0.0f);
    size_t pos = 0, next = 0;
    while (pos < total) {
        while (next < timeline.size() && timeline[next].sample <= pos) {
            const At& a = timeline[next++];
            if (a.on)
                fluid_synth_noteon(synth, a.channel, a.key, a.velocity);
            else
                fluid_synth_noteoff(synth, a.channel, a.key);
        }
        size_t until = next < timeline.size() ? std::min(total, timeline[next].sample) : total;
        size_t n = std::min<size_t>(until - pos, 4096);
        if (n == 0) n = 1;
        fluid_synth_write_float(synth, static_cast<int>(n), left.data() + pos, 0, 1, right.data() + pos, 0, 1);
        pos += n;
    }
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);

    out.loop = song.loop;
    if (song.loop) {
        // Fold what sounds after the last bar into the head, then cut at the bar.
        for (size_t i = body; i < total; ++i) {
            left[i - body] += left[i];
            right[i - body] += right[i];
        }
        left.resize(body);
        right.resize(body);
    }
    out.left = std::move(left);
    out.right = std::move(right);
    return true;
}

}  // namespace soundgen
