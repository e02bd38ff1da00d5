// Engine benchmarks: a 640x480 frame of 200 textured models on the GL renderer, and the heap
// allocations per frame once the first frames have grown the engine's lists and pools.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/OffscreenGl.h"
#include "engine/engine.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "tests/engine/Scenes.h"

namespace {

using eng::Ref;
using enginetest::Make;

// A scene shaped like the game's: lighting rig, light switches, world, 200 models that share one
// textured cube (root transform -> attribute set with material and texture -> geometry).
struct BenchScene {
    enginetest::GameRig rig;
    Ref<eng::FrustumTraversal> traversal = Make<eng::FrustumTraversal>();
    // Kept beside the scene graph so that Frame can turn each model directly, without walking the
    // graph.
    std::vector<Ref<eng::Transform>> models;

    explicit BenchScene(int count) {
        // The shared model: a cube of 24 vertices with a 64x64 texture.
        std::vector<uint8_t> texels(64 * 64 * 4);
        // A fixed byte pattern, the same on every run; the cast keeps the low eight bits. Byte 64
        // is 2368 ^ 1 = 2369, stored as 65.
        for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<uint8_t>((i * 37) ^ (i >> 6));
        Ref<eng::Image> img =
            Ref<eng::Image>::Adopt(eng::Image::Create(64, 64, eng::ImageFormat::RGBA8888, texels.data()));
        img->SetName("bench.png");
        auto tex = Make<eng::TextureAttr>();
        tex->SetImage(img.Get());
        auto bind = Make<eng::TextureBindAttr>();
        bind->SetTexture(tex.Get());
        auto mat = Make<eng::MaterialAttr>();
        mat->SetAmbient({0.4f, 0.4f, 0.4f, 1});
        auto cull = Make<eng::CullFaceAttr>();
        cull->SetState(true);
        auto va =
            Ref<eng::VertexArray>::Adopt(eng::VertexArray::Create(eng::kVertexNormal | eng::kVertexTexCoord0, 24));
        auto ia = Ref<eng::IndexArray>::Adopt(eng::IndexArray::Create(36));
        const eng::Vec3f axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (int f = 0; f < 6; ++f) {
            eng::Vec3f n = axes[f];
            // The starting edge must not be parallel to the normal, or the cross product below
            // would be zero and the face would collapse to a line. Only the two y faces pass the
            // 0.5 test and take the x axis.
            eng::Vec3f u = std::abs(n.y) > 0.5f ? eng::Vec3f{1, 0, 0} : eng::Vec3f{0, 1, 0};
            // Taking v from n and u in the same order for each face keeps the winding alike on all
            // six, which matters because the cube is drawn with face culling on.
            eng::Vec3f v = n.Cross(u);
            const float c[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (int k = 0; k < 4; ++k) {
                int i = f * 4 + k;
                // For the first face n is (1, 0, 0), u is (0, 1, 0) and v is (0, 0, 1), so corner
                // 0 lands at (0.5, -0.5, -0.5): a cube of side 1 about the origin. Corners are not
                // shared between faces, since each face needs its own normal.
                va->SetPosition(i, (n + u * c[k][0] + v * c[k][1]) * 0.5f);
                va->SetNormal(i, n);
                va->SetTexCoord(i, {(c[k][0] + 1) * 0.5f, (c[k][1] + 1) * 0.5f});
            }
            const int tri[6] = {0, 1, 2, 0, 2, 3};
            // Two triangles per face, offset by the face's first vertex: face 2 fills indices 12
            // to 17 with 8, 9, 10, 8, 10, 11.
            for (int k = 0; k < 6; ++k) ia->Set(f * 6 + k, static_cast<uint32_t>(f * 4 + tri[k]));
        }
        auto ga = Make<eng::GeometryAttr>();
        ga->SetVertexArray(va.Get());
        ga->SetIndexArray(ia.Get());
        // The count is in triangles, not indices: 36 / 3 = 12.
        ga->ConfigurePrimitive(eng::PrimitiveType::Triangles, 12, 0);
        auto geo = Make<eng::Geometry>();
        geo->SetName("cube");
        geo->GetAttributes().Append(ga.Get());
        auto shared = Make<eng::AttrSet>();
        shared->GetAttributes().Append(mat.Get());
        shared->GetAttributes().Append(bind.Get());
        shared->GetAttributes().Append(cull.Get());
        shared->AppendChild(geo.Get());

        for (int i = 0; i < count; ++i) {
            auto m = Make<eng::Transform>();
            eng::Matrix4f place;
            place.MakeRotationRadians(0.3f * static_cast<float>(i), 0.7f * static_cast<float>(i), 0);
            place.PreScale({0.35f, 0.35f, 0.35f});
            // A grid 20 models wide, with integer division giving the row. Model 47 is in column
            // 7, row 2, at x = -1.0, y = -0.3. The position is written last, so the scale above
            // does not shrink the spacing.
            place.SetTranslation(
                {-4.5f + 0.5f * static_cast<float>(i % 20), -1.5f + 0.6f * static_cast<float>(i / 20), 0});
            m->SetMatrix(place);
            m->AppendChild(shared.Get());
            rig.world->AppendChild(m.Get());
            models.push_back(m);
        }
        eng::Matrix4f view;
        view.MakeLookAt({0, 2, 9}, {0, 1, 0}, {0, 1, 0});
        traversal->SetViewMatrix(view);
        traversal->SetPerspective(50, -1, 640.0f / 480.0f, 1, 40);
    }

    // One frame as the game draws it: bracket, depth-only clear, the two camera passes.
    void Frame(eng::VisualContext& vc) {
        // The turn accumulates in the matrix, so no two successive frames present the same
        // transforms.
        for (auto& m : models) m->MutableMatrix().PreRotationRadians(0.01f, eng::Vec3f::YVector);
        vc.BeginDraw();
        vc.ClearRenderDestination(eng::kClearDepth);
        vc.SetMatrix(eng::MatrixStack::Projection, traversal->GetProjectionMatrix());
        enginetest::DrawTwoPasses(*traversal, vc, rig.root.Get());
        vc.EndDraw();
    }
};

bool OpenGl() { return bench::OpenOffscreenGl(false); }

void BM_GlFrame200TexturedModels(benchmark::State& state) {
    if (!OpenGl()) {
        state.SkipWithError("no GL context");
        return;
    }
    Ref<eng::VisualContext> vc =
        Ref<eng::VisualContext>::Adopt(eng::VisualContext::Create(eng::CreateGlRenderer(false)));
    // Declared after the context, so the scene is destroyed before it.
    BenchScene scene(200);
    for (int i = 0; i < 5; ++i) scene.Frame(*vc);
    // Waits for the warm-up frames' drawing, which would otherwise be charged to the first timed
    // iteration.
    plat::FinishDrawing();
    for (auto _ : state) {
        scene.Frame(*vc);
        plat::FinishDrawing();  // count the rasterising, not only the submission
    }
    state.counters["models"] = 200;
}
// Wall time, because rasterising may run on threads that the default clock, the calling thread's
// processor time, would miss.
BENCHMARK(BM_GlFrame200TexturedModels)->Unit(benchmark::kMillisecond)->UseRealTime();

// Builds its own scene on the caller's context, so the recording and GL benchmarks run identical
// frames and their counts can be compared.
void CountAllocations(benchmark::State& state, eng::VisualContext& vc) {
    BenchScene scene(200);
    for (int i = 0; i < 10; ++i) scene.Frame(vc);  // warm-up grows the lists
    long allocations = 0;
    for (auto _ : state) {
        long before = bench::HeapAllocations();
        for (int frame = 0; frame < 1000; ++frame) scene.Frame(vc);
        allocations += bench::HeapAllocations() - before;
    }
    // The mean per iteration, each being 1000 frames, so that even one rare allocation shows as a
    // whole number.
    state.counters["allocations_per_1000_frames"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

void BM_AllocationsRecording(benchmark::State& state) {
    Ref<eng::VisualContext> vc = Ref<eng::VisualContext>::Adopt(eng::VisualContext::Create(nullptr));
    CountAllocations(state, *vc);
}
// One iteration is enough, as it already holds 1000 frames and the result is a count, not a time.
BENCHMARK(BM_AllocationsRecording)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_AllocationsGl(benchmark::State& state) {
    if (!OpenGl()) {
        state.SkipWithError("no GL context");
        return;
    }
    Ref<eng::VisualContext> vc =
        Ref<eng::VisualContext>::Adopt(eng::VisualContext::Create(eng::CreateGlRenderer(false)));
    CountAllocations(state, *vc);
}
BENCHMARK(BM_AllocationsGl)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
