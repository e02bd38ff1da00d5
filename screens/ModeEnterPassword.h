// Password entry from the main menu: ten letters over the star field. A code that matches one of
// the passwords opens what it opens, with a fanfare; any other is ignored without a word.
#pragma once

#include "screens/LetterEntryScreen.h"

class ModeEnterPassword : public LetterEntryScreen {
public:
    static constexpr int kLetters = 10;
    // The code typed last and a terminator.
    static char PasswordBuffer[kLetters + 1];

    ModeEnterPassword() : LetterEntryScreen(kLetters, PasswordBuffer) {}
    ~ModeEnterPassword() override { WaitForLoad(); }

protected:
    void MakeTitles() override;
    void Entered(const char* code) override;
};
