// What a card backend does: the card calls on channel 0, already checked for channel and
// arguments by the front (card.cpp), which also runs queued detach handlers on the main thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/card.h"

namespace plat::detail {

class CardBackend {
public:
    virtual ~CardBackend() = default;
    virtual int Probe(int32_t& memorySize, int32_t& sectorSize) = 0;
    virtual int Mount() = 0;
    virtual int Check() = 0;
    virtual int Unmount() = 0;
    virtual int Format() = 0;
    virtual int Open(const std::string& name, int& fileNo) = 0;
    virtual int Close(int fileNo) = 0;
    virtual int Create(const std::string& name, int size, int& fileNo) = 0;
    virtual int Read(int fileNo, void* buffer, int length, int offset) = 0;
    virtual int Write(int fileNo, const void* buffer, int length, int offset) = 0;
    virtual int GetStatus(int fileNo, CardFileStatus& status) = 0;
    virtual int SetStatus(int fileNo, const CardFileStatus& status) = 0;
    virtual int Delete(const std::string& name) = 0;
    virtual int FreeBlocks(int32_t& bytesFree, int32_t& entriesFree) = 0;
};

CardBackend& SdlCard();
CardBackend& HeadlessCard();

// A backend found the mounted card pulled out: the handler given to Mount runs before the next
// card call answers.
void QueueCardDetach(int result);

// Card names: 1 to kCardNameMax printable ASCII characters, no '/', '.' or '\\'.
bool ValidCardName(const char* name);

}  // namespace plat::detail
