// The sound-effect and music players over the headless audio service, on a memory disc of
// small sound files.
#include <cstring>
#include <memory>

#include "audio/AudioSystem.h"
#include "audio/MusicGenerator.h"
#include "audio/SoundEffectGenerator.h"
#include "audio/SoundNames.h"
#include "platform/threads.h"
#include "tests/audio/AudioTestKit.h"

namespace {

using namespace audiotest;

// Every effect and track file, each a short tone (tracks half a second).
void PutAllSounds() {
    std::string spot, left, right;
    // One short tone serves as the content of every effect file, so tests tell the files apart by
    // label and source handle, not by what they hold.
    const std::string tone = Bytes(AdpcmFile(Tone(0.1, 440, 0.3)));
    for (int id = 0; id < kSpotSoundEffectCount; ++id) {
        SoundEffectGenerator::GetSpotSoundFileName(static_cast<eSpotSoundEffectID>(id), spot);
        plat::testing::MemoryDiscPut(spot, tone);
    }
    // A stereo effect needs two files, so each id puts both its left and its right name on the
    // disc.
    for (int id = 0; id < kStereoSoundEffectCount; ++id) {
        SoundEffectGenerator::GetStereoSoundFileNames(static_cast<eStereoSoundEffectID>(id), left, right);
        plat::testing::MemoryDiscPut(left, tone);
        plat::testing::MemoryDiscPut(right, tone);
    }
    const std::string track = Bytes(AdpcmFile(Tone(0.5, 220, 0.3), true));
    char name[MusicGenerator::kFileNameBufferSize];
    for (int id = 0; id < kMusicTrackCount; ++id) {
        for (eChannel ch : {eChannelLeft, eChannelRight}) {
            // The assertion needs a function returning void. On failure it leaves only this
            // function, with the remaining tracks not put on the disc.
            ASSERT_TRUE(MusicGenerator::GetMusicFileName(static_cast<eMusicTrackID>(id), name, sizeof name, ch));
            plat::testing::MemoryDiscPut(name, track);
        }
    }
}

// The effect and music players are built on first use, not in SetUp, so a test can clear the call
// record first and then observe what construction itself does. Both players work on the one
// AudioSystem owned here.
class PlayersTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // The files must be on the disc before any player exists, because the effect player reads
        // them all while it is being constructed.
        PutAllSounds();
        audio_ = std::make_unique<AudioSystem>(nullptr);
    }
    // The players were given a raw pointer to the AudioSystem, so they go first, then the system,
    // and the base fixture last. Resetting a player that was never built, or that the test already
    // dropped, does nothing.
    void TearDown() override {
        effects_.reset();
        music_.reset();
        audio_.reset();
        AudioTest::TearDown();
    }

public:
    // Public because the loader thread's function reaches it through a plain PlayersTest pointer,
    // which protected access would refuse. The check and the creation take no lock, so two threads
    // must not call it at the same time.
    SoundEffectGenerator& Effects() {
        if (!effects_) effects_ = std::make_unique<SoundEffectGenerator>(audio_.get());
        return *effects_;
    }
    MusicGenerator& Music() {
        if (!music_) music_ = std::make_unique<MusicGenerator>(audio_.get());
        return *music_;
    }

protected:
    // The sources started since the record was last cleared, in order.
    static std::vector<int> Started() {
        // A source started twice appears twice, which is how the ring test sees a handle being
        // reused.
        std::vector<int> out;
        for (const auto& c : Calls("start")) out.push_back(c.source);
        return out;
    }
    static std::vector<int> Stopped() {
        std::vector<int> out;
        for (const auto& c : Calls("stop")) out.push_back(c.source);
        return out;
    }
    // Declared before the players so that it is destroyed after them, even without TearDown.
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<SoundEffectGenerator> effects_;
    std::unique_ptr<MusicGenerator> music_;
};

