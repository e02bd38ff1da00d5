// A duration counter in seconds: counts up to its duration and stops there.
#pragma once

class Timer {
public:
    Timer() = default;

    void Set(float seconds) {
        duration_ = seconds;
        elapsed_ = 0.0f;
    }
    void Reset() { elapsed_ = 0.0f; }
    void SetFinished() { elapsed_ = duration_; }
    void Advance(float dt) {
        elapsed_ += dt;
        if (elapsed_ > duration_) elapsed_ = duration_;
    }
    // 0 at the start, exactly 1 once finished. A timer of no length is finished: 1.
    float AsFraction() const { return duration_ > 0.0f ? elapsed_ / duration_ : 1.0f; }
    bool IsFinished() const { return elapsed_ >= duration_; }

    float GetDuration() const { return duration_; }
    float GetElapsed() const { return elapsed_; }
    float GetRemaining() const { return duration_ - elapsed_; }

private:
    float duration_ = 1.0f;
    float elapsed_ = 0.0f;
};
