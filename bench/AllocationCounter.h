// Counts every C++ heap allocation of a benchmark program (the engine's and the game's; the GL
// driver's own C allocations are not ours to count). Link AllocationCounter.cpp into the
// program: it replaces the global operator new.
#pragma once

namespace bench {

// Allocations made so far; benchmarks compare it before and after the frames they measure.
long HeapAllocations();

}  // namespace bench
