// Asynchronous disc reads: the queue every backend shares, and what a backend does with it. The
// real backend reads on an I/O thread; the headless one completes reads at the main thread's
// waits, as a test scripts them. Either way the results are reported only by DeliverReads, which
// the main thread's waits call.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "disc_backend.h"
#include "platform/disc.h"

namespace plat::detail {

struct PendingRead {
    enum class State { Queued, Reading, Done };
    DiscSource* source = nullptr;  // the file, which cancels its reads before it goes
    void* destination = nullptr;
    size_t bytes = 0;
    int64_t offset = 0;
    DiscFile::ReadDone done = nullptr;
    void* context = nullptr;
    State state = State::Queued;
    int64_t result = 0;
    bool cancelled = false;
    bool onIoThread = false;  // real: the I/O thread reads it (a headless read stays the script's)
    int waitsLeft = 1;        // headless: main-thread waits until it completes
    bool scriptedFailure = false;
};

struct ReadQueue {
    std::mutex m;
    std::condition_variable cv;                       // a read left State::Reading, or one was queued
    std::vector<std::shared_ptr<PendingRead>> reads;  // in the order queued (a few at a time)
    std::vector<std::shared_ptr<PendingRead>> spare;  // reported reads, reused: streaming allocates nothing
    int masks = 0;                                    // ReadDeliveryMask objects alive (main thread)
};
ReadQueue& Reads();

class ReadsBackend {
public:
    virtual ~ReadsBackend() = default;
    // Under the queue's lock, just after read joined the queue.
    virtual void Queued(PendingRead& read) = 0;
    // On the main thread at each of its waits, before the results are reported (no lock held).
    virtual void MainThreadWaits() = 0;
};
ReadsBackend& SdlReads();
ReadsBackend& HeadlessReads();

// The front's operations (disc_reads.cpp).
bool QueueRead(DiscSource* source, void* destination, size_t bytes, int64_t offset, DiscFile::ReadDone done,
               void* context);
// report: the reads stay to be reported -3; otherwise they are forgotten (the file closes).
void CancelReads(DiscSource* source, bool report);
// The main thread's waits: completes what the backend completes then, and reports finished reads.
void MainThreadWaited();

}  // namespace plat::detail
