// Particle effects: which kinds play, the templates, the recipes' placements and spreads, the
// merge sparks and the sparkly dust's twinkle over time, the end of every effect, and the
// textures' references.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "render/AlchemyUtils.h"
#include "render/Camera.h"
#include "render/ParticleSystem.h"
#include "render/Scene.h"

namespace {

// Index order matters here: entry i is the file behind texture bind i. The last test relies on it
// when it expects bind 3 to hold igb/star04.png and leaves out entry 5 to get a bind without a
// texture.
const char* const kTextureFiles[ParticleSystem::kTextureCount] = {
    "igb/star01.png", "igb/star02.png", "igb/star03.png", "igb/star04.png", "igb/pop01.png", "igb/dustcloud01.png",
};

// The particle system is static and outlasts a test, so this fixture closes it after each one and
// checks that no particle array is left. Tests call Open themselves, which lets them choose the
// textures on the disc first.
class ParticleTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        m_ArrayBaseline = eng::ParticleArray::StaticKind().LiveCount();
    }
    void TearDown() override {
        // Close has to come before both checks: kept effects still hold their particle arrays, and
        // the base class then counts the engine objects left alive, textures included.
        ParticleSystem::Close();
        EXPECT_EQ(eng::ParticleArray::StaticKind().LiveCount(), m_ArrayBaseline);
        RenderTest::TearDown();
    }
    // Puts a 4 by 4 single-colour image on the memory disc for each texture. The default skip of
    // -1 matches no index, so nothing is left out.
    static void PutTextures(int skip = -1) {
        for (int i = 0; i < ParticleSystem::kTextureCount; ++i) {
            if (i == skip) continue;
            // The alpha tells the images apart: 0 for the first, 40 for the second, up to 200 for
            // the sixth, which still fits in a byte.
            const uint8_t rgba[4] = {255, 255, 255, static_cast<uint8_t>(40 * i)};
            rtest::PutFile(AlchemyUtils::ImageFileName(kTextureFiles[i]), rtest::ImageFile(4, 4, rgba));
        }
    }
    // The images must be on the disc before the system opens, because a file that is missing at
    // that moment leaves its bind without a texture.
    static void Open() {
        PutTextures();
        ParticleSystem::Open();
    }
    // Plays kind in scene and returns the new effect (null when none was added).
    static ParticleEffect* Play(Scene& scene, int kind, const eng::Vec3f& at = {},
                                const eng::Vec3f* direction = nullptr) {
        // A refused kind is seen only by the list not growing. A new effect is taken to be the
        // last entry. The pointer is borrowed: a finished effect may come back later as a
        // different burst.
        const size_t before = scene.GetParticleEffects().size();
        ParticleSystem::Play(kind, &scene, at, direction);
        if (scene.GetParticleEffects().size() == before) return nullptr;
        return scene.GetParticleEffects().back();
    }
    int m_ArrayBaseline = 0;
};

// A null bind and a bind without a texture both give an empty string, so a failed string
// comparison prints a readable mismatch instead of crashing.
const char* BoundTextureName(const eng::TextureBindAttr* bind) {
    return bind != nullptr && bind->GetTexture() != nullptr ? bind->GetTexture()->Name() : "";
}

bool Near(float a, float b, float eps = 1e-5f) { return std::fabs(a - b) <= eps; }

