/*
 * Builds, advances and draws one player's match display, and the frames that divide a split
 * screen. Open loads the shared textures and has to come before any Create, which hands the
 * current texture pointers to the quads. GameHud::Create picks a layout by player count and number
 * and fills a draw list; each frame Update pulls points, bombs and countdown from the HudSource,
 * and Render draws the list, the knock-out pieces and the Texts. A running flash replaces all of
 * that, both in Update and in Render. The overlays are fixed tables of quads that Build turns into
 * pieces.
 */
#include "ui/GameHud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/attrs.h"
#include "match/GameParameters.h"
#include "match/MatchFlags.h"
#include "render/AlchemyUtils.h"
#include "render/Camera.h"
#include "render/MatchLinks.h"
#include "ui/HudSource.h"
#include "ui/Text.h"

eng::TextureBindAttr* GameHud::s_pTexturePage = nullptr;
eng::TextureBindAttr* GameHud::s_pBeamUpTexture = nullptr;
eng::TextureBindAttr* GameHud::s_pMultiPlayerTexture = nullptr;

namespace {

// The score's right edge and the bombs' left edge with their baselines, by [players - 1]
// [player - 1].
constexpr float kScoreAt[4][4][2] = {
    {{245, 52}},
    {{588, 48}, {240, 48}},
    {{246, 75}, {246, 75}, {232, 75}},
    {{560, 65}, {264, 65}, {560, 436}, {264, 436}},
};
// Rows with fewer than four players leave zeros in the remaining columns; Player() is clamped to
// Players(), so those are not read. Player 2 of 2 gets kBombsAt[1][1] = (472, 60).
constexpr float kBombsAt[4][4][2] = {
    {{515, 50}},
    {{136, 60}, {472, 60}},
    {{490, 90}, {490, 90}, {490, 90}},
    {{117, 80}, {495, 80}, {117, 449}, {495, 449}},
};

// Multi-player pieces by [players - 2][player - 1]: score panel, bomb panel, knock-out frame,
// gauge and clock, each at (x, y).
struct MultiPlayerPlaces {
    float score[2], bombs[2], frame[2], gauge[2], clock[2];
};
// One row a player.
// clang-format off
constexpr MultiPlayerPlaces kMultiPlayer[3][4] = {
    {{{380, 12}, {120, 4}, {28, 120}, {42, 140}, {28, 390}},
     {{32, 12}, {456, 4}, {564, 120}, {578, 140}, {563, 390}}},
    {{{40, 40}, {476, 32}, {28, 154}, {42, 174}, {28, 424}},
     {{40, 40}, {476, 32}, {28, 154}, {42, 174}, {28, 424}},
     {{26, 40}, {472, 32}, {12, 154}, {26, 174}, {12, 424}}},
    {{{354, 30}, {100, 22}, {28, 156}, {42, 176}, {28, 426}},
     {{58, 30}, {476, 22}, {564, 156}, {578, 176}, {564, 426}},
     {{354, 402}, {100, 394}, {28, 80}, {42, 100}, {28, 350}},
     {{58, 402}, {476, 394}, {564, 80}, {578, 100}, {564, 350}}},
};
// clang-format on

constexpr float kClockAt[2] = {565, 320};

// A texture bind over the image of name (untextured when it cannot be read).
eng::TextureBindAttr* MakeBind(const char* name) {
    eng::TextureBindAttr* bind = eng::TextureBindAttr::Create();
    eng::TextureAttr* texture = AlchemyUtils::LoadTexture(name);
    bind->SetTexture(texture);
    // The bind keeps the texture in use, so the reference from LoadTexture is given back here.
    if (texture) texture->Release();
    return bind;
}

void CloseBind(eng::TextureBindAttr*& bind) {
    if (bind == nullptr) return;
    // Detaching the texture first means that anything still holding the bind no longer keeps the
    // image through it. The pointer is nulled so that a second Close does nothing.
    bind->SetTexture(nullptr);
    bind->Release();
    bind = nullptr;
}

int ScreenHeight() { return GameParameters::GetScreenHeight(); }

}  // namespace