TEST_F(PlayersTest, EffectsLoadEveryFileInOrderAndShareEachAmongSixSources) {
    plat::testing::AudioClearCalls();
    ::testing::internal::CaptureStderr();
    Effects();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    std::vector<std::string> loaded;
    // The six creates of one file come in a row under the same label, so keeping a label only when
    // it differs from the last one reduces 654 creates to 109 names in load order.
    for (const auto& c : Calls("create"))
        if (loaded.empty() || loaded.back() != c.label) loaded.push_back(c.label);
    // 69 spot effects with one file each, plus 20 stereo effects with two each: 69 + 2 * 20 = 109.
    ASSERT_EQ(loaded.size(), 109u);
    EXPECT_EQ(loaded[0], "sounds/tiger.ADPCM");
    EXPECT_EQ(loaded[18], "sounds/polarbear.ADPCM");
    EXPECT_EQ(loaded[61], "sounds/PowerUpAbsorbed.ADPCM");
    EXPECT_EQ(loaded[62], "sounds/PowerupLaunched.ADPCM");
    // Spot files take indexes 0 to 68, so the stereo pairs begin at 69, left before right. The
    // last pair sits at 69 + 2 * 19 = 107 and 108.
    EXPECT_EQ(loaded[69], "sounds/GlimmerduskJingleL.ADPCM");
    EXPECT_EQ(loaded[70], "sounds/GlimmerduskJingleR.ADPCM");
    EXPECT_EQ(loaded[108], "sounds/ExecuteComboR.ADPCM");
    EXPECT_EQ(Calls("create").size(), 109u * 6);
    EXPECT_EQ(Calls("reserve").size(), 109u);  // one block per file, shared by its six sources
    // The first source of a file reserves the block and the other five share it, giving 545
    // shares.
    EXPECT_EQ(Calls("share").size(), 109u * 5);
    const RepeatSoundHandleArray& cow = Effects().Spot(eSpotCow);
    for (int h : cow.handles) {
        EXPECT_EQ(plat::testing::AudioSourceInfo(h).data, plat::testing::AudioSourceInfo(cow.handles[0]).data);
        EXPECT_EQ(plat::testing::AudioSourceInfo(h).priority, 1);
    }
    // This also ends the life of the array that cow refers to, so nothing may read cow after it.
    effects_.reset();
    EXPECT_EQ(plat::AudioMemoryInUse(), 0u);  // the destructor deletes every source
}