TEST_F(ParticleTest, OnlyTheKindsWithARecipeAddAnEffect) {
    Open();
    Scene scene;
    const eng::Vec3f down{0, -1, 0};
    // Kinds -1, 8 and 1000 lie outside the template table. Kinds 1 to 3 do have templates, yet
    // playing them adds nothing.
    const struct {
        int kind;
        bool plays;
    } cases[] = {{-1, false}, {0, true}, {1, false}, {2, false}, {3, false},   {4, true},
                 {5, true},   {6, true}, {7, true},  {8, false}, {1000, false}};
    for (const auto& c : cases) {
        // Counting the children around the call shows that a playing kind adds exactly one node to
        // the cube frame and a refused one leaves the frame as it was.
        const int children = scene.GetCubeFrame()->GetChildCount();
        ParticleEffect* effect = Play(scene, c.kind, {}, &down);
        EXPECT_EQ(effect != nullptr, c.plays) << "kind " << c.kind;
        EXPECT_EQ(scene.GetCubeFrame()->GetChildCount(), children + (c.plays ? 1 : 0)) << "kind " << c.kind;
        if (effect != nullptr) {
            // Comparing addresses checks that the effect points at the shared template and not at
            // a copy of it.
            EXPECT_EQ(effect->GetTemplate(), &ParticleSystem::s_aTemplates[c.kind]);
        }
    }
    ParticleSystem::Play(0, nullptr, {}, nullptr);  // no scene: nothing

    // After Close no kind plays.
    scene.Clear();
    ParticleSystem::Close();
    // Kinds 0 and 4 to 7 are the telling ones here, since 1 to 3 did not play while the system was
    // open either.
    for (int kind = 0; kind < ParticleSystem::kTemplateCount; ++kind)
        EXPECT_EQ(Play(scene, kind, {}, &down), nullptr) << "kind " << kind;
}

TEST_F(ParticleTest, TemplatesFollowTheTable) {
    Open();
    using M = eng::ParticleCoordMode;
    // Row k describes kind k, so the rows must stay in kind order. Rows 1 to 3 are checked too,
    // although those kinds add no effect.
    const struct {
        int particles;
        const char* texture;
        M position, colour, width, height;
    } table[ParticleSystem::kTemplateCount] = {
        {16, "igb/star04.png", M::Linear, M::Linear, M::Linear, M::Linear},
        {15, "igb/star02.png", M::Linear, M::Linear, M::Constant, M::Constant},
        {15, "igb/star02.png", M::Linear, M::Linear, M::Constant, M::Constant},
        {15, "igb/star02.png", M::Linear, M::Linear, M::Constant, M::Constant},
        {15, "igb/star02.png", M::Quadratic, M::Quadratic, M::Constant, M::Constant},
        {1, "igb/pop01.png", M::Constant, M::Quadratic, M::Quadratic, M::Quadratic},
        {15, "igb/star02.png", M::Linear, M::Linear, M::Constant, M::Constant},
        {30, "igb/dustcloud01.png", M::Quadratic, M::Quadratic, M::Constant, M::Constant},
    };
    for (int k = 0; k < ParticleSystem::kTemplateCount; ++k) {
        const ParticleTemplate& t = ParticleSystem::s_aTemplates[k];
        EXPECT_EQ(t.GetKind(), k);
        EXPECT_EQ(t.GetParticleCount(), table[k].particles) << k;
        EXPECT_FLOAT_EQ(t.GetLifeEnd(), 1.0f) << k;
        EXPECT_STREQ(BoundTextureName(t.GetTextureBind()), table[k].texture) << k;
        ASSERT_NE(t.GetFormat(), nullptr);
        EXPECT_EQ(t.GetFormat()->GetCoordMode(eng::ParticleChannel::Position), table[k].position) << k;
        EXPECT_EQ(t.GetFormat()->GetCoordMode(eng::ParticleChannel::Colour), table[k].colour) << k;
        EXPECT_EQ(t.GetFormat()->GetCoordMode(eng::ParticleChannel::Width), table[k].width) << k;
        EXPECT_EQ(t.GetFormat()->GetCoordMode(eng::ParticleChannel::Height), table[k].height) << k;
        EXPECT_EQ(t.GetFormat()->GetTexCoordMode(), 0);
        EXPECT_EQ(t.GetFormat()->GetPrimitiveType(), 0);
        EXPECT_EQ(t.GetFormat()->GetSpriteType(), 1);
        EXPECT_EQ(t.GetTextureFunction()->GetMode(), eng::TextureFunction::Modulate);
        EXPECT_TRUE(t.GetTextureState()->GetState());
    }
    // The templates share the system's binds.
    EXPECT_EQ(ParticleSystem::s_aTemplates[4].GetTextureBind(), ParticleSystem::s_pSingleton->GetTextureBind(1));
}

