// Counts every C++ heap allocation of a benchmark program (the engine's and the game's; the GL
// driver's own C allocations are not ours to count). Link AllocationCounter.cpp into the
// program: it replaces the global operator new.
#pragma once

#include <cstddef>

namespace bench {

// Allocations made so far; benchmarks compare it before and after the frames they measure.
long HeapAllocations();

// While armed (the frames a benchmark measures), every allocation also calls
// AllocationWhileArmed, so a debugger shows who allocates in a steady frame:
//   gdb -ex 'break bench::AllocationWhileArmed' -ex run -ex bt build/ci/bench/bench_screens
void ArmAllocationBreak(bool armed);
void AllocationWhileArmed(std::size_t bytes);

}  // namespace bench
