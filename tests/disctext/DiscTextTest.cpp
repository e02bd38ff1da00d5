/*
 * Checks the converter that turns the disc's UTF-8 text files into Latin-1 and refuses lines the
 * game could not show. FindFormat picks a format from the file name, and Convert then either fills
 * the Latin-1 text or fails with messages that carry file and line number. Single lines go through
 * a table of cases, while counts, order and line ends need whole files. The last two tests leave
 * the library calls: one runs the built tool as a command, the other compares the shipped sources
 * with the built disc.
 */
#include "DiscText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/Prerequisites.h"
#include "tests/support/TempFiles.h"

namespace {

// Binary mode keeps carriage returns and Latin-1 bytes as they are, which the comparisons need. A
// file that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One line of a file of some format: fine, or refused with a message holding `why`.
struct LineCase {
    const char* name;
    const char* file;  // picks the format
    std::string line;  // UTF-8, without its line break
    // A part of the message is enough; the test searches for it and does not compare the whole
    // text.
    const char* why;   // null: the line is fine
};

// The test framework finds this through the namespace of LineCase, so the two have to stay
// together.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class FormatLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(FormatLineTest, IsCheckedAsItsScreenReadsIt) {
    const LineCase& c = GetParam();
    const disctext::Format* format = disctext::FindFormat(c.file);
    ASSERT_NE(format, nullptr) << c.file;
    std::string latin1, errors;
    // The line break is added here, so it counts towards the length limits: a case of 127
    // characters is already one too long.
    const bool ok = disctext::Convert(c.line + "\n", *format, c.file, latin1, errors);
    if (c.why == nullptr) {
        EXPECT_TRUE(ok) << errors;
        EXPECT_EQ(errors, "");
    } else {
        EXPECT_FALSE(ok);
        // A refused file must give no text at all, not the part converted before the error.
        EXPECT_EQ(latin1, "");
        EXPECT_NE(errors.find(std::string(c.file) + ":1: "), std::string::npos) << errors;
        // Other messages may stand beside the expected one. A help or tutorial line tested alone,
        // for instance, lacks the count line its file must begin with.
        EXPECT_NE(errors.find(c.why), std::string::npos) << errors;
    }
}

// These are 13 characters. With 112 letters, the closing semicolon and the line break that makes
// 127, the most the game reads; 113 letters make 128. It must stay above kLineCases, which uses it
// while being initialised.
const std::string kLegalPrefix = "0;100;0.01;1;";  // a tiny scale: only the length limit counts