TEST_F(ParticleTest, AnEffectDrawsAsLitlessBlendedSpritesAtItsPlaceInTheCubeFrame) {
    Open();
    Scene scene;
    std::unique_ptr<Camera> camera = rtest::GameCamera();
    scene.SetCamera(*camera);
    const eng::Vec3f at{1, 2, 3};
    ParticleEffect* effect = Play(scene, 0, at);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetTransform()->GetParent(0), scene.GetCubeFrame());
    EXPECT_EQ(effect->GetTransform()->GetMatrix().GetTranslation(), at);
    // Three of the six attributes come from the template, as the count in the reuse test below
    // shows; the others belong to the effect itself.
    EXPECT_EQ(effect->GetAttrSet()->GetAttributes().Count(), 6);
    EXPECT_EQ(effect->GetParticleAttr()->GetParticleArray(), effect->GetParticleArray());
    EXPECT_EQ(effect->GetParticleAttr()->GetCount(), 16);

    DrawFrame(scene, *camera);
    ASSERT_EQ(LastFrame().CountDrawsUnder(effect->GetTransform()), 1);
    const eng::DrawRecord* draw = LastFrame().FindDrawUnder(effect->GetTransform());
    EXPECT_EQ(draw->kind, eng::DrawKind::Particles);
    EXPECT_FALSE(draw->state.lighting);
    EXPECT_TRUE(draw->state.blend);
    EXPECT_FALSE(draw->state.depthWrite);
    EXPECT_EQ(draw->state.textureFunction, eng::TextureFunction::Modulate);
    EXPECT_STREQ(draw->textureName, "igb/star04.png");
    // Each sprite is two triangles, six vertices, so 16 particles make 96. The eight sparks still
    // waiting at alpha 0 are drawn and counted too.
    EXPECT_EQ(draw->vertexCount, 16 * 6);
    // The effect's place is given in cube frame space while the draw records a world matrix, so
    // the expected point goes through the cube frame's matrix first. The tolerance covers rounding
    // in that product.
    const eng::Vec3f world = at.TransformPoint(scene.GetCubeFrame()->GetMatrix());
    const eng::Vec3f drawn = draw->world.GetTranslation();
    EXPECT_NEAR(drawn.x, world.x, 1e-5f);
    EXPECT_NEAR(drawn.y, world.y, 1e-5f);
    EXPECT_NEAR(drawn.z, world.z, 1e-5f);
    // The camera was declared after the scene and so is destroyed before it. The scene has to let
    // go of it here.
    scene.RemoveCamera();
}

