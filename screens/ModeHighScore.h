// The high-score table over the star field: the ten entries slide in from both edges, stay up
// to 20 s (a key sends them back from wherever they are), and slide out; the entry just added
// shows in white, once.
#pragma once

#include <string>

#include "app/ModeLoadingState.h"
#include "engine/math.h"
#include "ui/TextManager.h"

class GamePad;
class Text;

class ModeHighScore : public ModeLoadingState {
public:
    static constexpr int kRows = 10;
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kShowSeconds = 20.0f;
    enum eState { STATE_ENTERING, STATE_SHOWN, STATE_LEAVING };
    // Where the texts wait before the first step of the slide.
    static const eng::Vec3f kvOffscreen;

    ModeHighScore() = default;
    ~ModeHighScore() override;

    void Load() override;
    void NonLoadingEnter() override;
    void NonLoadingUpdate(float dt) override;
    bool IsNonLoadingStateFinished() const override { return m_bFinished; }
    void Leave() override;
    const char* NextBranch() const override { return nullptr; }

    void UpdateAnimation(float dt);
    void Render();
    // The rows' spacing: the line height of the disc font, or of the built-in font while the
    // disc font is absent (both share one layout).
    static float RowSpacing();

    int GetState() const { return m_iState; }
    float GetFraction() const { return m_fFraction; }
    bool WereTextsDrawn() const { return m_bTextsDrawn; }
    const Text* GetTitle() const { return m_pTitle; }
    const Text* GetName(int row) const { return m_apNames[row]; }
    const Text* GetScore(int row) const { return m_apScores[row]; }

private:
    TextManager m_Texts;
    GamePad* m_pPad = nullptr;
    bool m_bFinished = false;
    bool m_bTextsDrawn = false;  // in the last frame
    int m_iState = STATE_ENTERING;
    float m_fFraction = 0.0f;
    float m_fTotalTime = 0.0f;
    Text* m_pTitle = nullptr;
    Text* m_apNames[kRows] = {};
    Text* m_apScores[kRows] = {};
    std::string m_ScoreText;
};
