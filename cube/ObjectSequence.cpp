/*
 * Deals the order in which a stage's objects arrive and turns it into real objects one by one.
 * Both Generate and Load fill a fixed array of slots, each packing an owner and an object id into
 * one word, and set the count and total to match. GetNext then moves a cursor through those slots
 * and creates each object as it is asked for. MakeEmpty resets all of this and comes before each
 * new fill, because the dealing searches for slots marked empty.
 */
#include "cube/ObjectSequence.h"

#include <cstdlib>
#include <cstring>

#include "app/NumberText.h"
#include "cube/ObjectGenerator.h"
#include "cube/StackObject.h"
#include "match/GameLevel.h"
#include "match/MatchFlags.h"
#include "platform/disc.h"
#include "platform/log.h"

namespace {

// Sequence-file lines hold at most this many characters.
constexpr int k_LineLength = 32;

}  // namespace

ObjectSequence::ObjectSequence() { MakeEmpty(); }

ObjectSequence::~ObjectSequence() = default;

void ObjectSequence::MakeEmpty() {
    m_Count = 0;
    m_Cursor = 0;
    m_Total = 0;
    // The marker must be in place even where the counts are zero, since Generate recognises a free
    // slot by it.
    for (int& slot : m_Slots) slot = k_EmptySlot;
}

// Looks up how many animal kinds the stage has and leaves the dealing to the other overload. A
// stage that does not exist empties the sequence, so no objects of an earlier stage remain.
bool ObjectSequence::Generate(GameLevelManager::eStackLoad load, int level, int stage, int matchFlags) {
    const GameLevelManager* manager = GetGameLevelManager();
    const GameLevel* gameLevel = manager ? manager->GetLevel(load, level) : nullptr;
    if (gameLevel == nullptr || stage < 0 || stage >= gameLevel->GetNumberOfStages()) {
        plat::Error("no objects for stage %d of level %d of stack load %d: no such stage\n", stage, level,
                    static_cast<int>(load));
        MakeEmpty();
        return false;
    }
    return Generate(gameLevel->GetStage(stage).GetNumberOfObjects(), matchFlags);
}

bool ObjectSequence::Generate(int kinds, int matchFlags) {
    MakeEmpty();
    // The range also protects the code below: zero kinds would make the remainders divide by zero,
    // and the upper limit bounds the slots used, at most four for each kind.
    if (kinds < 1 || kinds > GameLevel::k_MaxAnimalKinds) {
        plat::Error("no objects for a stage of %d animal kinds (1 to %d allowed)\n", kinds,
                    GameLevel::k_MaxAnimalKinds);
        return false;
    }
    const bool collaborative = (matchFlags & MATCH_COLLABORATIVE) != 0;
    const bool knockout = (matchFlags & MATCH_KNOCKOUT) != 0;
    const int n = kinds;
    const int players = collaborative ? 2 : 1;

    m_Count = 2 * n;
    m_Cursor = 0;
    // Each player has two copies of every kind. With 12 kinds the count is 24, and the total is 24
    // for a single owner or 48 in collaborative play.
    m_Total = m_Count * players;

    // Moves forward from pos, wrapping inside [low, low + size), to the first empty slot.
    // Every copy has its own free slot in its range, so the search always ends.
    auto probe = [this](int pos, int low, int size) {
        while (!IsEmptySlot(m_Slots[pos])) pos = low + (pos - low + 1) % size;
        return pos;
    };

    for (int k = 0; k < n; ++k) {
        // Ids are dealt from the highest down, so with 12 kinds animal 11 goes first, while the
        // slots are still free.
        const int id = n - 1 - k;
        if (!collaborative) {
            const int word = MakeSlotWord(1, id);
            int first;
            if (k == 0) {
                // The first kind dealt has fixed places, slots 0 and n, so the sequence for a
                // single owner always opens with the highest id.
                first = 0;
            } else if (knockout) {
                first = probe(std::rand() % n, 0, n);
            } else {
                first = probe(std::rand() % m_Total, 0, m_Total);
            }
            m_Slots[first] = word;

            int second;
            if (k == 0) {
                second = n;
            } else if (knockout) {
                // Knockout keeps one copy of each kind in each half. With 12 kinds the second
                // range is 12 to 23, and a search that finds slot 23 taken wraps to 12 and not
                // into the first half.
                second = probe(n + std::rand() % n, n, n);
            } else {
                // The twin is sought from seven slots further on, wrapping at the end: with 12
                // kinds a first copy in slot 20 starts the search at 27 % 24 = 3.
                second = probe((first + 7) % m_Total, 0, m_Total);
            }
            m_Slots[second] = word;
            continue;
        }

        for (int owner = 1; owner <= 2; ++owner) {
            const int word = MakeSlotWord(owner, id);
            // In knockout play each owner's first copies stay in the first half of that owner's
            // block, which begins at 0 or at m_Count. Otherwise both owners share the whole range.
            const int base = owner == 1 ? 0 : m_Count;
            int first;
            if (knockout) {
                first = probe(base + std::rand() % n, base, n);
            } else {
                first = probe(std::rand() % m_Total, 0, m_Total);
            }
            m_Slots[first] = word;

            int second;
            if (knockout) {
                // A twin goes to the second half of either player's block.
                int r = std::rand() % m_Count;
                for (;;) {
                    // Maps 0 to 2n - 1 onto the two second halves. With 12 kinds, 5 becomes slot
                    // 17 and 15 becomes slot 39, giving the ranges 12 to 23 and 36 to 47. These
                    // hold 24 slots for 24 twins, so one is still free for each.
                    second = r < n ? r + n : r + m_Count;
                    if (IsEmptySlot(m_Slots[second])) break;
                    r = (r + 1) % m_Count;
                }
            } else {
                second = probe((first + 7) % m_Total, 0, m_Total);
            }
            m_Slots[second] = word;
        }
    }
    return true;
}