TEST_F(ParticleTest, MergeShowsANewSparkEveryTenthOfASecondCyclingThroughEight) {
    Open();
    Scene scene;
    ParticleEffect* effect = Play(scene, 0);
    ASSERT_NE(effect, nullptr);
    eng::ParticleArray* array = effect->GetParticleArray();
    ASSERT_EQ(array->Count(), 16);
    // Slots 0 to 7 hold the white sparks, invisible at alpha 0 until their turn comes. The red
    // stars fill slots 8 to 15.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(array->Get(i).colour, (eng::Vec4f{1, 1, 1, 0})) << i;

    const float dt = 1.0f / 60.0f;
    effect->Update(dt);
    // The first spark goes to slot 1, not 0. Slot 0 is filled last, by the eighth spark.
    EXPECT_EQ(effect->GetSparkIndex(), 1) << "the first spark, on the first update";
    const eng::Particle& spark = array->Get(1);
    // The update that lights a spark also ages it by the same step. At 1/60 s and a fade of 0.3 s
    // the alpha is already 1 - 0.0556, about 0.944, and the height has risen by dt as well.
    EXPECT_FLOAT_EQ(spark.colour.w, 1.0f - dt / 0.3f);
    EXPECT_EQ(spark.colour.x, 1.0f);
    EXPECT_GE(spark.position.y, dt - 0.5f);
    EXPECT_LT(spark.position.y, dt + 0.5f);
    EXPECT_GE(spark.position.x, -0.5f);
    EXPECT_LT(spark.position.x, 0.5f);
    EXPECT_EQ(spark.position.z, 0.0f);
    for (int i = 0; i < 8; ++i) {
        if (i != 1) {
            EXPECT_EQ(array->Get(i).colour.w, 0.0f) << i;
        }
    }

    // The red stars rise a unit a second and fade in a second.
    const eng::Vec3f star = array->Get(8).position;
    const float starAlpha = array->Get(8).colour.w;
    effect->Update(dt);
    EXPECT_NEAR(array->Get(8).position.y, star.y + dt, 1e-6f);
    EXPECT_NEAR(array->Get(8).colour.w, starAlpha - dt, 1e-6f);

    // Sparks k = 1..8 come at the first update at or after 0.1 (k - 1) s, at index k mod 8.
    std::vector<float> times{dt};
    std::vector<int> indices{1};
    // Stopping at 0.75 s takes in the eighth spark, due at 0.7 s, but not a ninth at 0.8 s.
    while (effect->GetTime() < 0.75f) {
        const int index = effect->GetSparkIndex();
        effect->Update(dt);
        if (effect->GetSparkIndex() != index) {
            times.push_back(effect->GetTime());
            indices.push_back(effect->GetSparkIndex());
        }
    }
    ASSERT_EQ(times.size(), 8u);
    for (size_t k = 0; k < 8; ++k) {
        // For k = 7 this gives 8 mod 8 = 0, the wrap to the first slot.
        EXPECT_EQ(indices[k], static_cast<int>((k + 1) % 8)) << k;
        // A spark is late by less than one frame. With k = 3 it must appear between 0.3 s and
        // about 0.317 s; the extra 1e-4 allows for the error of summing dt many times.
        EXPECT_GE(times[k], 0.1f * static_cast<float>(k) - 1e-4f) << k;
        EXPECT_LT(times[k], 0.1f * static_cast<float>(k) + dt + 1e-4f) << k;
    }
    // The time noted is the one after the lighting update, in which the spark had already faded
    // for dt, hence the added dt. About 0.05 s later the fade is 0.067 / 0.3, leaving an alpha
    // near 0.78.
    EXPECT_NEAR(array->Get(0).colour.w, std::max(0.0f, 1.0f - (effect->GetTime() - times[7] + dt) / 0.3f), 1e-4f)
        << "the eighth spark, at index 0, is fading";

    // A long frame still makes only one spark.
    ParticleEffect* slow = Play(scene, 0);
    // By 0.35 s four sparks are due, at 0, 0.1, 0.2 and 0.3 s, but an update lights one and does
    // not catch up.
    slow->Update(0.35f);
    EXPECT_EQ(slow->GetSparkIndex(), 1);
    slow->Update(0.35f);
    EXPECT_EQ(slow->GetSparkIndex(), 2);
}

