/*
 * Collects the platform's events into a list once per call, then passes each button or stick event
 * to its callback with the pad's port wrapped in a PadDevice.
 */
#include "app/InterfaceManager.h"

void InterfaceManager::handleEvents() {
    // The list is a member, so clearing it keeps its capacity for the next call.
    m_Events.clear();
    plat::PumpEvents(m_Events);
    for (const plat::PadEvent& e : m_Events) {
        PadDevice device(e.port);
        switch (e.kind) {
            case plat::EventKind::ButtonDown:
                // Without a callback the event is dropped.
                if (m_ButtonDown) m_ButtonDown(nullptr, device, e.button);
                break;
            case plat::EventKind::ButtonUp:
                if (m_ButtonUp) m_ButtonUp(nullptr, device, e.button);
                break;
            case plat::EventKind::Stick:
                if (m_Stick) m_Stick(nullptr, device, e.stick, e.x, e.y);
                break;
            case plat::EventKind::Connected:
            case plat::EventKind::Disconnected: break;  // the controller manager polls connections itself
        }
    }
}
