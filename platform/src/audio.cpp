// Sound sources, their data, the voices and the one mixing core.
//
// Game code runs on one thread at a time (threads.h), so the sources' own settings need no lock;
// what the mixing core reads (voices and the data they play) changes only under g_lock, which
// the device's callback takes too. Starts, stops and setting changes wait in a list of changed
// sources until EndFrame applies them all under one lock.
#include "platform/audio.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio_backend.h"
#include "backends.h"
#include "platform/adpcm.h"
#include "platform/log.h"
#include "platform/platform.h"
#include "platform/testing/audio.h"

namespace plat {
namespace {

constexpr int kMaxVoices = 64;
// A voice that stops while sounding fades over this many samples instead of cutting off (a cut
// clicks); its fade is rendered at once into one of a few tails, so it needs its data no more.
constexpr int kFadeSamples = 96;
constexpr int kTails = 16;

// A handle is its source's slot in the low bits and the slot's generation above them. A deleted
// source's slot is used again (the longest free first) under the next generation, so the table
// stays as large as the most sources alive at once, and a stale handle names no source instead
// of the one that took its slot.
constexpr int kSlotBits = 16;
constexpr uint32_t kMaxSlots = 1u << kSlotBits;
constexpr uint32_t kGenerations = 1u << 15;  // handles stay positive
constexpr uint32_t SlotOf(AudioSource id) { return static_cast<uint32_t>(id) & (kMaxSlots - 1); }

std::mutex g_lock;
uint32_t g_memoryInUse = 0;  // changed under g_lock
// Output frames that passed unheard (a recorder with no file) and that the voices have not moved
// on by yet: they do when anything next changes or reads them (LockVoices). Under g_lock.
uint64_t g_unheard = 0;

// A sound stays in its disc form and is decoded as it plays, a frame of 14 samples at a time
// (decoded whole, every sound at once would take three and a half times the memory).
struct SoundData {
    AdpcmHeader header;
    uint32_t reserved = 0;                // rounded block size, counted in g_memoryInUse
    std::vector<uint8_t> encoded;         // the block
    uint32_t valid = 0;                   // bytes of it the upload wrote
    bool finished = false;                // upload done: the block is the mixer's to read, no longer written
    uint32_t decoded = 0;                 // samples that decode; those after them (a short upload) are silent
    uint32_t loopStart = 0, loopEnd = 0;  // samples, end exclusive
    uint64_t step = uint64_t{1} << 32;    // 32.32 per output sample
    // The decoder's way back into the loop: the two samples before the loop start's frame, and
    // the loop's first sample (what a sample at the loop's end interpolates towards).
    int loopH1 = 0, loopH2 = 0;
    int16_t loopFirst = 0;
    ~SoundData() { g_memoryInUse -= reserved; }
};

// Where a voice is in its sound's decoding: one decoded frame and the first sample of the next.
struct Cursor {
    static constexpr uint32_t kNone = ~0u;
    uint32_t frame = kNone;
    uint64_t first = uint64_t{1} << 63;  // the frame's first sample (far from any sample without one)
    int h1 = 0, h2 = 0;                  // the frame's last two samples
    int16_t samples[kAdpcmSamplesPerFrame + 1] = {};
};

enum class Pending { kNone, kStart, kStop };

struct Source {
    bool alive = false;
    uint32_t generation = 0;
    int nextFree = -1;  // while free: the slot freed after it
    std::shared_ptr<SoundData> data;
    bool looping = false;
    float gain = 1.0f, x = 0.0f, z = 0.0f;
    int priority = 0;
    Pending pending = Pending::kNone;
    bool changed = false;
    int voice = -1;  // the voice it was last given (it owns it while voices[voice].source is it)
};

struct Voice {
    AudioSource source = -1;  // the handle that owns it; -1: free
    const SoundData* data = nullptr;
    uint64_t position = 0;  // 32.32 samples
    float left = 0, right = 0;
    bool loop = false;
    int priority = 0;
    uint64_t started = 0;  // order of starts, for choosing among equal priorities
    Cursor cursor;
};

struct Tail {
    float samples[2 * kFadeSamples];
    int length = 0, position = 0;
};

struct State {
    std::vector<Source> sources;  // by slot
    int firstFree = -1, lastFree = -1;  // the free slots, oldest first
    std::vector<int> changed;     // sources with changes for the next EndFrame
    Voice voices[kMaxVoices];
    Tail tails[kTails];
    int nextTail = 0;
    int voiceCount = kMaxVoices;
    uint64_t starts = 0;
    bool open = false;
    detail::AudioBackend* backend = nullptr;
    uint64_t frame = 0;
    bool recordCalls = true;
    std::vector<testing::AudioCall> calls;
};

State& S() {
    static State* s = [] {
        auto* st = new State;  // never destroyed: a device callback may outlive static destructors
        st->changed.reserve(4096);
        return st;
    }();
    return *s;
}

void Record(const char* op, AudioSource source, double a = 0, double b = 0, const char* label = nullptr) {
    State& s = S();
    if (!s.recordCalls || !detail::Headless()) return;
    testing::AudioCall c;
    c.frame = s.frame;
    c.op = op;
    c.source = source;
    c.a = a;
    c.b = b;
    if (label) c.label = label;
    s.calls.push_back(std::move(c));
}

Source* Find(AudioSource id) {
    State& s = S();
    if (id < 0) return nullptr;
    const uint32_t slot = SlotOf(id);
    if (slot >= s.sources.size()) return nullptr;
    Source& src = s.sources[slot];
    if (!src.alive || src.generation != static_cast<uint32_t>(id) >> kSlotBits) return nullptr;
    return &src;
}

bool OwnsVoice(const Source& src, AudioSource id) { return src.voice >= 0 && S().voices[src.voice].source == id; }

void MarkChanged(Source& src, AudioSource id) {
    if (!src.changed) {
        src.changed = true;
        S().changed.push_back(id);
    }
}

void PanGains(float x, float gain, float& l, float& r) {
    x = std::clamp(x, -1.0f, 1.0f);
    float angle = (x + 1.0f) * 0.785398163f;  // 0 hard left .. pi/2 hard right
    l = gain * std::cos(angle);
    r = gain * std::sin(angle);
    if (x <= -1.0f) r = 0.0f;
    if (x >= 1.0f) l = 0.0f;
}

bool MixVoice(Voice& v, float* out, int frames);

// A sound at the output rate plays sample by sample; any other is resampled, which also reads
// the sample after each one.
bool Resampled(const SoundData& d) { return d.step != (uint64_t{1} << 32); }

// Decodes frame f into the cursor from the two samples before it, with (when resampled) the next
// frame's first sample after it (silent past the decoded samples).
void DecodeInto(const SoundData& d, Cursor& c, uint32_t f, int h1, int h2) {
    const uint8_t* data = d.encoded.data();
    int16_t* out = c.samples;
    const int got = DecodeAdpcmFrame(d.header, data, d.valid, f, h1, h2, out);
    std::fill(out + got, out + kAdpcmSamplesPerFrame + 1, int16_t{0});
    c.frame = f;
    c.first = uint64_t{f} * kAdpcmSamplesPerFrame;
    c.h1 = h1;
    c.h2 = h2;
    if (got == kAdpcmSamplesPerFrame && Resampled(d)) {
        int16_t next[kAdpcmSamplesPerFrame];
        if (DecodeAdpcmFrame(d.header, data, d.valid, f + 1, h1, h2, next, 1) > 0) out[kAdpcmSamplesPerFrame] = next[0];
    }
}

// Brings the cursor to frame f: the next frame from the one it holds, else decoding forward from
// the nearest frame whose history is known (the sound's start, the loop's start, the cursor).
void Seek(const SoundData& d, Cursor& c, uint32_t f) {
    if (c.frame != Cursor::kNone && f == c.frame + 1) {
        DecodeInto(d, c, f, c.h1, c.h2);
        return;
    }
    uint32_t from = 0;
    int h1 = d.header.history1, h2 = d.header.history2;
    const uint32_t loopFrame = d.loopStart / kAdpcmSamplesPerFrame;
    if (loopFrame <= f) {
        from = loopFrame;
        h1 = d.loopH1;
        h2 = d.loopH2;
    }
    if (c.frame != Cursor::kNone && c.frame >= from && c.frame < f) {
        from = c.frame + 1;
        h1 = c.h1;
        h2 = c.h2;
    }
    int16_t skip[kAdpcmSamplesPerFrame];
    for (; from < f; ++from) DecodeAdpcmFrame(d.header, d.encoded.data(), d.valid, from, h1, h2, skip);
    DecodeInto(d, c, f, h1, h2);
}

// Sample idx of the voice's sound (0 past the decoded samples).
inline int16_t SampleAt(const SoundData& d, Cursor& c, uint64_t idx) {
    if (idx >= d.decoded) return 0;
    uint64_t at = idx - c.first;  // wraps to a large number before the frame
    if (at >= kAdpcmSamplesPerFrame) {
        Seek(d, c, static_cast<uint32_t>(idx / kAdpcmSamplesPerFrame));
        at = idx - c.first;
    }
    return c.samples[at];
}

// Sample idx + 1 beside sample idx, which the cursor holds: never moves the cursor.
inline int16_t SampleAfter(const SoundData& d, const Cursor& c, uint64_t idx) {
    if (idx + 1 >= d.decoded) return 0;
    return c.samples[idx + 1 - c.first];
}

// Under g_lock: a sounding voice's next samples, faded out, go to a tail; the voice is free.
void FadeOut(Voice& v) {
    State& s = S();
    Tail& t = s.tails[s.nextTail];
    s.nextTail = (s.nextTail + 1) % kTails;
    std::fill(t.samples, t.samples + 2 * kFadeSamples, 0.0f);
    MixVoice(v, t.samples, kFadeSamples);
    for (int i = 0; i < kFadeSamples; ++i) {
        const float ramp = 1.0f - float(i + 1) / kFadeSamples;
        t.samples[2 * i] *= ramp;
        t.samples[2 * i + 1] *= ramp;
    }
    t.length = kFadeSamples;
    t.position = 0;
    v.source = -1;
}

// Under g_lock: a source's voice goes silent (fading out if it was sounding).
void ReleaseVoice(Source& src, AudioSource id) {
    if (OwnsVoice(src, id)) FadeOut(S().voices[src.voice]);
    src.voice = -1;
}

// Under g_lock: a free voice, or the lowest-priority one below priority; -1 when none.
int TakeVoice(int priority) {
    State& s = S();
    int best = -1;
    for (int v = 0; v < s.voiceCount; ++v) {
        if (s.voices[v].source < 0) return v;
        const Voice& c = s.voices[v];
        if (c.priority >= priority) continue;
        if (best < 0 || c.priority < s.voices[best].priority ||
            (c.priority == s.voices[best].priority && c.started < s.voices[best].started))
            best = v;
    }
    return best;
}

// Under g_lock: one source's changes reach its voice.
void Apply(Source& src, AudioSource id) {
    State& s = S();
    const bool hasSound = src.data && src.data->decoded > 0;
    if (src.pending == Pending::kStop) ReleaseVoice(src, id);
    if (src.pending == Pending::kStart) {
        if (!hasSound) {
            ReleaseVoice(src, id);
        } else {
            if (OwnsVoice(src, id)) {
                FadeOut(s.voices[src.voice]);  // a restart fades the old play out, keeping the voice
            } else {
                src.voice = TakeVoice(src.priority);
                if (src.voice < 0)
                    Record("drop", id);
                else if (s.voices[src.voice].source >= 0)
                    FadeOut(s.voices[src.voice]);  // taken from a lower priority
            }
            if (src.voice >= 0) {
                Voice& v = s.voices[src.voice];
                v.source = id;
                v.data = src.data.get();
                v.position = 0;
                v.started = ++s.starts;
                v.cursor = Cursor{};
            }
        }
    }
    if (OwnsVoice(src, id)) {
        Voice& v = s.voices[src.voice];
        PanGains(src.x, src.gain, v.left, v.right);
        v.loop = src.looping;
        v.priority = src.priority;
    }
    src.pending = Pending::kNone;
    src.changed = false;
}

// Where a voice's samples end (its loop's end when looping), and how a position (32.32 samples)
// at or past that end comes back into the loop.
struct VoiceEnd {
    uint64_t end, endFixed, span;
    bool loop;
    explicit VoiceEnd(const Voice& v)
        : end(v.loop ? v.data->loopEnd : v.data->header.sampleCount),
          endFixed(end << 32),
          span((end - (v.loop ? v.data->loopStart : 0)) << 32),
          loop(v.loop) {}
    // False, pos unchanged, when the voice ends at pos; otherwise pos inside the sound, back into
    // the loop by whole loops (a step can be longer than a short loop).
    bool Wrap(uint64_t& pos) const {
        if (pos < endFixed) return true;
        if (!loop || span == 0) return false;
        pos -= ((pos - endFixed) / span + 1) * span;
        return true;
    }
};

// Under g_lock: adds one voice into out for frames; false when it has ended.
bool MixVoice(Voice& v, float* out, int frames) {
    const SoundData& d = *v.data;
    const VoiceEnd bound(v);
    const uint64_t end = bound.end;
    const float l = v.left * (1.0f / 32768.0f), r = v.right * (1.0f / 32768.0f);
    uint64_t pos = v.position;
    if (!Resampled(d)) {
        // One sample an output frame: the samples go in runs, each as far as the cursor's
        // frame, the end and the output reach, with no decoding or end to watch for inside one.
        for (int i = 0; i < frames;) {
            if (!bound.Wrap(pos)) {
                v.position = pos;
                return false;
            }
            const uint64_t idx = pos >> 32;
            uint64_t run = std::min<uint64_t>(end - idx, static_cast<uint64_t>(frames - i));
            float* o = out + 2 * i;
            if (idx < d.decoded) {  // silent past the decoded samples: nothing to add
                Cursor& c = v.cursor;
                if (idx - c.first >= kAdpcmSamplesPerFrame) Seek(d, c, static_cast<uint32_t>(idx / kAdpcmSamplesPerFrame));
                const uint64_t at = idx - c.first;
                run = std::min({run, kAdpcmSamplesPerFrame - at, d.decoded - idx});
                const int16_t* in = c.samples + at;
                for (uint64_t k = 0; k < run; ++k) {
                    const float sample = in[k];
                    o[2 * k] += sample * l;
                    o[2 * k + 1] += sample * r;
                }
            }
            i += static_cast<int>(run);
            pos += run << 32;
        }
        v.position = pos;
        return true;
    }
    for (int i = 0; i < frames; ++i) {
        if (!bound.Wrap(pos)) {
            v.position = pos;
            return false;
        }
        uint64_t idx = pos >> 32;
        const int16_t at = SampleAt(d, v.cursor, idx);
        float sample = at;
        // Resampled: between this sample and the next.
        int16_t next = at;
        if (idx + 1 < end)
            next = SampleAfter(d, v.cursor, idx);
        else if (v.loop)
            next = d.loopFirst;
        float frac = static_cast<float>(pos & 0xffffffffu) * (1.0f / 4294967296.0f);
        sample += (next - sample) * frac;
        out[2 * i] += sample * l;
        out[2 * i + 1] += sample * r;
        pos += d.step;
    }
    v.position = pos;
    return true;
}

// Under g_lock: whether a voice or a fade tail has samples left to mix.
bool Sounding(const State& s) {
    for (int v = 0; v < s.voiceCount; ++v) {
        if (s.voices[v].source >= 0) return true;
    }
    for (const Tail& t : s.tails) {
        if (t.position < t.length) return true;
    }
    return false;
}

// Under g_lock: the mixing core.
void Mix(int16_t* out, int frames) {
    State& s = S();
    constexpr int kChunk = 256;
    float mix[2 * kChunk];
    while (frames > 0) {
        // Silence (most frames of a headless run) is zeros, without mixing or rounding each;
        // nothing starts sounding while this mixes.
        if (!Sounding(s)) {
            std::fill(out, out + 2 * frames, int16_t{0});
            return;
        }
        int n = std::min(frames, kChunk);
        std::fill(mix, mix + 2 * n, 0.0f);
        for (int v = 0; v < s.voiceCount; ++v) {
            Voice& voice = s.voices[v];
            if (voice.source < 0) continue;
            if (!MixVoice(voice, mix, n)) voice.source = -1;
        }
        for (Tail& t : s.tails) {
            for (int i = 0; i < n && t.position < t.length; ++i, ++t.position) {
                mix[2 * i] += t.samples[2 * t.position];
                mix[2 * i + 1] += t.samples[2 * t.position + 1];
            }
        }
        for (int i = 0; i < 2 * n; ++i) {
            float f = std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f;
            out[i] = static_cast<int16_t>(std::lrint(f));
        }
        out += 2 * n;
        frames -= n;
    }
}

// Under g_lock: a voice moves on by frames output samples as MixVoice would move it, without
// its samples; false when it has ended.
bool SkipVoice(Voice& v, uint64_t frames) {
    // MixVoice ends the voice, or brings it back into the loop, at the first sample at or past
    // the end; the last sample tells whether one was.
    uint64_t last = v.position + (frames - 1) * v.data->step;
    if (!VoiceEnd(v).Wrap(last)) return false;
    v.position = last + v.data->step;
    return true;
}

// Under g_lock: frames of output that nobody heard pass as mixing them would have passed (voices
// move on and end, fade tails run out), without the mixing.
void Skip(uint64_t frames) {
    State& s = S();
    constexpr uint64_t kMostAtOnce = uint64_t{1} << 24;  // no position can overflow in a step
    while (frames > 0) {
        const uint64_t n = std::min(frames, kMostAtOnce);
        for (int v = 0; v < s.voiceCount; ++v) {
            Voice& voice = s.voices[v];
            if (voice.source >= 0 && !SkipVoice(voice, n)) voice.source = -1;
        }
        for (Tail& t : s.tails) t.position = static_cast<int>(std::min<uint64_t>(t.length, t.position + n));
        frames -= n;
    }
}

// Takes g_lock to change or read the voices, which first catch up on the time that passed unheard.
std::unique_lock<std::mutex> LockVoices() {
    std::unique_lock<std::mutex> lock(g_lock);
    if (g_unheard > 0) {
        Skip(g_unheard);
        g_unheard = 0;
    }
    return lock;
}

}  // namespace

namespace detail {
void AudioPull(int16_t* out, int frames) {
    auto lock = LockVoices();
    Mix(out, frames);
}

void AudioSkip(uint64_t frames) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_unheard += frames;
}
}  // namespace detail

