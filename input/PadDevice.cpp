/*
 * Forwards port queries to the platform, answering false without a port.
 */
#include "input/PadDevice.h"

bool PadDevice::IsConnected() const { return IsValid() && plat::PadConnected(port_); }

bool PadDevice::IsButtonDown(int engineButton) const { return IsValid() && plat::PadButtonHeld(port_, engineButton); }
