/*
 * Serves texts from a table of pointers that Open fills and Close clears, through the instance
 * that registered itself in its constructor. The static calls use that pointer unchecked, so they
 * must come after the construction of theStringManager.
 */
#include "ui/Strings.h"

Strings* Strings::s_pSingleton = nullptr;
Strings theStringManager;

Strings::Strings() { s_pSingleton = this; }

void Strings::Open() {
    Strings& s = *s_pSingleton;
    for (int language = 0; language < LANGUAGE_COUNT; ++language) {
        for (int id = 0; id < STR_COUNT; ++id) {
            // Copies the pointer, not the characters.
            s.m_strings[language][id] = g_StringTable[language][id];
        }
    }
    // Open resets the language, so a saved choice has to be set after it.
    s.m_language = LANGUAGE_ENGLISH;
}

void Strings::Close() {
    Strings& s = *s_pSingleton;
    for (auto& language : s.m_strings) {
        for (const char*& entry : language) {
            entry = nullptr;
        }
    }
}

void Strings::SetLanguage(int language) {
    if (language < 0 || language >= LANGUAGE_COUNT) {
        return;
    }
    s_pSingleton->m_language = language;
}

int Strings::GetLanguage() { return s_pSingleton->m_language; }

const char* Strings::Get(StringEnums id) {
    const int index = static_cast<int>(id);
    if (index < 0 || index >= STR_COUNT) {
        return "";
    }
    const Strings& s = *s_pSingleton;
    // The language is only ever set through SetLanguage, but the field is public.
    const int language = (s.m_language >= 0 && s.m_language < LANGUAGE_COUNT) ? s.m_language : 0;
    const char* text = s.m_strings[language][index];
    // A null French entry gives the English text of the same id.
    return text ? text : s.m_strings[0][index];
}