bool AudioOpen() {
    State& s = S();
    if (s.open) return true;
    s.backend =
        (detail::Headless() || !GetOptions().recordAudio.empty()) ? &detail::HeadlessAudio() : &detail::SdlAudio();
    if (!GetOptions().recordAudio.empty() && !detail::SetAudioRecordFile(GetOptions().recordAudio)) {
        Error("audio: cannot write %s\n", GetOptions().recordAudio.c_str());
    }
    std::string why;
    if (!s.backend->Open(why)) {
        Error("audio: no sound device (%s); the game runs silent\n", why.c_str());
        s.backend = nullptr;
        Record("open", kNoAudioSource, 0);
        return false;
    }
    s.open = true;
    Record("open", kNoAudioSource, 1);
    return true;
}

void AudioClose() {
    State& s = S();
    if (s.backend) s.backend->Close();
    s.backend = nullptr;
    s.open = false;
    detail::SetAudioRecordFile("");
}

bool AudioIsOpen() { return S().open; }

void AudioBeginFrame() {}

void AudioEndFrame() {
    State& s = S();
    if (!s.changed.empty()) {
        auto lock = LockVoices();
        for (int id : s.changed) {
            if (Source* src = Find(id)) Apply(*src, id);
        }
        s.changed.clear();
    }
    if (s.backend) s.backend->EndFrame();
    ++s.frame;
}

