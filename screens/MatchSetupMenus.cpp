/*
 * Walks the player from START GAME to a chosen level through lists that are mostly built one step
 * at a time. The options store their values in the GameManager; a list's Select calls Menu::Select
 * first and then reads those values to decide which list comes next. Each list owns its successor,
 * while the shared current-option reference only points at the one on show. The order matters
 * because the level list takes its locks from the player count, game type and stack load already
 * stored.
 */
#include "screens/MatchSetupMenus.h"

#include "app/Services.h"
#include "input/ControllerManager.h"
#include "match/GameManager.h"
#include "match/MatchFlags.h"
#include "screens/ModeMenu.h"
#include "screens/ScreenPads.h"
#include "ui/Strings.h"

namespace {
const char* Str(int id) { return Strings::Get(static_cast<StringEnums>(id)); }

// The match flags START GAME clears: blind, collaborative, knock-out, the free bit 8, bonus
// stage and demonstration.
constexpr int kSetUpFlags = 0x3f;

// Without a level manager the answer is -1, the same as nothing unlocked, so the level list locks
// every entry.
int MaxLevel(GameLevelManager::eGameType type, GameLevelManager::eStackLoad load) {
    const GameLevelManager* levels = GetGameLevelManager();
    return levels != nullptr ? levels->MaximumUnlockedLevel(type, load) : -1;
}

// The SILVER fallback makes GameTypeMenu skip the stack-load list when there is no level manager.
int MaxLoad() {
    const GameLevelManager* levels = GetGameLevelManager();
    return levels != nullptr ? levels->MaximumUnlockedLoad() : GameLevelManager::SILVER;
}

int LevelCount() {
    const GameLevelManager* levels = GetGameLevelManager();
    return levels != nullptr ? levels->NumberOfLevels() : GameLevelManager::NUM_LEVELS - 1;
}

int ConnectedPads() { return screens::Controllers().GetNumConnected(); }

std::unique_ptr<Menu> MakeGameTypeMenu(const char*& branch, Option*& current) {
    return std::make_unique<GameTypeMenu>(branch, current);
}
}  // namespace

// The game-type strings follow the enum's order from STR_FIRST_GAME_TYPE, so the range check keeps
// a bad value from picking an unrelated string.
const char* GetStyleName(GameLevelManager::eGameType type) {
    if (type < GameLevelManager::CLASSIC || type >= GameLevelManager::NUM_GAME_TYPES) return "ERROR";
    return Str(STR_FIRST_GAME_TYPE + static_cast<int>(type));
}

// ---- START GAME

StartGameOption::StartGameOption(const char*& branch, Option*& current)
    : SubMenuOption(Str(STR_START_GAME), branch, current, nullptr) {}

StartGameOption::~StartGameOption() = default;

void StartGameOption::Select() {
    GameManager& manager = GameManager::Get();
    // Flags from an earlier walk would otherwise carry into this match, since
    // CollaborativeGameOption only ever sets its bit.
    manager.m_iMatchFlags &= ~kSetUpFlags;
    // Destroys the chain of the previous walk, as each list owns the one after it.
    m_pSubMenu.reset();
    if (ConnectedPads() > 1) {
        m_pSubMenu = std::make_unique<NumberOfPlayersMenu>(m_rBranch, m_rCurrent);
    } else {
        // A player count left from an abandoned walk would give the extra players pads that
        // are not there, and their matches would pause for good.
        manager.m_iNumPlayers = 1;
        m_pSubMenu = MakeGameTypeMenu(m_rBranch, m_rCurrent);
    }
    m_rCurrent = m_pSubMenu.get();
}

SubMenu::SubMenu(const char* name, const char*& branch, Option*& current)
    : Menu(name), m_rBranch(branch), m_rCurrent(current) {}

SubMenu::~SubMenu() = default;

