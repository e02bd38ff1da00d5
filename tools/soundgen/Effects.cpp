#include "tools/soundgen/Effects.h"

#include <algorithm>
#include <cmath>

namespace soundgen {
namespace {

// ---------------------------------------------------------------------------------------------
// Animal calls: a pitched source (or breath noise) through moving formants.

struct Vowel {
    double f1, f2, f3;
};
constexpr Vowel kA{750, 1200, 2500}, kO{500, 900, 2400}, kU{320, 870, 2240}, kE{550, 1800, 2500}, kI{300, 2250, 2900},
    kM{250, 1100, 2500}, kAw{600, 950, 2450};

std::vector<Formant> Morph(Vowel a, Vowel b, double d, double scale, double q = 5.0, double bright = 0.5) {
    auto f = [&](double x, double y) { return Points({{0.0, x * scale}, {d, y * scale}}); };
    return {{f(a.f1, b.f1), Const(q), Const(1.0)},
            {f(a.f2, b.f2), Const(q * 1.4), Const(0.6)},
            {f(a.f3, b.f3), Const(q * 1.8), Const(bright)}};
}

struct CallSpec {
    double seconds;
    Curve f0;
    std::vector<Formant> formants;
    Curve envelope;
    double jitter = 0.0;
    double breath = 0.0;  // noise mixed into the source
    double vibratoRate = 0.0, vibratoDepth = 0.0;
    double drive = 0.0;  // growl and rasp
};

Signal Call(const CallSpec& c, Random& rng) {
    Signal src = Voice(c.seconds, c.f0, rng, c.jitter, c.vibratoRate, c.vibratoDepth);
    if (c.breath > 0) {
        Signal n = Noise(c.seconds, rng);
        for (size_t i = 0; i < src.size(); ++i)
            src[i] = static_cast<float>(src[i] * (1.0 - c.breath) + n[i] * c.breath);
    }
    Signal out = Formants(src, c.formants);
    if (c.drive > 0) {
        Gain(out, 2.0);
        Drive(out, c.drive);
    }
    Shape(out, c.envelope);
    return out;
}

// A snort, huff or hiss: noise through a band.
Signal Breath(double seconds, double f, double q, const Curve& env, Random& rng) {
    Signal n = BandPass(Noise(seconds, rng), Const(f), Const(q));
    Shape(n, env);
    return n;
}

// A dull thump (a foot, a tail on water).
Signal Thump(double seconds, double f0, double f1) {
    Signal s = Sine(seconds, Glide(f0, f1, seconds * 0.6));
    Shape(s, [seconds](double t) { return std::exp(-t / (seconds * 0.22)) * std::min(1.0, t / 0.002); });
    return s;
}

Signal Animal(int id, Random& rng) {
    Signal out;
    switch (id) {
        case 0: {  // tiger: a rising, snarling roar
            out = Call({1.1, Points({{0, 120}, {0.15, 175}, {0.6, 135}, {1.1, 85}}), Morph(kA, kAw, 1.1, 0.75, 4),
                        Ahr(0.08, 0.5, 0.5), 0.1, 0.25, 0, 0, 2.5},
                       rng);
            break;
        }
        case 1: {  // giraffe: the low night hum, with a snort to start
            out = Breath(0.25, 900, 2, Ahr(0.01, 0.05, 0.18), rng);
            Gain(out, 0.8);
            MixInto(out,
                    Call({1.1, Points({{0, 88}, {0.5, 95}, {1.1, 84}}), Morph(kM, kU, 1.1, 0.8, 6, 0.2),
                          Ahr(0.15, 0.6, 0.35), 0.02, 0.05, 4.5, 0.015},
                         rng),
                    0.2);
            break;
        }
        case 2: {  // cow: moo
            out = Call({1.35,
                        Points({{0, 100}, {0.35, 128}, {1.0, 118}, {1.35, 92}}),
                        {{Points({{0, 240}, {0.3, 430}, {1.1, 560}}), Const(6), Const(1.0)},
                         {Points({{0, 900}, {1.2, 1050}}), Const(7), Const(0.45)},
                         {Const(2400), Const(9), Const(0.15)}},
                        Ahr(0.15, 0.8, 0.4),
                        0.02,
                        0.04,
                        5,
                        0.01},
                       rng);
            break;
        }
        case 3: {  // crocodile: the open-jawed threat hiss, then a bellow that rumbles like the water
            Signal hiss = HighPass(Noise(0.6, rng), Const(2600));
            Shape(hiss, Ahr(0.02, 0.3, 0.25));
            Signal bellow = Call({0.9, Points({{0, 45}, {0.4, 52}, {0.9, 40}}), Morph(kO, kAw, 0.9, 0.5, 4, 0.3),
                                  Ahr(0.1, 0.45, 0.35), 0.35, 0.35, 0, 0, 3.0},
                                 rng);
            Tremolo(bellow, 8, 0.5);
            MixInto(out, hiss, 0.0, 0.8);
            MixInto(out, bellow, 0.45, 1.0);
            break;
        }
        case 4: {  // elephant: a brassy trumpet blast
            out = Call({1.0,
                        Points({{0, 330}, {0.1, 540}, {0.65, 500}, {1.0, 380}}),
                        {{Const(700), Const(3), Const(1.0)},
                         {Const(1500), Const(3), Const(0.9)},
                         {Const(3100), Const(3), Const(0.6)}},
                        Ahr(0.04, 0.6, 0.35),
                        0.05,
                        0.25,
                        7,
                        0.03,
                        4.0},
                       rng);
            break;
        }
        case 5: {  // penguin: the braying "ha-ha-haaa"
            const double at[] = {0, 0.2, 0.4, 0.62};
            for (int k = 0; k < 4; ++k) {
                double d = k == 3 ? 0.5 : 0.14;
                MixInto(out,
                        Call({d, Points({{0, 430}, {d, 520}}), Morph(kA, kE, d, 1.15, 4), Ahr(0.015, d * 0.5, d * 0.45),
                              0.06, 0.2, 0, 0, 2.5},
                             rng),
                        at[k]);
                Signal in = Breath(0.08, 1200, 2, Ahr(0.01, 0.02, 0.05), rng);
                MixInto(out, in, at[k] + d + 0.005, 0.25);
            }
            break;
        }
        case 6: {  // coyote: two yips and a howl
            for (double t : {0.0, 0.14}) {
                MixInto(out,
                        Call({0.09, Points({{0, 900}, {0.09, 1250}}), Morph(kE, kI, 0.09, 1.3, 5),
                              Ahr(0.005, 0.03, 0.05), 0.02},
                             rng),
                        t);
            }
            MixInto(out,
                    Call({1.35, Points({{0, 520}, {0.3, 920}, {0.95, 960}, {1.35, 700}}),
                          Morph(kU, kO, 1.35, 1.3, 7, 0.3), Ahr(0.15, 0.8, 0.4), 0.01, 0.03, 6, 0.02},
                         rng),
                    0.32);
            break;
        }
        case 7: {  // lion: a deep roar, then grunts
            out = Call({1.3, Points({{0, 90}, {0.25, 140}, {0.9, 105}, {1.3, 70}}), Morph(kA, kO, 1.3, 0.65, 4),
                        Ahr(0.1, 0.6, 0.6), 0.12, 0.25, 0, 0, 3.0},
                       rng);
            for (double t : {1.4, 1.72}) {
                MixInto(out,
                        Call({0.22, Const(72), Morph(kO, kU, 0.22, 0.6, 4), Ahr(0.02, 0.05, 0.15), 0.2, 0.3, 0, 0, 3.0},
                             rng),
                        t, 0.8);
            }
            break;
        }
        case 8: {  // beaver: a tail slap on the water and its splash
            out = Thump(0.35, 140, 60);
            Signal crack = HighPass(Noise(0.03, rng), Const(1500));
            Shape(crack, Ahr(0.001, 0.005, 0.02));
            MixInto(out, crack, 0.0, 0.9);
            Signal splash = LowPass(Noise(0.6, rng), Const(2600));
            Shape(splash, Ahr(0.01, 0.05, 0.5));
            MixInto(out, splash, 0.02, 0.5);
            for (int k = 0; k < 7; ++k) {  // bubbles
                double f = 500 + 900 * rng.Uniform();
                Signal b = Sine(0.05, Glide(f, f * 1.8, 0.05));
                Shape(b, Ahr(0.004, 0.01, 0.035));
                MixInto(out, b, 0.12 + 0.07 * k + 0.03 * rng.Uniform(), 0.3);
            }
            break;
        }
        case 9: {  // parrot: two harsh squawks
            for (double t : {0.0, 0.4}) {
                MixInto(out,
                        Call({0.32,
                              Points({{0, 900}, {0.07, 1350}, {0.32, 1000}}),
                              {{Const(1400), Const(4), Const(1.0)},
                               {Const(2700), Const(4), Const(0.8)},
                               {Const(4200), Const(5), Const(0.4)}},
                              Ahr(0.01, 0.15, 0.16),
                              0.2,
                              0.15,
                              0,
                              0,
                              5.0},
                             rng),
                        t);
            }
            break;
        }
        case 10: {  // horse: whinny, then a snort
            out = Call({1.2, Points({{0, 620}, {0.12, 1150}, {0.55, 950}, {1.2, 480}}), Morph(kI, kE, 1.2, 1.0, 5, 0.6),
                        Ahr(0.05, 0.6, 0.55), 0.04, 0.12, 11, 0.07, 1.5},
                       rng);
            Tremolo(out, 11, 0.35);
            MixInto(out, Breath(0.3, 700, 1.5, Ahr(0.01, 0.05, 0.24), rng), 1.2, 0.6);
            break;
        }
        case 11: {  // monkey: "ooh ooh aah aah"
            const double at[] = {0, 0.2, 0.42, 0.68};
            for (int k = 0; k < 4; ++k) {
                bool aah = k >= 2;
                double d = aah ? 0.24 : 0.16;
                MixInto(out,
                        Call({d, Points({{0, aah ? 800.0 : 380.0}, {d, aah ? 1150.0 : 620.0}}),
                              Morph(aah ? kO : kU, aah ? kA : kO, d, 1.35, 5), Ahr(0.02, d * 0.4, d * 0.5), 0.05, 0.1,
                              0, 0, aah ? 2.0 : 0.0},
                             rng),
                        at[k]);
            }
            break;
        }
        case 12: {  // pig: three snorty oinks
            for (double t : {0.0, 0.24, 0.46}) {
                Signal o = Call({0.17,
                                 Points({{0, 150}, {0.17, 120}}),
                                 {{Const(320), Const(4), Const(1.0)},
                                  {Const(1150), Const(5), Const(0.7)},
                                  {Const(2500), Const(6), Const(0.3)}},
                                 Ahr(0.01, 0.06, 0.1),
                                 0.2,
                                 0.45,
                                 0,
                                 0,
                                 2.0},
                                rng);
                Tremolo(o, 38, 0.5);
                MixInto(out, o, t);
            }
            break;
        }
        case 13: {  // leopard: the sawing rasp, in and out
            for (int k = 0; k < 6; ++k) {
                bool in = k % 2 == 1;
                MixInto(out,
                        Call({0.17, Const(in ? 80.0 : 100.0), Morph(kA, kO, 0.17, 0.7, 3), Ahr(0.02, 0.05, 0.1), 0.3,
                              in ? 0.7 : 0.45, 0, 0, 3.0},
                             rng),
                        0.22 * k, in ? 0.6 : 1.0);
            }
            break;
        }
        case 14: {  // hippo: a wheeze, then deep honks
            out = Breath(0.3, 1100, 1.5, Ahr(0.05, 0.1, 0.15), rng);
            Gain(out, 0.5);
            for (int k = 0; k < 4; ++k) {
                MixInto(out,
                        Call({0.2, Points({{0, 120}, {0.2, 105}}), Morph(kO, kU, 0.2, 0.7, 4), Ahr(0.015, 0.08, 0.1),
                              0.1, 0.2, 0, 0, 3.0},
                             rng),
                        0.32 + 0.22 * k);
            }
            break;
        }
        case 15: {  // camel: a nasal groan climbing into a bellow, gurgling, then blubbering lips
            out = Call({0.95, Points({{0, 105}, {0.45, 185}, {0.95, 150}}), Morph(kM, kA, 0.6, 0.9, 5, 0.6),
                        Ahr(0.06, 0.6, 0.3), 0.2, 0.15, 4.5, 0.03, 1.5},
                       rng);
            // Bubbles of the gurgle break through the groan at uneven moments.
            std::vector<double> pops;
            for (double t = 0.08; t < 0.9; t += 0.05 + 0.07 * rng.Uniform()) pops.push_back(t);
            Shape(out, [pops](double t) {
                double g = 1;
                for (double p : pops) g -= 0.55 * std::exp(-std::pow((t - p) / 0.012, 2));
                return std::max(0.2, g);
            });
            Signal lips = Call({0.55, Points({{0, 75}, {0.55, 58}}), Morph(kU, kU, 0.55, 0.7, 4), Ahr(0.03, 0.3, 0.22),
                                0.3, 0.2, 0, 0, 2.0},
                               rng);
            Tremolo(lips, 31, 0.9);
            MixInto(out, lips, 0.8, 0.8);
            break;
        }
        case 16: {  // panda: soft nasal honks ending in a squeak
            for (double t : {0.0, 0.3}) {
                MixInto(out,
                        Call({0.22, Points({{0, 300}, {0.22, 340}}), Morph(kM, kO, 0.22, 1.1, 6, 0.2),
                              Ahr(0.02, 0.1, 0.1), 0.05, 0.15},
                             rng),
                        t);
            }
            MixInto(out,
                    Call({0.25, Points({{0, 900}, {0.12, 1300}, {0.25, 1100}}), Morph(kI, kE, 0.25, 1.4, 6),
                          Ahr(0.02, 0.1, 0.13), 0.03, 0.05},
                         rng),
                    0.65, 0.7);
            break;
        }
        case 17: {  // zebra: the barking "kwa-ha" bray
            for (int k = 0; k < 3; ++k) {
                double t = 0.38 * k;
                MixInto(out,
                        Call({0.16, Points({{0, 720}, {0.16, 600}}), Morph(kA, kO, 0.16, 1.1, 4), Ahr(0.01, 0.06, 0.09),
                              0.08, 0.15, 0, 0, 3.0},
                             rng),
                        t);
                MixInto(out,
                        Call({0.16, Points({{0, 380}, {0.16, 450}}), Morph(kO, kA, 0.16, 1.0, 3), Ahr(0.02, 0.05, 0.09),
                              0.15, 0.5, 0, 0, 2.0},
                             rng),
                        t + 0.18, 0.6);
            }
            break;
        }
        case 18: {  // polar bear: chuffing huffs and a low growl
            for (double t : {0.0, 0.28, 0.56}) MixInto(out, Breath(0.2, 700, 1.2, Ahr(0.01, 0.04, 0.15), rng), t);
            MixInto(out,
                    Call({0.6, Points({{0, 70}, {0.6, 60}}), Morph(kO, kU, 0.6, 0.6, 4), Ahr(0.05, 0.3, 0.25), 0.3, 0.4,
                          0, 0, 3.0},
                         rng),
                    0.82, 0.8);
            break;
        }
        case 19: {  // rhino: two heavy snorts and a grunt
            for (double t : {0.0, 0.3}) {
                Signal s = Breath(0.22, 650, 1.5, Ahr(0.005, 0.05, 0.16), rng);
                Drive(s, 2.0);
                MixInto(out, s, t);
            }
            MixInto(
                out,
                Call({0.35, Const(68), Morph(kO, kU, 0.35, 0.6, 4), Ahr(0.02, 0.15, 0.18), 0.2, 0.3, 0, 0, 3.0}, rng),
                0.62);
            break;
        }
        case 20: {  // grizzly: a long, fluttering growl
            out = Call({1.2, Points({{0, 62}, {0.4, 78}, {1.2, 55}}), Morph(kO, kAw, 1.2, 0.6, 3), Ahr(0.1, 0.65, 0.45),
                        0.3, 0.4, 0, 0, 3.5},
                       rng);
            Tremolo(out, 24, 0.6);
            break;
        }
        case 21: {  // peacock: two loud "may-AWE" screams
            for (double t : {0.0, 0.55}) {
                MixInto(out,
                        Call({0.42, Points({{0, 620}, {0.14, 1250}, {0.42, 900}}), Morph(kE, kAw, 0.42, 1.3, 5),
                              Ahr(0.02, 0.22, 0.18), 0.03, 0.1, 0, 0, 2.5},
                             rng),
                        t);
            }
            break;
        }
        case 22: {  // koala: the bellow, snoring in and belching out
            for (int k = 0; k < 3; ++k) {
                double t = 0.46 * k;
                MixInto(out,
                        Call({0.26, Points({{0, 42}, {0.26, 62}}), Morph(kU, kO, 0.26, 0.7, 3), Ahr(0.05, 0.12, 0.09),
                              0.3, 0.65, 0, 0, 3.0},
                             rng),
                        t, 0.8);
                MixInto(
                    out,
                    Call({0.18, Const(56), Morph(kO, kAw, 0.18, 0.65, 4), Ahr(0.01, 0.09, 0.08), 0.15, 0.2, 0, 0, 3.5},
                         rng),
                    t + 0.26);
            }
            break;
        }
        case 23: {  // hyena: a rising whoop, then a giggle
            out = Call({0.65, Points({{0, 300}, {0.65, 950}}), Morph(kU, kO, 0.65, 1.2, 6, 0.3), Ahr(0.08, 0.35, 0.22),
                        0.02, 0.05},
                       rng);
            for (int k = 0; k < 6; ++k) {
                MixInto(out,
                        Call({0.07, Const(640 + 40 * (k % 2)), Morph(kE, kI, 0.07, 1.3, 5), Ahr(0.005, 0.025, 0.04),
                              0.05, 0.1, 0, 0, 2.0},
                             rng),
                        0.78 + 0.095 * k, 0.8);
            }
            break;
        }
        case 24: {  // frog: "rib-bit"
            for (double t : {0.0, 0.26}) {
                Signal c = Call({0.15,
                                 Points({{0, 190}, {0.15, 170}}),
                                 {{Const(520), Const(5), Const(1.0)},
                                  {Const(1400), Const(5), Const(0.6)},
                                  {Const(2600), Const(6), Const(0.2)}},
                                 Ahr(0.01, 0.08, 0.06),
                                 0.05,
                                 0.1,
                                 0,
                                 0,
                                 2.0},
                                rng);
                Tremolo(c, 48, 0.9);
                MixInto(out, c, t);
            }
            break;
        }
        case 25: {  // snake: a long hiss with a rattle
            out = HighPass(Noise(1.0, rng), Const(3400));
            Shape(out, Ahr(0.06, 0.5, 0.4));
            Signal rattle = BandPass(Noise(0.9, rng), Const(5000), Const(1.5));
            Tremolo(rattle, 52, 1.0);
            Shape(rattle, Ahr(0.05, 0.5, 0.3));
            MixInto(out, rattle, 0.1, 0.8);
            break;
        }
        case 26: {  // mandrill: deep grunting "ha-ha-ha"
            for (int k = 0; k < 5; ++k) {
                MixInto(out,
                        Call({0.12, Points({{0, 100}, {0.12, 85}}), Morph(kA, kO, 0.12, 0.7, 4), Ahr(0.01, 0.04, 0.07),
                              0.2, 0.35, 0, 0, 3.0},
                             rng),
                        0.16 * k);
            }
            break;
        }
        case 27: {  // moose: a long falling nasal moan
            out = Call({1.4, Points({{0, 210}, {0.2, 255}, {1.4, 140}}), Morph(kU, kAw, 1.4, 0.9, 6, 0.3),
                        Ahr(0.1, 0.85, 0.45), 0.05, 0.1, 4, 0.02, 1.5},
                       rng);
            break;
        }
        case 28: {  // bunny: two foot thumps, then a sniff and a nibble
            for (double t : {0.0, 0.22}) MixInto(out, Thump(0.18, 110, 55), t);
            for (int k = 0; k < 3; ++k)
                MixInto(out, Breath(0.05, 3500, 2, Ahr(0.005, 0.01, 0.03), rng), 0.5 + 0.08 * k, 0.5);
            for (int k = 0; k < 4; ++k) {
                Signal c = HighPass(Noise(0.02, rng), Const(2000));
                Shape(c, Ahr(0.001, 0.004, 0.012));
                MixInto(out, c, 0.8 + 0.06 * k, 0.6);
            }
            break;
        }
        case 29: {  // bat: quick falling squeaks and chitter
            for (int k = 0; k < 6; ++k) {
                Signal s = Sine(0.03, Glide(7800, 4200, 0.03));
                Shape(s, Ahr(0.002, 0.01, 0.018));
                MixInto(out, s, 0.07 * k, 0.8);
                Signal c = Sine(0.025, Glide(3600, 2800, 0.025));
                Shape(c, Ahr(0.002, 0.008, 0.014));
                MixInto(out, c, 0.07 * k + 0.035, 0.6);
            }
            break;
        }
        case 30: {  // lizard: the gecko's clicking "tok-kay"
            for (int k = 0; k < 3; ++k) {
                double t = 0.3 * k;
                Signal click = HighPass(Noise(0.012, rng), Const(2500));
                Shape(click, Ahr(0.001, 0.003, 0.008));
                MixInto(out, click, t);
                MixInto(out,
                        Call({0.09, Points({{0, 1100}, {0.09, 900}}), Morph(kO, kE, 0.09, 1.5, 5),
                              Ahr(0.005, 0.04, 0.04), 0.05, 0.1, 0, 0, 2.0},
                             rng),
                        t + 0.1);
            }
            break;
        }
        case 31: {  // walrus: deep barks with bell-like knocks
            for (double t : {0.0, 0.42}) {
                MixInto(out,
                        Call({0.3, Points({{0, 95}, {0.3, 75}}), Morph(kAw, kO, 0.3, 0.6, 4), Ahr(0.02, 0.12, 0.16),
                              0.2, 0.3, 0, 0, 3.5},
                             rng),
                        t);
            }
            for (int k = 0; k < 3; ++k) MixInto(out, Bell(0.25, 420, 0.06, 0.5), 0.85 + 0.12 * k, 0.5);
            break;
        }
        case 32: {  // ostrich: low booming "boo-boooo"
            const double at[] = {0, 0.3, 0.85};
            const double len[] = {0.2, 0.45, 0.6};
            for (int k = 0; k < 3; ++k) {
                MixInto(out,
                        Call({len[k],
                              Points({{0, 62}, {len[k], 56}}),
                              {{Const(190), Const(3), Const(1.0)}, {Const(420), Const(4), Const(0.3)}},
                              Ahr(0.05, len[k] * 0.5, len[k] * 0.4),
                              0.03,
                              0.05},
                             rng),
                        at[k]);
            }
            break;
        }
        case 33: {  // skunk: stamping feet, then a spraying hiss
            for (double t : {0.0, 0.18}) MixInto(out, Thump(0.15, 150, 70), t);
            Signal spray = BandPass(Noise(0.5, rng), Points({{0, 2000}, {0.5, 3200}}), Const(1.2));
            Shape(spray, Ahr(0.02, 0.2, 0.28));
            MixInto(out, spray, 0.42, 0.9);
            break;
        }
        case 34: {  // deer: two sharp alarm barks
            for (double t : {0.0, 0.42}) {
                MixInto(out,
                        Call({0.2, Points({{0, 720}, {0.2, 520}}), Morph(kA, kO, 0.2, 1.15, 4), Ahr(0.008, 0.06, 0.13),
                              0.06, 0.25, 0, 0, 2.0},
                             rng),
                        t);
            }
            break;
        }
        default: {  // goat: "meh-eh-eh"
            out = Call({0.85, Points({{0, 420}, {0.1, 490}, {0.85, 430}}), Morph(kE, kA, 0.85, 1.1, 5),
                        Ahr(0.03, 0.5, 0.3), 0.05, 0.1, 0, 0, 1.5},
                       rng);
            Tremolo(out, 9, 0.65);
            break;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Cues: one family on D major. Arrivals rise into a chime, explosions boom, merges and
// collections chime upwards, losses fall.

double Note(int semitones) { return 587.33 * std::pow(2.0, semitones / 12.0); }  // 0 = D5

Signal Chime(double f, double seconds = 0.7, double bright = 1.0) {
    Signal b = Bell(seconds, f, seconds * 0.3, bright);
    Signal fm = Fm(seconds, Const(f), 2.0, Glide(2.0, 0.05, seconds));
    Shape(fm, [seconds](double t) { return std::exp(-t / (seconds * 0.18)); });
    MixInto(b, fm, 0.0, 0.4);
    Edges(b, 0.001, 0.05);
    return b;
}

Signal Rise(double f0, double f1, double seconds, double index = 1.2) {
    Signal s = Fm(seconds, Glide(f0, f1, seconds), 1.0, Const(index));
    Shape(s,
          [seconds](double t) { return std::sin(3.14159 * std::min(1.0, t / seconds)) * 0.8 + 0.2 * (t < seconds); });
    Edges(s, 0.005, 0.01);
    return s;
}

Signal Whoosh(double seconds, double f0, double f1, Random& rng, double q = 2.5) {
    Signal s = BandPass(Noise(seconds, rng), Glide(f0, f1, seconds), Const(q));
    Shape(s, [seconds](double t) { return std::pow(std::sin(3.14159 * std::min(1.0, t / seconds)), 1.5); });
    return s;
}

Signal Boom(double seconds, double size, Random& rng) {
    Signal kick = Sine(seconds, Glide(90 * size, 32, seconds * 0.5));
    Shape(kick, [seconds](double t) { return std::exp(-t / (seconds * 0.25)) * std::min(1.0, t / 0.003); });
    Signal rumble = LowPass(Noise(seconds, rng), Glide(2400, 90, seconds * 0.7));
    Shape(rumble, [seconds](double t) { return std::exp(-t / (seconds * 0.3)) * std::min(1.0, t / 0.004); });
    MixInto(kick, rumble, 0.0, 1.6);
    Signal crack = HighPass(Noise(0.08, rng), Const(1800));
    Shape(crack, Ahr(0.001, 0.01, 0.06));
    MixInto(kick, crack, 0.0, 0.5);
    Drive(kick, 1.5);
    return kick;
}

// Notes of a chord or run, one after another.
Signal Arpeggio(std::vector<int> notes, double step, double length, double bright = 1.0) {
    Signal out;
    for (size_t i = 0; i < notes.size(); ++i) MixInto(out, Chime(Note(notes[i]), length, bright), step * i, 0.8);
    return out;
}

Signal Cue(int id, Random& rng) {
    Signal out;
    switch (id) {
        case 36:  // stack affector appears: rise, wobbling chime
            out = Rise(Note(-12), Note(7), 0.28);
            MixInto(out, Chime(Note(7), 0.6), 0.25, 0.8);
            Tremolo(out, 14, 0.3);
            break;
        case 37:  // yellow star appears: rise into a bright sparkle
            out = Rise(Note(-5), Note(12), 0.25);
            MixInto(out, Arpeggio({12, 16, 19}, 0.05, 0.5), 0.22, 0.8);
            break;
        case 38:  // all-sided bomb appears: rise, then a metallic two-note warning
            out = Rise(Note(-17), Note(-5), 0.3, 2.5);
            MixInto(out, Fm(0.22, Const(Note(-5)), 1.41, Const(3)), 0.3, 0.5);
            MixInto(out, Fm(0.3, Const(Note(-10)), 1.41, Const(3)), 0.52, 0.5);
            Edges(out, 0.002, 0.08);
            break;
        case 39:  // blocker appears: rise, then a heavy low chime and a thud
            out = Rise(Note(-24), Note(-12), 0.3, 1.8);
            MixInto(out, Chime(Note(-12), 0.7, 0.5), 0.28, 0.9);
            MixInto(out, Thump(0.25, 120, 50), 0.28, 0.9);
            break;
        case 40:  // bomb appears: rise with a fizzing fuse and a low blip
            out = Rise(Note(-19), Note(-7), 0.3, 2.0);
            {
                Signal fuse = HighPass(Noise(0.5, rng), Const(4000));
                Tremolo(fuse, 30, 0.6);
                Shape(fuse, Ahr(0.02, 0.25, 0.2));
                MixInto(out, fuse, 0.2, 0.3);
                MixInto(out, Chime(Note(-7), 0.4, 0.4), 0.3, 0.7);
            }
            break;
        case 41:  // bomb reverse: a falling sweep and two ticks
            out = Rise(Note(7), Note(-12), 0.35, 1.5);
            for (double t : {0.38, 0.5}) MixInto(out, Chime(Note(0), 0.08, 0.3), t, 0.6);
            break;
        case 42:  // extra smart bomb appears: rise into a major triad
            out = Rise(Note(-12), Note(0), 0.25);
            MixInto(out, Arpeggio({0, 4, 7, 12}, 0.06, 0.6), 0.24, 0.8);
            break;
        case 43:  // feather: a soft whoosh with a faint chime
            out = Whoosh(0.5, 1200, 3200, rng, 1.5);
            MixInto(out, Chime(Note(24), 0.4, 0.4), 0.25, 0.15);
            break;
        case 44:  // falling object accelerates: a downward rush
            out = Whoosh(0.3, 3400, 700, rng);
            MixInto(out, Rise(Note(5), Note(-10), 0.3, 0.8), 0.0, 0.4);
            break;
        case 45:  // falling object appears: a small rise and pop
            out = Rise(Note(-7), Note(5), 0.18, 0.8);
            MixInto(out, Chime(Note(5), 0.25, 0.5), 0.16, 0.6);
            break;
        case 46:  // falling object explodes
            out = Boom(0.7, 1.0, rng);
            break;
        case 47:  // falling object explodes with a bomb: bigger, with debris
            out = Boom(1.1, 0.8, rng);
            for (int k = 0; k < 8; ++k) {
                Signal c = HighPass(Noise(0.02, rng), Const(2500));
                Shape(c, Ahr(0.001, 0.004, 0.015));
                MixInto(out, c, 0.1 + 0.08 * k + 0.04 * rng.Uniform(), 0.4);
            }
            break;
        case 48:  // match in a grey stack: a muted minor chime
            out = Arpeggio({0, 3}, 0.1, 0.5, 0.3);
            out = LowPass(out, Const(2500));
            break;
        case 49:  // object matches the stack: two notes up
            out = Arpeggio({0, 7}, 0.09, 0.5);
            break;
        case 50:  // merging: a quick rising arpeggio
            out = Arpeggio({0, 4, 7, 12}, 0.06, 0.55);
            break;
        case 51:  // stacked: a soft wooden knock
            out = Thump(0.12, 260, 160);
            MixInto(out, Chime(Note(-12), 0.15, 0.2), 0.0, 0.3);
            break;
        case 52:  // goodie appears: rising sparkle
            out = Rise(Note(0), Note(12), 0.2, 0.6);
            MixInto(out, Arpeggio({12, 19}, 0.05, 0.35, 1.2), 0.18, 0.6);
            break;
        case 53:  // goodie collected: a fast sparkling run
            out = Arpeggio({7, 12, 16, 19, 24}, 0.04, 0.35, 1.3);
            break;
        case 54:  // goodie disappears: a falling chime and a pop
            out = Arpeggio({12, 7, 0}, 0.06, 0.35, 0.7);
            MixInto(out, Rise(Note(0), Note(-12), 0.15, 0.5), 0.18, 0.4);
            break;
        case 55:  // goodie collected for another player: a buzzing run in two voices
            out = Arpeggio({0, 4, 7, 12}, 0.05, 0.4);
            MixInto(out, Fm(0.4, Glide(Note(-12), Note(0), 0.2), 1.5, Const(2)), 0.0, 0.25);
            Edges(out, 0.002, 0.1);
            break;
        case 56:  // grey stack saved: rising triad over a sweep (relief)
            out = Rise(Note(-12), Note(12), 0.4, 0.6);
            Gain(out, 0.5);
            MixInto(out, Arpeggio({0, 4, 7, 12}, 0.08, 0.6), 0.1);
            break;
        case 57:  // juggling ball appears: a bouncy rise and chime
            out = Rise(Note(-10), Note(2), 0.12, 0.6);
            MixInto(out, Rise(Note(-5), Note(7), 0.1, 0.6), 0.14, 0.8);
            MixInto(out, Chime(Note(7), 0.4), 0.24, 0.6);
            break;
        case 58:  // mutator appears: a warbling rise
            out = Fm(0.55, Glide(Note(-12), Note(5), 0.5), 1.0, Const(1.5));
            Tremolo(out, 9, 0.6);
            Shape(out, Ahr(0.05, 0.3, 0.2));
            MixInto(out, Chime(Note(5), 0.4, 0.8), 0.45, 0.6);
            break;
        case 59:  // near miss: a whoosh and a clashing tick
            out = Whoosh(0.22, 2200, 900, rng, 3);
            MixInto(out, Chime(Note(1), 0.18, 1.5), 0.14, 0.5);
            MixInto(out, Chime(Note(0), 0.18, 1.5), 0.14, 0.5);
            break;
        case 60:  // performance multiplier: ding-ding-ding upwards
            out = Arpeggio({0, 4, 7}, 0.11, 0.4);
            break;
        case 61:  // power-up absorbed: sucked in, then a low chime
            out = Whoosh(0.3, 3000, 400, rng, 2);
            MixInto(out, Rise(Note(12), Note(-12), 0.3, 0.5), 0.0, 0.5);
            MixInto(out, Chime(Note(-12), 0.5, 0.7), 0.28, 0.8);
            break;
        case 62:  // power-up launched: a zap upwards
            out = Rise(Note(-12), Note(19), 0.25, 3.0);
            MixInto(out, Whoosh(0.25, 600, 4000, rng, 2), 0.0, 0.6);
            break;
        case 63:  // cube statistics: a soft counting bleep
            out = Arpeggio({7, 12}, 0.07, 0.15, 0.4);
            break;
        case 64:  // menu OK: two notes up
            out = Arpeggio({7, 12}, 0.07, 0.35);
            break;
        case 65:  // menu NO: two duller notes down
            out = Arpeggio({-5, -10}, 0.09, 0.35, 0.2);
            out = LowPass(out, Const(1800));
            break;
        case 66:  // change letter: a short tick
            out = Chime(Note(12), 0.06, 0.6);
            break;
        case 67:  // knock-out bonus count: ticks speeding up and rising over 1.5 s
            for (int k = 0; k < 18; ++k) {
                double t = 1.5 * (1.0 - std::pow(1.0 - k / 18.0, 1.6));
                MixInto(out, Chime(Note(k % 3 == 0 ? 12 : 7) * std::pow(2.0, k / 36.0), 0.08, 0.5), t, 0.7);
            }
            break;
        default:  // juggling ball collected: a boing and a sparkle
            out = Rise(Note(-5), Note(7), 0.1, 0.6);
            MixInto(out, Arpeggio({12, 16, 19}, 0.04, 0.35, 1.2), 0.1, 0.7);
            break;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Stereo effects: wide, the two sides playing different parts.

using Pair = std::pair<Signal, Signal>;

Pair Stereo(int id, Random& rng) {
    Pair p;
    Signal& l = p.first;
    Signal& r = p.second;
    switch (id) {
        case 0:  // Glimmerdusk jingle: a shimmering bell phrase, notes alternating sides
        {
            const int notes[] = {0, 4, 7, 11, 14, 12, 7, 19};
            for (int k = 0; k < 8; ++k) MixInto(k % 2 ? r : l, Chime(Note(notes[k]), 1.0, 1.2), 0.14 * k, 0.8);
            MixInto(l, Chime(Note(-12), 1.6, 0.5), 1.12, 0.6);
            MixInto(r, Chime(Note(-5), 1.6, 0.5), 1.12, 0.6);
            l = Room(l, 1.3, 0.5, 11);
            r = Room(r, 1.4, 0.5, 12);
            break;
        }
        case 1:  // send object to the partner: a whoosh from left to right into a chime
        {
            Signal w = Whoosh(0.5, 800, 2800, rng);
            l = w;
            r = w;
            Shape(l, [](double t) { return std::max(0.0, 1.0 - t / 0.5); });
            Shape(r, [](double t) { return std::min(1.0, t / 0.5); });
            MixInto(r, Arpeggio({7, 12}, 0.06, 0.4), 0.45, 0.8);
            MixInto(l, Chime(Note(7), 0.4), 0.45, 0.3);
            break;
        }
        case 2:  // smart bomb: a huge boom, each side its own debris
            l = Boom(1.8, 0.7, rng);
            r = Boom(1.8, 0.72, rng);
            l = Room(l, 1.6, 0.4, 21);
            r = Room(r, 1.7, 0.4, 22);
            break;
        case 3:  // Moxolar drops down: a falling sweep landing with a thud
            l = Rise(Note(12), Note(-24), 1.2, 1.5);
            r = Rise(Note(12) * 1.01, Note(-24) * 1.01, 1.2, 1.7);
            MixInto(l, Whoosh(1.2, 3000, 300, rng), 0.0, 0.5);
            MixInto(r, Whoosh(1.2, 3200, 320, rng), 0.0, 0.5);
            MixInto(l, Boom(0.6, 0.6, rng), 1.15, 0.8);
            MixInto(r, Boom(0.6, 0.6, rng), 1.16, 0.8);
            break;
        case 4:  // Moxolar rises above: a long swirling rise, ending in a flash
            l = Rise(Note(-24), Note(12), 2.0, 1.2);
            r = Rise(Note(-24) * 1.012, Note(12) * 1.012, 2.0, 1.4);
            MixInto(l, Whoosh(2.0, 300, 4000, rng), 0.0, 0.6);
            MixInto(r, Whoosh(2.0, 320, 4200, rng), 0.0, 0.6);
            Tremolo(l, 3, 0.5);
            Tremolo(r, 3.3, 0.5);
            MixInto(l, Arpeggio({12, 19}, 0.05, 0.6), 2.0, 0.7);
            MixInto(r, Arpeggio({16, 24}, 0.05, 0.6), 2.0, 0.7);
            break;
        case 5:  // balance bonus: a chord that runs up on the left and down on the right
            l = Arpeggio({0, 4, 7, 12}, 0.07, 0.7);
            r = Arpeggio({19, 16, 12, 7}, 0.07, 0.7);
            break;
        case 6:  // balance bonus sequence: a fanfare of bells
            l = Arpeggio({0, 4, 7, 12, 16, 19, 24}, 0.09, 0.9);
            r = Arpeggio({7, 12, 16, 19, 24, 28, 31}, 0.09, 0.9);
            MixInto(l, Chime(Note(-12), 1.2, 0.6), 0.63, 0.8);
            MixInto(r, Chime(Note(-5), 1.2, 0.6), 0.63, 0.8);
            l = Room(l, 1.2, 0.4, 61);
            r = Room(r, 1.3, 0.4, 62);
            break;
        case 7:  // cube clears: a rushing sweep into a bright major chord
            l = Whoosh(0.6, 400, 3000, rng);
            r = Whoosh(0.6, 420, 3300, rng);
            for (int n : {0, 7, 16}) MixInto(l, Chime(Note(n), 1.2), 0.55, 0.5);
            for (int n : {4, 12, 19}) MixInto(r, Chime(Note(n), 1.2), 0.55, 0.5);
            l = Room(l, 1.3, 0.4, 71);
            r = Room(r, 1.4, 0.4, 72);
            break;
        case 8:  // face sequence: six chimes stepping from side to side
            for (int k = 0; k < 6; ++k) MixInto(k % 2 ? r : l, Chime(Note(2 * k), 0.6), 0.13 * k, 0.8);
            MixInto(l, Chime(Note(12), 1.0), 0.8, 0.5);
            MixInto(r, Chime(Note(16), 1.0), 0.8, 0.5);
            break;
        case 9:  // cube turns: a short air rush sweeping across
        {
            Signal w = Whoosh(0.3, 500, 1800, rng, 1.8);
            Signal w2 = Whoosh(0.3, 520, 1900, rng, 1.8);
            l = w;
            r = Delay(w2, 0.012);
            Shape(l, [](double t) { return 1.0 - 0.6 * std::min(1.0, t / 0.3); });
            Shape(r, [](double t) { return 0.4 + 0.6 * std::min(1.0, t / 0.3); });
            break;
        }
        case 10:  // expander appears: a stretching wobbly rise
            l = Rise(Note(-19), Note(-2), 0.6, 2.0);
            r = Rise(Note(-19) * 1.02, Note(-2) * 1.02, 0.6, 2.0);
            Tremolo(l, 7, 0.5);
            Tremolo(r, 7.7, 0.5);
            MixInto(l, Chime(Note(-2), 0.6, 0.6), 0.55, 0.7);
            MixInto(r, Chime(Note(5), 0.6, 0.6), 0.55, 0.7);
            break;
        case 11:  // game over: a huge explosion and a falling minor line
            l = Boom(2.0, 0.6, rng);
            r = Boom(2.0, 0.62, rng);
            MixInto(l, Arpeggio({7, 3, 0, -5, -12}, 0.22, 0.9, 0.5), 0.5, 0.6);
            MixInto(r, Arpeggio({12, 7, 3, 0, -9}, 0.22, 0.9, 0.5), 0.5, 0.6);
            l = Room(l, 1.6, 0.4, 111);
            r = Room(r, 1.7, 0.4, 112);
            break;
        case 12:  // grey stack: an ominous low falling chord
            l = Arpeggio({-12, -15, -19}, 0.12, 1.2, 0.4);
            r = Arpeggio({-9, -12, -17}, 0.12, 1.2, 0.4);
            MixInto(l, Whoosh(1.0, 600, 200, rng), 0.0, 0.4);
            MixInto(r, Whoosh(1.0, 650, 210, rng), 0.0, 0.4);
            l = LowPass(l, Const(2200));
            r = LowPass(r, Const(2200));
            break;
        case 13:  // juggle: boings bouncing from side to side
            for (int k = 0; k < 4; ++k) {
                Signal b = Rise(Note(-10 + 3 * k), Note(2 + 3 * k), 0.12, 0.6);
                MixInto(k % 2 ? r : l, b, 0.13 * k);
                MixInto(k % 2 ? l : r, b, 0.13 * k + 0.03, 0.3);
            }
            break;
        case 14:  // knock-out bonus level perfect: a high bell fanfare
            l = Arpeggio({12, 16, 19, 24, 28}, 0.1, 1.0, 1.3);
            r = Arpeggio({7, 12, 16, 19, 24}, 0.1, 1.0, 1.3);
            MixInto(l, Chime(Note(0), 1.5), 0.5, 0.6);
            MixInto(r, Chime(Note(4), 1.5), 0.5, 0.6);
            l = Room(l, 1.3, 0.45, 141);
            r = Room(r, 1.4, 0.45, 142);
            break;
        case 15:  // knock-out bonus level reached: a rising fanfare
            l = Rise(Note(-12), Note(0), 0.5, 0.8);
            r = Rise(Note(-5), Note(7), 0.5, 0.8);
            MixInto(l, Arpeggio({0, 4, 7, 12}, 0.1, 0.8), 0.45, 0.8);
            MixInto(r, Arpeggio({7, 12, 16, 19}, 0.1, 0.8), 0.45, 0.8);
            break;
        case 16:  // objects arriving en masse: a rumble of many rushes
            for (int k = 0; k < 6; ++k) {
                MixInto(k % 2 ? r : l, Whoosh(0.4, 300 + 200 * k, 1500 + 200 * k, rng), 0.12 * k, 0.8);
                MixInto(k % 2 ? l : r, Whoosh(0.4, 320 + 200 * k, 1400 + 200 * k, rng), 0.12 * k + 0.05, 0.4);
            }
            MixInto(l, Boom(1.0, 0.5, rng), 0.0, 0.4);
            MixInto(r, Boom(1.0, 0.5, rng), 0.0, 0.4);
            break;
        case 17:  // knock-out threshold reached: an alert chime going up
            l = Arpeggio({0, 7, 12}, 0.12, 0.7);
            r = Arpeggio({4, 12, 16}, 0.12, 0.7);
            break;
        case 18:  // pause: a soft falling two-tone bloop in a room
            l = Arpeggio({7, 0}, 0.14, 0.6, 0.3);
            r = Arpeggio({12, 4}, 0.14, 0.6, 0.3);
            l = Room(LowPass(l, Const(2500)), 1.2, 0.5, 181);
            r = Room(LowPass(r, Const(2500)), 1.3, 0.5, 182);
            break;
        default:  // execute combo: a fast sparkle running across
            l = Arpeggio({0, 4, 7, 12, 16}, 0.045, 0.5, 1.2);
            r = Delay(Arpeggio({7, 12, 16, 19, 24}, 0.045, 0.5, 1.2), 0.02);
            break;
    }
    return p;
}

}  // namespace

Signal SpotEffect(int id) {
    Random rng(1000 + static_cast<uint64_t>(id));
    Signal s = id < 36 ? Animal(id, rng) : Cue(id, rng);
    // Calls keep their air but not a hiss above it (the bat's squeaks and the snake's hiss
    // live up there).
    if (id < 36 && id != 25 && id != 29) s = LowPass(s, Const(6500));
    Edges(s, 0.001, 0.03);
    return s;
}

std::pair<Signal, Signal> StereoEffect(int id) {
    Random rng(2000 + static_cast<uint64_t>(id));
    Pair p = Stereo(id, rng);
    size_t n = std::max(p.first.size(), p.second.size());
    p.first.resize(n, 0.0f);
    p.second.resize(n, 0.0f);
    Edges(p.first, 0.001, 0.05);
    Edges(p.second, 0.001, 0.05);
    return p;
}

}  // namespace soundgen