AudioSource AudioCreateSource(const char* label) {
    State& s = S();
    uint32_t slot, generation = 0;
    if (s.firstFree >= 0) {
        slot = static_cast<uint32_t>(s.firstFree);
        Source& old = s.sources[slot];
        s.firstFree = old.nextFree;
        if (s.firstFree < 0) s.lastFree = -1;
        generation = (old.generation + 1) % kGenerations;
        old = Source{};
    } else if (s.sources.size() < kMaxSlots) {
        slot = static_cast<uint32_t>(s.sources.size());
        s.sources.emplace_back();
    } else {
        Error("audio: more than %u sounds at once; %s stays silent\n", kMaxSlots, label ? label : "a sound");
        Record("create", kNoAudioSource, 0, 0, label ? label : "");
        return kNoAudioSource;
    }
    Source& src = s.sources[slot];
    src.alive = true;
    src.generation = generation;
    const AudioSource id = static_cast<AudioSource>(generation << kSlotBits | slot);
    Record("create", id, 0, 0, label ? label : "");
    return id;
}

void AudioDeleteSource(AudioSource id) {
    Source* src = Find(id);
    Record("delete", id);
    if (!src) return;
    auto lock = LockVoices();
    ReleaseVoice(*src, id);
    src->data.reset();
    src->alive = false;
    // Its slot waits behind the others freed before it.
    State& s = S();
    const int slot = static_cast<int>(SlotOf(id));
    src->nextFree = -1;
    if (s.lastFree >= 0)
        s.sources[s.lastFree].nextFree = slot;
    else
        s.firstFree = slot;
    s.lastFree = slot;
}