// Help and tutorial rows are all refusals, since a single line without its count is no complete
// file; good ones are tested further down. In the credits rows the style character is not part of
// the 80 that can be shown, so "&" and 80 letters pass while 81 fail.
const LineCase kLineCases[] = {
    // Legal text: "x;y;scale;centred;text;" in the built-in font.
    {"LegalCentredTitle", "legal_uk.txt", "0;150;2.0;1;MOXOLAR;", nullptr},
    {"LegalLeftAligned", "legal_uk.txt", "10;300;0.8;0;© 2026 THE MOXOLAR TEAM;", nullptr},
    {"LegalAccentedCapitals", "legal_de.txt", "0;300;0.8;1;DIE BEDINGUNGEN FÜR NUTZUNG;", nullptr},
    {"LegalHexAndOctalFields", "legal_fr.txt", "0x10;010;1;0;A;", nullptr},
    {"LegalLongestLine", "legal_uk.txt", kLegalPrefix + std::string(112, 'A') + ";", nullptr},
    {"LegalLineOverTheBuffer", "legal_uk.txt", kLegalPrefix + std::string(113, 'A') + ";",
     "128 characters with its line break; the game reads at most 127"},
    {"LegalThreeFields", "legal_uk.txt", "10;20;TEXT;", "five fields"},
    {"LegalEmptyText", "legal_uk.txt", "10;20;1.0;1;;", "five fields"},
    {"LegalBlankLine", "legal_uk.txt", "", "five fields"},
    {"LegalNoClosingSemicolon", "legal_uk.txt", "0;100;1.0;1;MOXOLAR", "no closing ';'"},
    {"LegalTextAfterTheClose", "legal_uk.txt", "0;100;1.0;1;MOXOLAR;TEAM", "after the text's closing ';'"},
    {"LegalLowerCase", "legal_uk.txt", "0;100;1.0;1;Moxolar;", "no glyph for 'o' (U+006F)"},
    {"LegalLatin1WithoutAGlyph", "legal_it.txt", "0;100;1.0;1;½ PREZZO;", "no glyph for '½' (U+00BD)"},
    {"LegalOutsideLatin1", "legal_fr.txt", "0;100;1.0;1;ŒUVRE;", "U+0152 is not a printable Latin-1"},
    {"LegalTab", "legal_uk.txt", "0;100;1.0;1;A\tB;", "U+0009"},
    {"LegalCentredTooWide", "legal_es.txt", "0;100;2.0;1;ESTE JUEGO ES SOFTWARE LIBRE;",
     "wider than the 640-wide frame"},
    {"LegalLeftPastTheEdge", "legal_uk.txt", "600;100;1.0;0;MOXOLAR;", "past the 640-wide frame"},
    {"LegalLeftOfTheFrame", "legal_uk.txt", "-5;100;1.0;0;MOXOLAR;", "left of the frame"},
    {"LegalCentredIgnoresX", "legal_uk.txt", "600;100;1.0;1;MOXOLAR;", nullptr},
    {"LegalZeroScale", "legal_uk.txt", "0;100;0;1;MOXOLAR;", "scale must be above 0"},
    {"LegalBelowTheFrame", "legal_uk.txt", "0;500;1.0;1;MOXOLAR;", "outside the 480-high frame"},
    // Credits: a style character or none, then a centred text in the default font.
    {"CreditsHeading", "credits_uk.txt", "@PROGRAMMING", nullptr},
    {"CreditsBlue", "credits_fr.txt", "%ÉQUIPE MOXOLAR", nullptr},
    {"CreditsPlainWithADigit", "credits_uk.txt", "2026", nullptr},
    {"CreditsBlankLine", "credits_de.txt", "", nullptr},
    {"CreditsHalfSizeTakesTwiceTheText", "credits_uk.txt", "&" + std::string(60, 'W'), nullptr},
    {"CreditsFullSizeTooWide", "credits_uk.txt", std::string(60, 'W'), "wider than the 640-wide frame"},
    {"CreditsEightyToShow", "credits_uk.txt", "&" + std::string(80, 'I'), nullptr},
    {"CreditsMoreThanATextShows", "credits_uk.txt", "&" + std::string(81, 'I'), "at most 80"},
    {"CreditsLineOverTheBuffer", "credits_it.txt", std::string(127, 'I'), "the game reads at most 127"},
    {"CreditsStyleAlone", "credits_es.txt", "@", "nothing to show"},
    {"CreditsAmpersandHasNoGlyph", "credits_uk.txt", "%SOUND & MUSIC", "no glyph for '&' (U+0026)"},
    {"CreditsLowerCase", "credits_uk.txt", "@Design", "no glyph for 'e'"},
    {"HelpFiveFields", "help_uk.txt", "0;1;2;3;ANIMALS", "six fields"},
    {"HelpObjectPastTheNames", "help_uk.txt", "149;0;0;0;T;M", "object 149 has no model"},
    {"HelpSoundPastTheSpots", "help_uk.txt", "0;0;0;69;T;M", "sound 69 is not a spot effect"},
    {"HelpHeadingTooLong", "help_uk.txt", "0;0;0;0;" + std::string(128, 'H') + ";M", "longer than 127"},
    {"HelpHeadingTooWide", "help_uk.txt", "0;0;0;0;" + std::string(60, 'W') + ";M", "wider than the 640-wide frame"},
    {"HelpMessageSevenLinesOfWords", "help_uk.txt",
     "0;0;0;0;T;AAAAAAAAAAAAAAAAAAA BBBBBBBBBBBBBBBBBBB CCCCCCCCCCCCCCCCCCC DDDDDDDDDDDDDDDDDDD "
     "EEEEEEEEEEEEEEEEEEE FFFFFFFFFFFFFFFFFFF GGGGGGGGGGGGGGGGGGG",
     "does not fit"},
    {"HelpLowerCase", "help_uk.txt", "0;0;0;0;T;Merge", "no glyph for 'e'"},
    {"HelpAfterTheMessage", "help_uk.txt", "0;0;0;0;T;M;MORE", "after the message"},
    {"TutorialSixFields", "tutorial_uk.txt", "1;2;0;90;1;TEXT", "seven fields"},
    {"TutorialNotANumber", "tutorial_uk.txt", "nan;2;0;90;1;1;TEXT", "not a number"},
    {"TutorialTextTooLong", "tutorial_es.txt", "1;2;0;90;1;1;" + std::string(80, 'A'), "longer than 79"},
    {"TutorialZeroDuration", "tutorial_uk.txt", "1;0;0;90;1;1;TEXT", "duration must be above 0"},
    {"TutorialBelowTheFrame", "tutorial_uk.txt", "1;2;0;500;1;1;TEXT", "480-high frame"},
    {"TutorialLeftPastTheEdge", "tutorial_uk.txt", "1;2;600;90;0;0;TURN THE CUBE", "outside the 640-wide frame"},
    {"ScriptLevel", "demo1.ini", "sl = 1", nullptr},
    {"ScriptHelp", "tutorial.ini", "help_fr = GameData/tutorial_fr.txt", nullptr},
    {"ScriptCapitalKey", "demo2.ini", "SL = 1", "lower-case key"},
    {"ScriptUnknownKey", "demo2.ini", "speed = 3", "no key speed"},
    {"ScriptLevelOutOfTable", "demo3.ini", "sl = 8", "level must be 0-7"},
    {"ScriptTrackOutOfTable", "demo4.ini", "music = 19", "track must be 0-18"},
    {"ScriptValueTooLong", "demo5.ini", "ctrl = " + std::string(64, 'c'), "longer than 63"},
};
// The names go to the test framework unchanged, so they may hold only letters and digits and must
// differ from each other.
INSTANTIATE_TEST_SUITE_P(DiscText, FormatLineTest, ::testing::ValuesIn(kLineCases),
                         [](const ::testing::TestParamInfo<LineCase>& i) { return std::string(i.param.name); });

