/*
 * Steps through a fixed table of splash screens, preparing each on a worker thread. Update has one
 * worker at a time: while it runs, the main thread only polls and returns, so texts, movie and
 * screen number are not used by both. Once the worker is gone, Update draws the screen, counts its
 * time down and starts the next step on a key or at zero. Screen 0 exists only to load the legal
 * text that screen 1 shows.
 */
#include "screens/ModeSplash.h"

#include <cmath>

#include "app/FramePacing.h"
#include "app/ModeLoadingState.h"
#include "input/Controller.h"
#include "input/GamePad.h"
#include "match/GameParameters.h"
#include "platform/disc.h"
#include "platform/log.h"
#include "render/Camera.h"
#include "screens/ScreenMedia.h"
#include "screens/ScreenPads.h"
#include "ui/Font.h"
#include "ui/Strings.h"
#include "ui/Text.h"

// The row index is m_Screen. Row 0 has no time of its own, as Update leaves it when the text is
// loaded, before the countdown is reached.
const ModeSplash::Screen ModeSplash::s_SplashScreens[kScreenCount] = {
    {nullptr, -1, 0.0f},        // the legal text is being loaded
    {nullptr, -1, 2.5f},        // the legal text
    {"Vorlane", 13, 8.5f},      // publisher's logo
    {"GlimmerDusk", 14, 5.0f},  // studio's logo
    {"FullIntro", 15, 42.1f},   // introduction
    {"Splash", 17, 15.0f},      // title
};

const char* const ModeSplash::s_legalText[5] = {"GameData/legal_uk.txt", "GameData/legal_fr.txt",
                                                "GameData/legal_de.txt", "GameData/legal_it.txt",
                                                "GameData/legal_es.txt"};

// Ties the parser's line limit to the number of text slots, so that changing one without the other
// does not build.
static_assert(legaltext::kMaxLines == TextManager::kSlots);

// The workers hold a raw pointer to this object, so they must end before its members are
// destroyed.
ModeSplash::~ModeSplash() { JoinThreads(); }

void ModeSplash::LoadText(const char* fileName) {
    plat::DiscFile file;
    if (!file.Open(fileName, "r", plat::kMaxTextFileBytes)) return;
    char line[legaltext::kLineBuffer];
    int number = 0;
    while (file.Gets(line, sizeof line) != nullptr) {
        // Counts skipped lines too, so the number in the error message matches the file.
        ++number;
        LegalLine l;
        if (!ParseLegalLine(line, l)) continue;
        if (!std::isfinite(l.scale)) {
            plat::Error("%s: line %d: the scale is not a number; the line is skipped\n", fileName, number);
            continue;
        }
        Text* text = m_Texts.Create(l.text, l.scale, FontManager::GetFont(FontManager::FONT_BUILT_IN));
        if (text == nullptr) continue;
        float x = static_cast<float>(l.x);
        // Centred on a whole pixel; truncated as a float, as a text wider than any int may be.
        if (l.centred != 0) x = std::trunc((GameParameters::GetScreenWidth() - text->width) * 0.5f);
        text->SetPosition(eng::Vec3f(x, static_cast<float>(l.y), 0.0f));
    }
    file.Close();
}

int ModeSplash::LoadData(void* screen) {
    const int language = Strings::GetLanguage();
    // A language outside 0 to 4 falls back to the first file instead of indexing past the table.
    static_cast<ModeSplash*>(screen)->LoadText(s_legalText[language >= 0 && language < 5 ? language : 0]);
    return 0;
}

int ModeSplash::GoToNextScreen(void* screen) {
    static_cast<ModeSplash*>(screen)->NextScreen();
    return 0;
}

void ModeSplash::Enter() {
    JoinThreads();
    m_bFinished = false;
    m_bMovieLoaded = false;
    // NextScreen increments first, so -1 makes it start on row 0.
    m_Screen = -1;
    m_pPad = screens::Pad0();
    NextScreen();
}

