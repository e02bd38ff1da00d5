// A game's queue of the objects still to be sent. At every stage start it takes its share of
// the game's sequence as real objects; it hands them out one at a time, lets goodies push
// rewards to its front, shows the next ones to the previews, and drops the twin of an animal
// destroyed before it could be matched. It also holds the model name of every object id.
#pragma once

#include <list>

class Animal;
class CubeGame;
class ObjectSequence;
class Scene;
class StackObject;

class ObjectGenerator {
public:
    static constexpr int k_NameCount = 149;
    static constexpr int k_AnimalKinds = 36;
    // Ids 111 to 146 are the animals' flying heads.
    static constexpr int k_FirstHeadName = 111;
    // A partner's twin removed in collaborative play scores this for the shared record.
    static constexpr int k_PartnerTwinPoints = 5000;

    ObjectGenerator(ObjectSequence& sequence, Scene& scene, CubeGame& game);
    ~ObjectGenerator();
    ObjectGenerator(const ObjectGenerator&) = delete;
    ObjectGenerator& operator=(const ObjectGenerator&) = delete;

    // Takes the stage's count of objects from the sequence; an animal whose skip flag is set
    // is dropped instead (and the flag cleared).
    void LoadGenerator();
    // The front object, no longer queued; null when the queue is empty.
    StackObject* Pop();
    // The n-th queued object (0 the front); null when there is none.
    StackObject* Peek(int n) const;
    bool IsEmpty() const { return m_Queue.empty(); }
    int GetSize() const { return static_cast<int>(m_Queue.size()); }
    // Puts a new object of id at the front; an id that makes no object is ignored.
    void Push(int id, int player);
    // A destroyed animal's twin (same id, same owner) is taken out of the queue and deleted;
    // true when one was. In collaborative play a partner's twin scores for the record. Ids
    // above 35 have no twin.
    bool Skip(const StackObject& animal);
    // No twin was queued anywhere: the next copy of the animal the sequence gives is dropped
    // (a second call takes that back).
    void ToggleSkip(const StackObject& animal);
    bool IsSkipped(int id) const { return id >= 0 && id < k_AnimalKinds && m_Skip[id]; }
    void ClearSkipList();
    // Deletes every queued object and clears the skip flags.
    void Clear();
    void Update(float /*dt*/) {}

    // The model name of an object id (0 to 148); null outside.
    static const char* GetObjectName(int id);
    // An animal's flying-head model; null for an id that is no animal.
    static const char* GetFloatyHeadName(int id);
    // The goodie a dropped animal carries: in competitive play the attack goodies for some.
    static int GetGoodieID(const Animal& animal);

    static const char* const s_ObjectNames[k_NameCount];
    static const int s_NormalObjectToGoodieMap[k_AnimalKinds];
    static const int s_CombatObjectToGoodieMap[k_AnimalKinds];

private:
    CubeGame& m_Game;
    Scene& m_Scene;
    ObjectSequence& m_Sequence;
    bool m_Skip[k_AnimalKinds];
    std::list<StackObject*> m_Queue;       // owned; front = next
    std::list<StackObject*> m_SpareNodes;  // nodes of objects handed out, for the next ones queued
};