// Used without a null check: FormatsAreChosenByFileName shows that this very path has a format.
const disctext::Format& Legal() { return *disctext::FindFormat("GameData/legal_uk.txt"); }

TEST(DiscText, WritesLatin1AndKeepsTheLineBreaksAsTheyStand) {
    std::string latin1, errors;
    // The last line has no break and must not be given one. Each accented letter is two bytes in
    // UTF-8 and comes out as one, É as C9 and Ñ as D1.
    ASSERT_TRUE(disctext::Convert("0;1;1;1;É;\n0;2;1;1;Ñ;", Legal(), "legal_es.txt", latin1, errors)) << errors;
    EXPECT_EQ(latin1, "0;1;1;1;\xC9;\n0;2;1;1;\xD1;");
}

TEST(DiscText, ReportsEveryBrokenLineWithItsNumber) {
    std::string latin1, errors;
    const std::string file = "0;1;1;1;A;\n0;2;1;1;B;\r\n0;3;1;1;\xC3(;\n0;4;1;1;D;\n";
    EXPECT_FALSE(disctext::Convert(file, Legal(), "legal_uk.txt", latin1, errors));
    // Compares the whole text, which also fixes the order of the messages and rules out extra
    // ones.
    EXPECT_EQ(errors,
              "legal_uk.txt:2: legal text: the line ends in a carriage return: save the file with Unix line ends\n"
              "legal_uk.txt:3: legal text: malformed UTF-8\n");
}

