// A source of input: 15 on/off control functions. The game reads functions, never buttons.
// A pad's layout, a recording or a random player sets and clears them; readers that want one
// action per press clear the function after acting on it.
#pragma once

class Controller {
public:
    // The numbers are stored in controller recordings; keep them.
    enum CONTROL_FUNCTION : int {
        CF_UP = 0,          // up / previous                 (D-pad up, main stick up)
        CF_DOWN = 1,        // down / next                   (D-pad down, main stick down)
        CF_LEFT = 2,        // left                          (D-pad left, main stick left)
        CF_RIGHT = 3,       // right                         (D-pad right, main stick right)
        CF_TURN_UP = 4,     // turn up about the view axis   (C-stick up)
        CF_TURN_DOWN = 5,   // turn down about the view axis (C-stick down)
        CF_SELECT = 6,      // select; in play, drop faster  (A)
        CF_BACK = 7,        // back; in play, juggle down    (B, X, L)
        CF_JUGGLE_UP = 8,   // juggle up                     (Y, R)
        CF_SMART_BOMB = 9,  // smart bomb                    (Z)
        CF_START = 10,      // start / skip / continue       (START)
        CF_PAUSE = 11,      // pause                         (START, same press)
        CF_QUIT = 12,       // quit the level                (the pause menu only)
        CF_RESET = 13,      // reset                         (B + X + START held 0.5 s)
        CF_DEMO_HOLD = 14,  // demonstration: send no object (recordings only)
        CF_COUNT = 15
    };

    static constexpr bool IsValidFunction(int f) { return f >= 0 && f < CF_COUNT; }

    Controller();
    virtual ~Controller();
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    virtual bool IsConnected() const;  // true; a pad answers its own state
    virtual const char* Description() const = 0;
    virtual void Reset();           // clears the 15 functions; the in-use flag stays
    virtual void Update(float dt);  // nothing

    // f must be 0-14 (asserted; out of range does nothing / reads false).
    void ActivateFunction(CONTROL_FUNCTION f);
    void DeActivateFunction(CONTROL_FUNCTION f);
    bool IsFunctionActive(CONTROL_FUNCTION f) const;
    bool IsAnyFunctionActive() const;

    // In use: the controller belongs to a player or the menus. Only pads in use are updated
    // and may request a reset. Set by the frame loop (pad 0), the match and recordings.
    bool IsInUse() const { return inUse_; }
    void SetInUse(bool inUse) { inUse_ = inUse; }

private:
    bool functions_[CF_COUNT] = {};
    bool inUse_ = false;
};
