// Particle arrays: each particle's position, colour and size are evaluated at its age from a
// constant, a linear and a quadratic term (value = c + v t + a t^2 / 2), per channel as the
// format says. A helper fills the terms with placements and a random spread; the particle
// attribute draws the array as camera-facing sprites at its current time.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/attrs.h"

namespace eng {

enum class ParticleCoordMode { Constant = 1, Linear = 2, Quadratic = 3 };
enum class ParticleChannel { Position = 0, Colour = 1, Width = 2, Height = 3 };

class ParticleFormat : public Object {
    ENG_OBJECT(ParticleFormat)
public:
    static ParticleFormat* Create() { return new ParticleFormat(); }
    void SetCoordMode(ParticleChannel c, ParticleCoordMode m) { modes_[static_cast<int>(c)] = m; }
    ParticleCoordMode GetCoordMode(ParticleChannel c) const { return modes_[static_cast<int>(c)]; }
    // Recorded, as the game sets them (sprites are the only primitive drawn).
    void SetTexCoordMode(int m) { texCoordMode_ = m; }
    void SetPrimitiveType(int t) { primitiveType_ = t; }
    void SetSpriteType(int t) { spriteType_ = t; }
    int GetTexCoordMode() const { return texCoordMode_; }
    int GetPrimitiveType() const { return primitiveType_; }
    int GetSpriteType() const { return spriteType_; }

protected:
    ParticleFormat() : Object(StaticKind()) {}
    ParticleFormat(const ParticleFormat&) = default;

private:
    ParticleCoordMode modes_[4] = {ParticleCoordMode::Linear, ParticleCoordMode::Linear, ParticleCoordMode::Constant,
                                   ParticleCoordMode::Constant};
    int texCoordMode_ = 0, primitiveType_ = 0, spriteType_ = 1;
};

// One particle's terms. The game writes position, acceleration and colour directly.
struct Particle {
    Vec3f position, velocity, acceleration;
    Vec4f colour{1, 1, 1, 1}, colourVelocity, colourAcceleration;
    Vec2f size{1, 1}, sizeVelocity, sizeAcceleration;  // x width, y height
};

class ParticleArray : public Object {
    ENG_OBJECT(ParticleArray)
public:
    static ParticleArray* Create() { return new ParticleArray(); }
    // count particles (0..4096) living from startTime to lifeEnd seconds; context is unused.
    void Configure(ParticleFormat* format, int count, float startTime, float lifeEnd, void* context = nullptr);
    // Room for count particles, so that configuring up to that many allocates nothing.
    void Reserve(int count) { particles_.reserve(static_cast<size_t>(count < 0 ? 0 : count)); }
    ParticleFormat* GetFormat() const { return format_.Get(); }
    int Count() const { return static_cast<int>(particles_.size()); }
    Particle& Get(int i) { return particles_[static_cast<size_t>(i)]; }
    const Particle& Get(int i) const { return particles_[static_cast<size_t>(i)]; }
    float StartTime() const { return start_; }
    float LifeEnd() const { return lifeEnd_; }
    bool IsAlive(float time) const { return time < lifeEnd_; }
    // The particle's values at a time (seconds, the same clock as the start time).
    void Evaluate(int i, float time, Vec3f& position, Vec4f& colour, Vec2f& size) const;

protected:
    ParticleArray() : Object(StaticKind()) {}
    ParticleArray(const ParticleArray&) = default;

private:
    Ref<ParticleFormat> format_;
    std::vector<Particle> particles_;
    float start_ = 0, lifeEnd_ = 0;
};

// Fills an array's terms. Before each call set the random vector: every value written gets
// r * (u - 0.5) added per component, u uniform in [0, 1) (for the velocity sphere the fourth
// component spreads the speed). The random stream is the engine's own and deterministic.
class ParticleArrayHelper : public Object {
    ENG_OBJECT_NOCOPY(ParticleArrayHelper)
public:
    enum Component { POSITION = 0, COLOR = 1, SIZE = 2 };
    static ParticleArrayHelper* Create(ParticleArray* array);
    void SetGlobalRandom(bool on) { globalRandom_ = on; }
    void SetRandomVector(const Vec4f& r) { random_ = r; }
    const Vec4f& GetRandomVector() const { return random_; }

    void SetParticlePositionSphere(const Vec3f& centre, float radius);  // uniform in the ball
    // On the disc of the radius about centre, at right angles to axis.
    void SetParticlePositionCylinder(const Vec3f& centre, const Vec3f& axis, float radius);
    // Outwards from centre (a random direction for a particle at the centre) at speed.
    void SetParticleVelocitySphere(const Vec3f& centre, float speed = 1.0f);
    void SetParticle(Component c, const Vec4f& v);              // constant terms
    void SetParticleVelocity(Component c, const Vec4f& v);      // linear terms
    void SetParticleAcceleration(Component c, const Vec4f& v);  // quadratic terms

    // The engine's particle random stream (also used by the helper).
    static void SeedRandom(uint32_t seed);
    static float Random01();

protected:
    explicit ParticleArrayHelper(ParticleArray* a) : Object(StaticKind()), array_(a) {}

private:
    float Spread(int component) const;
    Ref<ParticleArray> array_;
    Vec4f random_;
    bool globalRandom_ = true;
};

// Draws a particle array as sprites (width x height, facing the camera) at its current time.
class ParticleAttr : public Attr {
    ENG_OBJECT(ParticleAttr)
public:
    static ParticleAttr* Create() { return new ParticleAttr(); }
    AttrSlot Slot() const override { return AttrSlot::Particle; }
    void ConfigureParticleArray(ParticleArray* array, int count, int first);
    ParticleArray* GetParticleArray() const { return array_.Get(); }
    int GetCount() const { return count_; }
    int GetFirst() const { return first_; }
    void SetCurrentTime(float t) { time_ = t; }
    float GetCurrentTime() const { return time_; }
    // False once the current time has reached the array's life end (or without an array).
    bool IsParticleArrayAlive() const { return array_ && array_->IsAlive(time_); }

protected:
    explicit ParticleAttr(const Kind& k = StaticKind()) : Attr(k) {}
    ParticleAttr(const ParticleAttr&) = default;

private:
    Ref<ParticleArray> array_;
    int count_ = 0, first_ = 0;
    float time_ = 0;
};

}  // namespace eng
