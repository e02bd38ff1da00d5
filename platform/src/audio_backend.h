// What an audio backend does: opens an output that pulls samples from the mixing core. The
// front (audio.cpp) keeps the sources, their data, the voices and the one mixing core.
#pragma once

#include <cstdint>
#include <string>

namespace plat::detail {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts pulling: the device calls AudioPull from its own thread. False with a reason.
    virtual bool Open(std::string& why) = 0;
    virtual void Close() = 0;
    // At the end of each frame bracket (the recorder renders the time that passed).
    virtual void EndFrame() {}
};

AudioBackend& SdlAudio();
// Headless, and the real program under --record-audio: renders by the clock at each EndFrame,
// into the WAV file set by SetAudioRecordFile.
AudioBackend& HeadlessAudio();
bool SetAudioRecordFile(const std::string& path);

// The mixing core under the platform's audio lock: frames stereo frames into out.
void AudioPull(int16_t* out, int frames);
// The same time passing unheard: every voice ends or moves on as AudioPull would move it, and
// nothing is mixed.
void AudioSkip(uint64_t frames);

}  // namespace plat::detail
