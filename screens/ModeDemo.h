// The tutorial and the five attract demonstrations: a single-player match played by a
// recorded controller on an object sequence from a file, with timed help texts over it, until
// the stage is complete or the game is over (then 2 s more), or until a key is pressed.
// Leaves by "Menu" (a script with help texts, or a key) or "Continue" (to the high scores).
// Each frame plays one display frame (1/50 or 1/60 s), not the time the frame took, so that the
// recording replays as it was made on a slow or loaded machine too.
//
// Script (GameData/tutorial.ini, demo1.ini ... demo5.ini): lines "key = value", the key in
// lower-case letters, digits and underscores, the value one word, each at most 63 characters
// (longer ones are cut). Keys: background (a movie), sl (the level, 0-7), music (a track),
// ctrl (the controller recording), seq (the object sequence), help_uk ... help_es (the help
// file of each language). Other lines are skipped; a later line with the same key acts again.
//
// Help file: the first line the entry count ("%i", at most kMaxHelpEntries), then one entry a
// line, "start;duration;x;y;pause;centred;text": seconds on the demonstration clock, the
// place in a 640 x 480 frame, whether the match stands still while it shows, whether it is
// centred across the screen, and a text of at most 79 characters.
#pragma once

#include <vector>

#include "app/ModeLoadingState.h"
#include "input/ControllerDemo.h"
#include "match/GameData.h"
#include "match/GameLevelManager.h"
#include "match/GameSpeed.h"
#include "screens/ScreenTextLines.h"
#include "ui/TextManager.h"

class Text;

class ModeDemo : public ModeLoadingState {
public:
    static const char* const MenuBranch;      // "Menu"
    static const char* const ContinueBranch;  // "Continue"

    static constexpr int kScripts = 6;
    static const char* const kDemoFiles[kScripts];
    static const char* const kHelpKeys[5];
    static constexpr int kScriptLineBuffer = demofile::kScriptLineBuffer;
    static constexpr int kFieldChars = demofile::kFieldChars;
    static constexpr int kHelpLineBuffer = demofile::kHelpLineBuffer;
    static constexpr int kHelpTextChars = demofile::kHelpTextChars;
    static constexpr int kMaxHelpEntries = demofile::kMaxHelpEntries;
    static constexpr float kEndSeconds = 2.0f;

    // The script to run: 0 the tutorial, 1 to 5 the attract demonstrations.
    static int s_demo;
    // The next attract demonstration in turn: 1, 2, 3, 4, 5, 1, ... from the start of the program.
    static void SetRandomDemo();

    struct ScriptLine {
        char key[kFieldChars + 1] = {};
        char value[kFieldChars + 1] = {};
    };
    // False for a line that gives no lower-case key and value (where names file and line).
    static bool ParseScriptLine(const char* line, ScriptLine& out, const char* where = "demo");

    struct HelpLine {
        float start = 0.0f;
        float duration = 0.0f;
        float x = 0.0f;
        float y = 0.0f;
        int pause = 0;
        int centred = 0;
        char text[kHelpTextChars + 1] = {};
    };
    static bool ParseHelpLine(const char* line, HelpLine& out, const char* where = "demo help");
    // The count line: false when it gives none; capped to 0-kMaxHelpEntries with a message.
    static bool ParseHelpCount(const char* line, int& count, const char* where = "demo help");

    struct HelpEntry {
        float start = 0.0f;
        float duration = 0.0f;
        bool pause = false;
        Text* text = nullptr;
    };

    ModeDemo() = default;
    ~ModeDemo() override;

    void Enter() override;
    void Load() override;
    void NonLoadingEnter() override;
    void NonLoadingUpdate(float dt) override;
    void Leave() override;
    bool IsNonLoadingStateFinished() const override { return m_bFinished; }
    const char* NextBranch() const override;

    // Reads a help file into the entries (their texts made and hidden).
    void ReadHelp(const char* path);
    // Shows the entries live at the clock and hides those run out; pauses the match while a
    // live entry asks for it.
    void UpdateHelp(float dt);

    // What tests look at.
    float GetClock() const { return m_fClock; }
    int GetStartLevel() const { return m_iStartLevel; }
    int GetHelpCount() const { return m_iHelpCount; }
    int GetFirstHelp() const { return m_iFirstHelp; }
    const std::vector<HelpEntry>& GetHelpEntries() const { return m_Help; }
    bool WasKeyPressed() const { return m_bKeyPressed; }
    bool AreObjectsHeld() const { return m_bObjectsHeld; }
    const ControllerDemo& GetController() const { return m_Controller; }
    const GameData& GetData() const { return m_Data; }
    const TextManager& GetTexts() const { return m_Texts; }
    // Help timing outside a running screen: the clock is set, not stepped.
    void SetClock(float clock) { m_fClock = clock; }
    void AddHelpEntry(float start, float duration, bool pause, Text* text);
    // Moves entry i to another time (the demonstration recorder times the tutorial's texts by
    // what happens in its match). Entries stay in file order, so starts must not go down.
    void SetHelpTiming(int i, float start, float duration);

private:
    void ReadScript(const char* path);
    void UpdatePlayerController();
    void UpdateDemoController(float dt);
    void Render();
    void FreeHelp();

    TextManager m_Texts;
    GameData m_Data;
    ControllerDemo m_Controller;
    std::vector<HelpEntry> m_Help;
    int m_iHelpCount = 0;       // the count line's count
    bool m_bHelpGiven = false;  // this visit's help file gave a count above 0
    int m_iFirstHelp = 0;
    float m_fClock = 0.0f;
    float m_fEndTimer = 0.0f;
    int m_iStartLevel = -1;
    bool m_bBackground = false;
    bool m_bFinished = false;
    bool m_bKeyPressed = false;
    bool m_bObjectsHeld = false;
    // The player's settings, kept while the demonstration plays with its own.
    GameSpeed::Speed m_SavedSpeed = GameSpeed::NORMAL;
    GameLevelManager::eGameType m_SavedType = GameLevelManager::CLASSIC;
    bool m_bSaved = false;
};
