/*
 * Plays a recorded match from a script, with timed help texts over it, until the match ends or a
 * key is pressed. Enter clears the state and saves the player's settings, Load reads the script,
 * NonLoadingEnter creates a one-player match from it, and Leave destroys the match and restores
 * the settings. While the match runs, the clock, the help, the recorded input and the match
 * advance by the same fixed step, which keeps them in time with one another.
 */
#include "screens/ModeDemo.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/NumberText.h"
#include "app/TextFileLine.h"
#include "app/ZuziDaz.h"
#include "audio/SoundEffectIds.h"
#include "input/Controller.h"
#include "input/GamePad.h"
#include "match/Game.h"
#include "match/GameManager.h"
#include "match/GameParameters.h"
#include "match/MatchFlags.h"
#include "platform/disc.h"
#include "platform/log.h"
#include "render/Camera.h"
#include "screens/CountLine.h"
#include "screens/LevelMovies.h"
#include "screens/ScreenMedia.h"
#include "screens/ScreenPads.h"
#include "screens/ScreenTextLines.h"
#include "ui/Strings.h"
#include "ui/Text.h"

namespace {
const char kMenuBranch[] = "Menu";
const char kContinueBranch[] = "Continue";

// The cast matters because isspace is undefined for negative char values. The terminating zero
// stops the scan.
const char* SkipSpace(const char* p) {
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) ++p;
    return p;
}

// A whole "%i" value: the number and nothing after it.
bool ReadWholeInteger(const char* text, int& value) {
    // The value is written on success alone: "12 " gives 12, while "12x" fails and leaves the
    // caller's number as it was.
    const char* end = nullptr;
    int v = 0;
    if (!ReadCInteger(text, v, &end) || *SkipSpace(end) != '\0') return false;
    value = v;
    return true;
}

// One frame of the display's refresh rate.
float DisplayFrameStep() {
    const ZuziDaz* app = ZuziDaz::_pSingleton;
    // Without an application object, or at a rate other than 60, the step is a fiftieth of a
    // second.
    return app != nullptr && app->GetRefreshRate() == 60 ? 1.0f / 60.0f : 1.0f / 50.0f;
}

}  // namespace

// The file parser has its own copies of these limits; the build stops if a copy no longer agrees
// with the game's value.
static_assert(demofile::kLevels == kLevelCount, "the levels");
static_assert(demofile::kMusicTracks == kMusicTrackCount, "the music tracks");
static_assert(demofile::kTimedTexts == TextManager::kSlots, "the screen's texts");

const char* const ModeDemo::MenuBranch = kMenuBranch;
const char* const ModeDemo::ContinueBranch = kContinueBranch;

// s_demo is the index: 0 is the tutorial and 1 to 5 are the demonstrations SetRandomDemo goes
// through.
const char* const ModeDemo::kDemoFiles[kScripts] = {"GameData/tutorial.ini", "GameData/demo1.ini",
                                                    "GameData/demo2.ini",    "GameData/demo3.ini",
                                                    "GameData/demo4.ini",    "GameData/demo5.ini"};
// Indexed by language number. A script can carry a help line for several languages, and ReadScript
// follows the one whose key matches.
const char* const ModeDemo::kHelpKeys[5] = {"help_uk", "help_fr", "help_de", "help_it", "help_es"};

int ModeDemo::s_demo = 0;

void ModeDemo::SetRandomDemo() {
    // The scripts come in a fixed turn. Starting from -1, the first call gives 1, the fifth gives
    // 5 and the sixth gives 1 again, so the tutorial at 0 is not picked.
    static int counter = -1;
    counter = (counter + 1) % 5;
    s_demo = counter + 1;
}

ModeDemo::~ModeDemo() {
    // The load fills the help and the controller, so it has to be over before they are freed.
    WaitForLoad();
    FreeHelp();
    m_Controller.Destroy();
}

// ---- The files

bool ModeDemo::ParseScriptLine(const char* line, ScriptLine& out, const char* where) {
    demofile::ScriptLine l;
    if (!demofile::ParseScriptLine(line, l)) return false;
    // A key or value that was cut is reported but still used; false is returned just for a line
    // the parser refuses.
    if (l.keyCut) plat::Error("%s: key longer than %d characters; cut\n", where, kFieldChars);
    if (l.valueCut) plat::Error("%s: value longer than %d characters; cut\n", where, kFieldChars);
    // The size is the destination's, so the arrays of the two structures must be equally long.
    std::memcpy(out.key, l.key, sizeof out.key);
    std::memcpy(out.value, l.value, sizeof out.value);
    return true;
}

bool ModeDemo::ParseHelpCount(const char* line, int& count, const char* where) {
    return screens::ParseCountLine(line, kMaxHelpEntries, "entry", "no help texts", where, count);
}