// Reads a text file whose first integer is the count and whose later ones are object ids, one to a
// line. A file that cannot be opened leaves the present sequence as it was; most other faults are
// reported and worked around.
bool ObjectSequence::Load(const char* path) {
    plat::DiscFile file;
    if (path == nullptr || !file.Open(path, "r", plat::kMaxTextFileBytes)) {
        plat::Error("%s: the object sequence cannot be opened\n", path ? path : "(no name)");
        return false;
    }

    int slots[k_MaxSlots];
    int stored = 0;
    int count = 0;
    bool haveCount = false;
    bool reportedFull = false;
    int lineNumber = 0;
    char line[k_LineLength + 2];  // the line, its LF and the terminator

    while (file.Gets(line, sizeof line) != nullptr) {
        ++lineNumber;
        // A line of exactly 32 characters passes, with or without a line feed. From a longer one
        // the part already in the buffer is still parsed below.
        if (std::strchr(line, '\n') == nullptr && std::strlen(line) > static_cast<size_t>(k_LineLength)) {
            // An over-long line: its rest is dropped, not read as further lines.
            plat::Error("%s: line %d is longer than %d characters; the rest is ignored\n", path, lineNumber,
                        k_LineLength);
            int c;
            while ((c = file.Getc()) != -1 && c != '\n') {}
        }

        int value;
        // A line that gives no integer is passed over without a message and counts neither as the
        // count nor as an object.
        if (!ReadCInteger(line, value)) continue;

        if (!haveCount) {
            haveCount = true;
            count = value;
            if (count < 0) {
                plat::Error("%s: line %d: a count of %d objects is no count; none are dealt\n", path, lineNumber,
                            count);
                count = 0;
            } else if (count > k_MaxSlots) {
                plat::Error("%s: line %d: a count of %d objects is more than %d; %d are dealt\n", path, lineNumber,
                            count, k_MaxSlots, k_MaxSlots);
                count = k_MaxSlots;
            }
            continue;
        }
        if (stored == k_MaxSlots) {
            if (!reportedFull) {
                plat::Error("%s: more than %d objects; line %d and the rest are ignored\n", path, k_MaxSlots,
                            lineNumber);
                reportedFull = true;
            }
            continue;
        }
        if (!IsObjectId(value)) {
            plat::Error("%s: line %d: %d is no object id; skipped\n", path, lineNumber, value);
            continue;
        }
        // Loaded objects all belong to player 1, as the file format has no owner.
        slots[stored++] = MakeSlotWord(1, value);
    }

    MakeEmpty();
    if (!haveCount) {
        plat::Error("%s: holds no count; the sequence is empty\n", path);
        return true;
    }
    // Ids that were skipped do not count as stored: a count of 10 with two bad ids among ten gives
    // 8 objects.
    if (stored < count) {
        plat::Error("%s: the count is %d but %d objects are given; %d are dealt\n", path, count, stored, stored);
        count = stored;
    } else if (stored > count) {
        plat::Error("%s: the count is %d; the %d objects after them are ignored\n", path, count, stored - count);
    }
    m_Count = count;
    m_Total = count;
    for (int i = 0; i < count; ++i) m_Slots[i] = slots[i];
    return true;
}

// Goes on from where the last call stopped and passes over slots that yield no object, so null
// means the sequence is used up. The caller owns the object returned.
StackObject* ObjectSequence::GetNext() {
    while (m_Cursor >= 0 && m_Cursor < m_Total && m_Cursor < k_MaxSlots) {
        const int word = m_Slots[m_Cursor++];
        if (IsEmptySlot(word)) continue;
        const int id = GetSlotObjectId(word);
        const int owner = GetSlotOwner(word);
        StackObject* object = StackObject::Create(ObjectGenerator::GetObjectName(id), id, owner);
        if (object != nullptr) return object;
    }
    return nullptr;
}