TEST_F(ParticleTest, SparklyDustTwinklesAtMostEveryFiftiethOfASecondWhateverTheFrameRate) {
    Open();
    // The steps lie on both sides of the 0.05 s twinkle gap: the first three need several frames
    // for a twinkle, while 0.2 s is longer than the gap itself.
    for (float dt : {1.0f / 120.0f, 1.0f / 60.0f, 0.03f, 0.2f}) {
        Scene scene;
        ParticleEffect* effect = Play(scene, 4);
        ASSERT_NE(effect, nullptr);
        eng::ParticleArray* array = effect->GetParticleArray();
        // Takes a copy of the alphas, so that later updates of the same array can be compared with
        // it.
        auto alphas = [array] {
            std::vector<float> a;
            for (int i = 0; i < array->Count(); ++i) a.push_back(array->Get(i).colour.w);
            return a;
        };
        std::vector<float> last = alphas();
        for (float a : last) EXPECT_FLOAT_EQ(a, 0.5f);
        // A negative time means no twinkle has been seen yet, so the first one has no gap to
        // check.
        float lastTwinkle = -1.0f;
        int twinkles = 0;
        while (effect->GetTime() < 0.9f) {
            const float before = effect->GetLastTwinkleTime();
            effect->Update(dt);
            const std::vector<float> now = alphas();
            // A change in the recorded time is what marks a twinkle; the alphas alone could not,
            // as a new random set might repeat a value.
            if (effect->GetLastTwinkleTime() != before) {
                ++twinkles;
                EXPECT_FLOAT_EQ(effect->GetLastTwinkleTime(), effect->GetTime());
                if (lastTwinkle >= 0.0f) {
                    EXPECT_GE(effect->GetTime() - lastTwinkle, 0.05f - 1e-5f) << "dt " << dt;
                }
                lastTwinkle = effect->GetTime();
                for (int i = 0; i < array->Count(); ++i) {
                    const eng::Vec4f& c = array->Get(i).colour;
                    EXPECT_EQ(eng::Vec3f(c.x, c.y, c.z), (eng::Vec3f{1, 1, 1}));
                    // A twinkle picks alphas in tenths from 0.0 to 0.9. An alpha of 0.3 gives 3.0
                    // and passes, while 0.35 would give 3.5, half a unit from a whole number, and
                    // fail.
                    EXPECT_TRUE(Near(c.w * 10.0f, std::round(c.w * 10.0f), 1e-4f) && c.w >= 0.0f && c.w <= 0.9f + 1e-6f)
                        << c.w;
                }
            } else {
                // Exact comparison is right here because untouched floats keep their value. It
                // also proves that sparkly dust has no gradual fade between twinkles.
                EXPECT_EQ(now, last) << "alphas change only with a twinkle (dt " << dt << ")";
            }
            last = now;
        }
        // A twinkle waits for the first frame past the gap, so the worst spacing is about 0.05 +
        // dt, or two frames when dt is long. That asks for at least 12 twinkles at 1/60 s and 2 at
        // 0.2 s.
        EXPECT_GE(twinkles, static_cast<int>(0.85f / std::max(0.05f + dt, 2.0f * dt))) << "dt " << dt;
    }
}

