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

// Reports every finished read, in queue order, unless masked. Callbacks run without the lock:
// they may queue the next read.
void DeliverReads() {
    ReadQueue& q = Reads();
    std::vector<std::shared_ptr<PendingRead>> finished;
    {
        std::lock_guard<std::mutex> lock(q.m);
        if (q.masks > 0) return;
        while (!q.reads.empty() && q.reads.front()->state == PendingRead::State::Done) {
            finished.push_back(q.reads.front());
            q.reads.pop_front();
        }
    }
    for (const auto& r : finished) {
        if (r->done) r->done(r->result, r->context);
    }
}

}  // namespace

ReadQueue& Reads() {
    static ReadQueue* q = new ReadQueue;  // never destroyed: the I/O thread may still hold it
    return *q;
}

bool QueueRead(DiscSource* source, void* destination, size_t bytes, int64_t offset, DiscFile::ReadDone done,
               void* context) {
    if (!source || !destination || offset < 0) return false;
    auto r = std::make_shared<PendingRead>();
    r->source = source;
    r->destination = destination;
    r->bytes = bytes;
    r->offset = offset;
    r->done = done;
    r->context = context;
    ReadQueue& q = Reads();
    {
        std::lock_guard<std::mutex> lock(q.m);
        q.reads.push_back(r);
        Backend().Queued(*r);
    }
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
