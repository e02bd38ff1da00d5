// Movie fixtures: small THP files written by the movie tool's writer, each frame a flat grey
// whose level names the frame, put on the headless memory disc; and a fixture that starts the
// headless platform with a recording visual context for the player to draw to.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/renderers.h"
#include "engine/visual_context.h"
#include "movie/MoviePlayer.h"
#include "movie/ThpFormat.h"
#include "movie/ThpPlayer.h"
#include "platform/testing/disc.h"
#include "render/Camera.h"
#include "tests/support/Headless.h"
#include "tools/moviegen/Thp.h"

namespace mtest {

// The grey level of frame i (distinct for the first 60 frames).
inline int FrameLevel(int i) { return 20 + (i * 4) % 240; }

// A movie of frames flat pictures of width x height.
inline std::string Movie(int frames, int width = 32, int height = 32) {
    moviegen::JpegEncoder encoder;
    std::vector<std::vector<uint8_t>> jpegs;
    moviegen::YuvPicture p;
    for (int i = 0; i < frames; ++i) {
        p.Resize(width, height);
        std::fill(p.y.begin(), p.y.end(), static_cast<uint8_t>(FrameLevel(i)));
        jpegs.push_back(encoder.Encode(p, 95));
    }
    return moviegen::BuildThp(width, height, 30.0f, jpegs);
}

inline uint32_t Word(const std::string& s, size_t at) {
    return thp::ReadBig32(reinterpret_cast<const uint8_t*>(s.data()) + at);
}
inline void SetWord(std::string& s, size_t at, uint32_t v) { thp::WriteBig32(reinterpret_cast<uint8_t*>(&s[at]), v); }
// The file offset of frame i (from the frame offset table).
inline size_t FrameAt(const std::string& s, int i) { return Word(s, Word(s, thp::kOffsetTableAt) + 4 * size_t(i)); }

}  // namespace mtest

class MovieTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        m_pContext = eng::VisualContext::Create(nullptr);
        m_pRecorder = eng::RecordingRenderer::Of(*m_pContext);
        AlchemyCamera::SetVisualContext(m_pContext);
        ASSERT_TRUE(THPSimpleInit());
    }
    void TearDown() override {
        THPSimpleInit();  // closes what a test left open
        AlchemyCamera::ReleaseVisualContext();
        eng::ReleaseRef(m_pContext);
        HeadlessTest::TearDown();
    }
    void Put(const std::string& name, const std::string& bytes) {
        plat::testing::MemoryDiscPut("movies/" + name + ".thp", bytes);
    }
    // The quads drawn by the player's last RenderFrame (recorded outside any frame bracket).
    const std::vector<eng::YuvRecord>& Drawn() const { return m_pRecorder->Current().movies; }
    // The frame number in the set that received the last decode, or -1.
    static int Newest() { return THPSimpleTextureSet(THPSimpleLastDecoded() == 1 ? 1 : 0).frameNumber; }
    static int Older() { return THPSimpleTextureSet(THPSimpleLastDecoded() == 1 ? 0 : 1).frameNumber; }
    // A main-thread wait: the headless disc completes and reports its reads.
    static void Wait() { plat::testing::DeliverAsyncReads(); }

    eng::VisualContext* m_pContext = nullptr;
    eng::RecordingRenderer* m_pRecorder = nullptr;
};
