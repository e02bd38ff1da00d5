// The mode graph as the game's designers drew it, written apart from the sequence's own table:
// from, the branch the screen leaves by (null: unconditional) and its text, to.
#pragma once

#include <vector>

#include "screens/GameModeSequence.h"
#include "screens/ModeBonus.h"
#include "screens/ModeDemo.h"
#include "screens/ModeEndLevel.h"
#include "screens/ModeLoadGameData.h"
#include "screens/ModeLoseGame.h"
#include "screens/ModeMenu.h"
#include "screens/ModePlayLevel.h"
#include "screens/ModeWinGame.h"

// Holds a hand-kept copy of the screen transitions, for tests to compare with what
// GameModeSequence does. A row gives the screen left, the branch pointer its mode class publishes,
// that branch's spelling as a separate literal, and the screen reached. Because pointer and
// spelling are stored apart, a test can check the identity of a branch and its text independently.
// TheGraph builds the rows on its first call and hands out the same list afterwards.
struct GraphRow {
    GameModeSequence::eScreen from;
    // Copied from the mode class's own constant, so it can be compared by address.
    const char* branch;
    // Null exactly where branch is null; check for null before comparing or printing it.
    const char* text;
    GameModeSequence::eScreen to;
};

// The static is built on the first call, so the branch constants are read then and not while other
// globals are being initialised. The reference stays valid between calls.
inline const std::vector<GraphRow>& TheGraph() {
    using GMS = GameModeSequence;
    // Text alone does not identify a row: "Quit" leaves both PLAY_LEVEL and BONUS, and "Continue"
    // leads to HIGH_SCORE, PLAY_LEVEL or MENU depending on the screen left. Look rows up by from
    // and branch together. Save and Load are two rows although both lead to MEMORY, and ResetMenu
    // leads from MENU to itself.
    static const std::vector<GraphRow> graph = {
        {GMS::LOAD_GAME_DATA, ModeLoadGameData::SelectRefresh, "SelectRefresh", GMS::SELECT_REFRESH},
        {GMS::SELECT_REFRESH, nullptr, nullptr, GMS::SPLASH},
        {GMS::LOAD_GAME_DATA, ModeLoadGameData::SplashScreen, "SplashScreen", GMS::SPLASH},
        {GMS::SPLASH, nullptr, nullptr, GMS::MEMORY},
        {GMS::MEMORY, nullptr, nullptr, GMS::MENU},
        {GMS::MENU, ModeMenu::PlayBranch, "Play", GMS::START_GAME},
        {GMS::MENU, ModeMenu::CreditsBranch, "Credits", GMS::CREDITS},
        {GMS::MENU, ModeMenu::HelpBranch, "Help", GMS::HELP},
        {GMS::MENU, ModeMenu::HighScoreBranch, "HighScore", GMS::HIGH_SCORE},
        {GMS::MENU, ModeMenu::ResetMenu, "ResetMenu", GMS::MENU},
        {GMS::MENU, ModeMenu::EnterPassword, "EnterPassword", GMS::ENTER_PASSWORD},
        {GMS::MENU, ModeMenu::DemoBranch, "DemoLanguage", GMS::DEMO},
        {GMS::MENU, ModeMenu::SaveBranch, "Save", GMS::MEMORY},
        {GMS::MENU, ModeMenu::LoadBranch, "Load", GMS::MEMORY},
        {GMS::CREDITS, nullptr, nullptr, GMS::MENU},
        {GMS::HELP, nullptr, nullptr, GMS::MENU},
        {GMS::HIGH_SCORE, nullptr, nullptr, GMS::MENU},
        {GMS::ENTER_PASSWORD, nullptr, nullptr, GMS::MENU},
        {GMS::DEMO, ModeDemo::MenuBranch, "Menu", GMS::MENU},
        {GMS::DEMO, ModeDemo::ContinueBranch, "Continue", GMS::HIGH_SCORE},
        {GMS::START_GAME, nullptr, nullptr, GMS::START_LEVEL},
        {GMS::START_LEVEL, nullptr, nullptr, GMS::PLAY_LEVEL},
        {GMS::LEAVE_LEVEL, nullptr, nullptr, GMS::END_LEVEL},
        {GMS::PLAY_LEVEL, ModePlayLevel::WinBranch, "Win", GMS::END_LEVEL},
        {GMS::PLAY_LEVEL, ModePlayLevel::LoseBranch, "Lose", GMS::LOSE_GAME},
        {GMS::PLAY_LEVEL, ModePlayLevel::QuitBranch, "Quit", GMS::MENU},
        {GMS::PLAY_LEVEL, ModePlayLevel::BonusBranch, "Bonus", GMS::BONUS},
        {GMS::PLAY_LEVEL, ModePlayLevel::LeaveLevelBranch, "LeaveLevel", GMS::LEAVE_LEVEL},
        {GMS::BONUS, ModeBonus::QuitBranch, "Quit", GMS::MENU},
        {GMS::BONUS, ModeBonus::WinBranch, "Win", GMS::END_LEVEL},
        {GMS::BONUS, ModeBonus::ContinueBranch, "Continue", GMS::PLAY_LEVEL},
        {GMS::LOSE_GAME, ModeLoseGame::Continue, "Continue", GMS::MENU},
        {GMS::LOSE_GAME, ModeLoseGame::HighScore, "HighScore", GMS::ENTER_NAME},
        {GMS::END_LEVEL, ModeEndLevel::NextLevelBranch, "NextLevel", GMS::START_LEVEL},
        {GMS::END_LEVEL, ModeEndLevel::WinGame, "WinGame", GMS::WIN_GAME},
        {GMS::WIN_GAME, ModeWinGame::Continue, "Continue", GMS::MENU},
        {GMS::WIN_GAME, ModeWinGame::HighScore, "HighScore", GMS::ENTER_NAME},
        {GMS::ENTER_NAME, nullptr, nullptr, GMS::HIGH_SCORE},
    };
    return graph;
}