bool ModeDemo::ParseHelpLine(const char* line, HelpLine& out, const char* where) {
    demofile::HelpLine l;
    switch (demofile::ParseHelpLine(line, l)) {
        case demofile::HelpLineResult::Ok: break;
        case demofile::HelpLineResult::NotANumber:
            plat::Error("%s: a time or place is not a number; skipped\n", where);
            return false;
        case demofile::HelpLineResult::NotSevenFields:
        // A wrong number of fields or an empty text drops the line without a message, unlike a bad
        // number.
        case demofile::HelpLineResult::NoText: return false;
    }
    if (l.textCut) plat::Error("%s: text longer than %d characters; cut\n", where, kHelpTextChars);
    out.start = l.start;
    out.duration = l.duration;
    out.x = l.x;
    out.y = l.y;
    out.pause = l.pause;
    out.centred = l.centred;
    std::memcpy(out.text, l.text, sizeof out.text);
    return true;
}

void ModeDemo::AddHelpEntry(float start, float duration, bool pause, Text* text) {
    HelpEntry e;
    e.start = start;
    e.duration = duration;
    e.pause = pause;
    // The entry borrows the text. m_Texts owns it and destroys it in FreeHelp.
    e.text = text;
    m_Help.push_back(e);
}

void ModeDemo::SetHelpTiming(int i, float start, float duration) {
    // An index outside the list is ignored.
    if (i < 0 || i >= static_cast<int>(m_Help.size())) return;
    m_Help[static_cast<size_t>(i)].start = start;
    m_Help[static_cast<size_t>(i)].duration = duration;
}

void ModeDemo::FreeHelp() {
    // The entries go before the texts they point to, so none is left holding a destroyed text.
    m_Help.clear();
    m_Help.shrink_to_fit();
    m_iHelpCount = 0;
    m_iFirstHelp = 0;
    m_Texts.DestroyAll();
}

void ModeDemo::ReadHelp(const char* path) {
    // A second help line replaces the first one's texts.
    FreeHelp();
    plat::DiscFile file;
    if (path == nullptr || !file.Open(path, "r", plat::kMaxTextFileBytes)) {
        plat::Error("demonstration help %s: cannot open; no help texts\n", path ? path : "(none)");
        return;
    }
    char line[kHelpLineBuffer];
    char where[96];
    bool tooLong = false;
    int lineNumber = 0;
    int count = 0;
    // The first line holds the number of entries. If it is missing or too long, count stays 0 and
    // no entries are read.
    if (textfile::ReadLine(file, line, sizeof line, tooLong)) {
        ++lineNumber;
        std::snprintf(where, sizeof where, "%s:1", path);
        if (!tooLong) ParseHelpCount(line, count, where);
    }
    m_iHelpCount = count;
    // Set from the announced count, before an entry has been read. NextBranch uses it to send a
    // demonstration with help back to the menu.
    if (count > 0) m_bHelpGiven = true;
    m_Help.reserve(static_cast<size_t>(count));
    const float w = static_cast<float>(GameParameters::GetScreenWidth());
    // Heights in the file are meant for a screen 480 high: on one of 576 the factor is 1.2, and a
    // y of 100 becomes 120. The x values are not scaled.
    const float yScale = static_cast<float>(GameParameters::GetScreenHeight()) / 480.0f;
    // The count is of accepted entries, not of lines: with a count of 3 and one line skipped, a
    // fourth line is read. Testing the size first keeps the loop from reading a line beyond the
    // last entry.
    while (static_cast<int>(m_Help.size()) < count && textfile::ReadLine(file, line, sizeof line, tooLong)) {
        ++lineNumber;
        std::snprintf(where, sizeof where, "%s:%d", path, lineNumber);
        if (tooLong) {
            plat::Error("%s: line longer than %d characters; skipped\n", where, kHelpLineBuffer - 1);
            continue;
        }
        HelpLine l;
        if (!ParseHelpLine(line, l, where)) continue;
        // From the 41st entry on an entry re-uses the oldest text.
        Text* text = m_Texts.Create(l.text, 1.0f, nullptr);
        if (text != nullptr) {
            // Centring needs the created text's width: 200 on a screen 640 wide gives an x of 220.
            // A centred line's own x is not used.
            const float x = l.centred != 0 ? (w - text->width) * 0.5f : l.x;
            text->SetPosition(eng::Vec3f{x, l.y * yScale, 0.0f});
            text->Hide();
        }
        // Added even when there is no text, so that the entry's pause still takes effect.
        AddHelpEntry(l.start, l.duration, l.pause != 0, text);
    }
    file.Close();
}

