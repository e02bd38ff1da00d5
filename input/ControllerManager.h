// The game pads, one per pad port, each paired with the engine controller (PadDevice) that
// feeds it. Pad 0 drives the menus; a match gives pad i to player i.
//
// The frame loop's part, each frame:
//     plat::PumpEvents(events);  // button/stick events -> GetGamePad(PadDevice(port)), if any:
//                                //   GetButtonID + HandleControllerButtonDown/Up, HandlePadXY
//                                // (the pump's Connected/Disconnected events are not needed:
//                                //  connections come from TempSendConnectionMessages)
//     manager.TempSendConnectionMessages(ControllerConnection, ControllerDisconnection);
//     ...
//     manager.Update(dt);
//     ... IsResetRequested(), IsRefreshSelectRequested()
#pragma once

#include <memory>

#include "input/PadDevice.h"

class GamePad;
class PadConfig;

class ControllerManager {
public:
    static constexpr int kMaxPads = 4;

    // The connection callbacks: (window, engine controller). The window is always null.
    using ConnectionCallback = void (*)(void* window, PadDevice device);

    // The one instance the game uses, made on the first call.
    static ControllerManager& Get();

    ControllerManager();  // empty; the game uses Get(), tests make their own
    ~ControllerManager();
    ControllerManager(const ControllerManager&) = delete;
    ControllerManager& operator=(const ControllerManager&) = delete;

    // Fills the next slot with a new GameCubePad fed by device, with the default layout.
    // Returns the pad; null (and nothing changes) when all four slots are filled, the device is
    // no device, or it already has a pad.
    GamePad* AddGamePad(PadDevice device);

    GamePad* GetGamePad(PadDevice device) const;            // null for a device without a pad
    GamePad* GetGamePad(int slot) const;                    // null outside the registered slots
    PadDevice GetHardwareDevice(const GamePad* pad) const;  // no device for an unknown pad
    int GetCount() const { return count_; }

    // Updates each pad that is connected and in use (the reset combination is timed there).
    void Update(float dt);

    // Polls every slot's device; a change since the last poll calls onConnect or onDisconnect
    // with the device. A pad that is present at start is reported connected on the first poll.
    void TempSendConnectionMessages(ConnectionCallback onConnect, ConnectionCallback onDisconnect);

    bool IsResetRequested() const;          // a connected pad in use has function 13 active
    bool IsRefreshSelectRequested() const;  // a connected pad, in use or not, holds B
    bool IsControllerRemoved() const;       // a pad in use is not connected
    int GetNumConnected() const;

    // The layouts, default first. Nothing offers a choice; they are listed here for completeness.
    static constexpr int kConfigurationCount = 5;
    static const PadConfig* const* Configurations();

private:
    struct Slot {
        PadDevice device;
        std::unique_ptr<GamePad> pad;
    };
    Slot slots_[kMaxPads];
    bool lastConnected_[kMaxPads] = {};
    int count_ = 0;
};
