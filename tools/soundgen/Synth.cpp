/*
 * Builds sounds as plain sample buffers: a source makes a Signal, filters and the room return a
 * new one, and the shaping calls change theirs in place. Curves are evaluated sample by sample at
 * i / kRate, counted from the start of the buffer they act on, so shape a sound before mixing it
 * in at an offset. Filter and phase state lives only within one call. What carries over is the
 * caller's Random, which Voice and Noise advance, so reordering those calls changes the sound.
 */
#include "tools/soundgen/Synth.h"

#include <algorithm>

namespace soundgen {

// Times must ascend. Two points at the same time make a step: the earlier value holds at that
// instant, the later one just after. With (0, 100) and (2, 300), t = 0.5 gives u = 0.25 and 150.
Curve Points(std::vector<std::pair<double, double>> points) {
    return [p = std::move(points)](double t) {
        if (p.empty()) return 0.0;
        if (t <= p.front().first) return p.front().second;
        for (size_t i = 1; i < p.size(); ++i) {
            if (t <= p[i].first) {
                double u = (t - p[i - 1].first) / std::max(1e-9, p[i].first - p[i - 1].first);
                return p[i - 1].second + (p[i].second - p[i - 1].second) * u;
            }
        }
        return p.back().second;
    };
}

Curve Glide(double a, double b, double d) {
    return [=](double t) {
        double u = std::clamp(t / std::max(1e-9, d), 0.0, 1.0);
        // Equal times give equal ratios, so pitch moves evenly to the ear: 200 to 800 over 1 s
        // passes 400 at 0.5 s. Both ends must be nonzero and share a sign.
        return a * std::pow(b / a, u);
    };
}

Signal Voice(double seconds, const Curve& f0, Random& rng, double jitter, double vibratoRate, double vibratoDepth) {
    Signal s(Samples(seconds));
    double phase = 0.0, wobble = 0.0, lp = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        // A new draw every 64 samples (2 ms), smoothed. The weights sum to 1, so wobble stays
        // within -1..1 and jitter bounds the deviation. The draw happens even when jitter is 0.
        if (i % 64 == 0) wobble = wobble * 0.7 + rng.Bipolar() * 0.3;
        double f = f0(t) * (1.0 + jitter * wobble + vibratoDepth * std::sin(kTwoPi * vibratoRate * t));
        // The upper limit keeps dt at or below 0.45, so one subtraction is enough to wrap the
        // phase and the two correction zones below cannot overlap.
        f = std::clamp(f, 10.0, kRate * 0.45);
        double dt = f / kRate;
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        // Band-limited saw (polyBLEP), then a gentle low-pass: a pulse rich in low harmonics.
        double v = 2.0 * phase - 1.0;
        // Within one sample of the wrap, a parabola rounds off the jump from 1 to -1: both sides
        // meet at 0, which reduces aliasing.
        if (phase < dt) {
            double x = phase / dt;
            v -= x + x - x * x - 1.0;
        } else if (phase > 1.0 - dt) {
            double x = (phase - 1.0) / dt;
            v -= x * x + x + x + 1.0;
        }
        lp += (v - lp) * 0.5;
        s[i] = static_cast<float>(-lp);
    }
    return s;
}

Signal Noise(double seconds, Random& rng) {
    Signal s(Samples(seconds));
    for (float& v : s) v = static_cast<float>(rng.Bipolar());
    return s;
}

// The starting phase is in cycles, not radians: 0.25 starts at the peak. Summing the frequency
// step by step keeps the wave continuous while the pitch moves.
Signal Sine(double seconds, const Curve& f, double phase) {
    Signal s(Samples(seconds));
    double ph = phase;
    for (size_t i = 0; i < s.size(); ++i) {
        s[i] = static_cast<float>(std::sin(kTwoPi * ph));
        ph += f(double(i) / kRate) / kRate;
        ph -= std::floor(ph);
    }
    return s;
}

Signal Fm(double seconds, const Curve& f, double ratio, const Curve& index) {
    Signal s(Samples(seconds));
    double pc = 0.0, pm = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        double fc = f(t);
        // The index is a phase swing in radians. Both phases start at 0, so the first sample is 0.
        s[i] = static_cast<float>(std::sin(kTwoPi * pc + index(t) * std::sin(kTwoPi * pm)));
        pc += fc / kRate;
        pm += fc * ratio / kRate;
        pc -= std::floor(pc);
        pm -= std::floor(pm);
    }
    return s;
}

