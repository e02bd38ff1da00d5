// Loading a sound file into a source: the blocks it is sent in, and what a missing, damaged or
// short file, or full audio memory, gives.
#include "audio/AudioSystem.h"
#include "audio/SoundUpload.h"
#include "tests/audio/AudioTestKit.h"

namespace {

using namespace audiotest;

// Each test gets its own AudioSystem, built once the base fixture is up and destroyed before it
// goes down. Files come from the in-memory disc, and the platform's log of calls shows what a load
// reserved and wrote.
class UploadTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        audio_ = std::make_unique<AudioSystem>(nullptr);
        // Drops whatever building the AudioSystem logged. The memory limit test counts writes
        // without clearing the log again, so it relies on starting from an empty one.
        plat::testing::AudioClearCalls();
    }
    void TearDown() override {
        audio_.reset();
        AudioTest::TearDown();
    }
    // A file of a good header for dataBytes, and fileDataBytes of data (a pattern of frames).
    static std::string File(uint32_t dataBytes, uint32_t fileDataBytes) {
        // The header promises dataBytes whatever follows, so a smaller fileDataBytes makes a file
        // cut short: File(40000, 10000) announces 40000 bytes and holds 10000.
        std::vector<uint8_t> b = Header(HeaderFor(dataBytes));
        // The first byte of each 8-byte frame is fixed at 0x12; only the other seven vary with i.
        for (uint32_t i = 0; i < fileDataBytes; ++i) b.push_back(static_cast<uint8_t>(i % 8 == 0 ? 0x12 : i * 37));
        return Bytes(b);
    }
    // Captures stderr around the load so that a test can check the message. err is overwritten
    // even when nothing was printed, and the caller deletes the returned source.
    plat::AudioSource Load(const char* name, std::string* err = nullptr) {
        ::testing::internal::CaptureStderr();
        plat::AudioSource s = loadAndCreateSource(audio_.get(), name, false);
        std::string e = ::testing::internal::GetCapturedStderr();
        if (err) *err = e;
        return s;
    }
    std::unique_ptr<AudioSystem> audio_;
};

TEST_F(UploadTest, DataGoesInBlocksOf32KRoundedTo32Bytes) {
    struct Case {
        uint32_t dataBytes;
        // dataBytes rounded up to a multiple of 32: 100 gives 128 and 65537 gives 65568, while
        // 40000 is 1250 * 32 and stays as it is.
        uint32_t reserved;
        // The rounding applies to the last block too: 65537 bytes fill two blocks of 32768, and
        // the one byte left over goes out as 32.
        std::vector<std::pair<uint32_t, uint32_t>> writes;  // offset, length
    };
    const Case cases[] = {
        {40000, 40000, {{0, 32768}, {32768, 7232}}},
        {100, 128, {{0, 128}}},
        {32768, 32768, {{0, 32768}}},
        {65537, 65568, {{0, 32768}, {32768, 32768}, {65536, 32}}},
    };
    for (const Case& c : cases) {
        plat::testing::MemoryDiscPut("sounds/x.ADPCM", File(c.dataBytes, c.dataBytes));
        plat::testing::AudioClearCalls();
        std::string err;
        plat::AudioSource s = Load("sounds/x.ADPCM", &err);
        EXPECT_EQ(err, "") << c.dataBytes;
        auto reserves = Calls("reserve");
        ASSERT_EQ(reserves.size(), 1u);
        // In a logged reserve, a is the size; in a logged write, a is the offset and b the length.
        EXPECT_EQ(reserves[0].a, c.reserved) << c.dataBytes;
        auto writes = Calls("write");
        ASSERT_EQ(writes.size(), c.writes.size()) << c.dataBytes;
        for (size_t i = 0; i < writes.size(); ++i) {
            EXPECT_EQ(writes[i].a, c.writes[i].first) << c.dataBytes;
            EXPECT_EQ(writes[i].b, c.writes[i].second) << c.dataBytes;
        }
        // The sample count follows the header, so the padding bytes add no samples.
        EXPECT_EQ(plat::testing::AudioSourceInfo(s).samples, HeaderFor(c.dataBytes).sampleCount);
        plat::AudioDeleteSource(s);
        EXPECT_EQ(plat::AudioMemoryInUse(), 0u);
    }
}