// The assignment destroys the list made before, with any lists it owns, so pointers into that
// older chain end here. The current option is taken from m_pNext after the move, because next is
// empty by then.
void SubMenu::Show(std::unique_ptr<Menu> next) {
    m_pNext = std::move(next);
    m_rCurrent = m_pNext.get();
}

// ---- Players

NumberOfPlayersMenu::NumberOfPlayersMenu(const char*& branch, Option*& current)
    : SubMenu("GameModeMenu", branch, current) {
    for (int k = 1; k <= 4; ++k) {
        auto entry = std::make_unique<SetNumberOfPlayersOption>(k);
        // Taken before the move: the menu owns the entry, and this plain pointer lets IsMenu
        // change its lock later.
        m_apEntries[k - 1] = entry.get();
        AddMenuItem(std::move(entry));
    }
    // Called for its side effect, so the locks are right before the list is first shown.
    IsMenu();
}

NumberOfPlayersMenu::~NumberOfPlayersMenu() = default;

// Entry k opens when at least k pads are connected: two pads open 1 and 2 and lock 3 and 4, and no
// pads lock all four. MenuDisplay::LitRows asks this of the shown list on each render, which is
// what keeps the locks current.
bool NumberOfPlayersMenu::IsMenu() const {
    const int pads = ConnectedPads();
    for (int k = 1; k <= 4; ++k) m_apEntries[k - 1]->locked = !(pads > k - 1);
    return true;
}

// The player count is read only after Menu::Select, when the chosen entry has stored it. One
// player skips the collaborative or competitive question.
void NumberOfPlayersMenu::Select() {
    Menu::Select();
    const int players = GameManager::Get().m_iNumPlayers;
    m_pNext.reset();
    if (players <= 1)
        Show(MakeGameTypeMenu(m_rBranch, m_rCurrent));
    else
        Show(std::make_unique<GameModeMenu>(m_rBranch, m_rCurrent, players));
}

// The player strings are consecutive, so three players use STR_ONE_PLAYER + 2.
SetNumberOfPlayersOption::SetNumberOfPlayersOption(int players)
    : Option(Str(STR_ONE_PLAYER + players - 1)), m_players(players) {}

void SetNumberOfPlayersOption::Select() {
    Option::Select();
    GameManager::Get().m_iNumPlayers = m_players;
}

// ---- Collaborative or competitive

GameModeMenu::GameModeMenu(const char*& branch, Option*& current, int players)
    : SubMenu("GameModeMenu", branch, current) {
    if (players == 2) AddMenuItem(std::make_unique<CollaborativeGameOption>());
    AddMenuItem(std::make_unique<CompetitiveGameOption>());
    // Can be built before the choice because the game-type list depends on the unlock state and
    // not on the mode. Select only shows it, so choosing again returns to the same list.
    m_pNext = MakeGameTypeMenu(branch, current);
}

GameModeMenu::~GameModeMenu() = default;

void GameModeMenu::Select() {
    Menu::Select();
    m_rCurrent = m_pNext.get();
}

CollaborativeGameOption::CollaborativeGameOption() : Option(Str(STR_COLLABORATIVE)) {}

void CollaborativeGameOption::Select() {
    Option::Select();
    GameManager::Get().m_iMatchFlags |= MATCH_COLLABORATIVE;
}

CompetitiveGameOption::CompetitiveGameOption() : Option(Str(STR_COMPETITIVE)) {}

// ---- Game type

GameTypeMenu::GameTypeMenu(const char*& branch, Option*& current) : SubMenu("GameTypeMenu", branch, current) {
    // Entries follow the enum's order. For the blind types, -1 from MaxLevel means no level is
    // open, and that locks the entry.
    for (int t = GameLevelManager::CLASSIC; t < GameLevelManager::NUM_GAME_TYPES; ++t) {
        const auto type = static_cast<GameLevelManager::eGameType>(t);
        auto entry = std::make_unique<GameTypeOption>(type);
        // The blind types open on SILVER first.
        if (type == GameLevelManager::BLIND || type == GameLevelManager::KNOCKOUT_BLIND)
            entry->locked = MaxLevel(type, GameLevelManager::SILVER) == -1;
        AddMenuItem(std::move(entry));
    }
}

