// The string table: every text the game shows (apart from the file-driven help, credits, legal
// and demonstration texts), 171 ids in five languages, handed out by id in the current language.
//
// Texts are Latin-1 capitals. "_" is a space that does not break a line and "^" draws as the
// trade-mark sign; ids 49 and 52 carry one printf placeholder each ("%d", "%.0f%%").
#pragma once

// The string ids. Ranges that are indexed by a game value name their first id.
enum StringEnums {
    // 0-35: the animal names; id = animal type.
    STR_TIGER = 0,
    STR_GIRAFFE,
    STR_COW,
    STR_CROCODILE,
    STR_ELEPHANT,
    STR_PENGUIN,
    STR_COYOTE,
    STR_LION,
    STR_BEAVER,
    STR_PARROT,
    STR_HORSE,
    STR_MONKEY,
    STR_PIG,
    STR_LEOPARD,
    STR_HIPPO,
    STR_CAMEL,
    STR_PANDA,
    STR_ZEBRA,
    STR_POLARBEAR,
    STR_RHINO,
    STR_GRIZZLY,
    STR_PEACOCK,
    STR_KOALA,
    STR_HYENA,
    STR_FROG,
    STR_SNAKE,
    STR_MANDRILL,
    STR_MOOSE,
    STR_BUNNY,
    STR_BAT,
    STR_LIZARD,
    STR_WALRUS,
    STR_OSTRICH,
    STR_SKUNK,
    STR_DEER,
    STR_GOAT,
    STR_FIRST_ANIMAL = STR_TIGER,

    // 36-38: match captions.
    STR_GAME_OVER = 36,
    STR_NEW_OBJECT,
    STR_BONUS,

    // 39-46: level names; id = STR_FIRST_LEVEL + level index.
    STR_CHINA_SEA = 39,
    STR_INDIAN_OCEAN,
    STR_ARABIAN_SEA,
    STR_MEDITERRANEAN_SEA,
    STR_ARCTIC_OCEAN,
    STR_ATLANTIC_OCEAN,
    STR_PACIFIC_OCEAN,
    STR_GULF_OF_MEXICO,
    STR_FIRST_LEVEL = STR_CHINA_SEA,

    // 47-58: high-score, name-entry, stage and bonus texts.
    STR_HIGH_SCORE = 47,
    STR_PLEASE_ENTER_YOUR_NAME,
    STR_STAGE_FORMAT,  // one int ("%d")
    STR_LEVEL,
    STR_BONUS_LEVEL,
    STR_CLEAR_FOR_BONUS_FORMAT,  // one double ("%.0f%%")
    STR_YOU_FAILED,
    STR_NO_BONUS,
    STR_BONUS_STATS,
    STR_WELL_DONE,
    STR_YOU_MADE_IT,
    STR_SCORE,

    // 59-63: pad layout names.
    STR_CONFIG_A_DEFAULT = 59,
    STR_CONFIG_C,
    STR_CONFIG_D,
    STR_CONFIG_E,
    STR_CONFIG_B_6_WAY,

    // 64-72: statistics heading and labels; label id = STR_FIRST_STATISTIC + statistic.
    STR_STATS = 64,
    STR_ANIMALS_FOUND,
    STR_ANIMALS_SAVED,
    STR_GOODIES_COLLECTED,
    STR_FACES_CLEARED,
    STR_COMBOS_EXECUTED,
    STR_MOXOLAR_BALANCED,
    STR_MOXOLAR_CLEARED,
    STR_BONUS_LEVELS_PLAYED,
    STR_FIRST_STATISTIC = STR_ANIMALS_FOUND,

    // 73-81: game speed names; id = STR_FIRST_SPEED + speed class.
    STR_MILK_FLOAT = 73,
    STR_BUS,
    STR_FREIGHT_TRAIN,
    STR_NORMAL,
    STR_EXPRESS,
    STR_ROCKET,
    STR_SUPERSONIC,
    STR_LIGHT_SPEED,
    STR_WARP_SPEED,
    STR_FIRST_SPEED = STR_MILK_FLOAT,

    // 82-84: memory-card screen choices.
    STR_CONTINUE_WITHOUT_SAVING = 82,
    STR_MANAGE_MEMORY_CARD,
    STR_RETRY,