TEST_F(UploadTest, BadFilesGiveASilentSourceAndOneMessage) {
    struct Case {
        const char* name;
        std::string bytes;  // "" with put false: no file
        bool put;
        const char* message;
        // Only whole frames count, at 14 samples per 8 bytes: 10000 / 8 * 14 is 17500.
        uint32_t samples;  // decoded
        // What was read, rounded up to 32: 10000 gives 10016, and 33000 gives 33024, of which 256
        // lie past the first full block.
        uint32_t sent;     // bytes sent
    };
    // Only the rate is wrong here: the row below adds all 800 data bytes, so the length cannot be
    // what fails.
    plat::AdpcmHeader rateless = HeaderFor(800);
    rateless.sampleRate = 0;
    const Case cases[] = {
        {"missing", "", false, "cannot open", 0, 0},
        {"empty", "", true, "shorter than 96", 0, 0},
        {"short header", File(800, 0).substr(0, 50), true, "shorter than 96", 0, 0},
        {"bad header", Bytes(Header(rateless)) + std::string(800, '\0'), true, "sample rate", 0, 0},
        {"no data", File(800, 0), true, "ends after 0 of 800", 0, 0},
        {"short data", File(40000, 10000), true, "ends after 10000 of 40000", 10000 / 8 * 14, 10016},
        {"data ends in a block", File(40000, 33000), true, "ends after 33000 of 40000", 33000 / 8 * 14, 33024},
    };
    for (const Case& c : cases) {
        // Without this, a row that puts no file could find the one of an earlier row.
        plat::testing::MemoryDiscClear();
        if (c.put) plat::testing::MemoryDiscPut("sounds/bad.ADPCM", c.bytes);
        plat::testing::AudioClearCalls();
        std::string err;
        plat::AudioSource s = Load("sounds/bad.ADPCM", &err);
        // Even a failed load gives a real source, so callers can use and delete it without a
        // special case.
        EXPECT_NE(s, plat::kNoAudioSource) << c.name;
        EXPECT_NE(err.find("sounds/bad.ADPCM"), std::string::npos) << c.name << ": " << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": " << err;
        EXPECT_EQ(plat::testing::AudioSourceInfo(s).samples, c.samples) << c.name;
        uint32_t sent = 0;
        for (const auto& w : Calls("write")) sent += static_cast<uint32_t>(w.b);
        EXPECT_EQ(sent, c.sent) << c.name;
        // A silent source can be started and stopped like any other.
        plat::AudioStartSource(s);
        plat::AudioEndFrame();
        // A file cut short still plays the part that was read; only a source without samples does
        // not play.
        EXPECT_EQ(plat::AudioIsSourcePlaying(s), c.samples > 0) << c.name;
        plat::AudioDeleteSource(s);
    }
}

TEST_F(UploadTest, AShortFileAfterAnotherSendsNoneOfTheOthersBytes) {
    // The first file fills the staging buffer with loud frames; the second ends early.
    std::vector<uint8_t> loud = AdpcmFile(Tone(1.0, 440, 0.9));
    plat::testing::MemoryDiscPut("sounds/loud.ADPCM", Bytes(loud));
    std::vector<uint8_t> quiet = AdpcmFile(std::vector<int16_t>(32000, 0));
    // 3001 data bytes are 375 whole frames and one byte more. Rounded up to 32 that is 3008, so
    // the last 7 bytes are not from this file and would be loud ones if the buffer kept its old
    // content.
    plat::testing::MemoryDiscPut("sounds/quiet.ADPCM", Bytes(quiet).substr(0, 96 + 3001));
    Load("sounds/loud.ADPCM");
    plat::AudioSource s = Load("sounds/quiet.ADPCM");
    plat::AudioSetSourceBalance(s, -1.0f);
    plat::AudioStartSource(s);
    plat::AudioEndFrame();
    std::vector<int16_t> out = Render(32000);
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
}

TEST_F(UploadTest, PastTheAudioMemoryLimitAFileStaysSilent) {
    // Eleven files of 1 MB fit below 12 MB; the twelfth and thirteenth would not (with the
    // small one already in).
    plat::testing::MemoryDiscPut("sounds/small.ADPCM", File(100, 100));
    plat::testing::MemoryDiscPut("sounds/mb.ADPCM", File(1 << 20, 1 << 20));
    Load("sounds/small.ADPCM");
    for (int i = 0; i < 11; ++i) Load("sounds/mb.ADPCM");
    const uint32_t used = plat::AudioMemoryInUse();
    // This is 128 bytes above 11 MB, so one more file of 1 MB would end 128 bytes past 12 MB.
    EXPECT_EQ(used, 128u + 11u * (1 << 20));
    std::string err;
    plat::AudioSource last = Load("sounds/mb.ADPCM", &err);
    EXPECT_NE(err.find("audio memory full"), std::string::npos) << err;
    // The refused load must leave no reservation behind.
    EXPECT_EQ(plat::AudioMemoryInUse(), used);
    EXPECT_EQ(plat::testing::AudioSourceInfo(last).samples, 0u);
    // The log spans all the loads: 1 MB is 32 blocks of 32768, and the small file adds one write.
    EXPECT_TRUE(Calls("write").size() == 11u * 32 + 1);  // nothing sent for the refused file
}

}  // namespace
