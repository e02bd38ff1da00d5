// Pad layouts: how a pad's buttons and sticks set and clear control functions. Each layout has
// one static instance, returned by its getter. Only the default layout is ever given to a pad;
// the other four are kept as they were designed.
#pragma once

class GamePad;

class PadConfig {
public:
    virtual ~PadConfig() = default;
    // button is a GamePad::BUTTON_ID; -1 and unknown values do nothing.
    virtual void HandleControllerButtonDown(GamePad& pad, int button) const = 0;
    virtual void HandleControllerButtonUp(GamePad& pad, int button) const = 0;
    virtual void HandlePadXY(GamePad& pad, int stick, float x, float y) const = 0;
    virtual const char* Name() const = 0;  // from the string table; null while it is closed
};

// The stick rule shared by the layouts (strict comparisons, threshold 0.35):
// stick 0 sets the four directions 0-3, stick 1 the view-axis turns 4-5 (x ignored).
void CommonHandlePadXY(GamePad& pad, int stick, float x, float y);

// A layout in which each button sets one or two functions while down and clears them on its
// release, from a table indexed by BUTTON_ID; sticks by the common rule.
class ButtonTablePadConfig : public PadConfig {
public:
    struct ButtonFunctions {
        int first = -1;  // -1: none
        int second = -1;
    };
    using ButtonTable = ButtonFunctions[12];  // by BUTTON_ID: up, left, right, down, A ... START

    void HandleControllerButtonDown(GamePad& pad, int button) const override;
    void HandleControllerButtonUp(GamePad& pad, int button) const override;
    void HandlePadXY(GamePad& pad, int stick, float x, float y) const override;

protected:
    explicit constexpr ButtonTablePadConfig(const ButtonTable& table) : table_(table) {}

private:
    const ButtonTable& table_;
};

// "CONFIG A DEFAULT": D-pad 0-3, A 6, B/X/L 7, Y/R 8, Z 9, START 10+11, sticks by the rule.
class OrvikLeftHandPadConfig : public ButtonTablePadConfig {
public:
    constexpr OrvikLeftHandPadConfig();
    const char* Name() const override;
};

// "CONFIG C": as the default but X 8, Y nothing, L 4, R 5; sticks ignored.
class OrvikLeftHandCombiPadConfig : public ButtonTablePadConfig {
public:
    constexpr OrvikLeftHandCombiPadConfig();
    void HandlePadXY(GamePad& pad, int stick, float x, float y) const override;
    const char* Name() const override;
};

// "CONFIG E": the same mapping as "CONFIG C".
class OrvikRightHandCombiPadConfig : public OrvikLeftHandCombiPadConfig {
public:
    const char* Name() const override;
};

// "CONFIG D": as the default but X 8; Y, L and R nothing.
class OrvikRightHandPadConfig : public ButtonTablePadConfig {
public:
    constexpr OrvikRightHandPadConfig();
    const char* Name() const override;
};

// "CONFIG B 6 WAY": L is a shift; up/down give 4/5 with shift, 0/1 without; R gives 9/8;
// START 10 only; X, Y, Z nothing; any stick maps to six directions with a 0.25 dead zone.
class JurvPadConfig : public PadConfig {
public:
    void HandleControllerButtonDown(GamePad& pad, int button) const override;
    void HandleControllerButtonUp(GamePad& pad, int button) const override;
    void HandlePadXY(GamePad& pad, int stick, float x, float y) const override;
    const char* Name() const override;
};

const PadConfig* GetOrvikLeftHandPadConfig();  // the default
const PadConfig* GetOrvikLeftHandCombiPadConfig();
const PadConfig* GetOrvikRightHandCombiPadConfig();
const PadConfig* GetOrvikRightHandPadConfig();
const PadConfig* GetJurvPadConfig();