bool AudioShareSourceData(AudioSource dest, AudioSource id) {
    Source* d = Find(dest);
    Source* src = Find(id);
    Record("share", dest, id);
    if (!d || !src || d == src) return false;
    auto lock = LockVoices();
    ReleaseVoice(*d, dest);
    d->data = src->data;
    return true;
}

bool AudioReadSourceHeader(AudioSource id, const uint8_t* header, size_t size, std::string& why) {
    Source* src = Find(id);
    Record("header", id, static_cast<double>(size));
    if (!src) {
        why = "no such source";
        return false;
    }
    AdpcmHeader h;
    {
        auto lock = LockVoices();
        ReleaseVoice(*src, id);
        src->data.reset();
    }
    if (!ParseAdpcmHeader(header, size, h, why)) return false;
    auto data = std::make_shared<SoundData>();
    data->header = h;
    data->step = (static_cast<uint64_t>(h.sampleRate) << 32) / kAudioRate;
    if (h.loopFlag) {
        data->loopStart = AdpcmSampleIndex(h.loopStart);
        data->loopEnd = AdpcmSampleIndex(h.loopEnd) + 1;
    } else {
        data->loopStart = 0;
        data->loopEnd = h.sampleCount;
    }
    src->data = std::move(data);
    return true;
}