void GameHud::Open() {
    // Opening again would otherwise leak the three earlier binds.
    Close();
    s_pTexturePage = MakeBind("igb/hud.png");
    s_pBeamUpTexture = MakeBind("igb/beammeup.png");
    s_pMultiPlayerTexture = MakeBind("igb/hud2p.png");
}

void GameHud::Close() {
    CloseBind(s_pTexturePage);
    CloseBind(s_pBeamUpTexture);
    CloseBind(s_pMultiPlayerTexture);
}

GameHud::~GameHud() { Destroy(); }

// Asked afresh on each call and not stored, so Update and Render follow the match flags as they
// stand in that frame.
bool GameHud::IsKnockOut() const { return (MatchLinks::CurrentMatchFlags() & MATCH_KNOCKOUT) != 0; }

// The layout tables are indexed with this minus 1, so a count of 0 has to become 1 and anything
// above 4 has to become 4.
int GameHud::Players() const { return std::clamp(MatchLinks::CurrentPlayerCount(), 1, 4); }

// Without a game the layout is that of player 1. A number above the player count falls back to the
// last player: 4 of 3 becomes 3.
int GameHud::Player() const { return std::clamp(m_pGame ? m_pGame->GetPlayerNumber() : 1, 1, Players()); }

void GameHud::AddObject(HudObject& object) {
    // The order of adding is the order of drawing, later pieces on top. Objects past the limit of
    // 20 are dropped silently; the fullest layout, for one player, adds 17. The list points at
    // members of this HUD, so it holds only while the HUD stays in place.
    if (m_DrawCount < kMaxDrawList) m_DrawList[m_DrawCount++] = &object;
}

void GameHud::Create() {
    // Emptied first, so that a second Create does not list the same pieces twice.
    m_DrawCount = 0;
    m_LeftBeamUp.CreateBox(70, 65, 128, 128, s_pBeamUpTexture, 0.25f, 0.25f, 0.25f, -0.25f, 0);
    m_RightBeamUp.CreateBox(440, 65, 128, 128, s_pBeamUpTexture, 0.25f, 0.25f, 0.25f, -0.25f, 0);
    // The beam-ups stay in the list for good and are switched by their visible flag, which
    // PlayFade sets and the end of the animation clears.
    m_LeftBeamUp.visible = false;
    m_RightBeamUp.visible = false;
    AddObject(m_LeftBeamUp);
    AddObject(m_RightBeamUp);

    // Kept out of the draw list because Render draws it alone during a flash. A small patch of the
    // page, 0.01 by 0.01, is stretched over the whole frame at half opacity.
    m_FlashBox.CreateBox(0, 0, 640, 640, s_pTexturePage, 0.35546875f, 1, 0.01f, -0.01f, 0);
    m_FlashBox.SetColour(1, 1, 1, 0.5f);

    const int players = Players(), player = Player();
    m_ScoreAt[0] = kScoreAt[players - 1][player - 1][0];
    m_ScoreAt[1] = kScoreAt[players - 1][player - 1][1];
    m_BombsAt[0] = kBombsAt[players - 1][player - 1][0];
    m_BombsAt[1] = kBombsAt[players - 1][player - 1][1];

    // Frees the Texts of an earlier Create before new ones are made. The positions above must
    // already be set, since SetScore and SetBombs place their Texts from them.
    Destroy();
    m_pScoreText = new Text(24, 1.0f, nullptr);
    m_ScoreTextPoints = -1;
    SetScore(0);
    m_pBombText = new Text(2, 1.0f, nullptr);
    // SetBombs returns early when the number has not changed. Without this reset, a second Create
    // at 0 bombs would leave the new Text blank.
    m_ShownBombs = -1;
    SetBombs(0);
    // Made with a scale of 0.5, which the capacity form does not use: the clock draws at 1.
    m_pClockText = new Text(8, 0.5f, nullptr);
    if (m_pClockText) {
        m_pClockText->Hide();
        // The place for one player; CreateMultiPlayer moves the clock for the other layouts. It
        // stays hidden until UpdateKnockOutTimer finds a knock-out match.
        m_pClockText->SetPosition({kClockAt[0], kClockAt[1], 0});
    }

    switch (players) {
        case 1: CreateOnePlayer(); break;
        case 2: CreateTwoPlayer(); break;
        case 3: CreateThreePlayer(); break;
        default: CreateFourPlayer(); break;
    }
    // Added last, so the panels lie over the frame pieces, while Render still draws the score and
    // bomb figures on top of them. The knock-out frame and gauge are not listed, as Render decides
    // on them each frame.
    AddObject(m_ScorePanel);
    AddObject(m_BombPanel);
}

