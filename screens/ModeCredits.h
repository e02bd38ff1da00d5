// The credits: the current language's credits file scrolled up over the star field, 40 pixels a
// second, until its last line has left the screen or a key is pressed. A line's first
// character styles it: "@" a green heading, "%" blue, "&" half size, a blank line 20 pixels of
// space, anything else white.
#pragma once

#include <string>
#include <vector>

#include "app/ModeLoadingState.h"
#include "screens/CreditsLine.h"

class GamePad;
class Text;

class ModeCredits : public ModeLoadingState {
public:
    static constexpr int kRingTexts = 64;
    static constexpr int kTextRoom = 80;     // characters a ring text shows
    static constexpr int kLineBuffer = 128;  // a read holds at most 127 characters
    static constexpr float kScrollSpeed = 40.0f;
    static constexpr float kLineSpacing = 20.0f;
    static constexpr float kLeaveAbove = -20.0f;
    static const float k_fStartHeight;  // the screen height plus 20
    static const char* const s_pFiles[5];

    ModeCredits() = default;
    ~ModeCredits() override;

    void Load() override;
    void NonLoadingEnter() override;
    void NonLoadingUpdate(float dt) override;
    bool IsNonLoadingStateFinished() const override { return m_bFinished; }
    void Leave() override;
    const char* NextBranch() const override { return nullptr; }

    // Reads the current language's file into the lines (none when it cannot be opened).
    void LoadCredits();
    // Reads the lines of a file; a missing file leaves none.
    void LoadCreditsFile(const char* fileName);
    void ScrollCredits(float dt);
    void Render();

    const std::vector<std::string>& GetLines() const { return m_Lines; }
    int GetHead() const { return m_iHead; }
    int GetTail() const { return m_iTail; }
    const Text* GetRingText(int i) const { return m_apRing[i]; }
    float GetNextLineY() const { return m_fNextLineY; }

private:
    bool LinesRemain() const { return m_iNextLine < m_Lines.size(); }
    void PlaceLine(const std::string& line, float y);
    void DeleteTexts();

    std::vector<std::string> m_Lines;
    size_t m_iNextLine = 0;
    Text* m_apRing[kRingTexts] = {};
    int m_iHead = 0;
    int m_iTail = 0;
    float m_fNextLineY = 0.0f;
    GamePad* m_pPad = nullptr;
    bool m_bFinished = false;
};