TEST_F(ParticleTest, EveryEffectIsGoneAfterAboutOneSecondAndTheNextBurstsReuseIt) {
    Open();
    const int arrays = eng::ParticleArray::StaticKind().LiveCount();
    Scene scene;
    const int children = scene.GetCubeFrame()->GetChildCount();
    const eng::Vec3f up{0, 1, 0};
    std::vector<ParticleEffect*> first;
    for (int kind : {0, 4, 5, 6, 7}) {
        first.push_back(Play(scene, kind, {0, 1, 0}, &up));
        ASSERT_NE(first.back(), nullptr) << kind;
    }
    // Each playing effect owns one particle array, which makes the live count a measure of how
    // many effects exist.
    EXPECT_EQ(eng::ParticleArray::StaticKind().LiveCount(), arrays + 5);

    const float dt = 1.0f / 60.0f;
    float time = 0.0f;
    while (time < 0.98f) {
        scene.Update(dt);
        time += dt;
    }
    EXPECT_EQ(scene.GetParticleEffects().size(), 5u) << "all still playing at " << time;
    // The limit of 2 s keeps an effect that never ends from hanging the test; the check after the
    // loop then fails instead.
    while (!scene.GetParticleEffects().empty() && time < 2.0f) {
        scene.Update(dt);
        time += dt;
    }
    EXPECT_TRUE(scene.GetParticleEffects().empty());
    EXPECT_GE(time, 1.0f - 1e-4f);
    // The effects go on the first frame that reaches one second, so at most one step late.
    EXPECT_LT(time, 1.0f + dt + 1e-4f);
    EXPECT_EQ(scene.GetCubeFrame()->GetChildCount(), children);
    // Finished effects leave the scene but are not deleted. They wait here for the next burst.
    EXPECT_EQ(ParticleSystem::KeptEffects(), 5);

    // The next bursts take the finished effects, in another kind, as fresh ones: in the scene
    // once, with only their new template's attributes, from the start of their life.
    const int ownAttributes = ParticleEffect().GetAttrSet()->GetAttributes().Count();
    for (int i = 0; i < 5; ++i) {
        // None of kinds 4, 5 and 6 is played again, so their effects have to change template,
        // which is where leftovers from the earlier burst would show.
        ParticleEffect* again = Play(scene, i == 0 ? 7 : 0, {0, 2, 0}, &up);
        ASSERT_NE(again, nullptr);
        EXPECT_NE(std::find(first.begin(), first.end(), again), first.end()) << "a kept effect is reused";
        // A second parent would put the effect in the scene twice and draw it twice.
        EXPECT_EQ(again->GetTransform()->GetParentCount(), 1);
        EXPECT_EQ(again->GetAttrSet()->GetAttributes().Count(), ownAttributes + 3);
        EXPECT_EQ(again->GetTemplate()->GetKind(), i == 0 ? 7 : 0);
        EXPECT_FLOAT_EQ(again->GetTime(), 0.0f);
        EXPECT_TRUE(again->IsAlive());
        // The array must be resized for the new template: the effect that was kind 5 held one
        // particle and now needs 16 or 30.
        EXPECT_EQ(again->GetParticleArray()->Count(), again->GetTemplate()->GetParticleCount());
    }
    EXPECT_EQ(ParticleSystem::KeptEffects(), 0);
    EXPECT_EQ(eng::ParticleArray::StaticKind().LiveCount(), arrays + 5) << "no new arrays";
    EXPECT_EQ(scene.GetCubeFrame()->GetChildCount(), children + 5);
    // A burst past the kept ones is a new effect; closing deletes every kept one.
    ASSERT_NE(Play(scene, 6), nullptr);
    EXPECT_EQ(eng::ParticleArray::StaticKind().LiveCount(), arrays + 6);
    // The scene is cleared first because Close does not take away effects that are still playing,
    // and their arrays would remain in the count.
    scene.Clear();
    ParticleSystem::Close();
    EXPECT_EQ(eng::ParticleArray::StaticKind().LiveCount(), arrays);
}

TEST_F(ParticleTest, DustSpreadsAtRightAnglesToItsDirectionAndLiesFlatWithoutOne) {
    Open();
    Scene scene;
    const eng::Vec3f x{1, 0, 0}, y{0, 1, 0};
    // Without a direction the dust behaves as if it were given the up axis. flatAxis indexes the
    // position: 0 is x and 1 is y.
    const struct {
        const char* what;
        const eng::Vec3f* direction;
        int flatAxis;  // the axis every position has 0 on
    } cases[] = {{"no direction", nullptr, 1}, {"up", &y, 1}, {"across", &x, 0}};
    for (const auto& c : cases) {
        ParticleEffect* effect = Play(scene, 7, {}, c.direction);
        ASSERT_NE(effect, nullptr) << c.what;
        eng::ParticleArray* array = effect->GetParticleArray();
        ASSERT_EQ(array->Count(), 30);
        for (int i = 0; i < array->Count(); ++i) {
            const eng::Particle& p = array->Get(i);
            EXPECT_EQ(p.position[c.flatAxis], 0.0f) << c.what << " particle " << i;
            // The pull is towards the centre and grows with distance: a particle at x = 0.5 is
            // accelerated by -0.85. Using the same multiplication as the expected value allows an
            // exact comparison.
            const eng::Vec3f pulled = p.position * -1.7f;
            EXPECT_EQ(p.acceleration, pulled) << c.what;
            EXPECT_EQ(p.colour, (eng::Vec4f{1, 1, 1, 0.8f})) << c.what;
            EXPECT_EQ(p.size, (eng::Vec2f{0.4f, 0.4f})) << c.what;
            EXPECT_EQ(p.sizeVelocity, (eng::Vec2f{0.8f, 0.8f})) << c.what;
        }
    }
}

