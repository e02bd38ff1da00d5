/*
 * Keeps the queue of objects waiting to be sent and owns them until Pop hands them out.
 * LoadGenerator appends a stage's share from the sequence, while Push puts a reward in front of
 * them. Skip removes a twin that is already queued; ToggleSkip instead marks a kind so that the
 * next load drops one copy. List nodes pass between the queue and a spare list, so that they can
 * be used again. The tables here tie object ids to model names and animals to the goodies they
 * carry.
 */
#include "cube/ObjectGenerator.h"

#include "cube/Animal.h"
#include "cube/ContainerTemplates.h"
#include "cube/CubeGame.h"
#include "cube/ObjectSequence.h"
#include "cube/StackObject.h"
#include "match/GameData.h"
#include "match/MatchFlags.h"
#include "render/MatchLinks.h"
#include "render/Model.h"
#include "render/Scene.h"

// The position in this table is the object id, so an entry inserted in the middle would shift
// every later id, including the goodies from 57 and the heads from 111.
const char* const ObjectGenerator::s_ObjectNames[k_NameCount] = {
    // 0-35: the animals
    "tiger_ab", "giraffe_ab", "cow_ab", "crocodile_ab", "elephant_ab", "penguin_ab", "coyote_ab", "lion_ab",
    "beaver_ab", "parrot_ab", "horse_ab", "monkey_ab", "pig_ab", "leopard_ab", "hippo_ab", "camel_ab", "panda_ab",
    "zebra_ab", "polarbear_ab", "rhino_ab", "grizzly_ab", "peacock_ab", "koala_ab", "hyena_ab", "frog_ab", "snake_ab",
    "mandrill_ab", "moose_ab", "bunny_ab", "bat_ab", "lizard_ab", "walrus_ab", "ostrich_ab", "skunk_ab", "deer_ab",
    "goat_ab",
    // 36-49: plain, time, all-sided and bipolar bombs
    "bombg", "bombb", "bombr", "bombo", "bomby", "tbombg", "tbombb", "tbombr", "tbombo", "tbomby", "allbomb1",
    "allbomb2", "tbombbp1", "tbombbp2",
    // 50-56: power-ups and stack affectors
    "fasgrv", "firbul", "rotfas", "stackjug", "sbomb", "stackbal", "stackobf",
    // 57-104: the goodies (goodie g is id g + 57); 104 is also the blocker object
    "coing", "sliceor", "icreamy", "jellybc", "humbug", "jellybp", "pill", "coiny", "lollyy", "lollyb", "nxsbomb",
    "pineapple", "nxstackbal", "nxstackjug", "nxstackob", "thisexpd", "thisfast", "thisslow", "thiswait", "nxbombg",
    "nxbombb", "nxbombo", "nxbombr", "nxbomby", "nxtbombg", "nxtbombb", "nxtbombo", "nxtbombr", "nxtbomby",
    "nxallbomb1", "nxallbomb2", "nxtbombbp1", "nxtbombbp2", "nxfasgrv", "nxfirbul", "nxrotfas", "snakey", "candystk",
    "lollyo", "icream99", "lolpopg", "strawb", "blocker", "nxslocue", "incaxes", "nxspdcue", "incobt", "blocker",
    // 105-110: the expanders
    "expanderblue", "expandercyan", "expandergreen", "expandermagenta", "expanderred", "expanderyellow",
    // 111-146: the animals' flying heads
    "tiger", "giraffe", "cow", "crocodile", "elephant", "penguin", "coyote", "lion", "beaver", "parrot", "horse",
    "monkey", "pig", "leopard", "hippo", "camel", "panda", "zebra", "polarbear", "rhino", "grizzly", "peacock", "koala",
    "hyena", "frog", "snake", "mandrill", "moose", "bunny", "bat", "lizard", "walrus", "ostrich", "skunk", "deer",
    "goat",
    // 147-148
    "x2", "currobj"};

// Indexed by animal id; each goodie from 0 to 35 appears exactly once, so no two kinds of animal
// carry the same one.
const int ObjectGenerator::s_NormalObjectToGoodieMap[k_AnimalKinds] = {0,  1,  2,  3,  4,  5,  6,  7,  19, 15, 20, 16,
                                                                       22, 18, 24, 33, 8,  25, 35, 31, 17, 27, 9,  34,
                                                                       10, 11, 21, 26, 29, 12, 32, 13, 23, 14, 28, 30};

// As the normal map, except that animals 0, 2, 4, 6, 8 and 11 carry the attack goodies.
const int ObjectGenerator::s_CombatObjectToGoodieMap[k_AnimalKinds] = {42, 1,  43, 3,  44, 5,  46, 7,  47, 15, 20, 45,
                                                                       22, 18, 24, 33, 8,  25, 35, 31, 17, 27, 9,  34,
                                                                       10, 11, 21, 26, 29, 12, 32, 13, 23, 14, 28, 30};

namespace {

// Also guards the arrays that have one entry for each animal kind, such as the skip flags and both
// goodie maps.
bool IsAnimalId(int id) { return id >= 0 && id < ObjectGenerator::k_AnimalKinds; }

}  // namespace