void GameHud::CreateOnePlayer() {
    eng::TextureBindAttr* page = s_pTexturePage;
    const float h = static_cast<float>(ScreenHeight());
    // The corner pieces take texture extents of their size over 256: 80 / 256 = 0.3125 and 70 /
    // 256 = 0.27344. The negative height runs down from v = 1, the top of the image. Left and
    // right corners share one texture area and differ in position and in the last argument.
    m_TopLeft.CreateBox(0, 0, 80, 70, page, 0.39063f, 1, 0.3125f, -0.27344f, 0);
    m_TopRight.CreateBox(560, 0, 80, 70, page, 0.39063f, 1, 0.3125f, -0.27344f, 3);
    m_BottomLeft.CreateBox(0, h - 40, 100, 40, page, 0.39063f, 0.72656f, 0.39063f, -0.15625f, 0);
    m_BottomRight.CreateBox(540, h - 40, 100, 40, page, 0.39063f, 0.72656f, 0.39063f, -0.15625f, 3);
    m_TopBar.CreateBox(60, 0, 500, 31, page, 0.92188f, 1, 0.07813f, -0.11719f, 0);
    m_BallPanel.CreateBox(438, 0, 44, 62, page, 0.65625f, 0.24219f, 0.17188f, -0.24219f, 0);
    m_KnockOutFrame.CreateBox(580, static_cast<float>(ScreenHeight() / 4), 60, 180, page, 0, 1, 0.23438f, -0.70313f, 3);
    m_Gauge.Create(590, 160, 20, 100);
    m_ScorePanel.CreateBox(98, 0, 162, 56, page, 0, 0.21875f, 0.63281f, -0.21875f, 0);
    m_BombPanel.CreateBox(500, 0, 44, 62, page, 0.82813f, 0.24219f, 0.17188f, -0.24219f, 0);
    m_BallHolder.CreateBox(446, 23, 30, 30, page, 0.88281f, 0.75f, 0.11719f, -0.11719f, 0);
    struct Icon {
        float x, y, u;
    };
    // The index is the face number that JuggleBallCollected receives. The icons form a ring: top,
    // bottom, upper right, lower left, lower right, upper left. Their u values step by 0.03906,
    // one icon's width in the texture.
    constexpr Icon kIcons[kBalls] = {{455, 26, 0.3125f},  {455, 45, 0.42969f}, {464, 31, 0.35156f},
                                     {446, 40, 0.46875f}, {464, 40, 0.39063f}, {446, 31, 0.50781f}};
    for (int i = 0; i < kBalls; ++i) {
        m_BallIcons[i].CreateBox(kIcons[i].x, kIcons[i].y, 10, 10, page, kIcons[i].u, 0.49219f, 0.03906f, -0.03906f, 0);
    }

    AddObject(m_TopBar);
    AddObject(m_TopLeft);
    AddObject(m_TopRight);
    AddObject(m_BottomLeft);
    AddObject(m_BottomRight);
    AddObject(m_BallPanel);
    // The holder goes in before the icons, or it would cover them.
    AddObject(m_BallHolder);
    for (HudObject& icon : m_BallIcons) AddObject(icon);
}

// Fills only the pieces that the multi-player layouts use. The corners, top bar and ball pieces
// are neither built nor listed here, so collected balls change nothing on screen with two or more
// players.
void GameHud::CreateMultiPlayer(const float score[2], const float bombs[2], const float frame[2], const float gauge[2],
                                const float clock[2]) {
    eng::TextureBindAttr* multi = s_pMultiPlayerTexture;
    m_ScorePanel.CreateBox(score[0], score[1], 228, 48, multi, 0, 0.84375f, 0.89063f, -0.1875f, 0);
    m_BombPanel.CreateBox(bombs[0], bombs[1], 64, 64, multi, 0, 0.60938f, 0.25f, -0.25f, 0);
    m_KnockOutFrame.CreateBox(frame[0], frame[1], 48, 240, multi, 0, 0.1875f, 0.9375f, -0.1875f, 1);
    m_Gauge.Create(gauge[0], gauge[1], 20, 200);
    if (m_pClockText) m_pClockText->SetPosition({clock[0], clock[1], 0});
}