void ModeSplash::NextScreen() {
    // Leaving screen 0 destroys nothing: its texts were just loaded and are what screen 1 draws.
    if (m_Screen > 0) {
        m_Texts.DestroyAll();
        if (m_bMovieLoaded) {
            media::UnloadMovie();
            m_bMovieLoaded = false;
        }
    }
    ++m_Screen;
    // Reached by a key on the title, 5 becoming 6. No row is read after that, and Update stops
    // drawing.
    if (m_Screen >= kScreenCount) {
        m_bFinished = true;
        return;
    }
    const Screen& row = s_SplashScreens[m_Screen];
    m_fTimer = row.seconds;
    if (row.movie != nullptr) {
        m_bMovieLoaded = true;
        media::LoadMovie(row.movie, m_Screen == kTitleScreen, media::kPlainMovie);
        media::PlayMusic(row.track, m_Screen == kTitleScreen);
    } else {
        m_bMovieLoaded = false;
    }
    if (m_Screen == kTitleScreen) {
        Text* title = m_Texts.Create(Strings::Get(STR_PRESS_START), 1.0f, FontManager::GetFont(FontManager::FONT_DISC));
        if (title) {
            const float x = (GameParameters::GetScreenWidth() - title->width) * 0.5f;
            title->SetPosition(eng::Vec3f(x, 400.0f, 0.0f));
        }
    }
}

// Sleeps briefly when the thread is still running, so that waiting does not spin, and reports the
// sleep to the frame pacing.
bool ModeSplash::PollThread(std::unique_ptr<plat::Thread>& thread) {
    int result = 0;
    if (thread->Poll(&result) || thread->IsStopped()) {
        thread.reset();
        return true;
    }
    plat::SleepNs(ModeLoadingState::kPollSleepNs);
    NoteMainThreadSlept();
    return false;
}

void ModeSplash::StartNextScreen() {
    m_pIdleNextScreenThread = plat::Thread::Start(GoToNextScreen, this, 0, "splash");
    if (!m_pIdleNextScreenThread) {
        // With no thread to be had, the step is done here, including the blend preparation that
        // Update otherwise makes after the worker has ended.
        NextScreen();
        if (m_Screen == kTitleScreen) media::PrepareBlend();
    }
}

void ModeSplash::JoinThreads() {
    // A thread still preparing a screen finishes before the screen's texts and movie go.
    if (m_pIdleThread) m_pIdleThread->Join();
    m_pIdleThread.reset();
    if (m_pIdleNextScreenThread) m_pIdleNextScreenThread->Join();
    m_pIdleNextScreenThread.reset();
}

void ModeSplash::Update(float dt) {
    if (m_pIdleNextScreenThread) {
        if (PollThread(m_pIdleNextScreenThread) && m_Screen == kTitleScreen) media::PrepareBlend();
        return;
    }
    if (m_Screen == 0) {
        if (!m_pIdleThread) {
            m_pIdleThread = plat::Thread::Start(LoadData, this, 0, "legal text");
            if (!m_pIdleThread) {
                LoadData(this);
                StartNextScreen();
            }
        } else if (PollThread(m_pIdleThread)) {
            StartNextScreen();
        }
        return;
    }
    if (m_bFinished) return;

    media::AdvanceMovie(dt);
    Camera::BeginRender();
    Camera::ClearScreen();
    if (m_bMovieLoaded) {
        media::RenderMovie();
    } else {
        media::ClearToBlack();
    }
    m_Texts.Render();
    Camera::EndRender();

    // Every key is switched off; one press sets more than one function (START also pauses), so
    // a frame goes on by at most one screen.
    bool next = false;
    if (m_pPad) {
        for (int f = 0; f < Controller::CF_COUNT; ++f) {
            const auto function = static_cast<Controller::CONTROL_FUNCTION>(f);
            if (!m_pPad->IsFunctionActive(function)) continue;
            // Functions are switched off on the legal screen as well, so a key pressed there
            // neither shortens it nor carries over to the first movie.
            m_pPad->DeActivateFunction(function);
            if (m_Screen != kLegalScreen) next = true;
        }
    }
    m_fTimer -= dt;
    if (!next && m_fTimer <= 0.0f) {
        // Stepping back to 1 makes the increment in NextScreen land on 2, the first logo. A key in
        // the same frame takes precedence and ends the title instead.
        if (m_Screen == kTitleScreen) m_Screen = kLegalScreen;
        next = true;
    }
    if (next) StartNextScreen();
}

void ModeSplash::Leave() {
    // The worker may be creating texts or loading a movie, so it must be joined before either is
    // torn down.
    JoinThreads();
    m_Texts.DestroyAll();
    if (m_bMovieLoaded) {
        media::UnloadMovie();
        m_bMovieLoaded = false;
    }
    m_fTimer = 0.0f;
    m_pPad = nullptr;
}
