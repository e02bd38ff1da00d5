// Sound output: sources (voices with their data in audio memory) mixed to 32 kHz stereo.
//
// Real: an SDL audio device (SDL converts to what the machine plays); without one the game runs
// silent after one line on stderr. Headless: no device; each frame renders the time that passed
// on the clock through the same mixer (into --record-audio FILE as a WAV when given; without a
// file the voices only move on, unmixed), and every call is recorded for tests
// (platform/testing/audio.h).
//
// A source holds gain, balance, looping and a voice priority, and its sound data: a DSP-ADPCM
// header, then the encoded bytes written in blocks into the audio memory reserved for it, which
// stay encoded and are decoded as they play. Several sources may share one source's data; the
// data goes with its last sharer. Changes made during a frame (between BeginFrame and EndFrame)
// take effect together at EndFrame, so the two sides of a stereo pair start on one sample.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

constexpr int kAudioRate = 32000;
// Audio memory: sound data may be placed up to this address; each block is rounded up to 32 bytes.
constexpr uint32_t kAudioMemoryLimit = 0xC00000;
constexpr uint32_t kAudioBlockAlign = 32;

using AudioSource = int;  // -1: none
constexpr AudioSource kNoAudioSource = -1;

// Opens the output. False (and silence, with one line on stderr) when no device opens; sources
// still work then, they are just not heard.
bool AudioOpen();
void AudioClose();
bool AudioIsOpen();

// The frame bracket: EndFrame applies the frame's changes at once (and, headless, renders the
// time that passed since the last EndFrame).
void AudioBeginFrame();
void AudioEndFrame();

// label names the source in messages and in the headless record (a file name). A deleted
// source's handle names nothing from then on: every call with it does nothing (a later source
// may take its place in the table, never its handle). kNoAudioSource, with a line on stderr,
// past 65,536 sources alive at once.
AudioSource AudioCreateSource(const char* label);
void AudioDeleteSource(AudioSource source);
// dest plays source's data from now on (the data lives while any sharer does).
bool AudioShareSourceData(AudioSource dest, AudioSource source);

// Reads the 96-byte header into the source. False with the reason in why when it is bad (the
// source then has no data and stays silent).
bool AudioReadSourceHeader(AudioSource source, const uint8_t* header, size_t size, std::string& why);
// The data size the source's header gives (0 without a good header).
uint32_t AudioSourceDataSize(AudioSource source);
// Reserves audio memory for bytes of data, rounded up to 32. False when that would take the
// live data past kAudioMemoryLimit (the source then has no data and stays silent).
bool AudioReserveSourceData(AudioSource source, uint32_t bytes);
// Copies length bytes into the reserved block at offset (synchronously). False when outside it.
bool AudioWriteSourceData(AudioSource source, uint32_t offset, const void* bytes, uint32_t length);
// The upload is done: the first validBytes of the block are what plays (the rest stays silent);
// the block takes no more writes.
void AudioFinishSourceData(AudioSource source, uint32_t validBytes);
// Audio memory taken by live data, in bytes.
uint32_t AudioMemoryInUse();

void AudioSetSourceLooping(AudioSource source, bool loop);
void AudioSetSourceGain(AudioSource source, float gain);
// Balance -1 (left) to 1 (right), constant power; the two-axis form also takes front/back z
// (kept, not heard on stereo output).
void AudioSetSourceBalance(AudioSource source, float x);
void AudioSetSourceBalance(AudioSource source, float x, float z);
// A start that finds no free voice takes the lowest-priority voice below its own, else it is
// dropped.
void AudioSetSourceVoicePriority(AudioSource source, int priority);
// Starts from the beginning (a sounding source restarts).
void AudioStartSource(AudioSource source);
void AudioStopSource(AudioSource source);
// Gives the source's voice back at once.
void AudioFreeSourceVoices(AudioSource source);
// True while started and sounding (or started this frame).
bool AudioIsSourcePlaying(AudioSource source);

}  // namespace plat
