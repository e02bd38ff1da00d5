// The entries and lists of the main menu's tree (the match set-up lists are in
// MatchSetupMenus.h). Entries that leave the screen write one of ModeMenu's branch statics
// into the screen's next-branch variable; entries that open a list set the screen's current
// option, the one the drum shows and input acts on.
#pragma once

#include <memory>

#include "ui/Menu.h"

// An entry that opens a list it owns.
class SubMenuOption : public Option {
public:
    SubMenuOption(const char* name, const char*& branch, Option*& current, std::unique_ptr<Menu> submenu);
    ~SubMenuOption() override;
    // Shows the list.
    void Select() override;
    Menu* GetSubMenu() const { return m_pSubMenu.get(); }

protected:
    const char*& m_rBranch;
    Option*& m_rCurrent;
    std::unique_ptr<Menu> m_pSubMenu;
};

using ConfigurationSubMenuOption = SubMenuOption;
using GameOptionsSubMenuOption = SubMenuOption;
using InformationSubMenuOption = SubMenuOption;
using LanguageMenuOption = SubMenuOption;

// An entry that leaves the menu by one branch.
class BranchOption : public ManageMenuOption {
public:
    BranchOption(const char* name, const char*& branch, const char* const& target);
    void Select() override;

private:
    const char* const& m_rTarget;
};

// SAVE and LOAD tell the memory-card screen its purpose before the menu leaves for it.
class ConfigurationMenu : public Menu {
public:
    ConfigurationMenu(const char* name, const char*& branch, Option*& current);
    void Select() override;
    Option* GetLoadOption() const { return m_pLoad; }
    Option* GetSaveOption() const { return m_pSave; }

private:
    Option* m_pLoad = nullptr;
    Option* m_pSave = nullptr;
};

class SelectLanguageOption : public Option {
public:
    SelectLanguageOption(int language, const char*& branch);
    // Switches the string table's language and leaves to rebuild the menu in it.
    void Select() override;
    int GetLanguage() const { return m_language; }

private:
    int m_language;
    const char*& m_rBranch;
};

class ViewDemoOption : public Option {
public:
    ViewDemoOption(const char* name, const char*& branch);
    // The tutorial.
    void Select() override;

private:
    const char*& m_rBranch;
};

// An entry edited in place with left and right.
class ValueModifier : public Option {
public:
    using Option::Option;
    bool IsValueModifier() const override { return true; }
    virtual void Increment(float dt) = 0;
    virtual void Decrement(float dt) = 0;
};

// SOUND and MUSIC: select enters the edit mode, a second select leaves it for GAME OPTIONS;
// holding a direction for 10 s runs the whole range.
class VolumeOption : public ValueModifier {
public:
    VolumeOption(int stringId, bool music, Option*& current, Menu& parent);
    void Select() override;
    void Increment(float dt) override;
    void Decrement(float dt) override;
    // In edit mode "SOUND 70%"; otherwise the plain name.
    const char* GetOptionText() const override;

    float GetVolume() const;

private:
    void SetVolume(double volume);

    int m_stringId;
    bool m_bMusic;
    Option*& m_rCurrent;
    Menu& m_rParent;
};

class GameOptionsMenu : public Menu {
public:
    GameOptionsMenu(const char* name, Option*& current);
    // Opens the highlighted entry: a volume in edit mode, or the speed list.
    void Select() override;

private:
    Option*& m_rCurrent;
};

// The speeds, those above the highest open one locked.
class GameSpeedMenu : public Menu {
public:
    GameSpeedMenu(const char* name, Option*& current, Menu& parent);
    // Choosing an open speed sets it and goes back to GAME OPTIONS; opening the list (the
    // selected flag clear) changes nothing.
    void Select() override;

private:
    Option*& m_rCurrent;
    Menu& m_rParent;
};

class SetSpeedOption : public Option {
public:
    explicit SetSpeedOption(int speed);
    void Select() override;
    int GetSpeed() const { return m_speed; }

private:
    int m_speed;
};

// Builds the main menu's tree; configuration receives its CONFIGURATION entry.
std::unique_ptr<Menu> BuildMainMenu(const char*& branch, Option*& current, Option*& configuration);
