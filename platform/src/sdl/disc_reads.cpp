// Real asynchronous reads: one I/O thread reads the queue in order with pread, straight into the
// callers' buffers; the main thread reports the results at its next wait.
#include <thread>

#include "disc_reads_backend.h"

namespace plat::detail {
namespace {

[[noreturn]] void IoLoop() {
    ReadQueue& q = Reads();
    std::unique_lock<std::mutex> lock(q.m);
    for (;;) {
        std::shared_ptr<PendingRead> next;
        q.cv.wait(lock, [&] {
            for (auto& r : q.reads) {
                if (r->onIoThread && r->state == PendingRead::State::Queued) {
                    next = r;
                    return true;
                }
            }
            return false;
        });
        next->state = PendingRead::State::Reading;
        lock.unlock();
        int64_t n = next->source->ReadAt(next->destination, next->bytes, next->offset);
        lock.lock();
        next->result = next->cancelled ? -3 : (n < 0 ? -1 : n);
        next->state = PendingRead::State::Done;
        q.cv.notify_all();
    }
}

class IoThreadReads final : public ReadsBackend {
public:
    void Queued(PendingRead& read) override {
        read.onIoThread = true;
        // Started on first use and left running (detached): it only ever waits on the queue.
        if (!started_) {
            started_ = true;
            std::thread(IoLoop).detach();
        }
    }
    void MainThreadWaits() override {}

private:
    bool started_ = false;  // guarded by the queue's lock
};

}  // namespace

ReadsBackend& SdlReads() {
    static IoThreadReads reads;
    return reads;
}

}  // namespace plat::detail
