// Particle arrays and their helper.
#include "engine/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace eng {

// Describes particles by formula: each stores a starting value, a velocity and an acceleration for
// position, colour and size, and Evaluate computes the state for a given time without stepping
// from frame to frame. Configure sizes the array first, and the helper then fills it with common
// values plus a random spread. All randomness comes from one process-wide generator, so the same
// seed and the same order of calls give the same particles.
ENG_DEFINE_KIND(ParticleFormat, Object, "ParticleFormat")
ENG_DEFINE_KIND(ParticleArray, Object, "ParticleArray")
ENG_DEFINE_KIND(ParticleArrayHelper, Object, "ParticleArrayHelper")
ENG_DEFINE_KIND(ParticleAttr, Attr, "ParticleAttr")

namespace {
uint32_t g_seed = 0x2545F491u;
}

// Zero would stay zero through every shift and exclusive-or, so it is replaced by 1.
void ParticleArrayHelper::SeedRandom(uint32_t seed) { g_seed = seed ? seed : 1u; }

float ParticleArrayHelper::Random01() {
    // xorshift32: deterministic and cheap.
    g_seed ^= g_seed << 13;
    g_seed ^= g_seed >> 17;
    g_seed ^= g_seed << 5;
    // The top 24 bits fit a float exactly, so the result runs from 0 up to but not including 1.
    return static_cast<float>(g_seed >> 8) / 16777216.0f;
}

// A refused count leaves an empty array, and the other settings still apply. Existing particles
// are reset in any case.
void ParticleArray::Configure(ParticleFormat* format, int count, float startTime, float lifeEnd, void*) {
    if (count < 0 || count > 4096) {
        plat::Error("engine: particle count %d refused\n", count);
        count = 0;
    }
    format_.Reset(format);
    particles_.assign(static_cast<size_t>(count), Particle{});
    start_ = startTime;
    lifeEnd_ = lifeEnd;
}

namespace {
// With c = 1, v = 2, a = 4 and t = 3, Constant gives 1, Linear 7 and Quadratic 7 + 18 = 25.
template <class V> V Eval(ParticleCoordMode mode, const V& c, const V& v, const V& a, float t) {
    switch (mode) {
        case ParticleCoordMode::Constant: return c;
        case ParticleCoordMode::Linear: return c + v * t;
        case ParticleCoordMode::Quadratic: return c + v * t + a * (0.5f * t * t);
    }
    return c;
}
}  // namespace

// The index is not checked and must be below the particle count. Times before the start show the
// starting state, and without a format every channel is linear.
void ParticleArray::Evaluate(int i, float time, Vec3f& position, Vec4f& colour, Vec2f& size) const {
    const Particle& p = particles_[static_cast<size_t>(i)];
    float t = std::max(0.0f, time - start_);
    ParticleFormat* f = format_.Get();
    auto mode = [f](ParticleChannel c) { return f ? f->GetCoordMode(c) : ParticleCoordMode::Linear; };
    position = Eval(mode(ParticleChannel::Position), p.position, p.velocity, p.acceleration, t);
    colour = Eval(mode(ParticleChannel::Colour), p.colour, p.colourVelocity, p.colourAcceleration, t);
    // Width and height may follow different modes, so the size is evaluated twice: x is taken from
    // one result and y from the other. Negative sizes become 0.
    Vec2f w = Eval(mode(ParticleChannel::Width), p.size, p.sizeVelocity, p.sizeAcceleration, t);
    Vec2f h = Eval(mode(ParticleChannel::Height), p.size, p.sizeVelocity, p.sizeAcceleration, t);
    size = {std::max(0.0f, w.x), std::max(0.0f, h.y)};
}

ParticleArrayHelper* ParticleArrayHelper::Create(ParticleArray* array) { return new ParticleArrayHelper(array); }

// Centred on zero: a random_ component of 4 gives -2 up to just under 2.
float ParticleArrayHelper::Spread(int c) const { return random_[c] * (Random01() - 0.5f); }

void ParticleArrayHelper::SetParticlePositionSphere(const Vec3f& centre, float radius) {
    if (!array_) return;
    for (int i = 0; i < array_->Count(); ++i) {
        Vec3f d;
        // Points in the cube but outside the unit ball are drawn again, which fills the ball
        // evenly. The spread is added later and can carry a particle past the radius.
        do {
            d = {Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1};
        } while (d.Dot(d) > 1.0f);
        Particle& p = array_->Get(i);
        p.position = centre + d * radius + Vec3f{Spread(0), Spread(1), Spread(2)};
    }
}