Signal Bell(double seconds, double f, double decay, double brightness) {
    // Partials of a small bar chime: 1, 2.76, 5.4, 8.93 (with a touch of the octave).
    const double ratios[] = {1.0, 2.0, 2.76, 5.40, 8.93};
    const double gains[] = {1.0, 0.25, 0.5 * brightness, 0.25 * brightness, 0.12 * brightness};
    const double decays[] = {1.0, 0.8, 0.6, 0.4, 0.25};
    Signal s(Samples(seconds));
    for (int k = 0; k < 5; ++k) {
        double fk = f * ratios[k];
        // Partials too near half the sample rate would alias. At f = 2000 the last one (17860 Hz)
        // is dropped, while 5.40 (10800 Hz) stays.
        if (fk > kRate * 0.45) continue;
        for (size_t i = 0; i < s.size(); ++i) {
            double t = double(i) / kRate;
            s[i] += static_cast<float>(gains[k] * std::exp(-t / (decay * decays[k])) * std::sin(kTwoPi * fk * t));
        }
    }
    return s;
}

Signal Pluck(double seconds, double f, double decay) {
    Signal s(Samples(seconds));
    for (int k = 1; k <= 8; ++k) {
        double fk = f * k;
        if (fk > kRate * 0.45) break;
        for (size_t i = 0; i < s.size(); ++i) {
            double t = double(i) / kRate;
            // Harmonic k starts at 1/k of the level and dies k times faster, so the tone mellows
            // as it rings: with decay 0.8, the fourth has a time constant of 0.2 s.
            s[i] += static_cast<float>(std::exp(-t * k / decay) / k * std::sin(kTwoPi * fk * t));
        }
    }
    return s;
}

namespace {

// A state-variable filter (Chamberlin, oversampled twice for stability up to high frequencies).
struct Svf {
    double low = 0, band = 0;
    void Step(double x, double f, double q, double& lowOut, double& bandOut, double& highOut) {
        // The divisor is 2 * kRate because the loop below runs twice per sample. The cutoff is
        // held to 10..7040 Hz, whatever the curve asks for.
        double fc = 2.0 * std::sin(3.141592653589793 * std::clamp(f, 10.0, kRate * 0.22) / (2.0 * kRate));
        double damp = 1.0 / std::max(0.5, q);
        double high = 0;
        for (int k = 0; k < 2; ++k) {
            high = x - low - damp * band;
            // The order matters: band uses the fresh high, and low uses the fresh band. Both
            // persist to the next sample.
            band += fc * high;
            low += fc * band;
        }
        lowOut = low;
        bandOut = band;
        highOut = high;
    }
};

}  // namespace

Signal BandPass(const Signal& in, const Curve& f, const Curve& q) {
    Signal out(in.size());
    Svf svf;
    for (size_t i = 0; i < in.size(); ++i) {
        double t = double(i) / kRate, l, b, h;
        double qq = q(t);
        svf.Step(in[i], f(t), qq, l, b, h);
        // The band output peaks at about q, so dividing by it keeps the level steady as q moves.
        // The floor matches the one in Step.
        out[i] = static_cast<float>(b / std::max(0.5, qq) * 1.0);
    }
    return out;
}

namespace {

// One output of the state-variable filter: 0 low, 2 high.
Signal SvfOutput(const Signal& in, const Curve& f, double q, int which) {
    Signal out(in.size());
    Svf svf;
    for (size_t i = 0; i < in.size(); ++i) {
        double v[3];
        svf.Step(in[i], f(double(i) / kRate), q, v[0], v[1], v[2]);
        out[i] = static_cast<float>(v[which]);
    }
    return out;
}

}  // namespace

Signal LowPass(const Signal& in, const Curve& f, double q) { return SvfOutput(in, f, q, 0); }
Signal HighPass(const Signal& in, const Curve& f, double q) { return SvfOutput(in, f, q, 2); }

Signal Formants(const Signal& source, const std::vector<Formant>& formants) {
    Signal out(source.size(), 0.0f);
    for (const Formant& fm : formants) {
        // Each formant filters the untouched source, so their order does not matter. An empty list
        // gives silence of the same length.
        Signal band = BandPass(source, fm.f, fm.q);
        for (size_t i = 0; i < out.size(); ++i) out[i] += static_cast<float>(band[i] * fm.gain(double(i) / kRate));
    }
    return out;
}

void Shape(Signal& s, const Curve& env) {
    for (size_t i = 0; i < s.size(); ++i) s[i] *= static_cast<float>(env(double(i) / kRate));
}