    // 85-121: menu words; game type names are STR_FIRST_GAME_TYPE + game type.
    STR_GAME_SPEED = 85,
    STR_CLASSIC,
    STR_BLIND,
    STR_KNOCKOUT,
    STR_KNOCKOUT_BLIND,
    STR_SILVER,
    STR_GOLD,
    STR_PLATINUM,
    STR_SINGLE,
    STR_COLLABORATIVE,
    STR_ONE_PLAYER,
    STR_TWO_PLAYER,
    STR_THREE_PLAYER,
    STR_FOUR_PLAYER,
    STR_COMPETITIVE,
    STR_RACE,
    STR_GAME_TYPE,
    STR_LEVEL_SELECT,
    STR_LANGUAGE,
    STR_ENGLISH,
    STR_FRENCH,
    STR_GERMAN,
    STR_ITALIAN,
    STR_SPANISH,
    STR_CONTROLLERS,
    STR_CONFIGURATION,
    STR_SAVE,
    STR_LOAD,
    STR_GAME_OPTIONS,
    STR_SOUND,
    STR_MUSIC,
    STR_SOUND_VOLUME,
    STR_MUSIC_VOLUME,
    STR_INFORMATION,
    STR_HELP,
    STR_CREDITS,
    STR_START_GAME,
    STR_FIRST_GAME_TYPE = STR_CLASSIC,
    STR_FIRST_LANGUAGE = STR_ENGLISH,

    // 122-170: card and disc sentences, card and pause words, questions.
    STR_CARD_NOT_INSERTED = 122,
    STR_CARD_DEVICE_NOT_SUPPORTED,
    STR_CARD_NOT_COMPATIBLE,
    STR_CARD_NEEDS_FORMAT,
    STR_CARD_DAMAGED,
    STR_CARD_INSUFFICIENT_SPACE,
    STR_CARD_CREATE_SAVE_QUESTION,
    STR_FORMAT,
    STR_CREATE_SAVE,
    STR_JUGGLE_BALL_BONUS,
    STR_ENTER_CHEAT_CODE,
    STR_CHEATS,
    STR_TUTORIAL_MODE,
    STR_PRESS_START,
    STR_PAUSED,
    STR_CONTINUE,
    STR_QUIT,
    STR_DISC_COVER_OPEN,
    STR_DISC_NO_DISC,
    STR_DISC_WRONG_DISC,
    STR_DISC_READ_ERROR,
    STR_DISC_FATAL_ERROR,
    STR_CANCEL,
    STR_CARD_SAVING,
    STR_CARD_SAVE_FAILED,
    STR_CARD_SAVE_COMPLETE,
    STR_CARD_LOADING,
    STR_CARD_LOAD_COMPLETE,
    STR_CARD_LOAD_FAILED,
    STR_CARD_FORMATTING,
    STR_CARD_FORMAT_COMPLETE,
    STR_CARD_DAMAGED_2,
    STR_CARD_CORRUPT_NEEDS_FORMAT,
    STR_CARD_OTHER_MARKET,
    STR_LOADING,
    STR_YOU_WIN,
    STR_CARD_NO_SAVE,
    STR_OK,
    STR_CARD_FILE_CORRUPTED,
    STR_CARD_DELETING,
    STR_CARD_DELETE_COMPLETE,
    STR_CARD_DELETE_FAILED,
    STR_YES,
    STR_NO,
    STR_ARE_YOU_SURE,
    STR_PERFECT,
    STR_DISPLAY_60HZ_QUESTION,
    STR_DISPLAY_SET_50HZ,
    STR_DISPLAY_SET_60HZ,

    STR_COUNT  // 171
};

static_assert(STR_DISPLAY_SET_60HZ == 170 && STR_COUNT == 171, "the table has 171 ids");

// Language indexes, also the order of the LANGUAGE menu entries and of the data-file codes
// "uk", "fr", "de", "it", "es".
enum Language {
    LANGUAGE_ENGLISH = 0,
    LANGUAGE_FRENCH,
    LANGUAGE_GERMAN,
    LANGUAGE_ITALIAN,
    LANGUAGE_SPANISH,
    LANGUAGE_COUNT  // 5
};

// The built table: languages by ids, language-major, Latin-1 texts (made at build time from
// ui/StringTable.txt). Equal texts share one string.
extern const char* const g_StringTable[LANGUAGE_COUNT][STR_COUNT];

// The string manager. One instance, theStringManager, lives for the whole run; all operations
// are static and act on it.
class Strings {
public:
    Strings();

    // Copies the table and selects English. Called once at start-up.
    static void Open();
    // Forgets the copy: Get returns null for every id until the next Open.
    static void Close();
    // Selects a language 0-4; any other index (a damaged save can hold one) keeps the current one.
    static void SetLanguage(int language);
    static int GetLanguage();
    // The text of id in the current language, the English text where that entry is null, and
    // "" for an id outside the table.
    static const char* Get(StringEnums id);

    static Strings* s_pSingleton;

    // The current language index; several screens and the save writer read it directly.
    int m_language = LANGUAGE_ENGLISH;

private:
    friend class StringsTestAccess;  // tests blank single entries to check the English fallback

    const char* m_strings[LANGUAGE_COUNT][STR_COUNT] = {};
};

extern Strings theStringManager;
