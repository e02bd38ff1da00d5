#include "app/ModeLoadingState.h"

#include <algorithm>

#include "app/FramePacing.h"

std::vector<ModeLoadingState*> ModeLoadingState::s_running;

ModeLoadingState::ModeLoadingState() = default;

ModeLoadingState::~ModeLoadingState() {
    // The loader must not run on in a screen that is gone. A load that has not begun yet is
    // dropped: the screen's own part is already destroyed, so its Load cannot be called.
    abandoned_ = true;
    WaitForLoad();
    loader_.reset();
    Unregister();
}

int ModeLoadingState::LoadThreadFunction(void* screen) {
    // The loader runs only while the main thread waits, so the flag is read after any write.
    ModeLoadingState* s = static_cast<ModeLoadingState*>(screen);
    if (!s->abandoned_) s->Load();
    return 0;
}

void ModeLoadingState::Register() {
    if (std::find(s_running.begin(), s_running.end(), this) == s_running.end()) s_running.push_back(this);
}

void ModeLoadingState::Unregister() {
    s_running.erase(std::remove(s_running.begin(), s_running.end(), this), s_running.end());
}

void ModeLoadingState::Enter() {
    // Entered again while the last load still runs: that load finishes first, so two loads of
    // one screen never overlap.
    WaitForLoad();
    loader_.reset();
    syncLoaded_ = false;
    loader_ = plat::Thread::Start(LoadThreadFunction, this, stackSize_, "loader");
    if (loader_) {
        Register();
    } else {
        // No thread to be had: load here, so the screen still comes up.
        Load();
        syncLoaded_ = true;
    }
}

void ModeLoadingState::Update(float dt) {
    if (syncLoaded_) {
        syncLoaded_ = false;
        NonLoadingEnter();
        return;
    }
    if (!loader_) {
        NonLoadingUpdate(dt);
        return;
    }
    int result = 0;
    if (loader_->Poll(&result)) {
        loader_.reset();
        Unregister();
        NonLoadingEnter();
        return;
    }
    plat::SleepNs(kPollSleepNs);
    NoteMainThreadSlept();
}

bool ModeLoadingState::IsFinished() const {
    if (IsLoading()) return false;
    return IsNonLoadingStateFinished();
}

bool ModeLoadingState::WaitForLoad() {
    if (!loader_) return true;
    return loader_->Join();
}

bool ModeLoadingState::WaitForRunningLoads() {
    bool all = true;
    std::vector<ModeLoadingState*> running = s_running;
    for (ModeLoadingState* s : running) {
        if (!s->WaitForLoad()) all = false;
    }
    return all;
}
