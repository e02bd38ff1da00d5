// The thirteen cheat codes typed on password entry: each opens speeds, levels or loads.
#pragma once

#include "match/GameSpeed.h"

class Password {
public:
    virtual const char* String() const = 0;
    virtual void Apply() const = 0;
    // The code's letters against the start of `entry`, case-sensitively; letters of the
    // entry past the code's length are not looked at.
    bool Matches(const char* entry) const;

protected:
    ~Password() = default;
};

inline constexpr int NUM_PASSWORDS = 13;
inline constexpr int PASSWORD_LETTERS = 10;

// The first password (in table order) that `entry` matches, or null.
const Password* FindPassword(const char* entry);
// The table, in search order.
const Password* GetPassword(int index);

// Opens speed when a final score reached threshold (name entry's rewards for high scores).
void UnlockOnHighScore(int score, int threshold, GameSpeed::Speed speed);