ObjectGenerator::ObjectGenerator(ObjectSequence& sequence, Scene& scene, CubeGame& game)
    : m_Game(game), m_Scene(scene), m_Sequence(sequence) {
    // The flags have no initial value in the class, so they must be cleared before the first load
    // reads them.
    ClearSkipList();
}

ObjectGenerator::~ObjectGenerator() { DeleteAndClear(m_Queue); }

void ObjectGenerator::LoadGenerator() {
    // This is the count for one player's stage, not all that was dealt: a collaborative sequence
    // for 12 kinds holds 48 objects, and one load takes 24 of them.
    const int count = m_Sequence.GetCount();
    for (int i = 0; i < count; ++i) {
        StackObject* object = m_Sequence.GetNext();
        if (object == nullptr) continue;
        const int id = object->GetId();
        if (IsAnimalId(id) && m_Skip[id]) {
            // Clearing the flag at once limits the drop to a single copy; a later copy of the same
            // animal is queued as usual. The dropped object still uses up one of the stage's
            // count, so the queue gains one fewer.
            m_Skip[id] = false;
            delete object;
            continue;
        }
        PutInSpareNode(m_Queue, m_Queue.end(), m_SpareNodes, object);
    }
}

// The caller takes over ownership of the object; just the list node stays behind for reuse.
StackObject* ObjectGenerator::Pop() {
    if (m_Queue.empty()) return nullptr;
    StackObject* object = m_Queue.front();
    TakeOutToSpare(m_Queue, m_Queue.begin(), m_SpareNodes);
    return object;
}

// The object stays queued and owned here. It may be deleted by a later Skip or Clear, so the
// pointer should not be kept across those calls.
StackObject* ObjectGenerator::Peek(int n) const {
    if (n < 0 || n >= GetSize()) return nullptr;
    auto it = m_Queue.begin();
    std::advance(it, n);
    return *it;
}

// Each push goes in front of the one before: after pushing 36 and then 37, Pop gives 37 first.
void ObjectGenerator::Push(int id, int player) {
    if (StackObject* object = StackObject::Create(GetObjectName(id), id, player))
        PutInSpareNode(m_Queue, m_Queue.begin(), m_SpareNodes, object);
}

// The animal passed must not be in the queue itself: the search does not exclude it, and its owner
// is read again after the object found is deleted.
bool ObjectGenerator::Skip(const StackObject& animal) {
    const int id = animal.GetId();
    if (!IsAnimalId(id)) return false;
    std::list<StackObject*>::iterator twin;
    const bool found = Find(
        m_Queue, [&](const StackObject* o) { return o->GetId() == id && o->GetPlayer() == animal.GetPlayer(); }, twin);
    if (!found) return false;
    // The pointer is copied first, since the iterator no longer belongs to the queue once its node
    // has moved to the spare list.
    StackObject* object = *twin;
    TakeOutToSpare(m_Queue, twin, m_SpareNodes);
    // A queued object may already be on show in this scene, so its model is taken out before the
    // object that owns it is deleted.
    if (Model* model = object->GetModel(); model != nullptr && model->GetScene() == &m_Scene)
        m_Scene.RemoveModel(*model);
    delete object;
    if ((MatchLinks::CurrentMatchFlags() & MATCH_COLLABORATIVE) != 0 && animal.GetPlayer() != m_Game.GetPlayer())
        m_Game.GetRecord().m_Score.AddPoints(k_PartnerTwinPoints);
    return true;
}

// It flips the flag rather than setting it, so two calls before a load cancel out. The flag goes
// by kind alone and ignores the owner.
void ObjectGenerator::ToggleSkip(const StackObject& animal) {
    const int id = animal.GetId();
    if (IsAnimalId(id)) m_Skip[id] = !m_Skip[id];
}

void ObjectGenerator::ClearSkipList() {
    for (bool& skip : m_Skip) skip = false;
}

void ObjectGenerator::Clear() {
    // Keeps the emptied nodes for the next load, whereas the destructor releases the queue for
    // good.
    DeleteAndKeepNodes(m_Queue, m_SpareNodes);
    ClearSkipList();
}

const char* ObjectGenerator::GetObjectName(int id) { return id >= 0 && id < k_NameCount ? s_ObjectNames[id] : nullptr; }

const char* ObjectGenerator::GetFloatyHeadName(int id) {
    // The heads follow the order of the animals: id 2, "cow_ab", leads to entry 113, "cow".
    return IsAnimalId(id) ? s_ObjectNames[k_FirstHeadName + id] : nullptr;
}

int ObjectGenerator::GetGoodieID(const Animal& animal) {
    const int id = animal.GetId();
    // An id that is no animal gets goodie 0, which keeps the lookup below inside the maps.
    if (!IsAnimalId(id)) return 0;
    const bool competitive =
        MatchLinks::CurrentPlayerCount() >= 2 && (MatchLinks::CurrentMatchFlags() & MATCH_COLLABORATIVE) == 0;
    return competitive ? s_CombatObjectToGoodieMap[id] : s_NormalObjectToGoodieMap[id];
}
