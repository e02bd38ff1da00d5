// The real sound output: an SDL audio device at 32 kHz stereo (SDL converts to what the machine
// plays), whose callback runs only the mixing core.
#include <SDL.h>

#include "audio_backend.h"

namespace plat::detail {
namespace {

void Callback(void* /*user*/, Uint8* stream, int bytes) { AudioPull(reinterpret_cast<int16_t*>(stream), bytes / 4); }

class SdlAudioOutput final : public AudioBackend {
public:
    bool Open(std::string& why) override {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = SDL_GetError();
            return false;
        }
        SDL_AudioSpec want{};
        want.freq = 32000;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 512;
        want.callback = Callback;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            why = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }
    void Close() override {
        if (device_ == 0) return;
        SDL_CloseAudioDevice(device_);
        device_ = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

private:
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace

AudioBackend& SdlAudio() {
    static SdlAudioOutput output;
    return output;
}

}  // namespace plat::detail
