// Headless asynchronous reads: a read completes at the main thread's n-th wait after it was
// queued (the memory disc's bytes copied then), or fails as a test scripted; a hold keeps every
// read pending.
#include "disc_reads_backend.h"
#include "platform/testing/disc.h"

namespace plat::detail {
namespace {

struct Script {
    int latency = 1;
    int skip = 0;
    int failures = 0;
    bool hold = false;
};
Script& TheScript() {
    static Script s;  // guarded by the queue's lock
    return s;
}

class WaitCountedReads final : public ReadsBackend {
public:
    void Queued(PendingRead& read) override {
        Script& s = TheScript();
        read.waitsLeft = s.latency;
        if (s.skip > 0) {
            --s.skip;
        } else if (s.failures > 0) {
            --s.failures;
            read.scriptedFailure = true;
        }
    }
    void MainThreadWaits() override {
        ReadQueue& q = Reads();
        std::lock_guard<std::mutex> lock(q.m);
        if (TheScript().hold) return;
        for (auto& r : q.reads) {
            if (r->onIoThread || r->state != PendingRead::State::Queued || --r->waitsLeft > 0) continue;
            r->result = r->scriptedFailure ? -1 : r->source->ReadAt(r->destination, r->bytes, r->offset);
            if (r->result < 0) r->result = -1;
            r->state = PendingRead::State::Done;
        }
    }
};

}  // namespace

ReadsBackend& HeadlessReads() {
    static WaitCountedReads reads;
    return reads;
}

}  // namespace plat::detail

namespace plat::testing {

void SetAsyncReadLatency(int waits) {
    std::lock_guard<std::mutex> lock(detail::Reads().m);
    detail::TheScript().latency = waits < 1 ? 1 : waits;
}
void FailAsyncReads(int count, int skip) {
    std::lock_guard<std::mutex> lock(detail::Reads().m);
    detail::TheScript().failures = count;
    detail::TheScript().skip = skip;
}
void HoldAsyncReads(bool hold) {
    std::lock_guard<std::mutex> lock(detail::Reads().m);
    detail::TheScript().hold = hold;
}

}  // namespace plat::testing
