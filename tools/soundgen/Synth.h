// Small synthesis kit for the sound effects: sources (glottal pulse, noise, sine, FM bell),
// filters (state-variable, formants), envelopes and mixing, at 32 kHz in float.
// Everything is deterministic: noise comes from a seeded generator.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace soundgen {

constexpr int kRate = 32000;
constexpr double kTwoPi = 6.283185307179586;

using Signal = std::vector<float>;
// A value over time t in seconds (a pitch, a formant, a gain).
using Curve = std::function<double(double)>;

inline Curve Const(double v) {
    return [v](double) { return v; };
}
// Piecewise linear through (time, value) points; held before the first and after the last.
Curve Points(std::vector<std::pair<double, double>> points);
// Exponential glide from a to b over [0, d], held after.
Curve Glide(double a, double b, double d);

class Random {
public:
    explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    double Uniform() { return (Next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double Bipolar() { return Uniform() * 2.0 - 1.0; }

private:
    uint64_t state_;
};

inline size_t Samples(double seconds) { return static_cast<size_t>(seconds * kRate + 0.5); }

// ---- Sources
// A glottal-like pulse train (band-limited saw, softened) at pitch f0(t), with jitter
// (random pitch wobble, a fraction) and a vibrato (rate Hz, depth a fraction).
Signal Voice(double seconds, const Curve& f0, Random& rng, double jitter = 0.0, double vibratoRate = 0.0,
             double vibratoDepth = 0.0);
Signal Noise(double seconds, Random& rng);
Signal Sine(double seconds, const Curve& f, double phase = 0.0);
// Two-operator FM: carrier f(t), modulator ratio x f, index(t).
Signal Fm(double seconds, const Curve& f, double ratio, const Curve& index);
// A struck bell / chime note: a few inharmonic partials decaying exponentially.
Signal Bell(double seconds, double f, double decay, double brightness = 1.0);
// A plucked / mallet tone (decaying harmonics).
Signal Pluck(double seconds, double f, double decay);

// ---- Filters (time-varying where a Curve is given)
Signal BandPass(const Signal& in, const Curve& f, const Curve& q);
Signal LowPass(const Signal& in, const Curve& f, double q = 0.707);
Signal HighPass(const Signal& in, const Curve& f, double q = 0.707);
// Parallel formant bank: each (frequency, bandwidth-as-q, gain) over time.
struct Formant {
    Curve f, q, gain;
};
Signal Formants(const Signal& source, const std::vector<Formant>& formants);

// ---- Shapes
// Multiplies by env(t).
void Shape(Signal& s, const Curve& env);
// Attack, hold, release envelope (seconds), with an exponential-ish release.
Curve Ahr(double attack, double hold, double release);
// A series of bursts: at each start time, an envelope of attack/decay.
Curve Bursts(std::vector<double> starts, double attack, double decay);
void Gain(Signal& s, double g);
// out += in x gain, starting at time (grows out when needed).
void MixInto(Signal& out, const Signal& in, double time = 0.0, double gain = 1.0);
// Hard-waveshaper drive (tanh), for growls and rasp.
void Drive(Signal& s, double amount);
// Amplitude modulation by a (1 - depth) .. 1 sine at rate Hz (tremolo, rasping flutter).
void Tremolo(Signal& s, double rate, double depth);
// A small room for cues: a few combs and allpasses, wet mix.
Signal Room(const Signal& in, double size, double wet, uint64_t seed);
// Delays a signal by seconds (for stereo width).
Signal Delay(const Signal& in, double seconds);
// Fades the last seconds out (no click at the end) and the first ms in.
void Edges(Signal& s, double fadeIn = 0.002, double fadeOut = 0.02);

}  // namespace soundgen