void ModeDemo::ReadScript(const char* path) {
    plat::DiscFile file;
    if (path == nullptr || !file.Open(path, "r", plat::kMaxTextFileBytes)) {
        plat::Error("demonstration script %s: cannot open\n", path ? path : "(none)");
        return;
    }
    const int language = Strings::GetLanguage();
    // Help lines under another language's key match no case below and are passed over. A language
    // number outside 0-4 uses the first key.
    const char* helpKey = kHelpKeys[language >= 0 && language < 5 ? language : 0];
    char line[kScriptLineBuffer];
    char where[96];
    bool tooLong = false;
    int lineNumber = 0;
    while (textfile::ReadLine(file, line, sizeof line, tooLong)) {
        ++lineNumber;
        std::snprintf(where, sizeof where, "%s:%d", path, lineNumber);
        if (tooLong) {
            plat::Error("%s: line longer than %d characters; skipped\n", where, kScriptLineBuffer - 1);
            // A bad line is skipped and reading goes on, so the rest of the script still counts.
            continue;
        }
        ScriptLine l;
        if (!ParseScriptLine(line, l, where)) continue;
        int number = 0;
        if (std::strcmp(l.key, "background") == 0) {
            media::LoadMovie(l.value, true, media::kSlideMovie);
            // Tells NonLoadingEnter not to load the level's movie over this one.
            m_bBackground = true;
        } else if (std::strcmp(l.key, "sl") == 0) {
            if (!ReadWholeInteger(l.value, number)) continue;
            if (number < 0 || number >= kLevelCount) {
                plat::Error("%s: level %d is not a level (0-%d); ignored\n", where, number, kLevelCount - 1);
                continue;
            }
            // This range check is what lets NonLoadingEnter use the level without testing it
            // again. A bad number leaves the earlier value, which is -1 if no level was named.
            m_iStartLevel = number;
        } else if (std::strcmp(l.key, "music") == 0) {
            if (!ReadWholeInteger(l.value, number)) continue;
            if (number < 0 || number >= kMusicTrackCount) {
                plat::Error("%s: music %d is not a track (0-%d); ignored\n", where, number, kMusicTrackCount - 1);
                continue;
            }
            media::PlayMusic(number, true);
        } else if (std::strcmp(l.key, "ctrl") == 0) {
            m_Controller.Create(l.value);
        } else if (std::strcmp(l.key, "seq") == 0) {
            m_Data.m_Sequence.Load(l.value);
        } else if (std::strcmp(l.key, helpKey) == 0) {
            ReadHelp(l.value);
        }
    }
    file.Close();
}

// ---- The screen

void ModeDemo::Enter() {
    m_fClock = 0.0f;
    m_fEndTimer = 0.0f;
    m_bFinished = false;
    m_bKeyPressed = false;
    m_bObjectsHeld = false;
    m_bBackground = false;
    m_bHelpGiven = false;
    FreeHelp();
    m_Data.Reset();
    // The player's speed and game type come back when the demonstration ends.
    GameManager& manager = GameManager::Get();
    m_SavedSpeed = manager.m_Speed;
    m_SavedType = manager.m_GameType;
    m_bSaved = true;
    // Comes last so that the clearing above is done before the script read fills the same members.
    ModeLoadingState::Enter();
}

void ModeDemo::Load() {
    // -1 means that the script named no level.
    m_iStartLevel = -1;
    // An index outside the table plays the tutorial.
    const int script = s_demo >= 0 && s_demo < kScripts ? s_demo : 0;
    ReadScript(kDemoFiles[script]);
}

void ModeDemo::NonLoadingEnter() {
    GameManager& manager = GameManager::Get();
    // Keys of the screen before (the menu's choice) do not end the demonstration at once.
    screens::ClearAllPads();
    // One player, on the demonstration's own terms: what an abandoned START GAME walk left in
    // the flags (blind, collaborative, knock-out) would make the recording play another match.
    manager.m_iNumPlayers = 1;
    manager.m_iMatchFlags &= ~(MATCH_BLIND | MATCH_COLLABORATIVE | MATCH_KNOCKOUT);
    manager.m_iMatchFlags |= MATCH_DEMO;
    // Fixed values keep the playback from depending on what the player chose last.
    manager.m_GameType = GameLevelManager::CLASSIC;
    manager.m_StackLoad = GameLevelManager::SILVER;
    manager.m_Speed = GameSpeed::MILK_FLOAT;
    // Without a level in the script, the manager keeps its start level and no level movie is
    // loaded.
    if (m_iStartLevel != -1) {
        // A background the script named plays instead of the level's movie.
        std::string name;
        if (!m_bBackground && GetLevelMovieName(name, m_iStartLevel))
            media::LoadMovie(name.c_str(), true, media::kSlideMovie);
        manager.m_iStartLevel = m_iStartLevel;
    }
    // The games are given the address of m_Data, and the settings above must be in place before
    // they are created.
    manager.CreateGames(&m_Data);
    // The recorded controller drives game 0. The real pad is just watched, by
    // UpdatePlayerController, for a key that ends the demonstration.
    if (Game* game = manager.GetGame(0)) game->SetController(&m_Controller);
    media::PrepareBlend();
}

