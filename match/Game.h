// One player's match: the player's cube with its six faces, the scene and camera that show it,
// the HUD and floating texts, the queue of objects still to come, the objects in flight, the
// progress records, the game speed, the smart bombs, and a state machine of twelve states that
// runs the stages of a level, knock-out stages, bonus levels, game over, the level transition
// and the winner. GameManager owns one to four games and updates and draws them every frame.
//
// Members are public: the screens and the manager read and set some of them directly (paused,
// sending suspended, blind).
#pragma once

#include <vector>

#include "app/Timer.h"
#include "audio/SoundEffectIds.h"
#include "cube/CubeGame.h"
#include "engine/math.h"
#include "match/GameData.h"
#include "match/GameSpeed.h"
#include "render/ShaderManager.h"
#include "ui/GameHud.h"
#include "ui/HudSource.h"
#include "ui/TextManager.h"

class Animal;
class Camera;
class Controller;
class GameLevel;
class Goodie;
class Model;
class ObjectGenerator;
class ObjectSequence;
class RotaCube;
class Scene;
class StackObject;
class Text;

class Game : public CubeGame, public HudSource {
public:
    enum State : int {
        STATE_PLAY = 0,
        STATE_PRESTACKING = 1,
        STATE_DESTACKING = 2,
        STATE_GAME_OVER_STARTING = 3,
        STATE_GAME_OVER_CAPTION = 4,
        STATE_OVER = 5,
        STATE_STAGE_FINISHED = 6,
        STATE_BONUS_ANNOUNCED = 7,
        STATE_BONUS_STATS = 8,
        STATE_BONUS_FAILED = 9,
        STATE_LEVEL_TRANSITION = 10,
        STATE_WINNER = 11,
    };
    // The five state captions: title, second line, label, and two numbers.
    enum Caption : int {
        CAPTION_TITLE = 0,
        CAPTION_LINE2,
        CAPTION_LABEL,
        CAPTION_NUMBER1,
        CAPTION_NUMBER2,
        NUM_CAPTIONS
    };

    static constexpr int k_Positions = 6;
    static constexpr int k_StartSmartBombs = 3;
    static constexpr int k_FlightCapacity = 64;
    static constexpr float k_BonusCountdown = 60.0f;
    static constexpr float k_KnockOutCountdown = 60.0f;
    static constexpr float k_BoostSeconds = 10.0f;
    static constexpr float k_AttackSeconds = 10.0f;
    static const eng::Vec3f s_vOffScreen;

    // record: the progress record to use (the shared one of two collaborators, a
    // demonstration's own); null uses the game's own record, initialised for the manager's
    // stack load and start level.
    Game(int player, GameData* record);
    ~Game() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // ---- State machine.
    void ChangeState(int state);
    int GetState() const { return m_iState; }
    bool IsGameOver() const { return m_iState == STATE_OVER; }
    bool IsGameFinishing() const;
    bool IsStageComplete() const;
    bool WasStageComplete() const;
    bool IsLevelComplete() const;
    bool IsLastLevel() const;
    void InitialiseStage();
    // Readies the pulses of the animals just dealt: the shared bulge copies they can need at
    // once (see Model::PrepareMorph).
    void PrepareBulges();
    void AdvanceStage();
    void AdvanceLevel();
    void Clear();
    void GameOver();
    void SetWinner();

    // ---- Frame.
    void Update(float dt);
    void Render();
    void SetViewPort(int x, int y, int width, int height);
    void SetController(Controller* controller) { m_pController = controller; }
    Controller* GetController() const { return m_pController; }
    RotaCube* GetCube() const { return m_pCube; }
    void PlayFlash();
    void JuggleBallCollected(int face) override;
    void SetSpeed(GameSpeed::Speed speed) { m_Speed.SetSpeed(speed); }

    // ---- Presentation sequences (captions, bonus level, level transition).
    void DisplayStage();
    void UpdateBonusTransition(float dt);
    void UpdateBonusStats(float dt);
    void UpdateLevelTransition(float dt);
    void EnterLevelTransition();
    void LeaveLevelTransition();
    bool IsLevelTransitionComplete() const { return m_iState == STATE_STAGE_FINISHED; }

    // ---- Object flow, scoring and bonuses.
    void UpdateObjects(float dt);
    void UpdatePlayerMoves();
    void UpdateHud(float dt);
    void UpdateCurrentObject();
    void SendNextObject();
    void CheckForZebraBonus(float dt);
    void CalculateBalanceBonuses(int level);
    void PlayBalanceBonus();
    void UpdateBalanceBonus(float dt);
    void StopBalanceBonus();
    void JuggleBallBonus();