uint32_t AudioSourceDataSize(AudioSource id) {
    Source* src = Find(id);
    return src && src->data ? src->data->header.DataSize() : 0;
}

bool AudioReserveSourceData(AudioSource id, uint32_t bytes) {
    Source* src = Find(id);
    const uint64_t rounded = (uint64_t{bytes} + kAudioBlockAlign - 1) / kAudioBlockAlign * kAudioBlockAlign;
    if (!src || !src->data || src->data->reserved != 0) {
        Record("reserve", id, 0);
        return false;
    }
    auto lock = LockVoices();
    if (rounded > kAudioMemoryLimit - g_memoryInUse) {
        src->data.reset();
        Record("reserve", id, 0);
        return false;
    }
    src->data->reserved = static_cast<uint32_t>(rounded);
    g_memoryInUse += src->data->reserved;
    src->data->encoded.assign(src->data->reserved, 0);
    Record("reserve", id, static_cast<double>(rounded));
    return true;
}

bool AudioWriteSourceData(AudioSource id, uint32_t offset, const void* bytes, uint32_t length) {
    Source* src = Find(id);
    Record("write", id, offset, length);
    if (!src || !src->data || !bytes || src->data->finished) return false;
    std::vector<uint8_t>& block = src->data->encoded;
    if (offset > block.size() || length > block.size() - offset) return false;
    std::copy_n(static_cast<const uint8_t*>(bytes), length, block.begin() + offset);
    return true;
}

