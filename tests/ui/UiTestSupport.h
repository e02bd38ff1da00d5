// The fixture of the text, menu and HUD tests: the headless platform, a recording visual
// context given to the cameras (the one Texts and HUD quads draw on), the built-in font as the
// only font, and the text pool open. At the end every Text must be gone and every engine
// object released.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "render/Camera.h"
#include "tests/support/Headless.h"
#include "ui/Font.h"
#include "ui/Text.h"

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartHeadless());
        plat::testing::MemoryDiscClear();
        m_Baseline = eng::LiveObjectCount();
        m_pVisualContext = eng::VisualContext::Create(nullptr);
        m_pRecorder = eng::RecordingRenderer::Of(*m_pVisualContext);
        AlchemyCamera::SetVisualContext(m_pVisualContext);
        FontManager::Init();
        Text::InitialiseTextPool();
    }
    void TearDown() override {
        EXPECT_EQ(Text::LiveTexts(), 0) << "a Text outlived its test";
        Text::FreeTextPool();
        FontManager::Close();
        AlchemyCamera::ReleaseVisualContext();
        if (m_pVisualContext) m_pVisualContext->Release();
        m_pVisualContext = nullptr;
        EXPECT_EQ(eng::LiveObjectCount(), m_Baseline) << "engine objects left behind";
        plat::Shutdown();
    }

    // Runs draw inside a frame and returns what it drew.
    template <class Draw> const eng::FrameRecord& Frame(Draw draw) {
        m_pVisualContext->BeginDraw();
        draw();
        m_pVisualContext->EndDraw();
        return m_pRecorder->Last();
    }
    // The quads of a frame that cover any area (a glyph-less character leaves an empty one).
    static std::vector<eng::QuadRecord> Drawn(const eng::FrameRecord& frame) {
        std::vector<eng::QuadRecord> out;
        for (const eng::QuadRecord& q : frame.quads) {
            if (q.right > q.left && q.bottom > q.top) out.push_back(q);
        }
        return out;
    }

    eng::VisualContext* m_pVisualContext = nullptr;
    eng::RecordingRenderer* m_pRecorder = nullptr;
    int m_Baseline = 0;
};
