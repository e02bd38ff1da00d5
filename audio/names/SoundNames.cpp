/*
 * Holds the base names from which the sound and music file names are built. Position is the only
 * link to the ids, so each table must keep the order of its enum.
 */
#include "audio/SoundNames.h"

// Entry 36 becomes "sounds/StackAffectorAppears.ADPCM". A name left out shifts those after it and
// leaves a null pointer at the end, which the name builders would append to a string.
const char* const kSpotSoundNames[kSpotSoundEffectCount] = {
    "tiger", "giraffe", "cow", "crocodile", "elephant", "penguin", "coyote", "lion", "beaver",
    "parrot", "horse", "monkey", "pig", "leopard", "hippo", "camel", "panda", "zebra",
    "polarbear", "rhino", "grizzly", "peacock", "koala", "hyena", "frog", "snake", "mandrill",
    "moose", "bunny", "bat", "lizard", "walrus", "ostrich", "skunk", "deer", "goat",
    "StackAffectorAppears", "YellowStarAppears", "AllSidedBombAppears", "BlockerAppears",
    "BombAppears", "BombReverse", "ExtraSmartBombAppears", "Feather", "FObjAccelerates",
    "FObjAppears", "FObjExplodes", "FObjExplodeWithBomb", "FObjMatchesInGreyStack",
    "FObjMatchesStackObject", "FObjMerging", "FObjStacked", "GoodieAppears", "GoodieCollected",
    "GoodieDisappears", "GoodieMultiplayerCollected", "GreyStackSaved", "JugglingBallAppears",
    "MutatorAppears", "NearMiss", "PerformanceMultiplier", "PowerUpAbsorbed", "PowerupLaunched",
    "CubeStats", "MenuOK", "MenuNO", "ChangeLetter", "KnockoutBonusLevelAddScore",
    "JugglingBallCollected",
};

// One name serves two files: entry 18 gives PauseGameL.ADPCM and PauseGameR.ADPCM.
const char* const kStereoSoundNames[kStereoSoundEffectCount] = {
    "GlimmerduskJingle", "SendObjectInCollaborative", "SmartBombExplosion", "MoxolarDropsDown",
    "MoxolarRisesAbove", "BalanceBonus", "BalanceBonusSequence", "CubeClears", "CubeFaceSequence",
    "CubeTurns", "ExpanderAppears", "GameOverExplosion", "GreyStack", "Juggle",
    "KnockoutBonusLevelPerfect", "KnockoutBonusLevelReached", "KnockoutObjectsArrivingEnmasse",
    "KnockoutThresholdReached", "PauseGame", "ExecuteCombo",
};

// eMusicNone has no entry. GlimmerDuskJingle, with 17 characters, sets MusicGenerator's file name
// buffer size; a longer name needs a larger buffer.
const char* const kMusicTrackNames[kMusicTrackCount] = {
    "China", "India", "Egypt", "Med", "Arctic", "Atlantic", "Pacific", "Gulf", "ArkHot", "ArkCold",
    "Menu", "GameWin", "GameLose", "Vorlane", "GlimmerDuskJingle", "FullIntro", "GameIntro",
    "Splash", "Disco",
};
