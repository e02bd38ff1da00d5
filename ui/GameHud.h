// The HUD over each player's view in a match: the score rolling up to the points total, the
// smart bombs, in knock-out play a countdown clock and the cleared-share gauge, six juggle-ball
// icons, two beam-up animations cued by the flying heads, a short white flash, and frame pieces
// laid out by the number of players and the player's number. With two to four players the
// game manager also draws one full-screen overlay framing the split screen.
//
// Render brackets its own drawing with Text::BeginRender and Text::EndRender: a game calls it
// right after its scene, while its camera's viewport still holds, so the 640 x 480 frame of the
// HUD covers that player's part of the screen.
#pragma once

#include "ui/HudObject.h"

namespace eng {
class TextureBindAttr;
}
class HudSource;
class Text;

class GameHudBase {
public:
    virtual ~GameHudBase() = default;
    virtual void Update(float dt) = 0;
    virtual void Render() = 0;
    virtual void Create() = 0;
    virtual void Destroy() = 0;
};

class GameHud : public GameHudBase {
public:
    static constexpr int kMaxDrawList = 20;
    static constexpr int kBalls = 6;
    static constexpr float kRollUpSeconds = 0.5f;
    static constexpr float kFlashSeconds = 0.2f;

    // The three textures all HUDs share, from "igb/hud.png", "igb/beammeup.png" and
    // "igb/hud2p.png". Open may run on the loader thread; a missing image leaves its pieces
    // untextured (with a message from the image loader).
    static void Open();
    static void Close();

    GameHud() = default;
    ~GameHud() override;
    GameHud(const GameHud&) = delete;
    GameHud& operator=(const GameHud&) = delete;

    // The game whose points, bombs and clock are shown; before Create.
    void SetGame(const HudSource& game) { m_pGame = &game; }
    // Builds every quad and Text for the game manager's number of players and the game's
    // player number. Texts the pool cannot give are left out.
    void Create() override;
    // Deletes the three Texts.
    void Destroy() override;
    // Every frame, also while the match is paused.
    void Update(float dt) override;
    void Render() override;

    void UpdateScore(float dt);
    void SetScore(unsigned points);
    void SetBombs(int bombs);
    void UpdateKnockOutTimer(float dt);
    void UpdateFade(float dt);
    void AddObject(HudObject& object);
    void CreateOnePlayer();
    void CreateTwoPlayer();
    void CreateThreePlayer();
    void CreateFourPlayer();

    // A white flash of 0.2 s, during which nothing else of the HUD advances.
    void Flash();
    // Starts (on) or stops a beam-up: which 0 is the left one, any other value the right one.
    void PlayFade(int which, bool on);
    void JuggleBallCollected(int face);
    void ClearBalls();

    static eng::TextureBindAttr* s_pTexturePage;
    static eng::TextureBindAttr* s_pBeamUpTexture;
    static eng::TextureBindAttr* s_pMultiPlayerTexture;

    // What tests and the game read back.
    unsigned GetShownPoints() const { return m_ShownPoints; }
    int GetShownBombs() const { return m_ShownBombs; }
    bool IsFlashing() const { return m_bFlashing; }
    bool IsFadePlaying(int which) const { return which == 0 ? m_bLeftPlaying : m_bRightPlaying; }
    Text* GetScoreText() const { return m_pScoreText; }
    Text* GetBombText() const { return m_pBombText; }
    Text* GetClockText() const { return m_pClockText; }
    int GetDrawListCount() const { return m_DrawCount; }
    HudObject* GetDrawListEntry(int i) const { return i >= 0 && i < m_DrawCount ? m_DrawList[i] : nullptr; }
    HudObject& GetBeamUp(int which) { return which == 0 ? m_LeftBeamUp : m_RightBeamUp; }
    HudObject& GetBallIcon(int face) { return m_BallIcons[face]; }
    HudKnockout& GetGauge() { return m_Gauge; }
    HudObject& GetKnockOutFrame() { return m_KnockOutFrame; }

private:
    bool IsKnockOut() const;
    // The player's places in the layout tables: players 1-4, player 1-players.
    int Players() const;
    int Player() const;
    void UpdateFadeOf(HudObject& quad, bool& playing, float& time, float dt);
    void CreateMultiPlayer(const float score[2], const float bombs[2], const float frame[2], const float gauge[2],
                           const float clock[2]);

    const HudSource* m_pGame = nullptr;
    unsigned m_TargetPoints = 0;
    unsigned m_StartPoints = 0;
    unsigned m_ShownPoints = 0;
    long long m_ScoreTextPoints = -1;  // the figure the score Text shows; -1: none yet
    float m_RollUpTime = 0.0f;         // since the total last changed
    int m_ShownBombs = -1;
    Text* m_pScoreText = nullptr;
    Text* m_pBombText = nullptr;
    Text* m_pClockText = nullptr;
    bool m_bFlashing = false;
    float m_FlashTime = 0.0f;
    bool m_bLeftPlaying = false;
    bool m_bRightPlaying = false;
    float m_LeftTime = 0.0f;
    float m_RightTime = 0.0f;
    int m_DrawCount = 0;
    HudObject* m_DrawList[kMaxDrawList] = {};
    float m_ScoreAt[2] = {0, 0};  // the score's right edge and baseline
    float m_BombsAt[2] = {0, 0};  // the bombs' left edge and baseline

    HudObject m_TopLeft, m_TopRight, m_BottomLeft, m_BottomRight, m_TopBar;
    HudObject m_ScorePanel, m_BombPanel, m_BallPanel;
    HudObject m_KnockOutFrame;
    HudObject m_FlashBox;
    HudObject m_LeftBeamUp, m_RightBeamUp;
    HudObject m_BallHolder;
    HudObject m_BallIcons[kBalls];
    HudKnockout m_Gauge;
};

// The split-screen overlays: full-screen frame pieces drawn after all games, with the
// full-screen viewport. Each builds its pieces when made (Create builds them again); Render
// brackets itself like the HUD; Update and Destroy do nothing.
class GameHudOverlay : public GameHudBase {
public:
    void Update(float) override {}
    void Render() override;
    void Destroy() override {}

    int GetPieceCount() const { return m_Count; }
    HudObject& GetPiece(int i) { return m_pPieces[i]; }

protected:
    GameHudOverlay(HudObject* pieces, int count) : m_pPieces(pieces), m_Count(count) {}
    struct Piece {
        float x, y, width, height, u, v, du, dv;
    };
    void Build(const Piece* table);

private:
    HudObject* m_pPieces;
    int m_Count;
};

class GameHudTwoPlayer : public GameHudOverlay {
public:
    GameHudTwoPlayer() : GameHudOverlay(m_Pieces, kPieces) { Create(); }
    void Create() override;
    static constexpr int kPieces = 5;

private:
    HudObject m_Pieces[kPieces];
};

class GameHudThreePlayer : public GameHudOverlay {
public:
    GameHudThreePlayer() : GameHudOverlay(m_Pieces, kPieces) { Create(); }
    void Create() override;
    static constexpr int kPieces = 8;

private:
    HudObject m_Pieces[kPieces];
};

class GameHudFourPlayer : public GameHudOverlay {
public:
    GameHudFourPlayer() : GameHudOverlay(m_Pieces, kPieces) { Create(); }
    void Create() override;
    static constexpr int kPieces = 3;

private:
    HudObject m_Pieces[kPieces];
};
