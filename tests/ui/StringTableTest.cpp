// Checks every entry of the shipped table, 5 languages by 171 ids, against what the font, the
// message box and the screens can show, and against the fixed fragments of each language.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "ui/FontLayout.h"
#include "ui/Strings.h"
#include "ui/TextLayout.h"

namespace {

// The order is that of the language index in g_StringTable. The names appear only in failure
// messages.
const char* const kLanguageNames[LANGUAGE_COUNT] = {"en", "fr", "de", "it", "es"};
constexpr float kScreenWidth = 640.0f;

// The entry must not be null, as it is joined to a string here. The null check of the first test
// therefore prints only the language and the id.
std::string Where(int language, int id) {
    return std::string(kLanguageNames[language]) + " id " + std::to_string(id) + " \"" + g_StringTable[language][id] +
           "\"";
}

// The printf conversions of a text, in order ("%d", "%.0f", "%%").
std::vector<std::string> Placeholders(const char* text) {
    std::vector<std::string> out;
    for (const char* p = text; *p; ++p) {
        if (*p != '%') {
            continue;
        }
        const char* start = p++;
        // The test of *p has to come first: strchr also finds the terminating zero, so without it
        // the loop would run on past the end of the text. What gets skipped are flags, width and
        // precision, which leaves p on the conversion letter.
        while (*p && std::strchr("-+ #0123456789.", *p)) {
            ++p;
        }
        // A percent sign with no conversion is kept as it stands, so that it shows up as a
        // difference. The break is needed because the loop's own step would move p past the
        // terminator.
        if (*p == '\0') {
            out.emplace_back(start);
            break;
        }
        // p stays on the last character of the conversion and the loop steps over it. The second
        // sign of "%%" is therefore not taken for a new start: "%.0f%%" gives "%.0f" and "%%".
        out.emplace_back(start, p + 1);
    }
    return out;
}

// The text as the game shows it: formats filled with the widest values they take.
std::string Filled(int id, const char* text) {
    char buffer[256];
    // Only these two ids are used as formats, one with an int and one with a double. Other texts
    // come back unchanged, even if they hold a percent sign.
    if (id == STR_STAGE_FORMAT) {
        std::snprintf(buffer, sizeof buffer, text, 99);
    } else if (id == STR_CLEAR_FOR_BONUS_FORMAT) {
        std::snprintf(buffer, sizeof buffer, text, 100.0);
    } else {
        return text;
    }
    return buffer;
}

// Decides which check applies to an id: sentences must wrap into the message box, and the rest
// must fit on one line. An id not listed here is therefore treated as a short text.
bool IsSentence(int id) {
    static const std::set<int> sentences = {122, 123, 124, 125, 126, 127, 128, 139, 140, 141, 142,
                                            143, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154,
                                            155, 158, 160, 161, 162, 163, 168, 169, 170};
    return sentences.count(id) > 0;
}

// The largest scale each short text is drawn at: the menu drum's 1.6 for menu words, 2.0 for
// the big captions and titles, 1.0 for labels and small captions.
float LargestScale(int id) {
    static const std::set<int> captions = {36, 38, 39, 40, 41, 42, 43, 44,  45,  46,  47, 49,
                                           50, 51, 53, 54, 55, 56, 64, 132, 156, 157, 167};
    static const std::set<int> labels = {37, 48, 52, 57, 58, 65, 66, 67, 68, 69, 70, 71, 72, 131, 135, 136};
    if (captions.count(id)) {
        return 2.0f;
    }
    // The captions are looked up first, so an id below 36 would still get 2.0 if it were listed
    // there. For example 36 gives 2.0, 37 gives 1.0 and 73 falls through to 1.6.
    if (labels.count(id) || id < 36) {
        return 1.0f;
    }
    return 1.6f;  // menu entries: speeds, card choices, menu words, pause and card words
}

TEST(StringTable, EveryEntryIsSetAndEveryCharacterHasAGlyph) {
    for (int l = 0; l < LANGUAGE_COUNT; ++l) {
        for (int id = 0; id < STR_COUNT; ++id) {
            const char* text = g_StringTable[l][id];
            // An ASSERT, because strlen and Where below both read the text and a null would crash
            // the run.
            ASSERT_NE(text, nullptr) << kLanguageNames[l] << " id " << id;
            EXPECT_GT(std::strlen(text), 0u) << Where(l, id);
            const std::string shown = Filled(id, text);
            // Unsigned, so that codes above 127 reach CellOf as positive numbers and not as
            // negative ones.
            for (unsigned char c : shown) {
                EXPECT_GE(fontlayout::CellOf(c), 0)
                    << Where(l, id) << ": code 0x" << std::hex << int(c) << " has no glyph";
            }
        }
    }
}

TEST(StringTable, PlaceholdersMatchEnglish) {
    for (int id = 0; id < STR_COUNT; ++id) {
        const auto english = Placeholders(g_StringTable[0][id]);
        for (int l = 1; l < LANGUAGE_COUNT; ++l) {
            // The order counts as well as the set, since the arguments are passed by position. A
            // translation that swaps or drops one would make snprintf read the wrong type.
            EXPECT_EQ(Placeholders(g_StringTable[l][id]), english) << Where(l, id);
        }
    }
    // The loop only compares languages with each other, so the English formats are pinned to the
    // argument types that Filled passes.
    EXPECT_EQ(Placeholders(g_StringTable[0][STR_STAGE_FORMAT]), std::vector<std::string>{"%d"});
    EXPECT_EQ(Placeholders(g_StringTable[0][STR_CLEAR_FOR_BONUS_FORMAT]), (std::vector<std::string>{"%.0f", "%%"}));
}

TEST(StringTable, SentencesWrapIntoTheMessageBox) {
    for (int l = 0; l < LANGUAGE_COUNT; ++l) {
        for (int id = 0; id < STR_COUNT; ++id) {
            if (!IsSentence(id)) {
                continue;
            }
            textlayout::WrappedMessage message;
            textlayout::WrapMessage(g_StringTable[l][id], message);
            // Whatever does not fit in the lines is left in rest, so an empty rest means that the
            // whole sentence is shown.
            EXPECT_STREQ(message.rest, "") << Where(l, id) << " needs more than six lines";
            for (int line = 0; line < message.lineCount; ++line) {
                EXPECT_LE(std::strlen(message.lines[line]), 36u) << Where(l, id);
                EXPECT_LE(textlayout::TextWidth(message.lines[line]), kScreenWidth)
                    << Where(l, id) << " line \"" << message.lines[line] << "\"";
            }
        }
    }
}

TEST(StringTable, ShortTextsFitTheScreenAtTheirLargestScale) {
    for (int l = 0; l < LANGUAGE_COUNT; ++l) {
        for (int id = 0; id < STR_COUNT; ++id) {
            if (IsSentence(id)) {
                continue;
            }
            const float scale = LargestScale(id);
            const std::string shown = Filled(id, g_StringTable[l][id]);
            EXPECT_LE(textlayout::TextWidth(shown.c_str(), scale), kScreenWidth)
                << Where(l, id) << " at scale " << scale;
        }
        // The volume entries while edited ("%s %.0f%%") and the zebra bonus ("%s %s").
        for (int id : {STR_SOUND, STR_MUSIC}) {
            // Put together the way the screen does it, at 100 percent, the longest value. The name
            // alone passing the check above would not cover this.
            const std::string edited = std::string(g_StringTable[l][id]) + " 100%";
            EXPECT_LE(textlayout::TextWidth(edited.c_str(), 1.6f), kScreenWidth) << Where(l, id);
        }
        // Relies on the order of the ids: the animals have to stay in one run that ends right
        // before STR_GAME_OVER.
        for (int id = STR_FIRST_ANIMAL; id < STR_GAME_OVER; ++id) {
            const std::string bonus = std::string(g_StringTable[l][id]) + " " + g_StringTable[l][STR_BONUS];
            EXPECT_LE(textlayout::TextWidth(bonus.c_str(), 1.6f), kScreenWidth) << Where(l, id);
        }
    }
}

TEST(StringTable, FixedTextsOfEachLanguage) {
    struct Case {
        int language;
        int id;
        const char* text;
    };
    // The first number is the language index: 0 English, 1 French, 2 German, 3 Italian, 4 Spanish.
    const Case cases[] = {
        {0, STR_TIGER, "TIGER"},
        {0, STR_DISC_FATAL_ERROR,
         "AN ERROR HAS OCCURRED. TURN THE POWER OFF AND REFER TO THE NINTENDO_GAMECUBE^ "
         "INSTRUCTION BOOKLET FOR FURTHER INSTRUCTIONS"},
        {1, STR_KNOCKOUT, "KO"},
        {2, STR_KNOCKOUT, "KO"},
        {3, STR_KNOCKOUT, "KNOCKOUT"},
        {4, STR_KNOCKOUT, "K.O."},
        {1, STR_BONUS, "BONUS"},
        {2, STR_BONUS, "BONUS"},
        {3, STR_BONUS, "BONUS"},
        {4, STR_BONUS, "EXTRA"},
        {2, STR_CREDITS, "DAS TEAM"},
        {1, STR_GAME_OVER, "FIN DE LA PARTIE"},
        {4, STR_GAME_OVER, "JUEGO ACABADO"},
        {2, STR_SAVE, "SPEICHERN"},
        {2, STR_CREATE_SAVE, "SPEICHERN"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(g_StringTable[c.language][c.id], c.text) << Where(c.language, c.id);
    }
    for (int l = 0; l < LANGUAGE_COUNT; ++l) {
        EXPECT_STREQ(g_StringTable[l][STR_PANDA], "PANDA");
        EXPECT_STREQ(g_StringTable[l][STR_KOALA], "KOALA");
        EXPECT_STREQ(g_StringTable[l][STR_OK], "OK");
    }
}

TEST(StringTable, IdsThatShareOrAlmostShareAText) {
    for (int l = 0; l < LANGUAGE_COUNT; ++l) {
        EXPECT_STREQ(g_StringTable[l][STR_DISC_WRONG_DISC], g_StringTable[l][STR_DISC_NO_DISC]);
        const std::string damaged = g_StringTable[l][STR_CARD_DAMAGED];
        const std::string again = g_StringTable[l][STR_CARD_DAMAGED_2];
        if (l == LANGUAGE_ENGLISH || l == LANGUAGE_ITALIAN) {
            EXPECT_EQ(again, damaged) << kLanguageNames[l];
        } else {
            // Differs only in its final character: one added, or the last one changed.
            const bool added = again.size() == damaged.size() + 1 && again.starts_with(damaged);
            // Same length, not equal, but equal up to the last character, as "ABC." and "ABC!"
            // would be. Two different strings of one length cannot be empty, so size() - 1 does
            // not wrap around.
            const bool changed = again.size() == damaged.size() && again != damaged &&
                                 again.substr(0, again.size() - 1) == damaged.substr(0, damaged.size() - 1);
            EXPECT_TRUE(added || changed) << kLanguageNames[l] << ": " << again;
        }
    }
    EXPECT_STREQ(g_StringTable[LANGUAGE_GERMAN][STR_SOUND_VOLUME], g_StringTable[LANGUAGE_GERMAN][STR_MUSIC_VOLUME]);
    for (int l = 0; l < LANGUAGE_COUNT; ++l) {
        // German has one text for both volumes, and the fixed texts above give it one word for
        // both save ids. In the other languages each pair must differ.
        if (l != LANGUAGE_GERMAN) {
            EXPECT_STRNE(g_StringTable[l][STR_SOUND_VOLUME], g_StringTable[l][STR_MUSIC_VOLUME]);
            EXPECT_STRNE(g_StringTable[l][STR_SAVE], g_StringTable[l][STR_CREATE_SAVE]);
        }
    }
}

// Words of English that every language keeps: the game's title, the console's name (with the
// trade-mark sign, except in German), the slot written with "_" (German: "STECKPLATZ A"), and
// the non-breaking spaces of the block count and the refresh rates.
TEST(StringTable, KeptNamesAndNonBreakingSpaces) {
    for (int id = 0; id < STR_COUNT; ++id) {
        const std::string english = g_StringTable[0][id];
        for (int l = 1; l < LANGUAGE_COUNT; ++l) {
            const std::string text = g_StringTable[l][id];
            // The English text decides whether a rule applies. An id whose English lacks the
            // fragment is not checked for it in the translations.
            if (english.find("MOXOLAR") != std::string::npos) {
                EXPECT_NE(text.find("MOXOLAR"), std::string::npos) << Where(l, id);
            }
            if (english.find("NINTENDO_GAMECUBE^") != std::string::npos) {
                const char* console = l == LANGUAGE_GERMAN ? "NINTENDO GAMECUBE" : "NINTENDO_GAMECUBE^";
                EXPECT_NE(text.find(console), std::string::npos) << Where(l, id);
            }
            if (l == LANGUAGE_GERMAN) {
                EXPECT_EQ(text.find('^'), std::string::npos) << Where(l, id);
            }
            if (english.find("SLOT_A") != std::string::npos) {
                if (l == LANGUAGE_GERMAN) {
                    EXPECT_NE(text.find("STECKPLATZ A"), std::string::npos) << Where(l, id);
                } else {
                    // The word for the slot is translated, so only the joined letter after it can
                    // be looked for.
                    EXPECT_NE(text.find("_A"), std::string::npos) << Where(l, id);
                }
            }
            for (const char* fragment : {"2_", "50_HZ", "60_HZ"}) {
                if (english.find(fragment) != std::string::npos) {
                    EXPECT_NE(text.find(fragment), std::string::npos) << Where(l, id);
                }
            }
            // This id must do without the joined "2_" in the translations. The English text has to
            // lack it as well, or the loop just above would demand it.
            if (id == STR_CARD_INSUFFICIENT_SPACE) {
                EXPECT_EQ(text.find("2_"), std::string::npos) << Where(l, id);
            }
        }
    }
}

// The wrap itself, on the layouts the message box is known for.
TEST(TextLayout, WrapMessage) {
    std::string words37;
    // 37 letters with 36 spaces between them make 73 characters. Eighteen times "A " fills a line
    // with exactly 36, twice over, and one letter is left for the third. The space at a break
    // stays at the end of its line and counts towards the 36.
    for (int i = 0; i < 37; ++i) {
        words37 += i ? " A" : "A";
    }
    textlayout::WrappedMessage m;
    textlayout::WrapMessage(words37.c_str(), m);
    ASSERT_EQ(m.lineCount, 3);
    std::string eighteen;
    for (int i = 0; i < 18; ++i) {
        eighteen += "A ";
    }
    EXPECT_EQ(m.lines[0], eighteen);
    EXPECT_EQ(m.lines[1], eighteen);
    EXPECT_STREQ(m.lines[2], "A");
    EXPECT_STREQ(m.rest, "");

    std::string many;
    for (int i = 0; i < 60; ++i) {
        many += "WORD ";
    }
    // Seven times "WORD " makes 35 characters and an eighth word would go past 36. Six lines thus
    // take 42 of the 60 words, and the others stay in rest.
    textlayout::WrapMessage(many.c_str(), m);
    EXPECT_EQ(m.lineCount, 6);
    EXPECT_STRNE(m.rest, "");  // 300 characters: the rest is dropped

    // The same object still holds six lines from the last call, so this also shows that a null
    // text resets the count.
    textlayout::WrapMessage(nullptr, m);
    EXPECT_EQ(m.lineCount, 0);

    // A word longer than a line fills one by itself, cut where the line buffer ends.
    const std::string longWord(50, 'X');
    textlayout::WrapMessage(("AB " + longWord + " CD").c_str(), m);
    ASSERT_EQ(m.lineCount, 3);
    EXPECT_STREQ(m.lines[0], "AB ");
    // 38 of the 50 letters are kept and the other 12 do not move on to the next line, which starts
    // with "CD". The limit of 36 only decides where to break between words.
    EXPECT_EQ(m.lines[1], std::string(38, 'X'));
    EXPECT_STREQ(m.lines[2], "CD");

    // "_" holds words together; several spaces count as one break.
    textlayout::WrapMessage("SLOT_A   OK", m);
    ASSERT_EQ(m.lineCount, 1);
    EXPECT_STREQ(m.lines[0], "SLOT_A OK");
}

TEST(TextLayout, TextWidthUsesTheFontWidths) {
    EXPECT_FLOAT_EQ(textlayout::TextWidth("A"), 15.0f);
    // The width is summed first and then scaled: "A" is 15 and "." is 6, so 21 * 2 = 42.
    EXPECT_FLOAT_EQ(textlayout::TextWidth("A.", 2.0f), 42.0f);
    EXPECT_FLOAT_EQ(textlayout::TextWidth("a\x01 "), 20.0f);  // no glyph, no width
    EXPECT_FLOAT_EQ(textlayout::TextWidth(""), 0.0f);
}

}  // namespace
