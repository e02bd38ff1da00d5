/*
 * Builds the main menu's tree and defines what choosing each entry does. BuildMainMenu hands the
 * same two references, to the next-branch pointer and to the current-option pointer, down to the
 * entries that need them, so a Select deep in the tree can leave the screen or change what is
 * shown without knowing the screen. Both variables must outlive the tree. Lists own their entries
 * through unique_ptr, and the raw pointers kept beside them just point into the tree. Choices also
 * land in shared state: the language, the match speed, the volumes and the demonstration index.
 */
#include "screens/MenuOptions.h"

#include <cstdio>

#include "app/ZuziDaz.h"
#include "match/GameManager.h"
#include "match/GameSpeed.h"
#include "screens/GameModeSequence.h"
#include "screens/MatchSetupMenus.h"
#include "screens/MenuSound.h"
#include "screens/ModeDemo.h"
#include "screens/ModeMenu.h"
#include "ui/Strings.h"

namespace {
const char* Str(int id) { return Strings::Get(static_cast<StringEnums>(id)); }

// Gives null when there is no application object, and also when its mode sequence is null or of
// another type, because dynamic_cast turns both into null. Callers have to test the result.
GameModeSequence* Sequence() {
    if (ZuziDaz::_pSingleton == nullptr) return nullptr;
    return dynamic_cast<GameModeSequence*>(ZuziDaz::_pSingleton->m_pModeSequence);
}
}  // namespace

// ---- Lists opened from an entry

SubMenuOption::SubMenuOption(const char* name, const char*& branch, Option*& current, std::unique_ptr<Menu> submenu)
    : Option(name), m_rBranch(branch), m_rCurrent(current), m_pSubMenu(std::move(submenu)) {}

SubMenuOption::~SubMenuOption() = default;

void SubMenuOption::Select() {
    Option::Select();
    // The list stays owned by this entry; the current option merely borrows it. Without a list the
    // current option is left as it was.
    if (m_pSubMenu) m_rCurrent = m_pSubMenu.get();
}

BranchOption::BranchOption(const char* name, const char*& branch, const char* const& target)
    : ManageMenuOption(name), m_rTarget(target) {
    SetBranchRef(branch);
}

// The target is held by reference and read at the moment of the choice, so the constructor must be
// given the branch static itself; a temporary would be gone by now.
void BranchOption::Select() { SetNextBranch(m_rTarget); }

// ---- CONFIGURATION

ConfigurationMenu::ConfigurationMenu(const char* name, const char*& branch, Option*& current) : Menu(name) {
    auto save = std::make_unique<BranchOption>(Str(STR_SAVE), branch, ModeMenu::SaveBranch);
    auto load = std::make_unique<BranchOption>(Str(STR_LOAD), branch, ModeMenu::LoadBranch);
    // The raw pointers are taken before the moves, which leave save and load empty. Select
    // compares the highlighted entry with them.
    m_pSave = save.get();
    m_pLoad = load.get();
    AddMenuItem(std::move(save));
    AddMenuItem(std::move(load));
    auto languages = std::make_unique<Menu>(Str(STR_LANGUAGE));
    // The index is both the language number and the offset from STR_FIRST_LANGUAGE, so the five
    // language names must stand next to each other in the string table, in language order.
    for (int i = 0; i < 5; ++i) languages->AddMenuItem(std::make_unique<SelectLanguageOption>(i, branch));
    AddMenuItem(std::make_unique<LanguageMenuOption>(Str(STR_LANGUAGE), branch, current, std::move(languages)));
    AddMenuItem(std::make_unique<BranchOption>(Str(STR_CHEATS), branch, ModeMenu::EnterPassword));
}

void ConfigurationMenu::Select() {
    Option* highlighted = GetCurrentOption();
    // Without a sequence the memory mode stays as it is, and the highlighted entry is still chosen
    // below.
    if (GameModeSequence* sequence = Sequence()) {
        if (highlighted == m_pLoad)
            sequence->SetMemoryModeLoad();
        else if (highlighted == m_pSave)
            sequence->SetMemoryModeSave();
    }
    Menu::Select();
}

SelectLanguageOption::SelectLanguageOption(int language, const char*& branch)
    : Option(Str(STR_FIRST_LANGUAGE + language)), m_language(language), m_rBranch(branch) {}

void SelectLanguageOption::Select() {
    // Entries look up their names in their constructors, so the language has to change before the
    // reset branch leads to a new tree.
    Strings::SetLanguage(m_language);
    m_rBranch = ModeMenu::ResetMenu;
}

// ---- GAME OPTIONS

VolumeOption::VolumeOption(int stringId, bool music, Option*& current, Menu& parent)
    : ValueModifier(Str(stringId)), m_stringId(stringId), m_bMusic(music), m_rCurrent(current), m_rParent(parent) {}

void VolumeOption::Select() {
    // The selected flag tells the two uses apart: clear, the entry is being opened for editing;
    // set, editing ends and the parent list becomes the current option again.
    if (!selected) {
        Option::Select();
    } else {
        Option::Cancel();
        m_rCurrent = &m_rParent;
    }
}

float VolumeOption::GetVolume() const { return m_bMusic ? menusound::MusicVolume() : menusound::SoundVolume(); }

