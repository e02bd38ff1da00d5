// Mastering: loudness measure, gain to a target, a look-ahead peak limiter, and 16-bit output.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/soundgen/Synth.h"

namespace soundgen {

// Gated loudness in dB of full scale: the mean power of the 50 ms blocks within 15 dB of the
// loudest, over one or more channels together.
double Loudness(const std::vector<const Signal*>& channels);
double PeakDb(const std::vector<const Signal*>& channels);

// Scales the channels together to the target loudness, then limits their peaks to ceiling
// (linear) with one gain curve, so a pair keeps its balance.
void Master(const std::vector<Signal*>& channels, double targetDb, double ceiling);

std::vector<int16_t> ToPcm16(const Signal& s);

}  // namespace soundgen