// The random vector adds a uniform spread of its own width centred on each value written.
TEST_F(ParticleTest, RecipesSpreadEachValueEvenlyAboutTheOneGiven) {
    Open();
    Scene scene;

    ParticleEffect* pop = Play(scene, 5);
    ASSERT_EQ(pop->GetParticleArray()->Count(), 1);
    const eng::Particle& p = pop->GetParticleArray()->Get(0);
    EXPECT_EQ(p.position, (eng::Vec3f{}));
    EXPECT_EQ(eng::Vec3f(p.colour.x, p.colour.y, p.colour.z), (eng::Vec3f{1, 1, 1}));
    // An alpha of 0.8 with a spread of 0.2 runs from 0.7 up to, but not including, 0.9.
    EXPECT_GE(p.colour.w, 0.7f);
    EXPECT_LT(p.colour.w, 0.9f);
    EXPECT_EQ(p.size, (eng::Vec2f{0.5f, 0.5f}));

    // The explosion's velocity sphere gives no speed: one unit a second, spread by 3 (from
    // -0.5 to 2.5), always along the line from the centre.
    float speedSum = 0.0f;
    int speeds = 0;
    // Twenty bursts of 15 particles give 300 speeds, enough for their average to settle well
    // within the 0.2 allowed below.
    for (int n = 0; n < 20; ++n) {
        eng::ParticleArray* a = Play(scene, 6)->GetParticleArray();
        for (int i = 0; i < a->Count(); ++i) {
            const eng::Particle& e = a->Get(i);
            // These effects have not been updated yet, so the position still is the line out from
            // the centre. A negative speed means the particle starts inwards along it.
            const eng::Vec3f out = e.position.Normalized();
            const float speed = e.velocity.Dot(out);
            EXPECT_GE(speed, -0.5f - 1e-5f);
            EXPECT_LT(speed, 2.5f + 1e-5f);
            // The cross product vanishes when the velocity is parallel to that line, whichever way
            // it points.
            EXPECT_LT(e.velocity.Cross(out).Length(), 1e-4f);
            speedSum += speed;
            ++speeds;
            EXPECT_EQ(e.colour.x, 1.0f);
            // Green is 0 with a spread of 1, so about half the particles start below zero. Red has
            // no spread.
            EXPECT_GE(e.colour.y, -0.5f);
            EXPECT_LT(e.colour.y, 0.5f);
            EXPECT_FLOAT_EQ(e.colour.w, 0.8f);
            EXPECT_EQ(e.colourVelocity.x, 1.0f);
            EXPECT_GE(e.colourVelocity.y, -0.5f);
            EXPECT_LT(e.colourVelocity.y, 0.5f);
            // Losing 0.8 a second takes the starting alpha of 0.8 to zero just as the one-second
            // life ends.
            EXPECT_FLOAT_EQ(e.colourVelocity.w, -0.8f);
            EXPECT_EQ(e.size, (eng::Vec2f{0.5f, 0.5f}));
        }
    }
    EXPECT_NEAR(speedSum / static_cast<float>(speeds), 1.0f, 0.2f);

    eng::ParticleArray* dust = Play(scene, 4)->GetParticleArray();
    for (int i = 0; i < dust->Count(); ++i) {
        const eng::Particle& d = dust->Get(i);
        const float speed = d.velocity.Dot(d.position.Normalized());
        // A speed of 1 with a spread of 0.7 gives 0.65 to 1.35, so sparkly dust always starts
        // outwards.
        EXPECT_GE(speed, 0.65f - 1e-5f);
        EXPECT_LT(speed, 1.35f + 1e-5f);
        EXPECT_EQ(d.acceleration, (eng::Vec3f{0, -1, 0}));
        EXPECT_EQ(d.colour, (eng::Vec4f{1, 1, 1, 0.5f}));
        EXPECT_EQ(d.size, (eng::Vec2f{0.2f, 0.2f}));
    }

    eng::ParticleArray* merge = Play(scene, 0)->GetParticleArray();
    // The first eight particles are sparks that have not been lit, so the recipe for the stars
    // begins at index 8.
    for (int i = 8; i < merge->Count(); ++i) {
        const eng::Particle& m = merge->Get(i);
        EXPECT_EQ(m.colour.x, 1.0f);
        EXPECT_GE(m.colour.y, -0.5f);
        EXPECT_LT(m.colour.y, 0.5f);
        EXPECT_FLOAT_EQ(m.colour.w, 0.8f);
        for (float s : {m.size.x, m.size.y}) {
            // A size of 0.3 spread by 0.3 gives 0.15 to 0.45, for width and height alike.
            EXPECT_GE(s, 0.15f - 1e-6f);
            EXPECT_LT(s, 0.45f + 1e-6f);
        }
        EXPECT_LE(std::fabs(m.position.x), 0.5f + 1e-5f) << "no spread across";
    }
}