void GameHud::CreateTwoPlayer() {
    const MultiPlayerPlaces& p = kMultiPlayer[0][Player() - 1];
    CreateMultiPlayer(p.score, p.bombs, p.frame, p.gauge, p.clock);
}

void GameHud::CreateThreePlayer() {
    const MultiPlayerPlaces& p = kMultiPlayer[1][Player() - 1];
    CreateMultiPlayer(p.score, p.bombs, p.frame, p.gauge, p.clock);
}

void GameHud::CreateFourPlayer() {
    const MultiPlayerPlaces& p = kMultiPlayer[2][Player() - 1];
    CreateMultiPlayer(p.score, p.bombs, p.frame, p.gauge, p.clock);
}

void GameHud::Destroy() {
    delete m_pScoreText;
    delete m_pBombText;
    delete m_pClockText;
    // Nulled so that the destructor, or another Create, can call Destroy again without deleting
    // twice.
    m_pScoreText = m_pBombText = m_pClockText = nullptr;
}

void GameHud::Update(float dt) {
    if (m_bFlashing) {
        m_FlashTime -= dt;
        // Score, gauge, bombs, clock and beam-ups all wait while the flash runs, then go on from
        // where they stood. The frame that ends the flash passes its full dt on to them.
        if (m_FlashTime > 0.0f) return;
        m_bFlashing = false;
    }
    UpdateScore(dt);
    if (IsKnockOut()) m_Gauge.Update(dt);
    if (m_pGame) SetBombs(m_pGame->GetSmartBombs());
    UpdateKnockOutTimer(dt);
    UpdateFade(dt);
}

void GameHud::UpdateScore(float dt) {
    const unsigned total = m_pGame ? m_pGame->GetPoints() : m_TargetPoints;
    if (total != m_TargetPoints) {
        m_TargetPoints = total;
        // A new total restarts the roll-up from the figure on screen, not from the old total. With
        // 100 shown and a total of 300, 0.25 s gives 200; a total of 400 arriving then runs from
        // 200 to 400 in a fresh 0.5 s.
        m_StartPoints = m_ShownPoints;
        m_RollUpTime = 0.0f;
    }
    if (m_TargetPoints > m_ShownPoints) {
        const unsigned rise = m_TargetPoints - m_StartPoints;
        // A rise below 5 is shown at once. The subtraction cannot wrap, because the start is never
        // above the shown figure and that is below the target here.
        if (rise < 5) {
            m_ShownPoints = m_TargetPoints;
        } else {
            // Linear over 0.5 s from the change, whatever the frame rate; rounded so that the
            // last frame lands on the total.
            m_RollUpTime += dt;
            const double fraction = std::min(1.0, static_cast<double>(m_RollUpTime) / kRollUpSeconds);
            const unsigned shown = m_StartPoints + static_cast<unsigned>(std::lround(rise * fraction));
            // Keeps the figure from stepping back or passing the total. std::clamp needs its lower
            // bound not to exceed the upper one, which the enclosing test ensures.
            m_ShownPoints = std::clamp(shown, m_ShownPoints, m_TargetPoints);
        }
    }
    // The text is made again only when the shown figure changes.
    if (m_ScoreTextPoints != m_ShownPoints) SetScore(m_ShownPoints);
}

void GameHud::SetScore(unsigned points) {
    if (m_pScoreText == nullptr) return;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%u", points);
    m_pScoreText->SetText(buffer, -1.0f);
    // Right-aligned, so the width has to be read after SetText has measured the new digits. With a
    // right edge of 245 and a width of 60 the text starts at x = 185.
    m_pScoreText->SetPosition({m_ScoreAt[0] - m_pScoreText->width, m_ScoreAt[1], 0});
    m_ScoreTextPoints = points;
}