    void AddFadingPoints(const eng::Vec3f& point, int points, float multiplier, float scale) override;
    Goodie* AddGoodie(int goodie, int face, float height);
    Goodie* CreateGoodieFromAnimal(Animal& animal);
    void AddObjectToQueue(int id, int player) override;
    // A destroyed animal's queued twin goes (in either game of a collaborative match).
    void Skip(StackObject* animal) override;
    float GetMinHeight(const StackObject* object) override;
    void CreateFloatyHead(int animal, const eng::Vec3f& cubePoint) override;
    float GetObjectSpeed() const override;
    float GetSpeedFactor() const { return m_Speed.GetSpeedFactor(); }
    float GetTimeFactor() const { return m_Speed.GetTimeFactor(); }

    void ReceiveObject(int kind, int owner);
    void IncreaseSpeed() { m_Speed.TimedIncrease(k_AttackSeconds); }
    void DecreaseSpeed() { m_Speed.TimedDecrease(k_AttackSeconds); }
    void IncreaseAxes() {}
    void IncreaseConcurrentObjects();
    void ExpandCube();
    void DropIncoming(int kind, int owner);

    bool HasSmartBomb() const { return m_iSmartBombs > 0; }
    void UseSmartBomb();
    bool IsGeneratorEmpty() const;
    bool IsFinishedStacking() const;
    void AddNewFallingObject(StackObject& object, int axis);
    void AddAnimalToList(StackObject* object) { m_ObjectsInFlight.push_back(object); }
    int GetNextAxis();
    int PeekNextAxis(int n) const;
    // The same for that level (the game's own, looked up once by a caller that peeks often).
    int PeekNextAxis(const GameLevel* level, int n) const;
    const eng::Vec3f& GetIncomingPosition(int position) const;
    float GetIncomingSize(int stackLimit) const;

    // ---- What the cube and its objects ask of the game.
    int GetPlayer() const override { return m_iPlayer; }
    bool IsBlind() const override { return m_bBlind; }
    int GetBalanceCaptionStep() const override { return m_iBalanceCaptionStep; }
    GameData& GetRecord() override { return *m_pRecord; }
    Scene& GetScene() override { return *m_pScene; }
    ShaderManager& GetShaderManager() override { return m_Shaders; }
    int GetSmartBombCount() const override { return m_iSmartBombs; }
    void AddSmartBomb() override { ++m_iSmartBombs; }
    int GetStackLimit() const override { return m_iStackLimit; }
    SoundEffectPlayer* GetSoundPlayer() override;
    void SendObject(int kind, int owner) override;

    // ---- What the HUD shows.
    int GetPlayerNumber() const override { return m_iPlayer; }
    int GetSmartBombs() const override { return m_iSmartBombs; }
    float GetKnockOutCountdown() const override { return m_fCountdown; }
    unsigned GetPoints() const override;

    // The level of the record in use; null when it has none.
    GameLevel* GetLevel() const;
    // The text list of this game's floating texts.
    TextManager& GetTexts() { return m_Texts; }
    // A caption (null when none is showing).
    Text* GetCaption(int i) const { return i >= 0 && i < NUM_CAPTIONS ? m_apCaptions[i] : nullptr; }
    Text* GetBalanceCaption() const { return m_pBalanceCaption; }
    const std::vector<StackObject*>& GetObjectsInFlight() const { return m_ObjectsInFlight; }
    ObjectGenerator* GetGenerator() const { return m_pGenerator; }
    int GetConcurrentLimit() const { return m_iConcurrentLimit; }
    bool IsBoostRunning() const { return !m_BoostTimer.IsFinished(); }

