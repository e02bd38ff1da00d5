// What the engine tests and benchmarks share: making an owned engine object, the game's scene
// shape and its camera's two passes, and the 2-D quad over the left half of the frame.
#pragma once

#include "engine/engine.h"

namespace enginetest {

// A new engine object of kind T, owned by the reference.
template <class T> eng::Ref<T> Make() { return eng::Ref<T>::Adopt(T::Create()); }

// root (lighting on) -> rig transform -> light set; root -> light switches -> world transform,
// under which the models go. The light pass places the lights; the draw pass draws the rest.
struct GameRig {
    eng::Ref<eng::AttrSet> root = Make<eng::AttrSet>();
    eng::Ref<eng::LightAttr> light = Make<eng::LightAttr>();
    eng::Transform* rig = nullptr;      // the light's placement: (0, 10, 0)
    eng::LightSet* lightSet = nullptr;  // holds the light
    eng::Transform* world = nullptr;    // the models' parent

    GameRig() {
        auto lighting = Make<eng::LightingStateAttr>();
        root->GetAttributes().Append(lighting.Get());
        auto r = Make<eng::Transform>();
        rig = r.Get();
        rig->MutableMatrix().MakeTranslation({0, 10, 0});
        auto ls = Make<eng::LightSet>();
        lightSet = ls.Get();
        light->SetPosition({2, 0, 8});
        light->SetDirection({-1, 0, -1});
        light->SetAmbient({1, 1, 1, 1});
        light->SetDiffuse({1, 1, 1, 1});
        ls->GetLights().Append(light.Get());
        rig->AppendChild(ls.Get());
        root->AppendChild(rig);
        auto switches = Make<eng::LightStateSet>();
        auto sw = Make<eng::LightStateAttr>();
        sw->SetLight(light.Get());
        switches->GetAttributes().Append(sw.Get());
        auto w = Make<eng::Transform>();
        world = w.Get();
        switches->AppendChild(world);
        root->AppendChild(switches.Get());
    }
};

// The light pass: nodes off the light path are skipped, transforms and light sets run, every
// other node only passes its children on.
inline int LightPassSelect(eng::Traversal&, eng::Node& n) {
    if ((n.GetFlags() & eng::kNodeFlagLightPath) == 0) return 1;
    if (n.IsExactly<eng::Transform>() || n.IsExactly<eng::LightSet>()) return 0;
    return 2;
}
// The draw pass: everything but the light sets.
inline int DrawPassSelect(eng::Traversal&, eng::Node& n) { return n.IsExactly<eng::LightSet>() ? 1 : 0; }

// Both passes into vc, as the camera runs them.
inline void DrawTwoPasses(eng::FrustumTraversal& t, eng::VisualContext& vc, eng::Node* root) {
    t.SetFlags(t.GetFlags() & ~eng::kTraversalDraw);
    t.SetNodeSelectFunction(LightPassSelect);
    t.SetNodeSelectEnabled(true);
    t.Apply(root);
    t.GetOutput().Apply(vc);
    t.Reset();
    t.SetFlags(t.GetFlags() | eng::kTraversalDraw);
    t.SetNodeSelectFunction(DrawPassSelect);
    t.Apply(root);
    t.GetOutput().Apply(vc);
    t.Reset();
}

// Two triangles over the left half of the 640x480 frame (x 0-320), for DrawImmediate under
// TwoDProjection().
inline eng::Ref<eng::GeometryAttr> LeftHalfQuad() {
    auto va = eng::Ref<eng::VertexArray>::Adopt(eng::VertexArray::Create(0, 6));
    const eng::Vec3f q[6] = {{0, 0, 1}, {0, 480, 1}, {320, 0, 1}, {0, 480, 1}, {320, 480, 1}, {320, 0, 1}};
    for (int i = 0; i < 6; ++i) va->SetPosition(i, q[i]);
    auto quad = Make<eng::GeometryAttr>();
    quad->SetVertexArray(va.Get());
    quad->ConfigurePrimitive(eng::PrimitiveType::Triangles, 2, 0);
    return quad;
}

// The 2-D path's projection: frame pixels, y down.
inline eng::Matrix4f TwoDProjection() {
    eng::Matrix4f m;
    m.MakeOrthographic(0, 640, 480, 0, -0.1f, -2);
    return m;
}

}  // namespace enginetest