void GameHud::SetBombs(int bombs) {
    if (bombs == m_ShownBombs) return;
    // Recorded before the null test, so GetShownBombs stays right even when the pool gave no Text.
    m_ShownBombs = bombs;
    if (m_pBombText == nullptr) return;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%1i", bombs);
    m_pBombText->SetText(buffer, Players() == 1 ? 1.0f : 1.8f);
    m_pBombText->SetPosition({m_BombsAt[0], m_BombsAt[1], 0});
}

void GameHud::UpdateKnockOutTimer(float /*dt*/) {
    if (m_pClockText == nullptr) return;
    if (!IsKnockOut()) {
        m_pClockText->Hide();
        return;
    }
    m_pClockText->Show();
    // A run-out countdown shows 0:00.
    const float t = std::max(0.0f, m_pGame ? m_pGame->GetKnockOutCountdown() : 0.0f);
    const int whole = static_cast<int>(t);
    const int minutes = static_cast<int>(t / 60.0f);
    char buffer[16];
    // Fractions of a second are cut off and seconds are padded to two digits: 125.7 gives whole
    // 125 and minutes 2, shown as 2:05.
    std::snprintf(buffer, sizeof buffer, "%d:%2.2d", minutes, whole - 60 * minutes);
    m_pClockText->SetText(buffer, -1.0f);
}

void GameHud::UpdateFadeOf(HudObject& quad, bool& playing, float& time, float dt) {
    if (!playing) return;
    time += dt;
    // Opacity is this ramp capped at 0.5: it rises for 0.25 s, holds until 1.75 s and falls to 0
    // at 2 s. The phase restarts after 1 s, so the sheet plays twice at 16 frames a second.
    const float ramp = time <= 1.0f ? 2.0f * time : 2.0f - 2.0f * (time - 1.0f);
    const float phase = time <= 1.0f ? time : time - 1.0f;
    // Phase 1.0 (at 1 s and 2 s) would be frame 16, off the 4 x 4 sheet: the last frame holds.
    const int n = std::clamp(static_cast<int>(16.0f * phase), 0, 15);
    // Frames run left to right, then down. Phase 0.4 gives frame 6, column 2 of row 1, so u = 0.5
    // and v = 0.75.
    quad.SetUV(0.25f * static_cast<float>(n % 4), 1.0f - 0.25f * static_cast<float>(n / 4), 0.25f, -0.25f, 0);
    quad.SetColour(1, 1, 1, std::min(ramp, 0.5f));
    // Past 2 s the ramp is negative, but the quad is hidden in the same call and so is not drawn
    // with it.
    if (time > 2.0f) {
        playing = false;
        quad.visible = false;
    }
}

void GameHud::UpdateFade(float dt) {
    UpdateFadeOf(m_LeftBeamUp, m_bLeftPlaying, m_LeftTime, dt);
    UpdateFadeOf(m_RightBeamUp, m_bRightPlaying, m_RightTime, dt);
}

void GameHud::Flash() {
    m_bFlashing = true;
    // Calling this during a flash starts the 0.2 s over.
    m_FlashTime = kFlashSeconds;
}

void GameHud::PlayFade(int which, bool on) {
    HudObject& quad = which == 0 ? m_LeftBeamUp : m_RightBeamUp;
    bool& playing = which == 0 ? m_bLeftPlaying : m_bRightPlaying;
    float& time = which == 0 ? m_LeftTime : m_RightTime;
    playing = on;
    quad.visible = on;
    if (on) {
        time = 0.0f;
        // Starts fully transparent, so the frame left over from an earlier run does not show
        // before the next Update picks the first one.
        quad.SetColour(1, 1, 1, 0);
    }
}

void GameHud::JuggleBallCollected(int face) {
    // A visible icon stands for a ball still to be collected. Faces outside 0 to 5 are ignored.
    if (face >= 0 && face < kBalls) m_BallIcons[face].visible = false;
}

void GameHud::ClearBalls() {
    for (HudObject& icon : m_BallIcons) icon.visible = true;
}

