/*
 * Matches typed codes against a fixed table and applies the unlock behind each. FindPassword asks
 * the entries in turn and returns the matching object, whose Apply calls the level manager or the
 * game speed. The templates carry the unlocked speed, level or load in their type, so a new code
 * is mostly one more object and one more table entry.
 */
#include "screens/Passwords.h"

#include <cstring>

#include "match/GameLevelManager.h"
#include "match/GameSpeed.h"

bool Password::Matches(const char* entry) const {
    if (entry == nullptr) {
        return false;
    }
    const char* code = String();
    // Only the code's own length is compared, so an entry that goes on after a complete code still
    // matches. Case counts.
    const size_t length = std::strlen(code);
    // strncmp stops at a short entry's terminator, which never equals a code letter.
    return std::strncmp(entry, code, length) == 0;
}

namespace {

class LevelPassword : public Password {
public:
    virtual GameLevelManager::eLevel GetLevel() const = 0;
    void Apply() const override {
        // Without a level manager the password is accepted but unlocks nothing.
        if (GameLevelManager* levels = GetGameLevelManager()) {
            levels->UnlockLevel(GetLevel(), GameLevelManager::CLASSIC, GameLevelManager::SILVER);
        }
    }

protected:
    // Protected, so that nobody can delete an object through this intermediate type. The passwords
    // are static objects and are not owned by whoever finds them.
    ~LevelPassword() = default;
};

class GameSpeedPassword : public Password {
public:
    virtual GameSpeed::Speed GetSpeed() const = 0;
    void Apply() const override { GameSpeed::Unlock(GetSpeed()); }

protected:
    ~GameSpeedPassword() = default;
};

// S fixes the speed at compile time, so the object itself stores nothing but its code. The pointer
// is kept, not the text, which suits string literals.
template <GameSpeed::Speed S> class SpeedCode final : public GameSpeedPassword {
public:
    explicit constexpr SpeedCode(const char* code) : code_(code) {}
    const char* String() const override { return code_; }
    GameSpeed::Speed GetSpeed() const override { return S; }

private:
    const char* code_;
};

template <GameLevelManager::eLevel L> class LevelCode final : public LevelPassword {
public:
    explicit constexpr LevelCode(const char* code) : code_(code) {}
    const char* String() const override { return code_; }
    GameLevelManager::eLevel GetLevel() const override { return L; }

private:
    const char* code_;
};

class AllLevelPassword final : public Password {
public:
    const char* String() const override { return "GRUDLIMPOX"; }
    void Apply() const override {
        GameLevelManager* levels = GetGameLevelManager();
        if (levels == nullptr) {
            return;
        }
        // Repeats the unlock for every pairing of stack load and game type, since each call covers
        // just the one pairing it names.
        for (int load = 0; load < GameLevelManager::NUM_STACK_LOADS; ++load) {
            for (int type = 0; type < GameLevelManager::NUM_GAME_TYPES; ++type) {
                levels->UnlockLevel(GameLevelManager::LEVEL_GULF, static_cast<GameLevelManager::eGameType>(type),
                                    static_cast<GameLevelManager::eStackLoad>(load));
            }
        }
        // The loads have an unlock call apart from the levels, so it is made here too.
        levels->UnlockLoad(GameLevelManager::PLATINUM);
    }
};

template <GameLevelManager::eStackLoad Load> class LoadCode final : public Password {
public:
    explicit constexpr LoadCode(const char* code) : code_(code) {}
    const char* String() const override { return code_; }
    void Apply() const override {
        if (GameLevelManager* levels = GetGameLevelManager()) {
            levels->UnlockLoad(Load);
        }
    }

private:
    const char* code_;
};

const SpeedCode<GameSpeed::EXPRESS> s_ExpressPassword("YEFGODNUSP");
const SpeedCode<GameSpeed::ROCKET> s_RocketPassword("WOMBRIXTEL");
const SpeedCode<GameSpeed::SUPERSONIC> s_SupersonicPassword("PLIXTHUBAW");
const SpeedCode<GameSpeed::LIGHT_SPEED> s_LightSpeedPassword("DRUVMOLKEN");
const SpeedCode<GameSpeed::WARP_SPEED> s_WarpSpeedPassword("KOBWALDIMS");
const LevelCode<GameLevelManager::LEVEL_MED> s_MedPassword("JUSKAVRENT");
const LevelCode<GameLevelManager::LEVEL_ARCTIC> s_ArcticPassword("FELMOTRAZY");
const LevelCode<GameLevelManager::LEVEL_ATLANTIC> s_AtlanticPassword("NIWDACHURB");
const LevelCode<GameLevelManager::LEVEL_PACIFIC> s_PacificPassword("BROXLEMTUF");
const LevelCode<GameLevelManager::LEVEL_GULF> s_GulfPassword("VESKOPLANU");
const AllLevelPassword s_AllLevelPassword;
const LoadCode<GameLevelManager::GOLD> s_GoldLoadPassword("TARNFOBWIL");
const LoadCode<GameLevelManager::PLATINUM> s_PlatinumLoadPassword("QUOBDELVAK");

// The order is the index GetPassword takes. NUM_PASSWORDS must equal the number of entries: a
// larger value would leave null pointers at the end, which FindPassword would call through.
const Password* const s_PasswordArray[NUM_PASSWORDS] = {
    &s_ExpressPassword,  &s_RocketPassword,   &s_SupersonicPassword,   &s_LightSpeedPassword, &s_WarpSpeedPassword,
    &s_MedPassword,      &s_ArcticPassword,   &s_AtlanticPassword,     &s_PacificPassword,    &s_GulfPassword,
    &s_AllLevelPassword, &s_GoldLoadPassword, &s_PlatinumLoadPassword,
};

}  // namespace

// The first match wins, so no code should begin with another that stands before it. A null entry
// matches nothing and gives null.
const Password* FindPassword(const char* entry) {
    for (const Password* password : s_PasswordArray) {
        if (password->Matches(entry)) {
            return password;
        }
    }
    return nullptr;
}

// An index outside the table gives null, so a caller can count up until it gets one.
const Password* GetPassword(int index) {
    return index >= 0 && index < NUM_PASSWORDS ? s_PasswordArray[index] : nullptr;
}

void UnlockOnHighScore(int score, int threshold, GameSpeed::Speed speed) {
    // Reaching the threshold is enough: with a threshold of 1000, a score of 1000 unlocks the
    // speed and 999 does not.
    if (score >= threshold) GameSpeed::Unlock(speed);
}
