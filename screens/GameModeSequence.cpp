/*
 * Builds the game's screens, wires them into a graph and owns them until destruction. The
 * constructor makes one object per screen, then turns the rows of s_Links into links, which the
 * base class follows when a screen finishes. GetScreen and ScreenOf translate between the enum and
 * the screen objects; the link building relies on the first, the move trace on the second. Screens
 * are reused rather than remade, so what one holds lasts from one visit to the next unless the
 * screen itself resets it.
 */
#include "screens/GameModeSequence.h"

#include "platform/display.h"
#include "platform/log.h"

#include "screens/ModeBonus.h"
#include "screens/ModeCredits.h"
#include "screens/ModeDemo.h"
#include "screens/ModeEndLevel.h"
#include "screens/ModeEnterName.h"
#include "screens/ModeEnterPassword.h"
#include "screens/ModeHelp.h"
#include "screens/ModeHighScore.h"
#include "screens/ModeLeaveLevel.h"
#include "screens/ModeLoadGameData.h"
#include "screens/ModeLoseGame.h"
#include "screens/ModeMemory.h"
#include "screens/ModeMenu.h"
#include "screens/ModePlayLevel.h"
#include "screens/ModeSelectRefresh.h"
#include "screens/ModeSplash.h"
#include "screens/ModeStartGame.h"
#include "screens/ModeStartLevel.h"
#include "screens/ModeWinGame.h"

using GMS = GameModeSequence;

// The graph, in the order the links are made (the first link made for a key wins).
const GMS::Link GMS::s_Links[GMS::kLinkCount] = {
    {LOAD_GAME_DATA, &ModeLoadGameData::SelectRefresh, SELECT_REFRESH},
    {SELECT_REFRESH, nullptr, SPLASH},
    {LOAD_GAME_DATA, &ModeLoadGameData::SplashScreen, SPLASH},
    {SPLASH, nullptr, MEMORY},
    {MEMORY, nullptr, MENU},
    {MENU, &ModeMenu::PlayBranch, START_GAME},
    {MENU, &ModeMenu::CreditsBranch, CREDITS},
    {MENU, &ModeMenu::HelpBranch, HELP},
    {MENU, &ModeMenu::HighScoreBranch, HIGH_SCORE},
    {MENU, &ModeMenu::ResetMenu, MENU},
    {MENU, &ModeMenu::EnterPassword, ENTER_PASSWORD},
    {MENU, &ModeMenu::DemoBranch, DEMO},
    {MENU, &ModeMenu::SaveBranch, MEMORY},
    {MENU, &ModeMenu::LoadBranch, MEMORY},
    {CREDITS, nullptr, MENU},
    {HELP, nullptr, MENU},
    {HIGH_SCORE, nullptr, MENU},
    {ENTER_PASSWORD, nullptr, MENU},
    {DEMO, &ModeDemo::MenuBranch, MENU},
    {DEMO, &ModeDemo::ContinueBranch, HIGH_SCORE},
    {START_GAME, nullptr, START_LEVEL},
    {START_LEVEL, nullptr, PLAY_LEVEL},
    {LEAVE_LEVEL, nullptr, END_LEVEL},
    {PLAY_LEVEL, &ModePlayLevel::WinBranch, END_LEVEL},
    {PLAY_LEVEL, &ModePlayLevel::LoseBranch, LOSE_GAME},
    {PLAY_LEVEL, &ModePlayLevel::QuitBranch, MENU},
    {PLAY_LEVEL, &ModePlayLevel::BonusBranch, BONUS},
    {PLAY_LEVEL, &ModePlayLevel::LeaveLevelBranch, LEAVE_LEVEL},
    {BONUS, &ModeBonus::QuitBranch, MENU},
    {BONUS, &ModeBonus::WinBranch, END_LEVEL},
    {BONUS, &ModeBonus::ContinueBranch, PLAY_LEVEL},
    {LOSE_GAME, &ModeLoseGame::Continue, MENU},
    {LOSE_GAME, &ModeLoseGame::HighScore, ENTER_NAME},
    {END_LEVEL, &ModeEndLevel::NextLevelBranch, START_LEVEL},
    {END_LEVEL, &ModeEndLevel::WinGame, WIN_GAME},
    {WIN_GAME, &ModeWinGame::Continue, MENU},
    {WIN_GAME, &ModeWinGame::HighScore, ENTER_NAME},
    {ENTER_NAME, nullptr, HIGH_SCORE},
};

