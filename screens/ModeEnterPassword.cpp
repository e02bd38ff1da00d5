/*
 * Gives the letter-entry screen its title and a handler that looks the code up, where a null
 * result skips both the sound and Apply.
 */
#include "screens/ModeEnterPassword.h"

#include "audio/SoundEffectIds.h"
#include "screens/MenuSound.h"
#include "screens/Passwords.h"
#include "ui/Strings.h"

char ModeEnterPassword::PasswordBuffer[ModeEnterPassword::kLetters + 1] = {};

void ModeEnterPassword::MakeTitles() { MakeTitle(0, STR_ENTER_CHEAT_CODE, 2.0f, 150.0f); }

void ModeEnterPassword::Entered(const char* code) {
    if (const Password* password = FindPassword(code)) {
        menusound::PlayStereo(eStereoKnockoutBonusLevelPerfect);
        password->Apply();
    }
}