Curve Ahr(double attack, double hold, double release) {
    return [=](double t) {
        if (t < attack) return t / attack;
        if (t < attack + hold) return 1.0;
        double u = (t - attack - hold) / release;
        if (u >= 1.0) return 0.0;
        // The squared fall drops quickly, then eases out: halfway through the release the level is
        // 0.25.
        return (1.0 - u) * (1.0 - u);
    };
}

Curve Bursts(std::vector<double> starts, double attack, double decay) {
    return [=](double t) {
        double v = 0.0;
        for (double s : starts) {
            double u = t - s;
            if (u < 0) continue;
            // Overlapping bursts take the larger value instead of adding, so the envelope never
            // exceeds 1, and starts may come in any order.
            v = std::max(v, u < attack ? u / attack : std::exp(-(u - attack) / decay));
        }
        return v;
    };
}

void Gain(Signal& s, double g) {
    for (float& v : s) v = static_cast<float>(v * g);
}

void MixInto(Signal& out, const Signal& in, double time, double gain) {
    size_t at = Samples(time);
    if (out.size() < at + in.size()) out.resize(at + in.size(), 0.0f);
    for (size_t i = 0; i < in.size(); ++i) out[at + i] += static_cast<float>(in[i] * gain);
}

void Drive(Signal& s, double amount) {
    // Dividing by tanh(amount) keeps a full-scale 1 at 1 while lifting quieter samples: with
    // amount 3, 0.5 becomes about 0.91. The amount must not be 0.
    for (float& v : s) v = static_cast<float>(std::tanh(v * amount) / std::tanh(amount));
}

void Tremolo(Signal& s, double rate, double depth) {
    for (size_t i = 0; i < s.size(); ++i) {
        double m = 1.0 - depth * 0.5 * (1.0 + std::sin(kTwoPi * rate * double(i) / kRate));
        s[i] = static_cast<float>(s[i] * m);
    }
}

Signal Room(const Signal& in, double size, double wet, uint64_t seed) {
    Random rng(seed);
    const int combs = 4;
    // The result is longer than the input, to leave space for the tail: size 1 adds 0.8 s.
    Signal out(in.size() + Samples(0.6 * size + 0.2), 0.0f);
    std::vector<float> work(out.size(), 0.0f);
    std::copy(in.begin(), in.end(), work.begin());
    Signal sum(out.size(), 0.0f);
    for (int c = 0; c < combs; ++c) {
        // Uneven, slightly random lengths keep the echoes from coinciding. At size 1 the first
        // comb is 736 to 864 samples. The same seed repeats the same room, and size must be large
        // enough that d is not 0.
        size_t d = Samples((0.023 + 0.011 * c + 0.004 * rng.Uniform()) * size);
        std::vector<float> buf(d, 0.0f);
        size_t p = 0;
        double fb = 0.72, lp = 0.0;
        for (size_t i = 0; i < out.size(); ++i) {
            float y = buf[p];
            // The low-pass sits inside the feedback loop, so each repeat loses more treble. The
            // feedback of 0.72 makes the echoes die away.
            lp += (y - lp) * 0.4;
            buf[p] = static_cast<float>(work[i] + lp * fb);
            p = (p + 1) % d;
            sum[i] += y / combs;
        }
    }
    // These run in series on sum, in place, with delays of 163 and 54 samples that do not scale
    // with size.
    for (double a : {0.0051, 0.0017}) {
        size_t d = Samples(a);
        std::vector<float> buf(d, 0.0f);
        size_t p = 0;
        for (size_t i = 0; i < sum.size(); ++i) {
            float x = sum[i], y = buf[p];
            buf[p] = static_cast<float>(x + y * 0.5);
            sum[i] = static_cast<float>(y - x * 0.5);
            p = (p + 1) % d;
        }
    }
    // Even at wet = 1, half of the dry signal remains.
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(work[i] * (1.0 - wet * 0.5) + sum[i] * wet);
    return out;
}

Signal Delay(const Signal& in, double seconds) {
    Signal out(Samples(seconds), 0.0f);
    out.insert(out.end(), in.begin(), in.end());
    return out;
}

void Edges(Signal& s, double fadeIn, double fadeOut) {
    // Fades are cut to the signal's length, and on short sounds they overlap and multiply. A
    // zero-length fade skips its loop, so nothing is divided by 0. Apply this after steps that
    // lengthen the sound, or the end fade lands in the middle.
    size_t in = std::min(s.size(), Samples(fadeIn)), out = std::min(s.size(), Samples(fadeOut));
    for (size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(double(i) / in);
    for (size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= static_cast<float>(double(i) / out);
}

}  // namespace soundgen
