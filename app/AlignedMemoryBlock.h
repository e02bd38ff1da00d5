// A heap block whose start is aligned for DMA transfers (movie buffers, card images).
#pragma once

#include <cstdint>

// The address p with only the bits of mask kept.
void* Mask(void* p, uintptr_t mask);
// p rounded up to a multiple of alignment, a power of two.
void* FirstAlignedMemoryPosition(void* p, int alignment);

class AlignedMemoryBlock {
public:
    // size usable bytes from an address that is a multiple of alignment (a power of two).
    // The block is not cleared.
    AlignedMemoryBlock(int alignment, int size);
    ~AlignedMemoryBlock();
    AlignedMemoryBlock(const AlignedMemoryBlock&) = delete;
    AlignedMemoryBlock& operator=(const AlignedMemoryBlock&) = delete;

    char* Pointer() const { return aligned_; }
    int Size() const { return size_; }

private:
    char* raw_ = nullptr;
    char* aligned_ = nullptr;
    int size_ = 0;
};