TEST_F(PlayersTest, TheRingOfStartedSourcesEvictsTheOldest) {
    SoundEffectGenerator& fx = Effects();
    const RepeatSoundHandleArray& tiger = fx.Spot(eSpotTiger);
    // The handle is copied because it is compared with later starts and stops, after the effect's
    // rotation has moved on.
    const int first = tiger.handles[0];
    plat::testing::AudioClearCalls();

    // Seven starts of one effect: the seventh reuses the first source.
    for (int i = 0; i < 7; ++i) fx.PlaySpot(eSpotTiger, {0, 0, 0});
    std::vector<int> started = Started();
    ASSERT_EQ(started.size(), 7u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(started[i], tiger.handles[i]);
    EXPECT_EQ(started[6], first);
    EXPECT_TRUE(Stopped().empty());

    // 23 more fill the ring (30); the 31st start evicts its oldest entry, the tiger's first
    // source, which is now sounding the seventh play: the ring holds sources, not plays.
    for (int i = 0; i < 23; ++i) fx.PlaySpot(static_cast<eSpotSoundEffectID>(1 + i), {0, 0, 0});
    plat::AudioEndFrame();
    EXPECT_TRUE(Stopped().empty());
    // These 30 entries name only 29 different sources: six tigers, 23 others, and the tiger's
    // first source a second time.
    EXPECT_EQ(fx.Playing().Count(), 30u);
    EXPECT_TRUE(plat::AudioIsSourcePlaying(first));
    fx.PlaySpot(eSpotCow, {0, 0, 0});
    plat::AudioEndFrame();
    ASSERT_EQ(Stopped().size(), 1u);
    EXPECT_EQ(Stopped()[0], first);
    EXPECT_FALSE(plat::AudioIsSourcePlaying(first));
    // One entry left and one came in, so the count stays at the ring's limit.
    EXPECT_EQ(fx.Playing().Count(), 30u);
}

TEST_F(PlayersTest, StereoEffectsPushTheirPairAndEvictTheOldestPairInTurn) {
    SoundEffectGenerator& fx = Effects();
    plat::testing::AudioClearCalls();
    // Fifteen pairs make 30 entries, which fills the ring exactly without evicting anything.
    for (int i = 0; i < 15; ++i) fx.PlayStereo(static_cast<eStereoSoundEffectID>(i));
    EXPECT_EQ(fx.Playing().Count(), 30u);
    EXPECT_TRUE(Stopped().empty());
    std::vector<int> first = Started();
    ASSERT_EQ(first.size(), 30u);
    // Left then right, hard left and hard right, with the effect volume.
    EXPECT_EQ(plat::testing::AudioSourceInfo(first[0]).x, -1.0f);
    EXPECT_EQ(plat::testing::AudioSourceInfo(first[1]).x, 1.0f);
    EXPECT_FLOAT_EQ(plat::testing::AudioSourceInfo(first[1]).gain, 0.7f);
    // A pair needs two places, so the two oldest entries go, and these are the left and right of
    // the first effect.
    fx.PlayStereo(eStereoPauseGame);
    ASSERT_EQ(Stopped().size(), 2u);
    EXPECT_EQ(Stopped()[0], first[0]);
    EXPECT_EQ(Stopped()[1], first[1]);
    // Both sides of a pair start in the same frame.
    plat::AudioEndFrame();
    auto starts = Calls("start");
    EXPECT_EQ(starts[starts.size() - 1].frame, starts[starts.size() - 2].frame);
}

TEST_F(PlayersTest, SpotBalanceComesFromThePositionOverFive) {
    // Each case pairs a position with the expected source coordinates: x and z are divided by five
    // and limited to -1 to 1, and y has no influence. For {7, 0, -2}, 7 / 5 = 1.4 is cut to 1,
    // while -2 / 5 gives -0.4.
    struct Case {
        eng::Vec3f at;
        float x, z;
    };
    const Case cases[] = {
        {{7, 0, -2}, 1.0f, -0.4f},
        {{0, 9, 0}, 0.0f, 0.0f},
        {{-2.5f, 0, 3}, -0.5f, 0.6f},
        {{-9, 0, 40}, -1.0f, 1.0f},
        {{1.2f, -1.2f, -1.2f}, 0.24f, -0.24f},
    };
    SoundEffectGenerator& fx = Effects();
    for (const Case& c : cases) {
        // Clearing for each case leaves exactly one start in the record, so Started()[0] is the
        // source of this case.
        plat::testing::AudioClearCalls();
        fx.PlaySpot(eSpotGoodieCollected, c.at);
        ASSERT_EQ(Started().size(), 1u);
        auto info = plat::testing::AudioSourceInfo(Started()[0]);
        EXPECT_FLOAT_EQ(info.x, c.x) << c.at.x;
        EXPECT_FLOAT_EQ(info.z, c.z) << c.at.z;
    }
}

TEST_F(PlayersTest, TheEffectVolumeHoldsForLaterStartsOnly) {
    SoundEffectGenerator& fx = Effects();
    plat::testing::AudioClearCalls();
    fx.PlaySpot(eSpotMenuOK, {0, 0, 0});
    const int sounding = Started()[0];
    // The gain is taken from this field when a source starts, so writing it leaves sounding
    // sources alone.
    fx.m_Volume = 0.3f;
    EXPECT_FLOAT_EQ(plat::testing::AudioSourceInfo(sounding).gain, 0.7f);
    // The second play takes the effect's next source, so the first keeps its own gain and both can
    // be compared.
    fx.PlaySpot(eSpotMenuOK, {0, 0, 0});
    EXPECT_FLOAT_EQ(plat::testing::AudioSourceInfo(Started()[1]).gain, 0.3f);
    EXPECT_FLOAT_EQ(plat::testing::AudioSourceInfo(sounding).gain, 0.7f);
}

TEST_F(PlayersTest, EffectIdsOutsideTheTablesPlayNothing) {
    SoundEffectGenerator& fx = Effects();
    plat::testing::AudioClearCalls();
    ::testing::internal::CaptureStderr();
    // 69 is the first id past the spot table and -1 the last one before it. For stereo effects the
    // first id past the end is 20.
    for (int id : {-1, 69, 1000}) fx.PlaySpot(static_cast<eSpotSoundEffectID>(id), {0, 0, 0});
    for (int id : {-5, 20}) fx.PlayStereo(static_cast<eStereoSoundEffectID>(id));
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(plat::testing::AudioCalls().empty());
    EXPECT_EQ(fx.Playing().Count(), 0u);
    EXPECT_NE(err.find("no spot effect 69"), std::string::npos) << err;
    EXPECT_NE(err.find("no stereo effect 20"), std::string::npos) << err;
    std::string name = "unchanged";
    // A refused id returns false and leaves the caller's string as it was.
    EXPECT_FALSE(SoundEffectGenerator::GetSpotSoundFileName(static_cast<eSpotSoundEffectID>(69), name));
    EXPECT_EQ(name, "unchanged");
}

TEST_F(PlayersTest, MusicPlaysOneTrackAndAsksForTheCurrentOneDoNothing) {
    MusicGenerator& music = Music();
    music.Play(eMusicMenu, true);
    // The handles are saved now because the player gives them up when the track changes, and the
    // later checks need the old ones.
    const int menuLeft = music.GetTrackHandle(eChannelLeft), menuRight = music.GetTrackHandle(eChannelRight);
    EXPECT_EQ(music.GetCurrent(), eMusicMenu);
    auto left = plat::testing::AudioSourceInfo(menuLeft), right = plat::testing::AudioSourceInfo(menuRight);
    EXPECT_EQ(left.x, -1.0f);
    EXPECT_EQ(right.x, 1.0f);
    EXPECT_EQ(left.priority, 31);
    EXPECT_TRUE(left.looping);
    EXPECT_FLOAT_EQ(right.gain, 0.7f);

    // The current track again, whatever the loop flag: nothing at all.
    plat::testing::AudioClearCalls();
    music.Play(eMusicMenu, true);
    music.Play(eMusicMenu, false);
    EXPECT_TRUE(plat::testing::AudioCalls().empty());
    EXPECT_TRUE(plat::testing::AudioSourceInfo(menuLeft).looping);

    // Another track: the old channels stop and go before the new files are read.
    music.Play(eMusicChina, true);
    const auto& calls = plat::testing::AudioCalls();
    // Guards the reads of entries 0 to 4 below. More calls may follow, since the new track goes on
    // loading.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_STREQ(calls[0].op, "stop");
    EXPECT_EQ(calls[0].source, menuLeft);
    EXPECT_STREQ(calls[1].op, "delete");
    EXPECT_STREQ(calls[2].op, "stop");
    EXPECT_EQ(calls[2].source, menuRight);
    EXPECT_STREQ(calls[3].op, "delete");
    EXPECT_STREQ(calls[4].op, "create");
    EXPECT_EQ(calls[4].label, "music/ChinaL.ADPCM");
    EXPECT_FALSE(plat::testing::AudioSourceInfo(menuLeft).exists);
}

TEST_F(PlayersTest, MusicVolumeIsStoredBeforeATrackAndAppliedAtOnceDuringOne) {
    MusicGenerator& music = Music();
    music.SetVolume(0.2f);  // no track: stored
    // Without a track there is no source to set, so no gain call may appear, though other calls
    // are allowed.
    EXPECT_TRUE(plat::testing::AudioCalls().empty() || Calls("gain").empty());
    music.Play(eMusicGameWin, false);
    // The stored 0.2 reaches the new sources in place of the default 0.7 seen in the other tests.
    EXPECT_FLOAT_EQ(plat::testing::AudioSourceInfo(music.GetTrackHandle(eChannelLeft)).gain, 0.2f);
    EXPECT_FALSE(plat::testing::AudioSourceInfo(music.GetTrackHandle(eChannelLeft)).looping);
    music.SetVolume(0.9f);
    EXPECT_FLOAT_EQ(plat::testing::AudioSourceInfo(music.GetTrackHandle(eChannelLeft)).gain, 0.9f);
    EXPECT_FLOAT_EQ(plat::testing::AudioSourceInfo(music.GetTrackHandle(eChannelRight)).gain, 0.9f);
}

TEST_F(PlayersTest, ATrackOutsideTheTableStopsTheMusicAndLoadsNothing) {
    struct Case {
        int track;
        bool message;
    };
    // Track 19 stops the music silently, while the other numbers outside the table also write a
    // message to stderr.
    const Case cases[] = {{19, false}, {25, true}, {-3, true}, {1 << 20, true}};
    MusicGenerator& music = Music();
    for (const Case& c : cases) {
        // The previous case left no track, so the menu music really starts again here. Without it
        // there would be no two channels for the bad track to stop.
        music.Play(eMusicMenu, true);
        plat::testing::AudioClearCalls();
        ::testing::internal::CaptureStderr();
        music.Play(static_cast<eMusicTrackID>(c.track), true);
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.empty(), !c.message) << c.track << ": " << err;
        EXPECT_TRUE(Calls("create").empty()) << c.track;
        EXPECT_EQ(Calls("stop").size(), 2u) << c.track;
        EXPECT_EQ(music.GetTrackHandle(eChannelLeft), plat::kNoAudioSource);
        EXPECT_EQ(music.GetCurrent(), eMusicNone);
    }
}