GameTypeMenu::~GameTypeMenu() = default;

// The stack-load list appears for one player alone, and only once more than SILVER is unlocked;
// otherwise the walk goes straight to the levels.
void GameTypeMenu::Select() {
    Menu::Select();
    m_pNext.reset();
    GameManager& manager = GameManager::Get();
    if (manager.m_iNumPlayers > 1 || MaxLoad() == GameLevelManager::SILVER) {
        // No stack-load list: a load chosen in an abandoned one-player walk must not stay.
        manager.m_StackLoad = GameLevelManager::SILVER;
        Show(std::make_unique<LevelSelectMenu>(m_rBranch, m_rCurrent));
    } else {
        Show(std::make_unique<StackLoadMenu>(m_rBranch, m_rCurrent));
    }
}

GameTypeOption::GameTypeOption(GameLevelManager::eGameType type) : Option(GetStyleName(type)), m_type(type) {}

void GameTypeOption::Select() {
    Option::Select();
    GameManager::Get().SetGameType(m_type);
}

// ---- Stack load

StackLoadMenu::StackLoadMenu(const char*& branch, Option*& current) : SubMenu("GameTypeMenu", branch, current) {
    for (int l = GameLevelManager::SILVER; l < GameLevelManager::NUM_STACK_LOADS; ++l) {
        auto entry = std::make_unique<SetStackOption>(static_cast<GameLevelManager::eStackLoad>(l));
        // This list is made only when MaxLoad is not SILVER, so PLATINUM is the one load that
        // still needs a test.
        if (l == GameLevelManager::PLATINUM) entry->locked = MaxLoad() < GameLevelManager::PLATINUM;
        AddMenuItem(std::move(entry));
    }
}

StackLoadMenu::~StackLoadMenu() = default;

void StackLoadMenu::Select() {
    Menu::Select();
    m_pNext.reset();
    // Built after Menu::Select, since the level list reads the stack load in its constructor and
    // never refreshes its locks.
    Show(std::make_unique<LevelSelectMenu>(m_rBranch, m_rCurrent));
}

SetStackOption::SetStackOption(GameLevelManager::eStackLoad load)
    : Option(Str(STR_SILVER + static_cast<int>(load))), m_load(load) {}

void SetStackOption::Select() {
    Option::Select();
    GameManager::Get().m_StackLoad = m_load;
}

// ---- Level

LevelSelectMenu::LevelSelectMenu(const char*& branch, Option*& current) : SubMenu("LevelSelectMenu", branch, current) {
    const GameManager& manager = GameManager::Get();
    // Unlocks are kept per game type and stack load, so both must be stored before this list is
    // made. With several players a highest level of 7 becomes 6, which locks the last level.
    int highest = MaxLevel(manager.m_GameType, manager.m_StackLoad);
    // The Gulf is a one-player level.
    if (highest == GameLevelManager::NUM_LEVELS - 1 && manager.m_iNumPlayers > 1) highest = highest - 1;
    const int count = LevelCount();
    for (int i = 0; i < count; ++i) {
        auto entry = std::make_unique<LevelOption>(i);
        // A highest level of 2 leaves 0 to 2 open; -1 locks them all.
        entry->locked = i > highest;
        AddMenuItem(std::move(entry));
    }
}

LevelSelectMenu::~LevelSelectMenu() = default;

// Ends the chain: no further list is shown, and the branch name tells the screen to move on once
// the start level is stored.
void LevelSelectMenu::Select() {
    Menu::Select();
    m_rBranch = ModeMenu::PlayBranch;
}

LevelOption::LevelOption(int level) : Option(Str(STR_FIRST_LEVEL + level)), m_level(level) {}

void LevelOption::Select() {
    Option::Select();
    GameManager::Get().m_iStartLevel = m_level;
}
