/*
 * Turns effect ids into started audio sources. The constructor fills three vectors indexed by id,
 * with a group of six sources for each file, so a play only takes the group's next source, enters
 * it in the shared ring of started sources, sets its balance and gain, and starts it. Entering
 * comes before starting, because making room in a full ring stops the oldest source.
 */
#include "audio/SoundEffectGenerator.h"

#include <algorithm>

#include "audio/SoundNames.h"
#include "audio/SoundUpload.h"
#include "platform/log.h"

void RepeatSoundHandleArray::Initialise(AudioSystem* context, const char* fileName) {
    handles[0] = loadAndCreateSource(context, fileName, false);
    plat::AudioSetSourceVoicePriority(handles[0], 1);
    // Handle 0 must be loaded before this loop, since the other five take their data from it.
    for (int i = 1; i < kHandles; ++i) {
        handles[i] = plat::AudioCreateSource(fileName);
        plat::AudioShareSourceData(handles[i], handles[0]);
        plat::AudioSetSourceVoicePriority(handles[i], 1);
    }
    next = 0;
}

// Hands the sources out in turn without asking whether one still sounds: after index 5, (5 + 1) %
// 6 gives 0, so a seventh play reuses the first. Returns -1 before Initialise and after
// DeleteHandles.
int RepeatSoundHandleArray::GetNextHandle() {
    if (next < 0) return -1;
    int h = handles[next];
    next = (next + 1) % kHandles;
    return h;
}

void RepeatSoundHandleArray::DeleteHandles() {
    for (int& h : handles) {
        if (h >= 0) plat::AudioDeleteSource(h);
        // With the handles back at -1, a second call deletes nothing.
        h = -1;
    }
    next = -1;
}

SoundEffectGenerator::SoundEffectGenerator(AudioSystem* context) : m_pContext(context) {
    m_Spot.reserve(kSpotSoundEffectCount);
    m_StereoLeft.reserve(kStereoSoundEffectCount);
    m_StereoRight.reserve(kStereoSoundEffectCount);
    std::string name, left, right;
    for (int id = 0; id < kSpotSoundEffectCount; ++id) {
        GetSpotSoundFileName(static_cast<eSpotSoundEffectID>(id), name);
        // Groups are appended in id order, which is what lets the play methods use the id as
        // index.
        m_Spot.emplace_back();
        m_Spot.back().Initialise(context, name.c_str());
    }
    for (int id = 0; id < kStereoSoundEffectCount; ++id) {
        GetStereoSoundFileNames(static_cast<eStereoSoundEffectID>(id), left, right);
        m_StereoLeft.emplace_back();
        m_StereoLeft.back().Initialise(context, left.c_str());
        m_StereoRight.emplace_back();
        m_StereoRight.back().Initialise(context, right.c_str());
    }
}

SoundEffectGenerator::~SoundEffectGenerator() {
    for (auto* list : {&m_Spot, &m_StereoLeft, &m_StereoRight}) {
        for (RepeatSoundHandleArray& a : *list) a.DeleteHandles();
        list->clear();
    }
    m_Playing.Clear();
}

bool SoundEffectGenerator::GetSpotSoundFileName(eSpotSoundEffectID id, std::string& name) {
    if (id < 0 || id >= kSpotSoundEffectCount) return false;
    name = std::string("sounds/") + kSpotSoundNames[id] + ".ADPCM";
    return true;
}

bool SoundEffectGenerator::GetStereoSoundFileNames(eStereoSoundEffectID id, std::string& left, std::string& right) {
    if (id < 0 || id >= kStereoSoundEffectCount) return false;
    left = std::string("sounds/") + kStereoSoundNames[id] + "L.ADPCM";
    right = std::string("sounds/") + kStereoSoundNames[id] + "R.ADPCM";
    return true;
}

// Must run before the handle is started. Play one effect 31 times: 30 is a multiple of 6, so the
// oldest entry is the very source about to play, and stopping it after its start would cut the new
// sound.
void SoundEffectGenerator::Push(int handle) {
    if (m_Playing.IsFull()) {
        int oldest = m_Playing.Take(m_Playing.Head());
        plat::AudioStopSource(oldest);
        donePlayingSource(m_pContext, oldest);
    }
    m_Playing.Place(handle);
}

void SoundEffectGenerator::PlaySpot(eSpotSoundEffectID id, const eng::Vec3f& position) {
    // Ids come from data files too (a help page's sound): one outside the table plays nothing.
    if (id < 0 || id >= static_cast<int>(m_Spot.size())) {
        plat::Error("sound: no spot effect %d (0-%d)\n", static_cast<int>(id), kSpotSoundEffectCount - 1);
        return;
    }
    int h = m_Spot[static_cast<size_t>(id)].GetNextHandle();
    if (h < 0) return;
    Push(h);
    // Five world units reach the end of the range: x = 2.5 gives 0.5, x = 12 is held at 1. The
    // height y plays no part.
    plat::AudioSetSourceBalance(h, std::clamp(position.x / 5.0f, -1.0f, 1.0f),
                                std::clamp(position.z / 5.0f, -1.0f, 1.0f));
    plat::AudioSetSourceGain(h, m_Volume);
    plat::AudioStartSource(h);
}

void SoundEffectGenerator::PlayStereo(eStereoSoundEffectID id) {
    if (id < 0 || id >= static_cast<int>(m_StereoLeft.size())) {
        plat::Error("sound: no stereo effect %d (0-%d)\n", static_cast<int>(id), kStereoSoundEffectCount - 1);
        return;
    }
    // Both groups advance on each accepted call, so left and right stay at the same index.
    int hl = m_StereoLeft[static_cast<size_t>(id)].GetNextHandle();
    int hr = m_StereoRight[static_cast<size_t>(id)].GetNextHandle();
    if (hl < 0 || hr < 0) return;
    // Both halves enter the ring before either starts, so making room for the right one cannot
    // stop a left one already sounding.
    Push(hl);
    plat::AudioSetSourceBalance(hl, -1.0f);
    Push(hr);
    plat::AudioSetSourceBalance(hr, 1.0f);
    plat::AudioSetSourceGain(hl, m_Volume);
    plat::AudioSetSourceGain(hr, m_Volume);
    plat::AudioStartSource(hl);
    plat::AudioStartSource(hr);
}
