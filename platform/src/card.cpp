// The card's front: channel and argument checks, the detach queue, and the backend choice.
#include <atomic>
#include <cstring>
#include <mutex>

#include "backends.h"
#include "card_backend.h"
#include "platform/platform.h"
#include "platform/testing/card.h"

namespace plat {
namespace detail {
namespace {

// Stands between the public card calls and the backend that Card() picks afresh for each one. A
// call passes through Enter, which delivers a queued detach and turns away channels other than 0,
// then has its arguments checked, then goes to the backend. Results reach the caller's pointers
// only when the backend answers CARD_READY. The pending flag, the result and the handler are
// shared between threads under g_detachLock.
std::mutex g_detachLock;
// One slot, not a list: a second detach queued before the next card call overwrites the result,
// and the handler runs once.
bool g_detachPending = false;
int g_detachResult = 0;
// Stays set after a detach or an unmount; only a later successful enough CardMount replaces it.
CardDetachHandler g_onDetach = nullptr;

// Consulted only when the real backends are chosen; a headless run goes by cardOnDisk alone.
std::atomic<bool> g_useHeadlessCard{false};

// Headless runs use the card in memory unless --card-on-disk asks for the real one.
CardBackend& Card() {
    const bool memory = Headless() ? !GetOptions().cardOnDisk : g_useHeadlessCard.load();
    return memory ? HeadlessCard() : SdlCard();
}

// Runs a queued detach on the caller's (main) thread before the call it precedes.
void RunQueuedDetach() {
    CardDetachHandler handler = nullptr;
    int result = 0;
    {
        std::lock_guard<std::mutex> lock(g_detachLock);
        if (!g_detachPending) return;
        // Cleared before the handler runs, so card calls made inside the handler find nothing
        // pending and do not run it again.
        g_detachPending = false;
        handler = g_onDetach;
        result = g_detachResult;
    }
    // Called with the lock released: a handler that calls CardMount takes the same mutex, which
    // would deadlock if still held here.
    if (handler) handler(0, result);
}

// The detach is delivered even when the channel is then refused.
bool Enter(int channel) {
    RunQueuedDetach();
    return channel == 0;
}

// Length 1024 at offset 512 passes; length 0, or length 512 at offset 100, does not.
bool SectorAligned(int length, int offset) {
    return length > 0 && offset >= 0 && length % 512 == 0 && offset % 512 == 0;
}

}  // namespace

void QueueCardDetach(int result) {
    std::lock_guard<std::mutex> lock(g_detachLock);
    g_detachPending = true;
    g_detachResult = result;
}

bool ValidCardName(const char* name) {
    if (!name) return false;
    // Looks at no more than kCardNameMax + 1 bytes, so an unterminated name is not read further. A
    // count of kCardNameMax + 1 means too long.
    size_t n = strnlen(name, kCardNameMax + 1);
    if (n == 0 || n > static_cast<size_t>(kCardNameMax)) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = name[i];
        // Bytes above 0x7F are refused whether char is signed (negative, below 0x20) or unsigned
        // (above 0x7E).
        if (c < 0x20 || c > 0x7E || c == '/' || c == '.' || c == '\\') return false;
    }
    return true;
}

}  // namespace detail

using detail::Card;
using detail::Enter;

void CardInit() {}

void CardRunPendingDetach() { detail::RunQueuedDetach(); }

int CardProbe(int channel, int32_t* memorySize, int32_t* sectorSize) {
    if (!Enter(channel)) return CARD_NO_CARD;
    int32_t m = 0, s = 0;
    int r = Card().Probe(m, s);
    if (r == CARD_READY) {
        if (memorySize) *memorySize = m;
        if (sectorSize) *sectorSize = s;
    }
    return r;
}

int CardMount(int channel, CardDetachHandler onDetach) {
    if (!Enter(channel)) return CARD_NO_CARD;
    int r = Card().Mount();
    // A broken card or one of another encoding still registers the handler. Other results keep the
    // earlier handler; a null onDetach replaces it and silences later detaches.
    if (r == CARD_READY || r == CARD_BROKEN || r == CARD_ENCODING) {
        std::lock_guard<std::mutex> lock(detail::g_detachLock);
        detail::g_onDetach = onDetach;
    }
    return r;
}

int CardCheck(int channel) { return Enter(channel) ? Card().Check() : CARD_NO_CARD; }
int CardUnmount(int channel) { return Enter(channel) ? Card().Unmount() : CARD_NO_CARD; }
int CardFormat(int channel) { return Enter(channel) ? Card().Format() : CARD_NO_CARD; }

int CardOpen(int channel, const char* name, CardFile* file) {
    if (!Enter(channel)) return CARD_NO_CARD;
    if (!file || !detail::ValidCardName(name)) return CARD_NO_FILE;
    int fileNo = -1;
    int r = Card().Open(name, fileNo);
    if (r == CARD_READY) *file = CardFile{channel, fileNo};
    return r;
}

int CardClose(CardFile* file) {
    // The null test comes first because Enter needs file->channel, so a null file leaves a queued
    // detach waiting.
    if (!file || !Enter(file->channel)) return CARD_NO_CARD;
    int r = Card().Close(file->fileNo);
    // A busy close keeps the handle so that the caller can try again; any other result, errors
    // included, resets it.
    if (r != CARD_BUSY) *file = CardFile{};
    return r;
}

int CardCreate(int channel, const char* name, int size, CardFile* file) {
    if (!Enter(channel)) return CARD_NO_CARD;
    // The size must be a positive whole number of sectors, since space is asked for only in that
    // unit.
    if (!file || !detail::ValidCardName(name) || size <= 0 || size % kCardSectorSize != 0) return CARD_NO_FILE;
    int fileNo = -1;
    int r = Card().Create(name, size, fileNo);
    if (r == CARD_READY) *file = CardFile{channel, fileNo};
    return r;
}

int CardRead(CardFile* file, void* buffer, int length, int offset) {
    if (!file || !Enter(file->channel)) return CARD_NO_CARD;
    if (!buffer || !detail::SectorAligned(length, offset)) return CARD_NO_FILE;
    return Card().Read(file->fileNo, buffer, length, offset);
}

int CardWrite(CardFile* file, const void* buffer, int length, int offset) {
    if (!file || !Enter(file->channel)) return CARD_NO_CARD;
    if (!buffer || !detail::SectorAligned(length, offset)) return CARD_NO_FILE;
    return Card().Write(file->fileNo, buffer, length, offset);
}

int CardGetStatus(int channel, int fileNo, CardFileStatus* status) {
    if (!Enter(channel)) return CARD_NO_CARD;
    if (!status) return CARD_NO_FILE;
    return Card().GetStatus(fileNo, *status);
}

int CardSetStatus(int channel, int fileNo, const CardFileStatus& status) {
    return Enter(channel) ? Card().SetStatus(fileNo, status) : CARD_NO_CARD;
}

int CardDelete(int channel, const char* name) {
    if (!Enter(channel)) return CARD_NO_CARD;
    if (!detail::ValidCardName(name)) return CARD_NO_FILE;
    return Card().Delete(name);
}

int CardFreeBlocks(int channel, int32_t* bytesFree, int32_t* entriesFree) {
    if (!Enter(channel)) return CARD_NO_CARD;
    int32_t b = 0, e = 0;
    int r = Card().FreeBlocks(b, e);
    if (r == CARD_READY) {
        if (bytesFree) *bytesFree = b;
        if (entriesFree) *entriesFree = e;
    }
    return r;
}

namespace testing {
void UseHeadlessCard(bool use) { detail::g_useHeadlessCard = use; }
}  // namespace testing

}  // namespace plat