TEST(DiscText, RefusesAByteOrderMark) {
    std::string latin1, errors;
    // The literal is in two pieces because a hex escape takes in every hex digit that follows:
    // joined up, the 0 of the first field would become part of the last byte.
    EXPECT_FALSE(
        disctext::Convert("\xEF\xBB\xBF"
                          "0;1;1;1;A;\n",
                          Legal(), "legal_uk.txt", latin1, errors));
    EXPECT_NE(errors.find("legal_uk.txt:1: legal text: the file starts with a byte-order mark"), std::string::npos);
}

TEST(DiscText, ALegalTextHoldsFortyLines) {
    std::string file;
    // Each line gets its own y from 1 to 40, well inside the 480-high frame, so nothing but the
    // number of lines can be refused.
    for (int i = 1; i <= 40; ++i) file += "0;" + std::to_string(i) + ";1;1;L;\n";
    std::string latin1, errors;
    EXPECT_TRUE(disctext::Convert(file, Legal(), "legal_uk.txt", latin1, errors)) << errors;
    file += "0;41;1;1;L;\n";
    EXPECT_FALSE(disctext::Convert(file, Legal(), "legal_uk.txt", latin1, errors));
    EXPECT_NE(errors.find("legal_uk.txt:41: legal text: more than 40 lines"), std::string::npos) << errors;
}

// Whole files: the count line heads them and matches their lines; a tutorial's texts come in
// order of start and are at most 40.
TEST(DiscText, HelpAndTutorialFilesAreCountedAndInOrder) {
    struct Case {
        const char* file;
        std::string text;
        const char* why;  // null: fine
    };
    // Despite its name this holds 41 texts and also declares 41. Count and lines agree and the
    // starts rise from 0 to 40, so the limit of 40 is the only rule it breaks.
    std::string forty = "41\n";
    for (int i = 0; i < 41; ++i) forty += std::to_string(i) + ";1;0;90;0;1;A\n";
    // The first help file also shows that -1 is accepted in all four number fields. The two-text
    // tutorials differ only in the order of their starts, 1 then 2 against 2 then 1.
    const Case cases[] = {
        {"help_uk.txt", "2\n0;0;0;0;A;B\n-1;-1;-1;-1;LE BUT;TOURNEZ LE CUBE.\n", nullptr},
        {"help_uk.txt", "3\n0;0;0;0;A;B\n1;1;1;1;C;D\n", "3 declared, 2 lines follow"},
        {"help_uk.txt", "0;0;0;0;A;B\n", "first line must be the number of pages"},
        {"help_uk.txt", "0\n", "outside 1-64"},
        {"tutorial_uk.txt", "2\n1;1;0;90;1;1;A\n2;1;0;90;0;1;B\n", nullptr},
        {"tutorial_uk.txt", "2\n2;1;0;90;1;1;A\n1;1;0;90;0;1;B\n", "starts earlier"},
        {"tutorial_uk.txt", forty, "outside 1-40"},
    };
    for (const Case& c : cases) {
        // Several rows share a file name, so the text is what tells a failing one apart.
        SCOPED_TRACE(c.text);
        std::string latin1, errors;
        const bool ok = disctext::Convert(c.text, *disctext::FindFormat(c.file), c.file, latin1, errors);
        EXPECT_EQ(ok, c.why == nullptr) << errors;
        if (c.why != nullptr) {
            EXPECT_NE(errors.find(c.why), std::string::npos) << errors;
        }
    }
}

