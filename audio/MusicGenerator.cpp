/*
 * Plays a music track as a pair of sound sources, one file for each channel. Play stops the old
 * pair, builds both file names, then loads, sets up and starts the new pair. The volume outlives
 * the track, so a new pair takes on the last one set.
 */
#include "audio/MusicGenerator.h"

#include <cstring>

#include "audio/SoundNames.h"
#include "audio/SoundUpload.h"
#include "platform/log.h"

MusicGenerator::MusicGenerator(AudioSystem* context) : m_pContext(context) {}

MusicGenerator::~MusicGenerator() { StopTrack(); }

bool MusicGenerator::GetMusicFileName(eMusicTrackID track, char* buffer, size_t size, eChannel channel) {
    if (!buffer || size == 0) return false;
    buffer[0] = '\0';
    if (track < 0 || track >= kMusicTrackCount) return false;
    const char* name = kMusicTrackNames[track];
    // Either channel letter takes one character, so L measures both names: a four-letter track
    // needs 6 + 4 + 7 = 17 characters, 18 with the terminator.
    const size_t length = std::strlen("music/") + std::strlen(name) + std::strlen("L.ADPCM");
    if (length + 1 > size) return false;
    std::strcpy(buffer, "music/");
    std::strcat(buffer, name);
    std::strcat(buffer, channel == eChannelLeft ? "L" : "R");
    std::strcat(buffer, ".ADPCM");
    return true;
}

void MusicGenerator::StopTrack() {
    // Going through the members' addresses lets the loop reset them, so a repeated call finds
    // nothing to stop.
    for (plat::AudioSource* h : {&m_LeftTrackHandle, &m_RightTrackHandle}) {
        if (*h == plat::kNoAudioSource) continue;
        plat::AudioStopSource(*h);
        plat::AudioDeleteSource(*h);
        *h = plat::kNoAudioSource;
    }
}

void MusicGenerator::Play(eMusicTrackID track, bool loop) {
    // Asking for the current track again lets it play on, even if loop differs.
    if (track == m_Current) return;
    m_Current = track;
    StopTrack();
    if (track < 0 || track >= kMusicTrackCount) {
        // A demonstration script may name any number: past the table there is no track.
        if (track != eMusicNone)
            plat::Error("music: no track %d (0-%d); the music stops\n", static_cast<int>(track), kMusicTrackCount - 1);
        m_Current = eMusicNone;
        return;
    }
    char name[kFileNameBufferSize];
    GetMusicFileName(track, name, sizeof name, eChannelLeft);
    m_LeftTrackHandle = loadAndCreateSource(m_pContext, name, loop);
    plat::AudioSetSourceVoicePriority(m_LeftTrackHandle, 31);
    GetMusicFileName(track, name, sizeof name, eChannelRight);
    m_RightTrackHandle = loadAndCreateSource(m_pContext, name, loop);
    plat::AudioSetSourceVoicePriority(m_RightTrackHandle, 31);
    plat::AudioSetSourceBalance(m_LeftTrackHandle, -1.0f);
    plat::AudioSetSourceBalance(m_RightTrackHandle, 1.0f);
    // Both files are loaded before either starts, so the second load cannot delay one channel
    // behind the other.
    plat::AudioStartSource(m_LeftTrackHandle);
    plat::AudioStartSource(m_RightTrackHandle);
    SetVolume(m_Volume);
}

void MusicGenerator::SetVolume(float volume) {
    m_Volume = volume;
    if (m_LeftTrackHandle != plat::kNoAudioSource) plat::AudioSetSourceGain(m_LeftTrackHandle, volume);
    if (m_RightTrackHandle != plat::kNoAudioSource) plat::AudioSetSourceGain(m_RightTrackHandle, volume);
}
