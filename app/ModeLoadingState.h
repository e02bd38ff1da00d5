// A screen that loads its data on a loader thread before it runs. Enter starts Load on a
// thread of its own; while it runs, Update only polls (and sleeps the main thread about 10 ms,
// which is when the loader makes progress). The frame that sees the load done calls
// NonLoadingEnter; later frames call NonLoadingUpdate, and IsFinished asks
// IsNonLoadingStateFinished. A screen may override Enter or Update and call the base at the end.
#pragma once

#include <memory>
#include <vector>

#include "app/State.h"
#include "platform/threads.h"

class ModeLoadingState : public State {
public:
    static constexpr unsigned kDefaultStackSize = 8192;
    // How long a poll that sees the load still running sleeps the main thread.
    static constexpr unsigned long long kPollSleepNs = 9999999;

    ModeLoadingState();
    // Waits for a load that still runs; a load that has not begun is dropped. A screen whose
    // Load uses its own members must wait in its own destructor (WaitForLoad), since those are
    // gone by the time this one runs.
    ~ModeLoadingState() override;
    ModeLoadingState(const ModeLoadingState&) = delete;
    ModeLoadingState& operator=(const ModeLoadingState&) = delete;

    void Enter() override;
    void Update(float dt) override;
    bool IsFinished() const override;

    virtual bool IsNonLoadingStateFinished() const = 0;
    virtual void NonLoadingEnter() = 0;
    virtual void NonLoadingUpdate(float dt) = 0;
    // Runs on the loader thread. Touches only what the main thread leaves alone until the poll
    // has seen the load return.
    virtual void Load() = 0;

    static int LoadThreadFunction(void* screen);

    bool IsLoading() const { return loader_ != nullptr || syncLoaded_; }
    unsigned GetStackSize() const { return stackSize_; }
    void SetStackSize(unsigned bytes) { stackSize_ = bytes; }

    // Blocks until this screen's load has returned (or stopped itself for ever: false). True
    // at once when no load runs. The poll still sees the result and calls NonLoadingEnter.
    bool WaitForLoad();
    // The same for every loading screen whose load is running (before the shut-down after a
    // reset, which deletes the services a load may still be filling). False when one stopped.
    static bool WaitForRunningLoads();

private:
    void Register();
    void Unregister();

    std::unique_ptr<plat::Thread> loader_;
    unsigned stackSize_ = kDefaultStackSize;
    bool syncLoaded_ = false;                         // no thread could be started: Load ran in Enter
    bool abandoned_ = false;                          // being destroyed: a load that has not begun must not begin
    static std::vector<ModeLoadingState*> s_running;  // main thread only
};
