/*
 * Builds the title and one name and score per row, then moves them all by a single fraction that
 * runs from 0 to 1 in each slide. NonLoadingUpdate turns time and pad input into a state,
 * UpdateAnimation turns state and fraction into positions, and Render draws the result over the
 * movie. The TextManager owns the texts; the pointers kept beside it only serve to move them, and
 * Leave clears them once the texts are destroyed.
 */
#include "screens/ModeHighScore.h"

#include <algorithm>
#include <cmath>

#include "input/Controller.h"
#include "input/GamePad.h"
#include "input/PadConfig.h"
#include "match/GameParameters.h"
#include "render/Camera.h"
#include "screens/HighScoreTable.h"
#include "screens/ScreenMedia.h"
#include "screens/ScreenPads.h"
#include "screens/StarsMovie.h"
#include "ui/Font.h"
#include "ui/Strings.h"
#include "ui/Text.h"

const eng::Vec3f ModeHighScore::kvOffscreen{-10000.0f, -10000.0f, 0.0f};

namespace {
// The height a line takes when no font is there at all.
constexpr float kFallbackLineHeight = 24.0f;
}  // namespace

// The wait comes first because the loader works on this object, whose members go away after this
// body.
ModeHighScore::~ModeHighScore() {
    WaitForLoad();
    m_Texts.DestroyAll();
}

void ModeHighScore::Load() { screens::LoadStarsMovie(); }

void ModeHighScore::NonLoadingEnter() {
    m_pPad = screens::Pad0();
    if (m_pPad) m_pPad->SetConfig(GetOrvikLeftHandPadConfig());
    m_bFinished = false;
    m_bTextsDrawn = false;
    m_iState = STATE_ENTERING;
    m_fFraction = 0.0f;
    m_fTotalTime = 0.0f;
    m_Texts.DestroyAll();
    auto make = [&](const char* s, float scale, bool white) {
        Text* text = m_Texts.Create(s, scale, nullptr);
        if (text != nullptr) {
            // Only red differs: 0, 1, 1 is cyan and 1, 1, 1 is white.
            text->SetColour(white ? 1.0f : 0.0f, 1.0f, 1.0f, 1.0f);
            text->velocity = eng::Vec3f(0.0f, 0.0f, 0.0f);
            text->expiring = false;
            text->SetPosition(kvOffscreen);
        }
        return text;
    };
    m_pTitle = make(Strings::Get(STR_HIGH_SCORE), 2.0f, false);
    // The entry just added shows picked out on this showing only.
    HighScoreTable& table = GetHighScoreTable();
    // Must be read before the reset on the next line, which clears it.
    const int highlight = table.GetHightlight();
    table.ResetHightlight();
    for (int i = 0; i < kRows; ++i) {
        const HighScoreEntry& entry = table.GetEntry(i);
        entry.CopyScoreToString(m_ScoreText);
        m_apNames[i] = make(entry.GetName(), 1.0f, i == highlight);
        m_apScores[i] = make(m_ScoreText.c_str(), 1.0f, i == highlight);
    }
    media::PrepareBlend();
}

void ModeHighScore::NonLoadingUpdate(float dt) {
    m_fTotalTime += dt;
    // By now the fraction is back at 0 unless a key has already started the slide out, which then
    // simply goes on.
    if (m_fTotalTime >= kShowSeconds) {
        m_iState = STATE_LEAVING;
    } else if (m_pPad != nullptr) {
        // Every active function is used up, but only the first can flip the fraction, as the state
        // is STATE_LEAVING after it. Stopped at 0.3 on the way in, the fraction becomes 0.7 and p
        // = 1 - 0.7 is still 0.3, so nothing jumps.
        for (int c = 0; c < Controller::CF_COUNT; ++c) {
            const auto f = static_cast<Controller::CONTROL_FUNCTION>(c);
            if (!m_pPad->IsFunctionActive(f)) continue;
            m_pPad->DeActivateFunction(f);
            // Rows still coming in go back from where they are.
            if (m_iState == STATE_ENTERING) m_fFraction = 1.0f - m_fFraction;
            m_iState = STATE_LEAVING;
        }
    }
    media::AdvanceMovie(dt);
    UpdateAnimation(dt);
    Render();
}

float ModeHighScore::RowSpacing() {
    const Font* font = FontManager::GetFont(FontManager::FONT_DISC);
    if (font == nullptr) font = FontManager::GetDefaultFont();
    // The absolute value makes the rows run down the screen whatever the sign of the font's
    // height.
    return font != nullptr ? std::fabs(font->GetHeight()) : kFallbackLineHeight;
}

void ModeHighScore::UpdateAnimation(float dt) {
    if (m_iState != STATE_ENTERING && m_iState != STATE_LEAVING) return;
    m_fFraction += dt / kSlideSeconds;
    // p is how far in the texts are, 0 outside and 1 in place, so leaving retraces the way in.
    const float p = m_iState == STATE_ENTERING ? m_fFraction : 1.0f - m_fFraction;
    if (m_pTitle) {
        const float x = (static_cast<float>(GameParameters::GetScreenWidth()) - m_pTitle->width) * 0.5f;
        m_pTitle->SetPosition(eng::Vec3f(x, 140.0f * p - 40.0f, 0.0f));
    }
    const float h = RowSpacing();
    for (int i = 0; i < kRows; ++i) {
        // Each row trails the one above by 20, and the cap stops it at 100. Row 0 starts at -150
        // and arrives at p = 0.56; row 9 starts at -330 and arrives at p = 0.96, within the slide.
        const float x = std::min(450.0f * p - 150.0f - 20.0f * static_cast<float>(i), 100.0f);
        const float y = 150.0f + h * static_cast<float>(i);
        if (m_apNames[i]) m_apNames[i]->SetPosition(eng::Vec3f(x, y, 0.0f));
        // Mirrors the name: row 0's score goes from 650 to 400.
        if (m_apScores[i]) m_apScores[i]->SetPosition(eng::Vec3f(500.0f - x, y, 0.0f));
    }
    if (m_fFraction >= 1.0f) {
        m_fFraction = 0.0f;
        if (m_iState == STATE_ENTERING) {
            m_iState = STATE_SHOWN;
        } else {
            m_bFinished = true;
        }
    }
}

void ModeHighScore::Render() {
    Camera::BeginRender();
    Camera::ClearScreen();
    media::RenderMovie();
    // The slide's clock does not wait for the loop point; until then only the movie is drawn.
    m_bTextsDrawn = media::IsPastLoopPoint();
    if (m_bTextsDrawn) m_Texts.Render();
    Camera::EndRender();
}

void ModeHighScore::Leave() {
    media::UnloadMovie();
    m_Texts.DestroyAll();
    m_pTitle = nullptr;
    for (int i = 0; i < kRows; ++i) m_apNames[i] = m_apScores[i] = nullptr;
    m_pPad = nullptr;
}
