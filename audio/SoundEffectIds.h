// The game's sound effects and music tracks, by id.
//
// Spot effects are positional (one mono file, panned from where the event happens); ids 0 to 35
// are the animal types, in the order of the animal names of the string table. Stereo effects are
// a pair of files played hard left and hard right. Music tracks 0 to 7 are the level tracks,
// in the order of the levels (level index = track id).
#pragma once

enum eSpotSoundEffectID : int {
    eSpotTiger = 0,
    eSpotGiraffe,
    eSpotCow,
    eSpotCrocodile,
    eSpotElephant,
    eSpotPenguin,
    eSpotCoyote,
    eSpotLion,
    eSpotBeaver,
    eSpotParrot,
    eSpotHorse,
    eSpotMonkey,
    eSpotPig,
    eSpotLeopard,
    eSpotHippo,
    eSpotCamel,
    eSpotPanda,
    eSpotZebra,
    eSpotPolarbear,
    eSpotRhino,
    eSpotGrizzly,
    eSpotPeacock,
    eSpotKoala,
    eSpotHyena,
    eSpotFrog,
    eSpotSnake,
    eSpotMandrill,
    eSpotMoose,
    eSpotBunny,
    eSpotBat,
    eSpotLizard,
    eSpotWalrus,
    eSpotOstrich,
    eSpotSkunk,
    eSpotDeer,
    eSpotGoat,  // 35: the last animal
    eSpotStackAffectorAppears,
    eSpotYellowStarAppears,
    eSpotAllSidedBombAppears,
    eSpotBlockerAppears,
    eSpotBombAppears,  // 40
    eSpotBombReverse,
    eSpotExtraSmartBombAppears,
    eSpotFeather,
    eSpotFObjAccelerates,
    eSpotFObjAppears,  // 45
    eSpotFObjExplodes,
    eSpotFObjExplodeWithBomb,
    eSpotFObjMatchesInGreyStack,
    eSpotFObjMatchesStackObject,
    eSpotFObjMerging,  // 50
    eSpotFObjStacked,
    eSpotGoodieAppears,
    eSpotGoodieCollected,
    eSpotGoodieDisappears,
    eSpotGoodieMultiplayerCollected,  // 55
    eSpotGreyStackSaved,
    eSpotJugglingBallAppears,
    eSpotMutatorAppears,
    eSpotNearMiss,
    eSpotPerformanceMultiplier,  // 60
    eSpotPowerUpAbsorbed,
    eSpotPowerupLaunched,
    eSpotCubeStats,
    eSpotMenuOK,
    eSpotMenuNO,  // 65
    eSpotChangeLetter,
    eSpotKnockoutBonusLevelAddScore,
    eSpotJugglingBallCollected,  // 68
    eSpotSoundEffectCount        // 69
};

enum eStereoSoundEffectID : int {
    eStereoGlimmerduskJingle = 0,
    eStereoSendObjectInCollaborative,
    eStereoSmartBombExplosion,
    eStereoMoxolarDropsDown,
    eStereoMoxolarRisesAbove,
    eStereoBalanceBonus,  // 5
    eStereoBalanceBonusSequence,
    eStereoCubeClears,
    eStereoCubeFaceSequence,
    eStereoCubeTurns,
    eStereoExpanderAppears,  // 10
    eStereoGameOverExplosion,
    eStereoGreyStack,
    eStereoJuggle,
    eStereoKnockoutBonusLevelPerfect,
    eStereoKnockoutBonusLevelReached,  // 15
    eStereoKnockoutObjectsArrivingEnmasse,
    eStereoKnockoutThresholdReached,
    eStereoPauseGame,
    eStereoExecuteCombo,     // 19
    eStereoSoundEffectCount  // 20
};

enum eMusicTrackID : int {
    eMusicChina = 0,
    eMusicIndia,
    eMusicEgypt,
    eMusicMed,
    eMusicArctic,
    eMusicAtlantic,  // 5
    eMusicPacific,
    eMusicGulf,
    eMusicArkHot,
    eMusicArkCold,
    eMusicMenu,  // 10
    eMusicGameWin,
    eMusicGameLose,
    eMusicVorlane,
    eMusicGlimmerDuskJingle,
    eMusicFullIntro,  // 15
    eMusicGameIntro,
    eMusicSplash,
    eMusicDisco,  // 18
    eMusicNone    // 19: no track
};

// Counts, for tables and range checks.
constexpr int kSpotSoundEffectCount = eSpotSoundEffectCount;      // 69
constexpr int kStereoSoundEffectCount = eStereoSoundEffectCount;  // 20
constexpr int kMusicTrackCount = eMusicNone;                      // 19