TEST(DiscText, FormatsAreChosenByFileName) {
    struct Case {
        const char* file;
        const char* format;  // null: copied unchanged
    };
    // The directory does not matter but the file name must fit from end to end: "mylegal_uk.txt"
    // has something before it and "legal_uk.txt.bak" something after it, and both are left without
    // a format.
    for (const Case c : {Case{"GameData/legal_uk.txt", "legal text"},
                         Case{"/abs/disc/GameData/legal_es.txt", "legal text"}, Case{"GameData/Silver.txt", nullptr},
                         Case{"GameData/legal_uk.txt.bak", nullptr}, Case{"GameData/mylegal_uk.txt", nullptr}}) {
        SCOPED_TRACE(c.file);
        const disctext::Format* f = disctext::FindFormat(c.file);
        if (c.format == nullptr) {
            EXPECT_EQ(f, nullptr);
        } else {
            ASSERT_NE(f, nullptr);
            EXPECT_STREQ(f->name, c.format);
        }
    }
}

// The tool as the build runs it: a broken file stops it with the message and leaves no output.
TEST(DiscTextTool, FailsOnABrokenFileAndWritesNothing) {
    moxtest::TempDir dir;
    const std::filesystem::path source = std::filesystem::path(dir.path()) / "legal_uk.txt";
    const std::filesystem::path output = std::filesystem::path(dir.path()) / "out.txt";
    const std::filesystem::path messages = std::filesystem::path(dir.path()) / "stderr.txt";
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the tool reads it. Only its second line is wrong, having small letters.
    std::ofstream(source, std::ios::binary) << "0;150;2.0;1;MOXOLAR;\n0;220;1.0;1;the team;\n";
    // An output of an earlier run. The tool has to remove it when it fails, or a build could go on
    // with the old text.
    std::ofstream(output, std::ios::binary) << "stale";
    // Runs through the shell, which sends the error output to a file where it can be compared.
    const std::string command =
        std::string(MOXOLAR_DISCTEXT) + " " + source.string() + " " + output.string() + " 2>" + messages.string();
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(output));
    // One message for the line, about its first letter without a glyph, and nothing about the good
    // line before it.
    EXPECT_EQ(ReadFile(messages),
              source.string() + ":2: legal text: the built-in font has no glyph for 't' (U+0074)\n");

    // The same paths again with the line put right, so a failed run must not stand in the way of
    // the next. The sign © is two bytes here and the single byte A9 in the output.
    std::ofstream(source, std::ios::binary | std::ios::trunc) << "0;150;2.0;1;MOXOLAR;\n0;220;1.0;1;© TEAM;\n";
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadFile(messages);
    EXPECT_EQ(ReadFile(output), "0;150;2.0;1;MOXOLAR;\n0;220;1.0;1;\xA9 TEAM;\n");
}

// Every shipped text of a known format passes its checks, and the built disc holds exactly what
// the tool makes of it (files of no format as they stand).
TEST(DiscText, TheShippedTextsPassAndAreOnTheBuiltDisc) {
    const std::filesystem::path sources = std::filesystem::path(MOXOLAR_SOURCE_DIR) / "disc";
    const std::filesystem::path built(MOXOLAR_TEST_DISC_DIR);
    MOXOLAR_REQUIRE(std::filesystem::exists(built / "GameData"), "the built disc");
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sources / "GameData")) {
        if (!entry.is_regular_file()) continue;
        // This path, such as GameData/legal_uk.txt, does three jobs: it picks the format, names
        // the file in messages and finds its counterpart on the built disc.
        const std::filesystem::path relative = std::filesystem::relative(entry.path(), sources);
        SCOPED_TRACE(relative.string());
        const std::string source = ReadFile(entry.path());
        // Starts as the plain source, which is what a file of no format must be on the disc. For a
        // known format Convert replaces it with the Latin-1 text.
        std::string expected = source;
        if (const disctext::Format* format = disctext::FindFormat(relative.string())) {
            std::string errors;
            EXPECT_TRUE(disctext::Convert(source, *format, relative.string(), expected, errors)) << errors;
            ++checked;
        }
        EXPECT_EQ(ReadFile(built / relative), expected);
    }
    // Without a lower bound the test would also pass if no file were recognised and each one were
    // merely compared with its copy.
    EXPECT_GE(checked, 5);  // the legal texts at least
}

}  // namespace