// Takes a double so that the sum is clamped before it is narrowed to float: 0.95 raised for one
// second gives 1.05, which is stored as 1.
void VolumeOption::SetVolume(double volume) {
    const float v = static_cast<float>(volume < 0.0 ? 0.0 : volume > 1.0 ? 1.0 : volume);
    if (m_bMusic)
        menusound::SetMusicVolume(v);
    else
        menusound::SetSoundVolume(v);
}

// The change is a tenth of the range per second, applied to the volume read back each time: from
// 0.7, a frame of 0.02 s gives 0.702.
void VolumeOption::Increment(float dt) { SetVolume(static_cast<double>(GetVolume()) + 0.1 * dt); }
void VolumeOption::Decrement(float dt) { SetVolume(static_cast<double>(GetVolume()) - 0.1 * dt); }

const char* VolumeOption::GetOptionText() const {
    if (!selected) return GetName();
    // One buffer serves both volume entries, so a returned text holds good until the next call for
    // an entry in edit mode.
    static char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%s %.0f%%", Str(m_stringId), 100.0 * GetVolume());
    return buffer;
}

GameOptionsMenu::GameOptionsMenu(const char* name, Option*& current) : Menu(name), m_rCurrent(current) {
    // The entries keep a reference to this menu for the way back, so it must stay at one address
    // while they live.
    AddMenuItem(std::make_unique<VolumeOption>(STR_SOUND, false, current, *this));
    AddMenuItem(std::make_unique<VolumeOption>(STR_MUSIC, true, current, *this));
    AddMenuItem(std::make_unique<GameSpeedMenu>(Str(STR_GAME_SPEED), current, *this));
}

void GameOptionsMenu::Select() {
    // The order matters. The highlighted entry is selected while this menu is still the current
    // option, which is how GameSpeedMenu::Select tells being opened from a choice in its own list.
    // The entry becomes current afterwards.
    Menu::Select();
    m_rCurrent = GetCurrentOption();
}

GameSpeedMenu::GameSpeedMenu(const char* name, Option*& current, Menu& parent)
    : Menu(name), m_rCurrent(current), m_rParent(parent) {
    // Both ends are included, and the speeds have to be consecutive values. The lock is worked out
    // here, when the list is built.
    for (int s = GameSpeed::MILK_FLOAT; s <= GameSpeed::WARP_SPEED; ++s) {
        auto option = std::make_unique<SetSpeedOption>(s);
        option->locked = s > GameSpeed::MaxUnlockedSpeed();
        AddMenuItem(std::move(option));
    }
}

void GameSpeedMenu::Select() {
    // Opened from GAME OPTIONS: only shown.
    if (m_rCurrent != this) return;
    // A locked speed changes nothing: the match speed stays and the list remains the current
    // option.
    if (IsCurrentItemLocked()) return;
    Menu::Select();
    m_rCurrent = &m_rParent;
}

SetSpeedOption::SetSpeedOption(int speed)
    : Option(GameSpeed::GetSpeedDescription(static_cast<GameSpeed::Speed>(speed))), m_speed(speed) {}

void SetSpeedOption::Select() {
    Option::Select();
    // This is the setting that ModeDemo saves on entry and puts back on leaving, so a
    // demonstration does not lose the choice.
    GameManager::Get().m_Speed = static_cast<GameSpeed::Speed>(m_speed);
}

// ---- INFORMATION and the top entries

ViewDemoOption::ViewDemoOption(const char* name, const char*& branch) : Option(name), m_rBranch(branch) {}

void ViewDemoOption::Select() {
    // Index 0 is the tutorial script. Setting it here replaces any index from 1 to 5 that
    // ModeDemo::SetRandomDemo left behind.
    ModeDemo::s_demo = 0;
    m_rBranch = ModeMenu::DemoBranch;
}

std::unique_ptr<Menu> BuildMainMenu(const char*& branch, Option*& current, Option*& configuration) {
    auto top = std::make_unique<Menu>("MainMenu");
    top->AddMenuItem(std::make_unique<StartGameOption>(branch, current));

    auto config = std::make_unique<ConfigurationSubMenuOption>(
        Str(STR_CONFIGURATION), branch, current,
        std::make_unique<ConfigurationMenu>(Str(STR_CONFIGURATION), branch, current));
    // Taken before the move empties config. The caller's pointer is borrowed and is valid as long
    // as the returned tree lives.
    configuration = config.get();
    top->AddMenuItem(std::move(config));

    top->AddMenuItem(std::make_unique<GameOptionsSubMenuOption>(
        Str(STR_GAME_OPTIONS), branch, current, std::make_unique<GameOptionsMenu>(Str(STR_GAME_OPTIONS), current)));

    auto info = std::make_unique<Menu>("INFORMATION");
    info->AddMenuItem(std::make_unique<BranchOption>(Str(STR_HIGH_SCORE), branch, ModeMenu::HighScoreBranch));
    info->AddMenuItem(std::make_unique<BranchOption>(Str(STR_CREDITS), branch, ModeMenu::CreditsBranch));
    top->AddMenuItem(
        std::make_unique<InformationSubMenuOption>(Str(STR_INFORMATION), branch, current, std::move(info)));

    top->AddMenuItem(std::make_unique<BranchOption>(Str(STR_HELP), branch, ModeMenu::HelpBranch));
    top->AddMenuItem(std::make_unique<ViewDemoOption>(Str(STR_TUTORIAL_MODE), branch));
    return top;
}
