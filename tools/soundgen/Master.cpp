/*
 * Levels finished audio in place and converts it to 16-bit samples. Master measures all its
 * channels as one signal through Loudness, applies a single gain, then multiplies every channel by
 * one shared limiter curve. Limiting comes after the gain, so heavily limited material can end up
 * below the target loudness.
 */
#include "tools/soundgen/Master.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

double Loudness(const std::vector<const Signal*>& channels) {
    const size_t block = Samples(0.05);
    size_t n = 0;
    for (const Signal* c : channels) n = std::max(n, c->size());
    std::vector<double> powers;
    for (size_t at = 0; at < n; at += block) {
        double sum = 0;
        size_t count = 0;
        for (const Signal* c : channels) {
            for (size_t i = at; i < std::min(at + block, c->size()); ++i) sum += double((*c)[i]) * (*c)[i];
            // A shorter channel adds only the samples it has, so the mean isn't diluted by its
            // missing tail.
            count += std::min(at + block, c->size()) > at ? std::min(at + block, c->size()) - at : 0;
        }
        if (count > 0) powers.push_back(sum / count);
    }
    if (powers.empty()) return -120.0;
    double loudest = *std::max_element(powers.begin(), powers.end());
    double sum = 0;
    int count = 0;
    for (double p : powers) {
        if (p >= loudest * 0.0316) {  // within 15 dB
            sum += p;
            ++count;
        }
    }
    // The floor makes digital silence read -120 dB, the same as no samples at all.
    return 10.0 * std::log10(std::max(1e-12, sum / std::max(1, count)));
}

double PeakDb(const std::vector<const Signal*>& channels) {
    double peak = 0;
    for (const Signal* c : channels)
        for (float v : *c) peak = std::max(peak, double(std::fabs(v)));
    return 20.0 * std::log10(std::max(1e-9, peak));
}

void Master(const std::vector<Signal*>& channels, double targetDb, double ceiling) {
    std::vector<const Signal*> view(channels.begin(), channels.end());
    const double gain = std::pow(10.0, (targetDb - Loudness(view)) / 20.0);
    size_t n = 0;
    for (Signal* c : channels) {
        Gain(*c, gain);
        n = std::max(n, c->size());
    }
    // The gain each sample needs, the minimum over a 2 ms window around it, released slowly
    // afterwards and taken in ahead of time, so peaks are caught without clicks.
    std::vector<float> need(n, 1.0f);
    for (Signal* c : channels)
        for (size_t i = 0; i < c->size(); ++i) {
            double a = std::fabs((*c)[i]);
            // With a ceiling of 0.9, a sample at 1.2 needs a gain of 0.75; the lowest need of any
            // channel wins.
            if (a > ceiling) need[i] = std::min(need[i], static_cast<float>(ceiling / a));
        }
    const size_t window = Samples(0.002);
    std::vector<float> g(n, 1.0f);
    for (size_t i = 0; i < n; ++i) {
        if (need[i] >= 1.0f) continue;
        size_t lo = i > window ? i - window : 0, hi = std::min(n, i + window + 1);
        for (size_t j = lo; j < hi; ++j) g[j] = std::min(g[j], need[i]);
    }
    const double release = 1.0 / Samples(0.08), attack = 1.0 / Samples(0.004);
    // Forward pass: after a dip the gain closes 1/Samples(0.08) of its remaining distance to 1 per
    // sample.
    for (size_t i = 1; i < n; ++i) g[i] = std::min(g[i], static_cast<float>(g[i - 1] + (1.0 - g[i - 1]) * release));
    // The backward pass ramps down ahead of each dip. Both passes only lower g, so it never
    // exceeds need and the ceiling holds.
    for (size_t i = n - 1; i-- > 0;) g[i] = std::min(g[i], static_cast<float>(g[i + 1] + (1.0 - g[i + 1]) * attack));
    for (Signal* c : channels)
        for (size_t i = 0; i < c->size(); ++i) (*c)[i] *= g[i];
}

std::vector<int16_t> ToPcm16(const Signal& s) {
    std::vector<int16_t> out(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        out[i] = static_cast<int16_t>(std::lrint(std::clamp(double(s[i]), -1.0, 1.0) * 32767.0));
    return out;
}

}  // namespace soundgen
