/*
 * Keeps a menu as an owned list of entries and one current index that moves wrap at both ends.
 * Select is passed down to the current entry, which may itself be a menu, while Cancel stops at
 * the menu's own flag. An empty list is tested before the index is used to reach an entry, since
 * index 0 names none then.
 */
#include "ui/Menu.h"

#include <cassert>

#include "app/Maths.h"

Option::Option(const char* name) : m_name(name ? name : "") {}
Option::~Option() = default;

Menu::Menu(const char* name) : Option(name) {}
Menu::~Menu() { RemoveAll(); }

void Menu::AddMenuItem(std::unique_ptr<Option> option) {
    if (option) m_options.push_back(std::move(option));
}

void Menu::RemoveAll() {
    // Destroys the entries, so pointers got from GetCurrentOption go stale here.
    m_options.clear();
    m_current = 0;
}

void Menu::GoToNextOption() {
    // With three entries, moving on from index 2 gives 3, which wraps to 0.
    if (!m_options.empty()) m_current = WrapToRange(m_current + 1, 0, NumberOfOptions());
}

void Menu::GoToPreviousOption() {
    if (!m_options.empty()) m_current = WrapToRange(m_current - 1, 0, NumberOfOptions());
}

Option* Menu::GetCurrentOption() { return m_options.empty() ? this : m_options[static_cast<size_t>(m_current)].get(); }

Option* Menu::GetCurrentOptionWithOffset(int offset) {
    if (m_options.empty()) return nullptr;
    return m_options[static_cast<size_t>(WrapToRange(m_current + offset, 0, NumberOfOptions()))].get();
}

bool Menu::IsCurrentItemLocked() const {
    return !m_options.empty() && m_options[static_cast<size_t>(m_current)]->locked;
}

void Menu::Select() {
    if (m_options.empty()) {
        Option::Select();
        return;
    }
    Option* current = m_options[static_cast<size_t>(m_current)].get();
    if (!current->locked) current->Select();
}

void Menu::Cancel() { Option::Cancel(); }

const char* Menu::GetOptionText() const {
    return m_options.empty() ? "EMPTY MENU" : m_options[static_cast<size_t>(m_current)]->GetName();
}

ManageMenuOption::ManageMenuOption(const char* name) : Option(name) {}
ManageMenuOption::~ManageMenuOption() = default;

void ManageMenuOption::SetNextBranch(const char* name) {
    assert(m_pBranch != nullptr && "SetBranchRef must come before the option can be selected");
    // Only the pointer is stored, so the characters of name must live as long as the branch is
    // read.
    if (m_pBranch != nullptr) *m_pBranch = name;
}
