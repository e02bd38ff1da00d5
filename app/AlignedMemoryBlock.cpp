/*
 * Over-allocates a char array and hands out the first aligned address inside it, keeping the raw
 * pointer for the delete.
 */
#include "app/AlignedMemoryBlock.h"

#include <cstddef>

void* Mask(void* p, uintptr_t mask) { return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(p) & mask); }

void* FirstAlignedMemoryPosition(void* p, int alignment) {
    uintptr_t a = alignment > 0 ? static_cast<uintptr_t>(alignment) : 1u;
    // Rounded up in integers: no pointer is formed outside its block on the way.
    return reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(p) + a - 1) & ~(a - 1));
}

AlignedMemoryBlock::AlignedMemoryBlock(int alignment, int size) {
    if (alignment < 1) alignment = 1;
    if (size < 0) size = 0;
    size_ = size;
    // The alignment - 1 spare bytes cover the largest shift. With alignment 32, raw 0x1010 gives
    // (0x1010 + 31) & ~31 = 0x1020.
    raw_ = new char[static_cast<size_t>(size) + static_cast<size_t>(alignment) - 1];
    aligned_ = static_cast<char*>(FirstAlignedMemoryPosition(raw_, alignment));
}

AlignedMemoryBlock::~AlignedMemoryBlock() { delete[] raw_; }
