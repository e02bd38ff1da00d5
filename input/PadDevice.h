// The engine controller that feeds one game pad: a pad port of the platform (0-3), as a small
// value handle. A default-made handle is "no device" (what a lookup that finds nothing returns).
// The platform's event pump reports events by port; wrap the port to find its pad:
//     GamePad* pad = ControllerManager::Get().GetGamePad(PadDevice(event.port));
#pragma once

#include "platform/pads.h"

class PadDevice {
public:
    constexpr PadDevice() = default;
    constexpr explicit PadDevice(int port) : port_(port >= 0 && port < plat::kPadPorts ? port : -1) {}

    constexpr bool IsValid() const { return port_ >= 0; }
    constexpr int Port() const { return port_; }  // -1 for no device

    // The port's state as the platform sees it now; false for no device.
    bool IsConnected() const;
    bool IsButtonDown(int engineButton) const;

    friend constexpr bool operator==(PadDevice, PadDevice) = default;

private:
    int port_ = -1;
};
