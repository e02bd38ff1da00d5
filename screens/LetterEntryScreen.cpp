/*
 * Runs a screen on which letters are typed over a movie. NonLoadingEnter builds the titles and a
 * fresh EnterText, NonLoadingUpdate feeds and draws them until the entry reports it is finished,
 * and Leave passes the typed text to Entered. Load fetches the movie first, then whatever LoadMore
 * adds.
 */
#include "screens/LetterEntryScreen.h"

#include "input/GamePad.h"
#include "input/PadConfig.h"
#include "render/Camera.h"
#include "screens/MenuSound.h"
#include "screens/ScreenMedia.h"
#include "screens/ScreenPads.h"
#include "screens/StarsMovie.h"
#include "ui/EnterText.h"
#include "ui/Strings.h"
#include "ui/Text.h"

LetterEntryScreen::~LetterEntryScreen() {
    WaitForLoad();
    delete m_pEntry;
    DeleteTitles();
}

void LetterEntryScreen::Load() {
    screens::LoadStarsMovie();
    LoadMore();
}

void LetterEntryScreen::DeleteTitles() {
    for (Text*& title : m_apTitles) {
        delete title;
        title = nullptr;
    }
}

void LetterEntryScreen::MakeTitle(int slot, int id, float scale, float y) {
    delete m_apTitles[slot];
    Text* title = new Text(Strings::Get(static_cast<StringEnums>(id)), scale, nullptr);
    m_apTitles[slot] = title;
    if (title == nullptr) return;
    // Centres the title on x 320: a width of 200 puts its left edge at 220.
    title->SetPosition(eng::Vec3f(320.0f - title->width / 2.0f, y, 0.0f));
    title->SetColour(0.0f, 1.0f, 1.0f, 1.0f);
}

void LetterEntryScreen::NonLoadingEnter() {
    MakeTitles();
    // Drops an entry left from an earlier visit, so typing starts afresh.
    delete m_pEntry;
    GamePad* pad = screens::Pad0();
    if (pad) pad->SetConfig(GetOrvikLeftHandPadConfig());
    m_pEntry = new EnterText(m_iLetters, pad);
    m_pEntry->sound = menusound::Player();
    m_bFinished = false;
    media::PrepareBlend();
}

void LetterEntryScreen::NonLoadingUpdate(float dt) {
    if (m_pEntry != nullptr) {
        m_pEntry->Update(dt);
        m_bFinished = m_pEntry->IsFinished();
    }
    media::AdvanceMovie(dt);
    Camera::BeginRender();
    Camera::ClearScreen();
    // Drawn first, so that the titles and the entry appear on top of it.
    media::RenderMovie();
    Text::BeginRender();
    for (Text* title : m_apTitles) {
        if (title) title->Render();
    }
    if (m_pEntry) m_pEntry->Render();
    Text::EndRender();
    Camera::EndRender();
}

void LetterEntryScreen::Leave() {
    media::UnloadMovie();
    // A screen left before it came up (a reset during its load) has typed nothing.
    if (m_pEntry != nullptr) {
        // The text is copied out before its EnterText is deleted; Entered then works from the
        // buffer alone.
        m_pEntry->CopyStringToBuffer(m_pBuffer);
        delete m_pEntry;
        m_pEntry = nullptr;
        Entered(m_pBuffer);
    }
    DeleteTitles();
}
