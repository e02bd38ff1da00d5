// Test controls of sound output: the record of calls, direct rendering through the mixer, and
// the voice count (game code never includes platform/testing/).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace plat::testing {

// One call of the audio service, with the number of frame brackets ended before it.
// op: "open", "create", "delete", "share", "header", "reserve", "write", "finish", "loop",
// "gain", "balance", "priority", "start", "stop", "free", and "drop" (a start that found no
// voice, recorded at the EndFrame that applied it). a and b are the call's numbers: reserve
// (rounded size, 0 when refused), write (offset, length), finish (valid bytes, samples decoded),
// gain (gain), balance (x, z), loop (0/1), priority, share (the source whose data is shared).
struct AudioCall {
    uint64_t frame = 0;
    const char* op = "";
    AudioSource source = kNoAudioSource;
    double a = 0, b = 0;
    std::string label;  // create: the source's label
};

// Headless records every call (on by default); the real backend records nothing.
void AudioRecordCalls(bool on);
const std::vector<AudioCall>& AudioCalls();
void AudioClearCalls();

// Deletes every source and its data and closes the output: a fresh audio service.
void AudioReset();

// The size of the table of sources: the most that were alive at once since the reset (the slots
// of deleted sources are used again).
size_t AudioSourceSlots();

// Voices the mixer has (default 64).
void AudioSetVoiceCount(int count);

// Renders frames stereo frames (interleaved L, R) through the mixer, as the device would.
void AudioRender(int16_t* out, int frames);

// What a source holds now (its game-side settings).
struct AudioSourceState {
    bool exists = false;
    bool looping = false;
    float gain = 1.0f, x = 0.0f, z = 0.0f;
    int priority = 0;
    uint32_t samples = 0;        // decoded samples (0 without data)
    const void* data = nullptr;  // identity of its data block (shared data is one block)
};
AudioSourceState AudioSourceInfo(AudioSource source);

// Writes what the mixer renders (headless: by the clock at each EndFrame) to a 16-bit stereo
// 32 kHz WAV until AudioClose; "" stops. False when the file cannot be made.
bool AudioRecordToFile(const std::string& path);

// The constant-power gains of balance x at gain g.
void AudioPanGains(float x, float g, float& left, float& right);

}  // namespace plat::testing
