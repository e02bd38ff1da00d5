// The game's sound effects. Every effect is loaded once, at start-up, into audio memory; then
// any effect starts at once without disc access. Spot effects are one mono file panned from
// the world position of their event; stereo effects are a pair played hard left and hard
// right. Each effect has six sources sharing its data, handed out in turn, so it can sound six
// times at once; the last 30 started sources are kept in a ring and the 31st start stops the
// oldest (the ring holds sources, not plays: stopping an old entry may cut a later play of
// the same source).
#pragma once

#include <string>
#include <vector>

#include "audio/FifoFixedSizeArray.h"
#include "audio/SoundEffectPlayer.h"
#include "platform/audio.h"

class AudioSystem;

struct RepeatSoundHandleArray {
    static constexpr int kHandles = 6;
    int handles[kHandles] = {-1, -1, -1, -1, -1, -1};
    int next = -1;

    // Loads the file into handle 0 (voice priority 1, not looping) and makes five more sources
    // that share its data.
    void Initialise(AudioSystem* context, const char* fileName);
    int GetNextHandle();
    void DeleteHandles();
};

class SoundEffectGenerator : public SoundEffectPlayer {
public:
    static constexpr size_t kPlayingSlots = 30;

    // Loads every effect: spot 0 to 68, then each stereo effect's left and right file.
    explicit SoundEffectGenerator(AudioSystem* context);
    ~SoundEffectGenerator() override;
    SoundEffectGenerator(const SoundEffectGenerator&) = delete;
    SoundEffectGenerator& operator=(const SoundEffectGenerator&) = delete;

    void PlaySpot(eSpotSoundEffectID id, const eng::Vec3f& position) override;
    void PlayStereo(eStereoSoundEffectID id) override;

    // "sounds/" + name + ".ADPCM"; false (name untouched) for an id outside 0-68.
    static bool GetSpotSoundFileName(eSpotSoundEffectID id, std::string& name);
    // "sounds/" + name + "L.ADPCM" and "R.ADPCM"; false for an id outside 0-19.
    static bool GetStereoSoundFileNames(eStereoSoundEffectID id, std::string& left, std::string& right);

    // The gain of effects started from now on (sounding ones keep theirs); the options menu
    // writes it directly.
    float m_Volume = 0.7f;

    // The started sources, oldest first from the head (tests and the options menu read it).
    const FifoFixedSizeArray<int, kPlayingSlots>& Playing() const { return m_Playing; }
    const RepeatSoundHandleArray& Spot(int id) const { return m_Spot[static_cast<size_t>(id)]; }

private:
    void Push(int handle);

    AudioSystem* m_pContext;
    FifoFixedSizeArray<int, kPlayingSlots> m_Playing{-1};
    std::vector<RepeatSoundHandleArray> m_Spot;
    std::vector<RepeatSoundHandleArray> m_StereoLeft;
    std::vector<RepeatSoundHandleArray> m_StereoRight;
};