void GameHud::Render() {
    eng::VisualContext* vc = AlchemyCamera::GetVC();
    Text::BeginRender();
    if (m_bFlashing) {
        m_FlashBox.Render(vc);
    } else {
        // While a flash runs, this whole branch is skipped and only the flash box is drawn.
        // Otherwise the Texts come last, so that no panel covers them; those the pool could not
        // give are null and passed over.
        for (int i = 0; i < m_DrawCount; ++i) m_DrawList[i]->Render(vc);
        if (IsKnockOut()) {
            m_KnockOutFrame.Render(vc);
            m_Gauge.Render(vc);
        }
        for (Text* text : {m_pScoreText, m_pBombText, m_pClockText}) {
            if (text) text->Render();
        }
    }
    Text::EndRender();
}

void GameHudOverlay::Build(const Piece* table) {
    // Reads as many entries as the overlay has pieces, so the table must be that long; the callers
    // size theirs with the same kPieces. Table order is also drawing order in Render.
    for (int i = 0; i < m_Count; ++i) {
        const Piece& p = table[i];
        m_pPieces[i].CreateBox(p.x, p.y, p.width, p.height, GameHud::s_pMultiPlayerTexture, p.u, p.v, p.du, p.dv, 0);
    }
}

void GameHudOverlay::Render() {
    eng::VisualContext* vc = AlchemyCamera::GetVC();
    Text::BeginRender();
    for (int i = 0; i < m_Count; ++i) m_pPieces[i].Render(vc);
    Text::EndRender();
}

void GameHudTwoPlayer::Create() {
    const int hi = ScreenHeight();
    // At a height of 480 the horizontal bars lie at y 110 to 120 and 360 to 370, with the divider
    // between them at x 311 to 329. The two small joints come last and cover the places where the
    // divider meets the bars.
    const Piece table[kPieces] = {
        {0, static_cast<float>(hi / 4 - 10), 640, 10, 0.16406f, 0.9375f, 0.125f, -0.07813f},
        {0, static_cast<float>(3 * hi / 4), 640, 10, 0.16406f, 1, 0.125f, -0.07813f},
        {311, static_cast<float>(hi / 4), 18, static_cast<float>(hi / 2 + 2), 0, 0.99219f, 0.14063f, -0.125f},
        {311, static_cast<float>(hi / 4 - 10), 18, 10, 0.3125f, 0.9375f, 0.14063f, -0.07813f},
        {311, static_cast<float>(3 * hi / 4), 18, 10, 0.3125f, 1, 0.14063f, -0.07813f},
    };
    Build(table);
}

void GameHudThreePlayer::Create() {
    const int h = ScreenHeight();
    const float mid = static_cast<float>(h / 2);
    // At a height of 480 the wide bar covers y 231 to 241, with one divider above it at the
    // centre. Below, dividers at x 152 and 478 enclose the third view and run from y 249 to 480.
    // The last three entries are the joints, drawn over the bar ends.
    const Piece table[kPieces] = {
        {0, mid - 9, 640, 10, 0.16406f, 1, 0.125f, -0.07813f},
        {162, mid - 1, 316, 10, 0.16406f, 0.9375f, 0.125f, -0.07813f},
        {311, 0, 18, mid - 9, 0, 0.99219f, 0.14063f, -0.125f},
        {152, mid + 9, 10, mid - 9, 0.0625f, 0.99219f, 0.07813f, -0.125f},
        {478, mid + 9, 10, mid - 9, 0, 0.99219f, 0.07813f, -0.125f},
        {311, mid - 9, 18, 10, 0.3125f, 1, 0.14063f, -0.07813f},
        {152, mid - 1, 10, 10, 0.375f, 0.9375f, 0.07813f, -0.07813f},
        {478, mid - 1, 10, 10, 0.3125f, 0.9375f, 0.07813f, -0.07813f},
    };
    Build(table);
}

void GameHudFourPlayer::Create() {
    const int h = ScreenHeight();
    const float mid = static_cast<float>(h / 2);
    // At a height of 480 the bars cross at x 311 to 329 and y 231 to 249; the 18 x 18 joint is
    // drawn last to cover the crossing.
    const Piece table[kPieces] = {
        {0, mid - 9, 640, 18, 0.16406f, 1, 0.125f, -0.14063f},
        {311, 0, 18, static_cast<float>(h), 0, 0.99219f, 0.14063f, -0.125f},
        {311, mid - 9, 18, 18, 0.3125f, 1, 0.14063f, -0.14063f},
    };
    Build(table);
}