// The order matters: GetScreen reads the screen fields, so every screen must exist before the
// links are made. A new screen needs a field, an enum value, a case in GetScreen, a name in
// ScreenName, and a line both here and in the destructor.
GameModeSequence::GameModeSequence() {
    // Moved calls through this pointer, so it is set before the trace is installed as observer.
    m_Trace.sequence = this;
    SetObserver(&m_Trace);
    m_pLoadGameData = new ModeLoadGameData();
    m_pSelectRefresh = new ModeSelectRefresh();
    m_pSplash = new ModeSplash();
    m_pMenu = new ModeMenu();
    m_pPlayLevel = new ModePlayLevel();
    m_pStartGame = new ModeStartGame();
    m_pStartLevel = new ModeStartLevel();
    m_pEndLevel = new ModeEndLevel();
    m_pWinGame = new ModeWinGame();
    m_pLoseGame = new ModeLoseGame();
    m_pBonus = new ModeBonus();
    m_pCredits = new ModeCredits();
    m_pHelp = new ModeHelp();
    m_pHighScore = new ModeHighScore();
    m_pEnterName = new ModeEnterName();
    m_pEnterPassword = new ModeEnterPassword();
    m_pMemory = new ModeMemory();
    m_pDemo = new ModeDemo();
    m_pLeaveLevel = new ModeLeaveLevel();

    // A row becomes one link between two of the objects made above. {SPLASH, nullptr, MEMORY}
    // gives m_pSplash an unconditional link to m_pMemory, while {MENU, &ModeMenu::PlayBranch,
    // START_GAME} links m_pMenu to m_pStartGame under that branch's name. Rows must name real
    // screens: SCREEN_COUNT would make from null, and it is dereferenced below.
    for (const Link& link : s_Links) {
        State* from = GetScreen(link.from);
        State* to = GetScreen(link.to);
        if (link.branch == nullptr) {
            LinkState(*from, to);
        } else {
            // The table holds the address of the branch static, so the name itself is read here,
            // when the link is made, and not when the table is initialised.
            LinkStateToBranch(*from, *link.branch, to);
        }
    }
}

// Takes the field by reference so that it ends up null: GetScreen then returns null for a deleted
// screen instead of a dangling pointer.
template <class T> static void DeleteScreen(T*& screen) {
    delete screen;
    screen = nullptr;
}

GameModeSequence::~GameModeSequence() {
    // A screen still current is left before the screens go.
    SetState(nullptr);
    DeleteScreen(m_pLoadGameData);
    DeleteScreen(m_pSelectRefresh);
    DeleteScreen(m_pWinGame);
    DeleteScreen(m_pLoseGame);
    DeleteScreen(m_pEndLevel);
    DeleteScreen(m_pSplash);
    DeleteScreen(m_pMenu);
    DeleteScreen(m_pPlayLevel);
    DeleteScreen(m_pStartGame);
    DeleteScreen(m_pStartLevel);
    DeleteScreen(m_pBonus);
    DeleteScreen(m_pCredits);
    DeleteScreen(m_pHelp);
    DeleteScreen(m_pHighScore);
    DeleteScreen(m_pEnterName);
    DeleteScreen(m_pEnterPassword);
    DeleteScreen(m_pMemory);
    DeleteScreen(m_pDemo);
    DeleteScreen(m_pLeaveLevel);
}

