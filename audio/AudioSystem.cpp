/*
 * Ties the platform's sound output and the staging buffer to one object's lifetime.
 */
#include "audio/AudioSystem.h"

#include <new>

#include "platform/audio.h"

AudioSystem::AudioSystem(GameWindow* window) : m_pWindow(window) {
    CreateGCAudioHackMemoryBuffer();
    m_bOpen = plat::AudioOpen();
}

AudioSystem::~AudioSystem() {
    DeleteGCAudioHackMemoryBuffer();
    plat::AudioClose();
}

void AudioSystem::CreateGCAudioHackMemoryBuffer() {
    // A second call keeps the existing buffer. Memory from this aligned new must go back through
    // the aligned operator delete[].
    if (!m_pBuffer) m_pBuffer = new (std::align_val_t(64)) uint8_t[kStagingBufferSize];
}

void AudioSystem::DeleteGCAudioHackMemoryBuffer() {
    if (!m_pBuffer) return;
    ::operator delete[](m_pBuffer, std::align_val_t(64));
    m_pBuffer = nullptr;
}

void BeginAudioLoop() { plat::AudioBeginFrame(); }
void EndAudioLoop() { plat::AudioEndFrame(); }
