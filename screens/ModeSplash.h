// The splash screens, in turn: the legal text of the current language, the publisher's and the
// studio's logo movies, the introduction and the looping title with "PRESS START", each with its
// music. A key skips a movie; on the title it ends the screen; fifteen idle seconds on the title
// play the logos and the introduction again. Each next screen (and the legal text) is prepared
// on a thread of its own while the main thread only polls.
#pragma once

#include <memory>

#include "app/State.h"
#include "platform/threads.h"
#include "screens/LegalLine.h"
#include "ui/TextManager.h"

class GamePad;

class ModeSplash : public State {
public:
    // One row of the screens: movie (null: none), music track, seconds on screen.
    struct Screen {
        const char* movie;
        int track;
        float seconds;
    };
    static constexpr int kScreenCount = 6;
    static constexpr int kLegalScreen = 1;
    static constexpr int kTitleScreen = 5;
    static const Screen s_SplashScreens[kScreenCount];
    static const char* const s_legalText[5];

    // A line of a legal text file: "x;y;scale;centred;text".
    using LegalLine = legaltext::Line;
    // False for a line that does not hold all five fields.
    static bool ParseLegalLine(const char* line, LegalLine& out) { return legaltext::Parse(line, out); }

    ModeSplash() = default;
    ~ModeSplash() override;

    void Enter() override;
    void Update(float dt) override;
    void Leave() override;
    bool IsFinished() const override { return m_bFinished; }
    const char* NextBranch() const override { return nullptr; }

    int GetScreen() const { return m_Screen; }
    // A thread is loading the legal text or preparing the next screen (the frame draws nothing).
    bool IsPreparing() const { return m_pIdleThread != nullptr || m_pIdleNextScreenThread != nullptr; }
    float GetTimer() const { return m_fTimer; }
    const TextManager& GetTexts() const { return m_Texts; }

    // Reads a legal text file into the screen's texts (missing: none).
    void LoadText(const char* fileName);

private:
    static int LoadData(void* screen);
    static int GoToNextScreen(void* screen);
    void NextScreen();
    // Prepares the next screen on a thread (here, when none can be had).
    void StartNextScreen();
    // Polls the running thread; true once it has finished (and is gone).
    bool PollThread(std::unique_ptr<plat::Thread>& thread);
    void JoinThreads();

    TextManager m_Texts;
    bool m_bMovieLoaded = false;
    int m_Screen = -1;
    float m_fTimer = 0.0f;
    GamePad* m_pPad = nullptr;
    bool m_bFinished = false;
    std::unique_ptr<plat::Thread> m_pIdleThread;            // loads the legal text
    std::unique_ptr<plat::Thread> m_pIdleNextScreenThread;  // prepares the next screen
};