void GameModeSequence::Start() { SetState(m_pLoadGameData); }

// The menu's SaveBranch and LoadBranch both lead to the same MEMORY screen, so the mode set here
// is what tells the two visits apart. It has to be chosen before that move is made.
void GameModeSequence::SetMemoryModeLoad() { m_pMemory->SetLoadMode(); }
void GameModeSequence::SetMemoryModeSave() { m_pMemory->SetSaveMode(); }

// The one place that ties an enum value to its object; the links, ScreenOf and the trace all
// depend on it. A value outside the enum gives null.
State* GameModeSequence::GetScreen(eScreen screen) const {
    switch (screen) {
        case LOAD_GAME_DATA: return m_pLoadGameData;
        case SELECT_REFRESH: return m_pSelectRefresh;
        case SPLASH: return m_pSplash;
        case MENU: return m_pMenu;
        case START_GAME: return m_pStartGame;
        case START_LEVEL: return m_pStartLevel;
        case PLAY_LEVEL: return m_pPlayLevel;
        case END_LEVEL: return m_pEndLevel;
        case LOSE_GAME: return m_pLoseGame;
        case WIN_GAME: return m_pWinGame;
        case BONUS: return m_pBonus;
        case CREDITS: return m_pCredits;
        case HELP: return m_pHelp;
        case HIGH_SCORE: return m_pHighScore;
        case ENTER_NAME: return m_pEnterName;
        case ENTER_PASSWORD: return m_pEnterPassword;
        case MEMORY: return m_pMemory;
        case DEMO: return m_pDemo;
        case LEAVE_LEVEL: return m_pLeaveLevel;
        // Listed instead of using a default, so a compiler that checks switches over enums can
        // point out a new screen that has no case.
        case SCREEN_COUNT: break;
    }
    return nullptr;
}

// The reverse of GetScreen, found by trying each screen in turn.
GameModeSequence::eScreen GameModeSequence::ScreenOf(const State* s) const {
    for (int i = 0; i < SCREEN_COUNT; ++i) {
        // Without the null test, a null s would match the first field that is itself null, as
        // fields are before construction fills them and after DeleteScreen.
        if (s != nullptr && GetScreen(static_cast<eScreen>(i)) == s) return static_cast<eScreen>(i);
    }
    return SCREEN_COUNT;
}

const char* GameModeSequence::ScreenName(eScreen screen) {
    // Indexed by eScreen, so the names must stay in the enum's order; the extra last one belongs
    // to SCREEN_COUNT.
    static const char* const names[SCREEN_COUNT + 1] = {
        "data loading",   "refresh rate", "splash",        "main menu",   "start of game",
        "start of level", "play",         "end of level",  "lose",        "win",
        "bonus",          "credits",      "help",          "high scores", "name entry",
        "password",       "memory card",  "demonstration", "leave level", "none"};
    // MENU is 3 and gives "main menu"; SCREEN_COUNT, or a value outside the range, gives "none".
    return names[screen >= 0 && screen <= SCREEN_COUNT ? screen : SCREEN_COUNT];
}

// A null branch is printed as nothing, because adding a null pointer to a std::string is
// undefined. An unconditional move from SPLASH at frame 120 reads "screens: frame 120: splash -->
// memory card".
std::string GameModeSequence::MoveLine(uint64_t frame, eScreen from, const char* branch, eScreen to) {
    return "screens: frame " + std::to_string(frame) + ": " + ScreenName(from) + " -" + (branch ? branch : "") + "-> " +
           ScreenName(to);
}

// Either end may be a state this sequence does not know, or null; ScreenOf makes it SCREEN_COUNT
// and the line says "none".
void GameModeSequence::MoveTrace::Moved(State* from, const char* branch, State* to) {
    plat::Printf("%s\n",
                 MoveLine(plat::PresentedFrames(), sequence->ScreenOf(from), branch, sequence->ScreenOf(to)).c_str());
}
