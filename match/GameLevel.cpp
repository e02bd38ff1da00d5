/*
 * Reads one level from a data file as keywords with their values and judges whether it can be
 * played. RFDS drives the work: it clears the stage count and the fault, fills in tunables, axes
 * and stages through AddAxes and AddStage, then has CheckRules look over the whole. SetFault ties
 * the steps together: once the reader has got through, the level passes only if no step has
 * recorded a fault.
 */
#include "match/GameLevel.h"

#include <cstdint>

#include "app/DataFileReader.h"
#include "app/NumberText.h"

namespace {

int AxisOfLetter(char letter) {
    switch (letter) {
        case 'Y': return 0;  // +Y
        case 'Z': return 1;  // +Z
        case 'X': return 2;  // +X
        case 'z': return 3;  // -Z
        case 'x': return 4;  // -X
        case 'y': return 5;  // -Y
        default: return 0;
    }
}

}  // namespace

GameLevel::GameLevel() = default;

GameLevel::GameLevel(DataFileReader& reader) { RFDS(reader); }

GameLevel::~GameLevel() = default;

void GameLevel::SetFault(const std::string& fault) {
    // The first fault is kept, so a level cut off at 32 stages still reports that, even when
    // CheckRules then finds a bad stage.
    if (m_Fault.empty()) m_Fault = fault;
}

bool GameLevel::AddAxes(const std::string& letters) {
    for (char letter : letters) {
        if (m_NumberOfAxes >= k_MaxAxes) {
            SetFault("more than " + std::to_string(k_MaxAxes) + " axes");
            return false;
        }
        m_Axes[m_NumberOfAxes++] = AxisOfLetter(letter);
    }
    return true;
}

bool GameLevel::AddStage(const GameStage& stage) {
    if (m_NumberOfStages >= k_MaxStages) {
        SetFault("more than " + std::to_string(k_MaxStages) + " stages");
        return false;
    }
    m_Stages[m_NumberOfStages++] = stage;
    return true;
}

bool GameLevel::RFDS(DataFileReader& reader) {
    m_NumberOfStages = 0;
    m_Fault.clear();
    m_Name = reader.GetString();

    bool haveStartStage = false;
    bool haveEndStage = false;
    int startStage = 0;
    int endStage = 0;

    for (;;) {
        const std::string token = reader.GetToken();
        // m_Fault stays as it is here; when it is empty, ReadLevelFile words the failure as
        // "cannot be read".
        if (reader.error()) return false;
        if (reader.eof()) break;

        // Tested in this order: the first keyword the token begins with is taken.
        if (token.starts_with("StackLimit")) {
            m_StackLimit = reader.GetNumber();
        } else if (token.starts_with("StackLaunchDistance")) {
            m_StackLaunchDistance = reader.GetNumber();
        } else if (token.starts_with("Concurrent")) {
            m_Concurrent = reader.GetNumber();
        } else if (token.starts_with("StartSpeed")) {
            m_StartSpeed = reader.GetFloat();
        } else if (token.starts_with("TimeForNumDiffObjects")) {
            m_TimeForNumDiffObjects = reader.GetFloat();
        } else if (token.starts_with("Axes")) {
            AddAxes(reader.GetString());
        } else if (token.starts_with("StartStage")) {
            startStage = reader.GetNumber();
            haveStartStage = true;
        } else if (token.starts_with("EndStage")) {
            // "EndStage" also begins with "End", so its test has to stay ahead of that one, or
            // this keyword would close the level.
            endStage = reader.GetNumber();
            haveEndStage = true;
        } else if (token.starts_with("Stage")) {
            // Each word as "%i" reads it; a word that is no number gives 0.
            int objects = 0;
            int bonus = 0;
            ReadCInteger(reader.GetString().c_str(), objects);
            ReadCInteger(reader.GetString().c_str(), bonus);
            AddStage(GameStage(objects, bonus != 0));
        } else if (token.starts_with("End")) {
            break;
        }
        // Any other keyword is passed over; its value goes with the next search.
    }

    // The generated run: plain, bonus, plain, ... and never a bonus on its last stage.
    if (haveStartStage && haveEndStage) {
        // StartStage 3 with EndStage 6 adds stages of 3, 4, 5 and 6 kinds. Only the 4 is a bonus:
        // the 6 would be the next one, but it is last.
        bool bonus = false;
        // The 64-bit counter can step past an EndStage of the largest int without overflowing. A
        // start above the end adds nothing.
        for (int64_t n = startStage; n <= endStage; ++n) {
            if (!AddStage(GameStage(static_cast<int>(n), bonus && n != endStage))) break;
            bonus = !bonus;
        }
    }

    CheckRules();
    return m_Fault.empty();
}

void GameLevel::CheckRules() {
    if (m_NumberOfAxes == 0) SetFault("no axis");
    if (m_NumberOfStages == 0) SetFault("no stage");
    for (int i = 0; i < m_NumberOfStages; ++i) {
        const int kinds = m_Stages[i].GetNumberOfObjects();
        // Generated stages are checked as well, so a run from StartStage 0 fails here.
        if (kinds < 1 || kinds > k_MaxAnimalKinds) {
            SetFault("stage " + std::to_string(i) + " has " + std::to_string(kinds) + " animal kinds (1 to " +
                     std::to_string(k_MaxAnimalKinds) + " allowed)");
        }
    }
    if (m_NumberOfStages > 0 && m_Stages[m_NumberOfStages - 1].IsBonus()) {
        SetFault("its last stage is a bonus stage");
    }
}
