// The START GAME chain: number of players, collaborative or competitive play, game type,
// stack load and level. Each list is built from the unlock state and the connected pads when
// the entry before it is chosen, and owned by that entry's list; choosing a level writes
// "Play".
#pragma once

#include <memory>

#include "match/GameLevelManager.h"
#include "screens/MenuOptions.h"

// START GAME: clears the match flags and opens the players list (several pads connected) or
// the game-type list, with one player set.
class StartGameOption : public SubMenuOption {
public:
    StartGameOption(const char*& branch, Option*& current);
    ~StartGameOption() override;
    void Select() override;
};

// A list of the chain, knowing the screen's branch and current option.
class SubMenu : public Menu {
public:
    SubMenu(const char* name, const char*& branch, Option*& current);
    ~SubMenu() override;

protected:
    // Replaces the list this one made before and shows the new one.
    void Show(std::unique_ptr<Menu> next);

    const char*& m_rBranch;
    Option*& m_rCurrent;
    std::unique_ptr<Menu> m_pNext;
};

class NumberOfPlayersMenu : public SubMenu {
public:
    NumberOfPlayersMenu(const char*& branch, Option*& current);
    ~NumberOfPlayersMenu() override;
    // Also re-locks the entries for the pads connected now, so the marks follow pads being
    // plugged in or pulled out while the list shows.
    bool IsMenu() const override;
    void Select() override;

private:
    Option* m_apEntries[4] = {};
};

class SetNumberOfPlayersOption : public Option {
public:
    explicit SetNumberOfPlayersOption(int players);
    void Select() override;

private:
    int m_players;
};

// COLLABORATIVE (two players only) and COMPETITIVE; the game-type list is made at once.
class GameModeMenu : public SubMenu {
public:
    GameModeMenu(const char*& branch, Option*& current, int players);
    ~GameModeMenu() override;
    void Select() override;
};

class CollaborativeGameOption : public Option {
public:
    CollaborativeGameOption();
    void Select() override;
};

class CompetitiveGameOption : public Option {
public:
    CompetitiveGameOption();
};

class GameTypeMenu : public SubMenu {
public:
    GameTypeMenu(const char*& branch, Option*& current);
    ~GameTypeMenu() override;
    void Select() override;
};

class GameTypeOption : public Option {
public:
    explicit GameTypeOption(GameLevelManager::eGameType type);
    void Select() override;

private:
    GameLevelManager::eGameType m_type;
};

class StackLoadMenu : public SubMenu {
public:
    StackLoadMenu(const char*& branch, Option*& current);
    ~StackLoadMenu() override;
    void Select() override;
};

class SetStackOption : public Option {
public:
    explicit SetStackOption(GameLevelManager::eStackLoad load);
    void Select() override;

private:
    GameLevelManager::eStackLoad m_load;
};

// The levels of the game type and stack load set, those above the highest open locked (level
// 7 always for several players); choosing one writes "Play".
class LevelSelectMenu : public SubMenu {
public:
    LevelSelectMenu(const char*& branch, Option*& current);
    ~LevelSelectMenu() override;
    void Select() override;
};

class LevelOption : public Option {
public:
    explicit LevelOption(int level);
    void Select() override;
    int GetLevel() const { return m_level; }

private:
    int m_level;
};

// The game-type text: CLASSIC, BLIND, KNOCKOUT, KNOCKOUT BLIND, or "ERROR" for another value.
const char* GetStyleName(GameLevelManager::eGameType type);