TEST_F(ParticleTest, CloseReturnsEveryReferenceAndPlayingEffectsKeepTheirTextures) {
    PutTextures(/*skip=*/5);
    // Counted before the system opens, so whatever Open creates has to be gone again at the end of
    // the test.
    const int baseline = eng::LiveObjectCount();
    ParticleSystem::Open();
    ParticleSystem::Open();  // again: nothing leaks
    // A missing file still gets a bind, only without a texture in it, so the bind itself can be
    // used without a null check here.
    EXPECT_EQ(ParticleSystem::s_pSingleton->GetTextureBind(5)->GetTexture(), nullptr) << "a missing file";
    EXPECT_STREQ(BoundTextureName(ParticleSystem::s_pSingleton->GetTextureBind(3)), "igb/star04.png");
    {
        // The inner scope destroys the scene, and the effects with it, before the final count of
        // live objects.
        Scene scene;
        const eng::Vec3f up{0, 1, 0};
        ParticleEffect* merge = Play(scene, 0);
        ASSERT_NE(Play(scene, 7, {}, &up), nullptr) << "a dust puff without its texture still plays";
        // Closing in the middle of two effects drops the system's own references. The effects must
        // hold theirs to go on drawing.
        ParticleSystem::Close();
        EXPECT_EQ(ParticleSystem::s_pSingleton->GetTextureBind(3), nullptr);
        for (const ParticleTemplate& t : ParticleSystem::s_aTemplates) EXPECT_FALSE(t.IsCreated());
        // The texture bind is found by position, so this index depends on the order in which an
        // effect adds its attributes.
        eng::TextureBindAttr* bind = eng::As<eng::TextureBindAttr>(merge->GetAttrSet()->GetAttributes().Get(4));
        EXPECT_STREQ(BoundTextureName(bind), "igb/star04.png");
        // 70 frames are about 1.17 s, safely past the one-second life, so both effects end after
        // the system has closed.
        for (int i = 0; i < 70; ++i) scene.Update(1.0f / 60.0f);
        EXPECT_TRUE(scene.GetParticleEffects().empty());
    }
    EXPECT_EQ(eng::LiveObjectCount(), baseline);
}

}  // namespace
