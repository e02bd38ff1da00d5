// The music: one track at a time, a pair of mono files (left and right) loaded whole into audio
// memory when the track is asked for and played hard left and hard right. Asking for the
// current track does nothing, so a screen that follows another with the same music does not
// restart it.
#pragma once

#include <cstddef>

#include "audio/SoundEffectIds.h"
#include "platform/audio.h"

class AudioSystem;

enum eChannel { eChannelLeft = 0, eChannelRight = 1 };

class MusicGenerator {
public:
    // "music/" + the longest name (17 characters) + "R.ADPCM" and the terminator.
    static constexpr size_t kFileNameBufferSize = 31;

    explicit MusicGenerator(AudioSystem* context);
    ~MusicGenerator();
    MusicGenerator(const MusicGenerator&) = delete;
    MusicGenerator& operator=(const MusicGenerator&) = delete;

    // Replaces the current track (stopped and released before the new files are read) and
    // starts the new one; blocks its thread until both files are in audio memory. The current
    // track again: nothing, whatever loop says. eMusicNone (or an id outside the table, with a
    // message): the music stops and nothing is loaded.
    void Play(eMusicTrackID track, bool loop);
    // Stored, and at once the gain of a sounding track.
    void SetVolume(float volume);
    float GetVolume() const { return m_Volume; }
    eMusicTrackID GetCurrent() const { return m_Current; }
    plat::AudioSource GetTrackHandle(eChannel channel) const {
        return channel == eChannelLeft ? m_LeftTrackHandle : m_RightTrackHandle;
    }

    // "music/" + name + "L.ADPCM" (or "R"); false, with an empty buffer, for an id outside
    // 0-18 or a buffer too small.
    static bool GetMusicFileName(eMusicTrackID track, char* buffer, size_t size, eChannel channel);

private:
    void StopTrack();

    AudioSystem* m_pContext;
    float m_Volume = 0.7f;
    eMusicTrackID m_Current = eMusicNone;
    plat::AudioSource m_LeftTrackHandle = plat::kNoAudioSource;
    plat::AudioSource m_RightTrackHandle = plat::kNoAudioSource;
};