    // ---- Fields, in the order of the match rules.
    Controller* m_pController = nullptr;
    RotaCube* m_pCube = nullptr;
    Model* m_pMarker = nullptr;
    StackObject* m_pCurrentObject = nullptr;
    Camera* m_pCamera = nullptr;
    Scene* m_pScene = nullptr;
    std::vector<StackObject*> m_ObjectsInFlight;  // owns its elements, launch order
    TextManager m_Texts;
    GameData* m_pRecord = nullptr;
    GameData m_OwnRecord;
    GameData m_BonusRecord;
    GameData* m_pSavedRecord = nullptr;
    ObjectGenerator* m_pGenerator = nullptr;
    bool m_bSendingSuspended = false;
    bool m_bBlind = false;
    bool m_bStageComplete = false;
    bool m_bPaused = false;
    bool m_bThresholdReached = false;
    int m_iStackLimit = 5;
    float m_fStartSpeed = 1.0f;      // the level's, copied at every stage start
    float m_fSpawnInterval = 24.0f;  // the level's TimeForNumDiffObjects, likewise
    int m_iPlayer = 1;
    GameSpeed m_Speed;
    int m_iSmartBombs = k_StartSmartBombs;
    int m_iLaunchDistance = 8;
    int m_iLastZebraKind = -1;
    float m_fZebraCoolDown = 0.0f;
    int m_iState = STATE_PLAY;
    int m_iAxisCursor = 0;
    Text* m_apCaptions[NUM_CAPTIONS] = {};
    float m_fBonusCountdown = k_BonusCountdown;
    float m_fCountUpStart = 1.5f;
    float m_fStateTimer = 0.0f;
    unsigned m_uBonusPointsLeft = 0;
    bool m_bCountUpSoundPlayed = false;
    float m_fTarget = 70.0f;
    float m_fCountdown = 60.0f;
    float m_fCarryOverTarget = 70.0f;
    float m_fKnockOutCountdown = k_KnockOutCountdown;
    Timer m_SpawnTimer;
    Timer m_BoostTimer;
    int m_iConcurrentLimit = -1;
    bool m_bAccelerateRequested = false;
    unsigned m_uBalanceLevelsSeen = 0;  // bit n: balance level n + 1 (levels 1 to 9)
    GameHud m_Hud;
    int m_aiPreviewIndexes[k_Positions] = {-1, -1, -1, -1, -1, -1};
    Model* m_apPreviews[k_Positions] = {};
    int m_aiPreviewIds[k_Positions] = {-1, -1, -1, -1, -1, -1};    // the id whose geometry each preview has
    int m_aiPreviewShown[k_Positions] = {-2, -2, -2, -2, -2, -2};  // what each preview is placed for, -1 none
    int m_iPreStackingLeft = 0;
    int m_iFaceCursor = 0;
    float m_fStepDelay = 0.0f;
    float m_fEndDelay = 0.0f;
    ShaderManager m_Shaders;
    int m_iBalanceCaptionStep = 0;
    bool m_bBalanceCaptionShowing = false;
    float m_fBalanceCaptionTimer = 0.0f;
    Text* m_pBalanceCaption = nullptr;
    bool m_bTransitionPending = false;
    bool m_bRiseSoundPlayed = false;
    float m_fTransitionTimer = 0.0f;

    // The light angle shared by every game of the program, in degrees.
    static float s_fLightAngle;

    static const eng::Vec3f s_MultiIncomingPositions5[k_Positions];
    static const eng::Vec3f s_IncomingPositions5[k_Positions];
    static const eng::Vec3f s_IncomingPositions6[k_Positions];
    static const eng::Vec3f s_IncomingPositions7[k_Positions];

private:
    // Makes a caption text on this game's list, centred across the screen at y (null when the
    // text pool or the list has no room).
    Text* MakeCentredText(const char* text, float scale, float y);
    // The two kept, still, white lines of the bonus announcement and its failure, which
    // UpdateBonusTransition slides in and out.
    void MakeSlidingCaptions(const char* line1, const char* line2);
    // Destroys one caption and clears its pointer.
    void DestroyCaption(Text*& caption);
    // Every text of the list goes, and with them every caption pointer.
    void DestroyAllTexts();
    // Clears each caption whose Text the list has deleted (expired).
    void ForgetExpiredCaptions();
    void DeleteObjectsInFlight();
    void RemoveFromFlight(StackObject* object);
    void PlayStereo(eStereoSoundEffectID id) const;
    void PlaySpot(eSpotSoundEffectID id, const eng::Vec3f& point) const;
    void SetSpawnTimer();
    void HideMarker();
    void UpdateKnockOutTimer(float dt);
    void UpdateStacking(float dt);
    void UpdateDeStacking(float dt);
    void UpdateGameOver(float dt);
    void UpdateLight(float dt);
    bool IsFinishingState() const { return m_iState >= STATE_GAME_OVER_STARTING && m_iState <= STATE_OVER; }
    StackObject* m_pMarkedObject = nullptr;      // the object the marker was last oriented for
    ObjectSequence* m_pDealtSequence = nullptr;  // the sequence the generator deals from
};

// Helpers used as the game walks its objects.
bool IsObjectUnlocked(StackObject* object);
void ExplodeStackObject(StackObject* object);
void SetFallingObjectSpin(StackObject* object);
