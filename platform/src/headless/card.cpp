// The headless card: an in-memory card whose condition, files and answers tests set.
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "card_backend.h"
#include "platform/testing/card.h"

namespace plat {
namespace detail {
namespace {

using testing::CardOp;
using testing::CardSetup;
using testing::CardSlot;

// The length in status is held apart from bytes.size(), so whatever sets the contents must set
// both; SetStatus takes care not to overwrite it.
struct File {
    std::vector<uint8_t> bytes;
    CardFileStatus status;
};

// While times is above zero, each call of the operation uses one up and gets answer instead of the
// card's own result.
struct Scripted {
    int answer = 0;
    int times = 0;
};

// Everything the card remembers, guarded by g_lock. SetCard replaces it whole, so files, scripts,
// call counts and the mount all start afresh together.
struct State {
    CardSetup setup;
    bool present = true;
    bool mounted = false;
    bool formatted = true;  // false: a card of another market or broken until a format
    bool removeOnWrite = false;
    std::map<std::string, File> files;
    // Both arrays are indexed by the CardOp value.
    std::array<Scripted, static_cast<size_t>(CardOp::Count)> script{};
    std::array<int, static_cast<size_t>(CardOp::Count)> calls{};
};

std::mutex g_lock;
State& S() {
    static State s;
    return s;
}

// Rounds up to whole sectors: 0 bytes take none, 1 byte takes one, and one byte more than a sector
// takes two.
int BlocksOf(size_t bytes) { return static_cast<int>((bytes + kCardSectorSize - 1) / kCardSectorSize); }

// Counts the call and gives its scripted answer, or 1 when the operation should go on.
int Begin(CardOp op) {
    State& s = S();
    // Counted before anything can refuse, so scripted and failed calls show in CardCalls too.
    ++s.calls[static_cast<size_t>(op)];
    Scripted& sc = s.script[static_cast<size_t>(op)];
    // A script comes before the checks of the slot, so it can answer even for an absent card. An
    // answer of 1 lets the operation go on.
    if (sc.times > 0) {
        --sc.times;
        return sc.answer;
    }
    if (s.setup.slot == CardSlot::Absent || !s.present) return CARD_NO_CARD;
    if (s.setup.slot == CardSlot::OtherDevice) return CARD_WRONG_DEVICE;
    return 1;
}

// File operations need a mounted card.
int BeginFile(CardOp op) {
    int r = Begin(op);
    if (r != 1) return r;
    // A card that is present but not mounted gives the same answer as no card at all.
    return S().mounted ? 1 : CARD_NO_CARD;
}

// A file's number is its place in the map's name order: with "a" and "b" stored, "b" is 1. It is
// looked up afresh on every call, and a number outside the map gives null.
File* ByNumber(int fileNo) {
    State& s = S();
    int i = 0;
    for (auto& [name, file] : s.files)
        if (i++ == fileNo) return &file;
    return nullptr;
}

int NumberOf(const std::string& name) {
    int i = 0;
    for (auto& [n, file] : S().files) {
        if (n == name) return i;
        ++i;
    }
    return -1;
}

// What is left after the setup's pretended other files and the ones really stored. The results
// stop at zero, since PutCardFile can store more than the card has room for.
void FreeSpace(int32_t& blocks, int32_t& entries) {
    State& s = S();
    int usedBlocks = s.setup.otherBlocks, usedEntries = s.setup.otherEntries;
    for (auto& [n, f] : s.files) {
        usedBlocks += BlocksOf(f.bytes.size());
        ++usedEntries;
    }
    blocks = std::max(0, kCardBlocks - usedBlocks);
    entries = std::max(0, kCardEntries - usedEntries);
}

// Each method takes g_lock, then asks Begin or BeginFile, and goes on only when that gives 1. The
// lock is not recursive, so the helpers above rely on the caller holding it and must not take it
// themselves.
class HeadlessCardBackend final : public CardBackend {
public:
    // Works without a mount; the two outputs are written only when the card answers.
    int Probe(int32_t& memorySize, int32_t& sectorSize) override {
        std::lock_guard<std::mutex> lock(g_lock);
        int r = Begin(CardOp::Probe);
        if (r != 1) return r;
        memorySize = S().setup.memorySize;
        sectorSize = S().setup.sectorSize;
        return CARD_READY;
    }
    int Mount() override {
        std::lock_guard<std::mutex> lock(g_lock);
        int r = Begin(CardOp::Mount);
        if (r != 1) return r;
        State& s = S();
        // Set before the condition is judged: a card reported as broken or of another market still
        // counts as mounted, which Check and Format need to get past BeginFile.
        s.mounted = true;
        if (!s.formatted && s.setup.otherMarket) return CARD_ENCODING;
        if (!s.formatted && s.setup.broken) return CARD_BROKEN;
        return CARD_READY;
    }
    int Check() override {
        std::lock_guard<std::mutex> lock(g_lock);
        int r = BeginFile(CardOp::Check);
        if (r != 1) return r;
        State& s = S();
        if (!s.formatted && s.setup.otherMarket) return CARD_ENCODING;
        if (!s.formatted && s.setup.broken) {
            // Only a broken card can be repaired here, and only if the setup allows it; one of
            // another market has already returned. Setting formatted hides setup.broken from later
            // calls.
            if (!s.setup.checkRepairs) return CARD_BROKEN;
            s.formatted = true;
        }
        return CARD_READY;
    }
    int Unmount() override {
        std::lock_guard<std::mutex> lock(g_lock);
        int r = Begin(CardOp::Unmount);
        // A card that was pulled out also loses its mount here, though the caller still gets
        // CARD_NO_CARD. Other scripted answers leave it mounted.
        if (r == 1 || r == CARD_NO_CARD) S().mounted = false;
        return r == 1 ? CARD_READY : r;
    }
    int Format() override {
        std::lock_guard<std::mutex> lock(g_lock);
        int r = BeginFile(CardOp::Format);
        if (r != 1) return r;
        State& s = S();
        s.files.clear();
        s.formatted = true;
        // The pretended other files go as well, so the whole card is free afterwards.
        s.setup.otherBlocks = 0;
        s.setup.otherEntries = 0;
        return CARD_READY;
    }
    int Open(const std::string& name, int& fileNo) override {
        std::lock_guard<std::mutex> lock(g_lock);
        int r = BeginFile(CardOp::Open);
        if (r != 1) return r;
        // A name that is not on the card leaves -1 in fileNo.
        fileNo = NumberOf(name);
        return fileNo < 0 ? CARD_NO_FILE : CARD_READY;
    }
    // Nothing is kept for an open file, so the number is ignored and no mount is needed.
    int Close(int) override {
        std::lock_guard<std::mutex> lock(g_lock);
        int r = Begin(CardOp::Close);
        return r == 1 ? CARD_READY : r;
    }
    int Create(const std::string& name, int size, int& fileNo) override {
        std::lock_guard<std::mutex> lock(g_lock);
        int r = BeginFile(CardOp::Create);
        if (r != 1) return r;
        State& s = S();
        // An existing name is reported before space is looked at, so a full card still answers
        // CARD_EXISTS for it.
        if (s.files.count(name)) return CARD_EXISTS;
        int32_t blocks = 0, entries = 0;
        FreeSpace(blocks, entries);
        // Both a free entry and enough whole sectors are needed; with two sectors free, a file one
        // byte longer than two sectors is refused.
        if (entries < 1 || blocks < BlocksOf(static_cast<size_t>(size))) return CARD_NO_ROOM;
        File& f = s.files[name];
        // The file gets its full size now, filled with zeros; Write never makes it longer.
        f.bytes.assign(static_cast<size_t>(size), 0);
        f.status.length = static_cast<uint32_t>(size);
        fileNo = NumberOf(name);
        return CARD_READY;
    }
    int Read(int fileNo, void* buffer, int length, int offset) override {
        std::lock_guard<std::mutex> lock(g_lock);
        int r = BeginFile(CardOp::Read);
        if (r != 1) return r;
        File* f = ByNumber(fileNo);
        // All or nothing: a range that runs past the end copies no bytes, and gets the same answer
        // as an unknown number.
        if (!f || static_cast<size_t>(offset) + static_cast<size_t>(length) > f->bytes.size()) return CARD_NO_FILE;
        std::memcpy(buffer, f->bytes.data() + offset, static_cast<size_t>(length));
        return CARD_READY;
    }
    int Write(int fileNo, const void* buffer, int length, int offset) override {
        std::lock_guard<std::mutex> lock(g_lock);
        State& s = S();
        // The one-time removal comes ahead of any script for Write. It returns before BeginFile,
        // so it counts the call itself. None of the data is stored, and a detach is queued only if
        // the card was mounted.
        if (s.removeOnWrite) {
            ++s.calls[static_cast<size_t>(CardOp::Write)];
            s.removeOnWrite = false;
            s.present = false;
            if (s.mounted) QueueCardDetach(CARD_NO_CARD);
            return CARD_NO_CARD;
        }
        int r = BeginFile(CardOp::Write);
        if (r != 1) return r;
        File* f = ByNumber(fileNo);
        if (!f || static_cast<size_t>(offset) + static_cast<size_t>(length) > f->bytes.size()) return CARD_NO_FILE;
        std::memcpy(f->bytes.data() + offset, buffer, static_cast<size_t>(length));
        return CARD_READY;
    }
    int GetStatus(int fileNo, CardFileStatus& status) override {
        std::lock_guard<std::mutex> lock(g_lock);
        int r = BeginFile(CardOp::GetStatus);
        if (r != 1) return r;
        File* f = ByNumber(fileNo);
        if (!f) return CARD_NO_FILE;
        status = f->status;
        return CARD_READY;
    }
    int SetStatus(int fileNo, const CardFileStatus& status) override {
        std::lock_guard<std::mutex> lock(g_lock);
        int r = BeginFile(CardOp::SetStatus);
        if (r != 1) return r;
        File* f = ByNumber(fileNo);
        if (!f) return CARD_NO_FILE;
        // The length always follows the contents, so the caller's value is dropped and the old one
        // put back.
        uint32_t length = f->status.length;
        f->status = status;
        f->status.length = length;
        return CARD_READY;
    }
    int Delete(const std::string& name) override {
        std::lock_guard<std::mutex> lock(g_lock);
        int r = BeginFile(CardOp::Delete);
        if (r != 1) return r;
        return S().files.erase(name) ? CARD_READY : CARD_NO_FILE;
    }
    int FreeBlocks(int32_t& bytesFree, int32_t& entriesFree) override {
        std::lock_guard<std::mutex> lock(g_lock);
        int r = BeginFile(CardOp::FreeBlocks);
        if (r != 1) return r;
        int32_t blocks = 0;
        FreeSpace(blocks, entriesFree);
        // Free space is given in whole sectors, turned into bytes.
        bytesFree = blocks * kCardSectorSize;
        return CARD_READY;
    }
};

}  // namespace

CardBackend& HeadlessCard() {
    static HeadlessCardBackend card;
    return card;
}

}  // namespace detail

namespace testing {

using detail::g_lock;
using detail::S;

void SetCard(const CardSetup& setup) {
    std::lock_guard<std::mutex> lock(g_lock);
    detail::State& s = S();
    s = detail::State{};
    s.setup = setup;
    // An ordinary card starts formatted. One set up as broken or of another market does not, until
    // Format, or for a broken card Check, changes that.
    s.formatted = !setup.otherMarket && !setup.broken;
}

const CardSetup& CurrentCard() { return S().setup; }

// Puts a file straight onto the card, with no need for a mount and no check of free space. For a
// name already there, the contents and length are replaced and the other status fields stay.
void PutCardFile(const std::string& name, std::vector<uint8_t> bytes) {
    std::lock_guard<std::mutex> lock(g_lock);
    detail::File& f = S().files[name];
    // The size must be read before the bytes are moved away on the next line.
    f.status.length = static_cast<uint32_t>(bytes.size());
    f.bytes = std::move(bytes);
}

bool CardHasFile(const std::string& name) {
    std::lock_guard<std::mutex> lock(g_lock);
    return S().files.count(name) != 0;
}

// A missing file and an empty one both give an empty vector; CardHasFile tells them apart.
std::vector<uint8_t> CardFileBytes(const std::string& name) {
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = S().files.find(name);
    return it == S().files.end() ? std::vector<uint8_t>{} : it->second.bytes;
}

CardFileStatus CardStatusOf(const std::string& name) {
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = S().files.find(name);
    return it == S().files.end() ? CardFileStatus{} : it->second.status;
}

const char* CardOpName(CardOp op) {
    // Indexed by the CardOp value, so the order here must follow the enum.
    static const char* const names[] = {"probe",      "mount",      "check",  "unmount",    "format",
                                        "open",       "close",      "create", "read",       "write",
                                        "get status", "set status", "delete", "free blocks"};
    size_t i = static_cast<size_t>(op);
    return i < std::size(names) ? names[i] : "?";
}

// Replaces any earlier script for this operation; times of 0 removes it.
void ScriptCardAnswer(CardOp op, int answer, int times) {
    std::lock_guard<std::mutex> lock(g_lock);
    S().script[static_cast<size_t>(op)] = {answer, times};
}

void RemoveCardDuringNextWrite() {
    std::lock_guard<std::mutex> lock(g_lock);
    S().removeOnWrite = true;
}

// Works as a toggle: the first call takes the card out, the next puts it back. Only taking out a
// mounted card queues a detach, and mounted itself stays set until Unmount.
void PullCard() {
    std::lock_guard<std::mutex> lock(g_lock);
    detail::State& s = S();
    s.present = !s.present;
    if (!s.present && s.mounted) detail::QueueCardDetach(CARD_NO_CARD);
}

int CardCalls(CardOp op) {
    std::lock_guard<std::mutex> lock(g_lock);
    return S().calls[static_cast<size_t>(op)];
}

bool CardMounted() {
    std::lock_guard<std::mutex> lock(g_lock);
    return S().mounted;
}

}  // namespace testing
}  // namespace plat
