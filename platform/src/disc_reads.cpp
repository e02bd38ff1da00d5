// Asynchronous disc reads: queueing, cancelling and reporting, over the chosen backend.
#include <algorithm>
#include <vector>

#include "backends.h"
#include "disc_reads_backend.h"
#include "internal.h"
#include "platform/testing/disc.h"

namespace plat {
namespace detail {
namespace {

ReadsBackend& Backend() { return Headless() ? HeadlessReads() : SdlReads(); }

// A movie keeps at most its ten read buffers in flight.
constexpr size_t kQueueRoom = 16;

// Reports every finished read, in queue order, unless masked. Callbacks run without the lock:
// they may queue the next read.
void DeliverReads() {
    ReadQueue& q = Reads();
    static std::vector<std::shared_ptr<PendingRead>> finished = [] {  // main thread only; keeps its room
        std::vector<std::shared_ptr<PendingRead>> v;
        v.reserve(kQueueRoom);
        return v;
    }();
    {
        std::lock_guard<std::mutex> lock(q.m);
        if (q.masks > 0) return;
        size_t n = 0;
        while (n < q.reads.size() && q.reads[n]->state == PendingRead::State::Done) finished.push_back(q.reads[n++]);
        q.reads.erase(q.reads.begin(), q.reads.begin() + static_cast<std::ptrdiff_t>(n));
    }
    for (const auto& r : finished) {
        if (r->done) r->done(r->result, r->context);
    }
    std::lock_guard<std::mutex> lock(q.m);
    for (auto& r : finished) q.spare.push_back(std::move(r));
    finished.clear();
}

}  // namespace

ReadQueue& Reads() {
    // Never destroyed: the I/O thread may still hold it. Room for a stream's reads is made
    // here, so that the first streamed frames allocate nothing either.
    static ReadQueue* q = [] {
        auto* made = new ReadQueue;
        made->reads.reserve(kQueueRoom);
        made->spare.reserve(kQueueRoom);
        for (size_t i = 0; i < kQueueRoom; ++i) made->spare.push_back(std::make_shared<PendingRead>());
        return made;
    }();
    return *q;
}

bool QueueRead(DiscSource* source, void* destination, size_t bytes, int64_t offset, DiscFile::ReadDone done,
               void* context) {
    if (!source || !destination || offset < 0) return false;
    ReadQueue& q = Reads();
    std::unique_lock<std::mutex> lock(q.m);
    std::shared_ptr<PendingRead> r;
    if (!q.spare.empty()) {
        r = std::move(q.spare.back());
        q.spare.pop_back();
        *r = PendingRead{};
    } else {
        r = std::make_shared<PendingRead>();
    }
    r->source = source;
    r->destination = destination;
    r->bytes = bytes;
    r->offset = offset;
    r->done = done;
    r->context = context;
    q.reads.push_back(r);
    Backend().Queued(*r);
    lock.unlock();
    q.cv.notify_all();
    return true;
}

void CancelReads(DiscSource* source, bool report) {
    ReadQueue& q = Reads();
    std::unique_lock<std::mutex> lock(q.m);
    const std::vector<std::shared_ptr<PendingRead>> all(q.reads.begin(), q.reads.end());
    for (const auto& r : all) {
        if (r->source != source) continue;
        r->cancelled = true;
        // A read under way is waited for (the I/O thread, never the main thread): then nothing
        // can still write its buffer.
        q.cv.wait(lock, [&] { return r->state != PendingRead::State::Reading; });
        r->state = PendingRead::State::Done;
        r->result = -3;
    }
    if (!report) {
        q.reads.erase(std::remove_if(q.reads.begin(), q.reads.end(),
                                     [source](const std::shared_ptr<PendingRead>& r) { return r->source == source; }),
                      q.reads.end());
    }
}

void MainThreadWaited() {
    Backend().MainThreadWaits();
    DeliverReads();
}

}  // namespace detail

ReadDeliveryMask::ReadDeliveryMask() {
    std::lock_guard<std::mutex> lock(detail::Reads().m);
    ++detail::Reads().masks;
}
ReadDeliveryMask::~ReadDeliveryMask() {
    std::lock_guard<std::mutex> lock(detail::Reads().m);
    --detail::Reads().masks;
}

int testing::AsyncReadsPending() {
    std::lock_guard<std::mutex> lock(detail::Reads().m);
    return static_cast<int>(detail::Reads().reads.size());
}

void testing::DeliverAsyncReads() { detail::MainThreadWaited(); }

}  // namespace plat
