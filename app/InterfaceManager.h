// The event pump: reads the window's and the pads' events each frame and hands the pad events
// to the game's controller callbacks. Connections are not taken from here: the controller
// manager polls them (ControllerManager::TempSendConnectionMessages).
#pragma once

#include <vector>

#include "input/PadDevice.h"
#include "platform/pads.h"

class InterfaceManager {
public:
    using ButtonCallback = void (*)(void* window, PadDevice device, int engineButton);
    using StickCallback = void (*)(void* window, PadDevice device, int stick, float x, float y);
    using ConnectionCallback = void (*)(void* window, PadDevice device);

    void SetJoystickMotionCallback(StickCallback cb) { m_Stick = cb; }
    void SetButtonDownCallback(ButtonCallback cb) { m_ButtonDown = cb; }
    void SetButtonUpCallback(ButtonCallback cb) { m_ButtonUp = cb; }
    void SetConnectionCallback(ConnectionCallback cb) { m_Connection = cb; }
    void SetDisconnectionCallback(ConnectionCallback cb) { m_Disconnection = cb; }

    // Pumps the platform's events and calls the button and stick callbacks in order.
    void handleEvents();

private:
    StickCallback m_Stick = nullptr;
    ButtonCallback m_ButtonDown = nullptr;
    ButtonCallback m_ButtonUp = nullptr;
    ConnectionCallback m_Connection = nullptr;
    ConnectionCallback m_Disconnection = nullptr;
    std::vector<plat::PadEvent> m_Events;
};