void ParticleArrayHelper::SetParticlePositionCylinder(const Vec3f& centre, const Vec3f& axis, float radius) {
    if (!array_) return;
    Vec3f a = axis.Normalized();
    if (a == Vec3f{}) a = Vec3f::YVector;
    // The helper axis must not be nearly parallel to a, or the cross product would vanish; hence
    // the switch to Y when a lies close to X.
    Vec3f u = a.Cross(std::fabs(a.x) < 0.9f ? Vec3f::XVector : Vec3f::YVector).Normalized();
    Vec3f v = a.Cross(u);
    for (int i = 0; i < array_->Count(); ++i) {
        float ang = Random01() * 2 * kPi;
        // The square root spreads points evenly over the disc: a draw of 0.25 gives half the
        // radius, and that inner circle holds a quarter of the area.
        float r = radius * std::sqrt(Random01());
        Particle& p = array_->Get(i);
        p.position =
            centre + u * (r * std::cos(ang)) + v * (r * std::sin(ang)) + Vec3f{Spread(0), Spread(1), Spread(2)};
    }
}

// Directions come from the current positions, so those have to be set first.
void ParticleArrayHelper::SetParticleVelocitySphere(const Vec3f& centre, float speed) {
    if (!array_) return;
    for (int i = 0; i < array_->Count(); ++i) {
        Particle& p = array_->Get(i);
        Vec3f d = (p.position - centre).Normalized();
        // A particle at the centre has no outward direction and gets a random one; the lower bound
        // in the loop keeps vectors too short to normalize out.
        if (d == Vec3f{}) {
            do {
                d = {Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1};
            } while (d.Dot(d) > 1.0f || d.Dot(d) < 1e-6f);
            d.Normalize();
        }
        // The fourth spread component varies the speed along the direction, the first three the
        // velocity itself.
        float s = speed + Spread(3);
        p.velocity = d * s + Vec3f{Spread(0), Spread(1), Spread(2)};
    }
}

namespace {
enum class Term { Constant, Linear, Quadratic };
}

// Writes v plus a fresh spread into one field of each particle, chosen by component and term. Four
// random numbers are drawn per particle even when fewer are used, so the component chosen does not
// shift the random sequence.
static void SetTerm(ParticleArray* array, int component, const Vec4f& v, Term term,
                    float (*spread)(const ParticleArrayHelper&, int), const ParticleArrayHelper& h) {
    if (!array) return;
    for (int i = 0; i < array->Count(); ++i) {
        Particle& p = array->Get(i);
        Vec4f r{v.x + spread(h, 0), v.y + spread(h, 1), v.z + spread(h, 2), v.w + spread(h, 3)};
        if (component == ParticleArrayHelper::POSITION) {
            Vec3f& dst = term == Term::Constant ? p.position : (term == Term::Linear ? p.velocity : p.acceleration);
            dst = r.Xyz();
        } else if (component == ParticleArrayHelper::COLOR) {
            Vec4f& dst =
                term == Term::Constant ? p.colour : (term == Term::Linear ? p.colourVelocity : p.colourAcceleration);
            dst = r;
        } else if (component == ParticleArrayHelper::SIZE) {
            Vec2f& dst = term == Term::Constant ? p.size : (term == Term::Linear ? p.sizeVelocity : p.sizeAcceleration);
            dst = {r.x, r.y};
        }
    }
}

namespace {
float HelperSpread(const ParticleArrayHelper& h, int c) {
    return h.GetRandomVector()[c] * (ParticleArrayHelper::Random01() - 0.5f);
}
}  // namespace

void ParticleArrayHelper::SetParticle(Component c, const Vec4f& v) {
    SetTerm(array_.Get(), c, v, Term::Constant, HelperSpread, *this);
}
void ParticleArrayHelper::SetParticleVelocity(Component c, const Vec4f& v) {
    SetTerm(array_.Get(), c, v, Term::Linear, HelperSpread, *this);
}
void ParticleArrayHelper::SetParticleAcceleration(Component c, const Vec4f& v) {
    SetTerm(array_.Get(), c, v, Term::Quadratic, HelperSpread, *this);
}

void ParticleAttr::ConfigureParticleArray(ParticleArray* array, int count, int first) {
    array_.Reset(array);
    count_ = std::max(0, count);
    first_ = std::max(0, first);
}

}  // namespace eng
