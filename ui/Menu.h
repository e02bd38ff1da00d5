// The menu model every menu of the game is built from: Option, one selectable entry; Menu, an
// Option owning a list of entries with a current position that wraps around; ManageMenuOption,
// an entry that writes a branch name into its screen's next-branch variable. Screens keep their
// own current option and branch, read the pad and show the entries on the text drum.
#pragma once

#include <memory>
#include <string>
#include <vector>

class Option {
public:
    explicit Option(const char* name);
    virtual ~Option();
    Option(const Option&) = delete;
    Option& operator=(const Option&) = delete;

    const char* GetName() const { return m_name.c_str(); }
    virtual void Select() { selected = true; }
    virtual void Cancel() { selected = false; }
    // The label as shown; value options show their value.
    virtual const char* GetOptionText() const { return GetName(); }
    virtual bool IsMenu() const { return false; }
    virtual bool IsValueModifier() const { return false; }

    bool selected = false;
    bool locked = false;

private:
    std::string m_name;
};

class Menu : public Option {
public:
    explicit Menu(const char* name);
    ~Menu() override;

    // Appends the entry; the menu owns it from now on. Null is ignored.
    void AddMenuItem(std::unique_ptr<Option> option);
    void RemoveAll();
    int NumberOfOptions() const { return static_cast<int>(m_options.size()); }
    void GoToNextOption();
    void GoToPreviousOption();
    // The current entry; the menu itself when it is empty.
    Option* GetCurrentOption();
    // The entry at current + offset, wrapped onto the entries (any offset lands on one); null
    // when the menu is empty.
    Option* GetCurrentOptionWithOffset(int offset);
    bool IsCurrentItemLocked() const;
    int GetCurrentIndex() const { return m_current; }

    // Selects the current entry unless it is locked; an empty menu selects itself.
    void Select() override;
    // Clears the menu's own flag; its entries keep theirs.
    void Cancel() override;
    // The current entry's plain name, or "EMPTY MENU".
    const char* GetOptionText() const override;
    bool IsMenu() const override { return true; }

    // The option seen as a menu, unchecked: callers test IsMenu first.
    static Menu* Cast(Option* option) { return static_cast<Menu*>(option); }

private:
    std::vector<std::unique_ptr<Option>> m_options;
    int m_current = 0;
};

class ManageMenuOption : public Option {
public:
    explicit ManageMenuOption(const char* name);
    ~ManageMenuOption() override;

    // The screen's next-branch variable, which SetNextBranch writes.
    void SetBranchRef(const char*& branch) { m_pBranch = &branch; }
    // Writes name into the remembered variable. Without one it is a programming error: it
    // asserts and writes nothing.
    void SetNextBranch(const char* name);

private:
    const char** m_pBranch = nullptr;
};
