// What name entry and password entry share: a row of letter slots over the star field, with
// one or two cyan titles above it; the screen ends when the player confirms the entry, and its
// Leave hands the letters typed (trailing spaces included) to the screen.
#pragma once

#include "app/ModeLoadingState.h"

class EnterText;
class Text;

class LetterEntryScreen : public ModeLoadingState {
public:
    ~LetterEntryScreen() override;

    void Load() override;
    void NonLoadingEnter() override;
    void NonLoadingUpdate(float dt) override;
    bool IsNonLoadingStateFinished() const override { return m_bFinished; }
    void Leave() override;
    const char* NextBranch() const override { return nullptr; }

    const EnterText* GetEntry() const { return m_pEntry; }
    const Text* GetTitle(int i) const { return m_apTitles[i]; }

protected:
    // letters slots, typed into buffer (letters + 1 characters) when the screen is left.
    LetterEntryScreen(int letters, char* buffer) : m_iLetters(letters), m_pBuffer(buffer) {}
    // A cyan title of string id at scale, centred at y (slot 0 or 1).
    void MakeTitle(int slot, int id, float scale, float y);
    // What the screen's load adds to the star field (music).
    virtual void LoadMore() {}
    virtual void MakeTitles() = 0;
    // The entry is in the buffer; the widget is gone, the titles not yet.
    virtual void Entered(const char* buffer) = 0;

private:
    void DeleteTitles();

    const int m_iLetters;
    char* const m_pBuffer;
    EnterText* m_pEntry = nullptr;
    Text* m_apTitles[2] = {};
    bool m_bFinished = false;
};
