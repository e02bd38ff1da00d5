// What a pads backend does: reads the events of one pump and answers for the four ports.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pads.h"

namespace plat::detail {

class PadsBackend {
public:
    virtual ~PadsBackend() = default;
    // Init and Shutdown.
    virtual void Start() = 0;
    virtual void Stop() = 0;
    // The events since the last pump, appended to out; pump counts the pumps from 0 since Init.
    virtual void Pump(std::vector<PadEvent>& out, uint64_t pump) = 0;
    // port 0-3, button 0-31, stick 0-1 (the front checks).
    virtual bool Connected(int port) = 0;
    virtual bool Held(int port, int button) = 0;
    virtual void Stick(int port, int stick, float& x, float& y) = 0;
};

PadsBackend& SdlPads();
PadsBackend& HeadlessPads();

}  // namespace plat::detail