void AudioFinishSourceData(AudioSource id, uint32_t validBytes) {
    Source* src = Find(id);
    if (!src || !src->data || src->data->encoded.empty() || src->data->finished) {
        Record("finish", id, validBytes, 0);
        return;
    }
    SoundData& d = *src->data;
    const uint32_t valid = std::min<uint32_t>(validBytes, static_cast<uint32_t>(d.encoded.size()));
    // One pass over the data: how much of it decodes, and the decoder's state at the loop.
    const uint32_t loopFrame = d.loopStart / kAdpcmSamplesPerFrame;
    int h1 = d.header.history1, h2 = d.header.history2;
    int loopH1 = h1, loopH2 = h2;
    int16_t loopFirst = 0;
    uint32_t decoded = 0;
    int16_t frame[kAdpcmSamplesPerFrame];
    for (uint32_t f = 0;; ++f) {
        if (f == loopFrame) {
            loopH1 = h1;
            loopH2 = h2;
        }
        const int got = DecodeAdpcmFrame(d.header, d.encoded.data(), valid, f, h1, h2, frame);
        if (f == loopFrame && d.loopStart - f * kAdpcmSamplesPerFrame < static_cast<uint32_t>(got))
            loopFirst = frame[d.loopStart - f * kAdpcmSamplesPerFrame];
        decoded += static_cast<uint32_t>(got);
        if (got < kAdpcmSamplesPerFrame) break;
    }
    {
        auto lock = LockVoices();
        d.valid = valid;
        d.finished = true;
        d.decoded = decoded;
        d.loopH1 = loopH1;
        d.loopH2 = loopH2;
        d.loopFirst = loopFirst;
    }
    Record("finish", id, validBytes, static_cast<double>(decoded));
}