TEST_F(PlayersTest, MusicFileNamesFitTheirBuffer) {
    char name[MusicGenerator::kFileNameBufferSize];
    ASSERT_TRUE(MusicGenerator::GetMusicFileName(eMusicMenu, name, sizeof name, eChannelLeft));
    EXPECT_STREQ(name, "music/MenuL.ADPCM");
    ASSERT_TRUE(MusicGenerator::GetMusicFileName(eMusicGlimmerDuskJingle, name, sizeof name, eChannelRight));
    EXPECT_STREQ(name, "music/GlimmerDuskJingleR.ADPCM");
    EXPECT_EQ(std::strlen(name), 30u);  // the longest: exactly fills the buffer
    // The name has 30 characters and needs a 31st byte for its terminator, so a size of 30 is
    // refused.
    EXPECT_FALSE(MusicGenerator::GetMusicFileName(eMusicGlimmerDuskJingle, name, 30, eChannelRight));
    // Here a failure empties the buffer, unlike the spot effect names, where the output stays
    // untouched.
    EXPECT_STREQ(name, "");
    EXPECT_FALSE(MusicGenerator::GetMusicFileName(eMusicNone, name, sizeof name, eChannelLeft));
}

// A reset while a loader thread uploads: the upload waits on nothing the main thread's frame
// would post, so joining the loader (as the shut-down does) returns.
TEST_F(PlayersTest, LoadsOnALoaderThreadFinishWithoutTheFrameLoop) {
    // Everything the thread needs travels through this struct, as the lambda captures nothing. It
    // lives on the test's stack, so the thread must be joined before the test returns.
    struct Work {
        PlayersTest* test;
        int step = 0;
    } work{this};
    auto load = [](void* arg) -> int {
        auto* w = static_cast<Work*>(arg);
        w->test->Effects();
        w->step = 1;
        w->test->Music().Play(eMusicArctic, true);
        w->step = 2;
        return 0;
    };
    std::unique_ptr<plat::Thread> thread = plat::Thread::Start(load, &work, 16 * 1024, "loader");
    ASSERT_NE(thread, nullptr);
    plat::SleepNs(10000000);  // one poll of the loading screen, then the reset
    EXPECT_LT(work.step, 2);
    // No AudioEndFrame is called between the start of the thread and this join, so an upload that
    // needed one would hang here.
    EXPECT_TRUE(thread->Join());
    EXPECT_EQ(work.step, 2);
    // Called only after the join, so this returns the player the loader built and does not compete
    // with it to create one.
    EXPECT_NE(Music().GetTrackHandle(eChannelRight), plat::kNoAudioSource);
}

}  // namespace