void ModeDemo::UpdatePlayerController() {
    GamePad* pad = screens::Pad0();
    if (pad != nullptr && pad->IsAnyFunctionActive()) {
        // Kept apart from the finished flag because NextBranch must tell a key press from a
        // recording that ran out.
        m_bKeyPressed = true;
        m_bFinished = true;
    }
}

void ModeDemo::UpdateDemoController(float dt) {
    // Updated first, so that the hold read next belongs to this frame.
    m_Controller.Update(dt);
    const bool hold = m_Controller.IsFunctionActive(Controller::CF_DEMO_HOLD);
    Game* game = GameManager::Get().GetGame(0);
    // m_bObjectsHeld remembers the last state, so the game's flag is written when a hold starts or
    // ends and not in the frames between.
    if (m_bObjectsHeld && !hold) {
        if (game != nullptr) game->m_bSendingSuspended = false;
        m_bObjectsHeld = false;
    } else if (!m_bObjectsHeld && hold) {
        if (game != nullptr) game->m_bSendingSuspended = true;
        m_bObjectsHeld = true;
    }
}

void ModeDemo::UpdateHelp(float) {
    bool shown = false;
    bool pause = false;
    const int count = static_cast<int>(m_Help.size());
    // The loop stops at the first entry that has not started, so entries must be in order of their
    // start times; one out of order would wait for those before it.
    for (int i = m_iFirstHelp; i < count && m_Help[static_cast<size_t>(i)].start < m_fClock; ++i) {
        const HelpEntry& e = m_Help[static_cast<size_t>(i)];
        if (e.start + e.duration < m_fClock) {
            if (e.text != nullptr) e.text->Hide();
            // The start index passes an expired entry just when no earlier one is still showing.
            // With entry 0 running from 0 to 10 s and entry 1 from 1 to 3 s, at 5 s entry 1 is
            // hidden but the index stays at 0; after 10 s both have expired and it moves to 2.
            if (!shown) m_iFirstHelp = i + 1;
        } else {
            if (e.text != nullptr) e.text->Show();
            shown = true;
            if (e.pause) pause = true;
        }
    }
    GameManager& manager = GameManager::Get();
    // The demonstration's clock runs on while the match is paused, so the pause ends when its
    // entry's time is up. The manager is called on a change of state alone. A pause that no help
    // entry asks for is lifted here too.
    if (pause && !manager.m_bPaused) {
        manager.Pause();
    } else if (!pause && manager.m_bPaused) {
        manager.UnPause();
    }
}

void ModeDemo::NonLoadingUpdate(float) {
    // The recordings were made one display frame at a time, and the match answers a long step
    // differently from several short ones (an object lands before the turn recorded for it).
    // So the demonstration plays one display frame each frame, whatever time the frame took:
    // on a slow or loaded machine it runs slower, but as recorded.
    const float dt = DisplayFrameStep();
    GameManager& manager = GameManager::Get();
    m_fClock += dt;
    media::AdvanceMovie(dt);
    if (manager.IsStageComplete() || manager.IsGameOver()) {
        // Once the match is over, the help, the keys and the recording are no longer followed. The
        // last picture stays over the moving backdrop until the timer passes kEndSeconds.
        m_fEndTimer += dt;
        if (m_fEndTimer > kEndSeconds) m_bFinished = true;
    } else {
        UpdatePlayerController();
        // Help and recorded input come before the match, so a pause or hold that starts now
        // already applies to this frame's step.
        UpdateHelp(dt);
        UpdateDemoController(dt);
        manager.Update(dt);
    }
    Render();
}

void ModeDemo::Render() {
    Camera::BeginRender();
    Camera::ClearScreen();
    media::RenderMovie();
    GameManager::Get().Render();
    // Drawn after the match so that the help lies on top of it.
    m_Texts.Render();
    Camera::EndRender();
}

// A demonstration that gave help or was stopped by a key returns to the menu; one that ran out
// without either goes on by the other branch.
const char* ModeDemo::NextBranch() const { return m_bHelpGiven || m_bKeyPressed ? MenuBranch : ContinueBranch; }

void ModeDemo::Leave() {
    media::UnloadMovie();
    m_Controller.Destroy();
    FreeHelp();
    GameManager& manager = GameManager::Get();
    manager.DestroyGames();
    // The flag keeps a Leave without a matching Enter from writing values that were not saved over
    // the player's settings.
    if (m_bSaved) {
        manager.m_Speed = m_SavedSpeed;
        manager.m_GameType = m_SavedType;
        m_bSaved = false;
    }
    // The next demonstration is the tutorial unless SetRandomDemo is called again before it loads.
    s_demo = 0;
    m_iStartLevel = -1;
}