uint32_t AudioMemoryInUse() { return g_memoryInUse; }

void AudioSetSourceLooping(AudioSource id, bool loop) {
    Record("loop", id, loop ? 1 : 0);
    if (Source* src = Find(id)) {
        src->looping = loop;
        MarkChanged(*src, id);
    }
}

void AudioSetSourceGain(AudioSource id, float gain) {
    Record("gain", id, gain);
    if (Source* src = Find(id)) {
        src->gain = gain;
        MarkChanged(*src, id);
    }
}

void AudioSetSourceBalance(AudioSource id, float x) { AudioSetSourceBalance(id, x, 0.0f); }

void AudioSetSourceBalance(AudioSource id, float x, float z) {
    Record("balance", id, x, z);
    if (Source* src = Find(id)) {
        src->x = x;
        src->z = z;
        MarkChanged(*src, id);
    }
}

void AudioSetSourceVoicePriority(AudioSource id, int priority) {
    Record("priority", id, priority);
    if (Source* src = Find(id)) {
        src->priority = priority;
        MarkChanged(*src, id);
    }
}

void AudioStartSource(AudioSource id) {
    Record("start", id);
    if (Source* src = Find(id)) {
        src->pending = Pending::kStart;
        MarkChanged(*src, id);
    }
}

void AudioStopSource(AudioSource id) {
    Record("stop", id);
    if (Source* src = Find(id)) {
        src->pending = Pending::kStop;
        MarkChanged(*src, id);
    }
}

void AudioFreeSourceVoices(AudioSource id) {
    Record("free", id);
    Source* src = Find(id);
    if (!src) return;
    auto lock = LockVoices();
    ReleaseVoice(*src, id);
    if (src->pending == Pending::kStart) src->pending = Pending::kNone;
}

bool AudioIsSourcePlaying(AudioSource id) {
    Source* src = Find(id);
    if (!src) return false;
    if (src->pending == Pending::kStart) return src->data && src->data->decoded > 0;
    if (src->pending == Pending::kStop) return false;
    auto lock = LockVoices();
    return OwnsVoice(*src, id);
}

// ---- Test controls

void testing::AudioRecordCalls(bool on) { S().recordCalls = on; }
const std::vector<testing::AudioCall>& testing::AudioCalls() { return S().calls; }
void testing::AudioClearCalls() { S().calls.clear(); }

void testing::AudioReset() {
    AudioClose();
    State& s = S();
    auto lock = LockVoices();
    for (Voice& v : s.voices) v = Voice{};
    for (Tail& t : s.tails) t.length = t.position = 0;
    s.sources.clear();
    s.firstFree = s.lastFree = -1;
    s.changed.clear();
    s.voiceCount = kMaxVoices;
    s.frame = 0;
    s.calls.clear();
    s.recordCalls = true;
}

size_t testing::AudioSourceSlots() { return S().sources.size(); }

void testing::AudioSetVoiceCount(int count) {
    auto lock = LockVoices();
    State& s = S();
    s.voiceCount = std::clamp(count, 1, kMaxVoices);
    for (int v = s.voiceCount; v < kMaxVoices; ++v) s.voices[v].source = -1;
}

void testing::AudioRender(int16_t* out, int frames) { detail::AudioPull(out, frames); }

testing::AudioSourceState testing::AudioSourceInfo(AudioSource id) {
    AudioSourceState st;
    Source* src = Find(id);
    if (!src) return st;
    st.exists = true;
    st.looping = src->looping;
    st.gain = src->gain;
    st.x = src->x;
    st.z = src->z;
    st.priority = src->priority;
    st.samples = src->data ? src->data->decoded : 0;
    st.data = src->data.get();
    return st;
}

bool testing::AudioRecordToFile(const std::string& path) { return detail::SetAudioRecordFile(path); }

void testing::AudioPanGains(float x, float g, float& left, float& right) { PanGains(x, g, left, right); }

}  // namespace plat
