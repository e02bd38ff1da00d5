// The audio context the sound players play through: the platform's sound output, opened at
// start-up and closed at shut-down, and the 32 KB staging buffer through which sound files are
// copied into audio memory. StartUpAudioSystem, GetAudioSystem and ShutDownAudioSystem are in
// app/Services.h; the frame bracket is BeginAudioLoop and EndAudioLoop.
#pragma once

#include <cstddef>
#include <cstdint>

class GameWindow;

class AudioSystem {
public:
    static constexpr size_t kStagingBufferSize = 0x8000;

    // Opens the output (silent after one stderr line when there is no device).
    explicit AudioSystem(GameWindow* window);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    bool IsOpen() const { return m_bOpen; }
    // 32,768 bytes aligned to 64, or null after DeleteGCAudioHackMemoryBuffer.
    uint8_t* GetStagingBuffer() const { return m_pBuffer; }

    void CreateGCAudioHackMemoryBuffer();
    void DeleteGCAudioHackMemoryBuffer();

private:
    GameWindow* m_pWindow = nullptr;
    uint8_t* m_pBuffer = nullptr;
    bool m_bOpen = false;
};

// The frame bracket: a frame's starts, stops and settings take effect together at the end.
void BeginAudioLoop();
void EndAudioLoop();
