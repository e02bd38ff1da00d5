// One level of a level file: its tunables, its cycle of launch axes and its stages.
#pragma once

#include <string>

class DataFileReader;

// One stage of a level: how many animal kinds it deals (each twice per player) and whether
// clearing the cube at its end earns a bonus level.
class GameStage {
public:
    GameStage() = default;
    GameStage(int objects, bool bonus) : m_Bonus(bonus), m_Objects(objects) {}

    bool IsBonus() const { return m_Bonus; }
    int GetNumberOfObjects() const { return m_Objects; }

    bool m_Bonus = false;
    int m_Objects = 0;
};

class GameLevel {
public:
    static constexpr int k_MaxAxes = 6;
    static constexpr int k_MaxStages = 32;
    static constexpr int k_MaxAnimalKinds = 36;

    GameLevel();
    explicit GameLevel(DataFileReader& reader);
    ~GameLevel();

    // Reads the level that follows its "Level" keyword, up to "End" or the end of the file.
    // False when the reader reports an error or the level breaks the limits of the game
    // (GetFault says which); nothing is ever written past the axis or stage tables.
    bool RFDS(DataFileReader& reader);

    // Empty when the level can be played; otherwise why not (no axis, too many stages, ...).
    const std::string& GetFault() const { return m_Fault; }

    int GetAxisEntry(int i) const { return m_Axes[i]; }
    int GetNumberOfAxes() const { return m_NumberOfAxes; }
    // Stage i; callers pass stages that exist (0 .. GetNumberOfStages() - 1).
    GameStage& GetStage(int i) { return m_Stages[i]; }
    const GameStage& GetStage(int i) const { return m_Stages[i]; }
    int GetNumberOfStages() const { return m_NumberOfStages; }

    float GetStartSpeed() const { return m_StartSpeed; }
    float GetTimeForNumDiffObjects() const { return m_TimeForNumDiffObjects; }
    int GetStackLimit() const { return m_StackLimit; }
    int GetStackLaunchDistance() const { return m_StackLaunchDistance; }
    int GetConcurrent() const { return m_Concurrent; }
    const std::string& GetName() const { return m_Name; }

    // Appends one launch axis per letter: Y Z X z x y are the positions 0 to 5, any other
    // letter 0. False (and nothing appended past the table) when the cycle would exceed six.
    bool AddAxes(const std::string& letters);
    // False (and nothing appended) when the level already has 32 stages.
    bool AddStage(const GameStage& stage);

    float m_StartSpeed = 1.0f;              // falling speed at game speed NORMAL
    float m_TimeForNumDiffObjects = 24.0f;  // seconds between launches at game speed NORMAL
    int m_Axes[k_MaxAxes] = {};
    int m_NumberOfAxes = 0;
    GameStage m_Stages[k_MaxStages];
    int m_NumberOfStages = 0;
    int m_StackLimit = 5;
    int m_StackLaunchDistance = 8;
    int m_Concurrent = 1;

    std::string m_Name;   // the level's name in the file, for messages
    std::string m_Fault;  // the first rule the level broke, empty when none

private:
    void SetFault(const std::string& fault);
    void CheckRules();
};
