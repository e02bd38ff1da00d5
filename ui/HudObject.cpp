#include "ui/HudObject.h"

#include <cmath>

#include "engine/attrs.h"
#include "engine/visual_context.h"

namespace {

constexpr int kVertices = 6;

// A new geometry of two triangles over six vertices with texture coordinates.
eng::Ref<eng::GeometryAttr> MakeQuadGeometry() {
    auto geometry = eng::Ref<eng::GeometryAttr>::Adopt(eng::GeometryAttr::Create());
    geometry->SetVertexArray(eng::Ref<eng::VertexArray>::Adopt(
                                 eng::VertexArray::Create(eng::kVertexPosition | eng::kVertexTexCoord0, kVertices))
                                 .Get());
    geometry->ConfigurePrimitive(eng::PrimitiveType::Triangles, 2, 0);
    return geometry;
}

// The six vertices of a rectangle from its corners, in the order both triangles use them:
// top-left, bottom-left, top-right, bottom-left, bottom-right, top-right.
void SetCorners(eng::VertexArray& va, const eng::Vec3f& tl, const eng::Vec3f& bl, const eng::Vec3f& tr,
                const eng::Vec3f& br) {
    eng::Vec3f* p = va.Positions();
    p[0] = tl;
    p[1] = bl;
    p[2] = tr;
    p[3] = bl;
    p[4] = br;
    p[5] = tr;
    va.MarkChanged();
}

}  // namespace

HudObject::~HudObject() = default;

void HudObject::CreateBox(float x, float y, float width, float height, eng::TextureBindAttr* texture, float u, float v,
                          float du, float dv, int orientation) {
    m_displayList = eng::Ref<eng::DisplayListAttr>::Adopt(eng::DisplayListAttr::Create());
    m_colour = eng::Ref<eng::ColorAttr>::Adopt(eng::ColorAttr::Create());
    m_geometry = MakeQuadGeometry();
    SetCorners(*m_geometry->GetVertexArray(), {x, y, 1}, {x, y + height, 1}, {x + width, y, 1},
               {x + width, y + height, 1});
    SetUV(u, v, du, dv, orientation);
    m_colour->SetColor(1, 1, 1, 1);
    eng::ObjectList<eng::Attr>& list = m_displayList->GetAttributes();
    list.Append(m_colour.Get());
    list.Append(texture);
    list.Append(m_geometry.Get());
}

void HudObject::SetUV(float u, float v, float du, float dv, int orientation) {
    if (!m_geometry || orientation < AS_IS || orientation > MIRROR_TOP_BOTTOM) return;
    // Per orientation and corner (top-left, bottom-left, top-right, bottom-right): whether the
    // corner takes u + du (else u) and v + dv (else v).
    constexpr bool kFarEdge[5][4][2] = {
        {{false, false}, {false, true}, {true, false}, {true, true}},  // as is
        {{false, true}, {true, true}, {false, false}, {true, false}},  // a quarter turn
        {{true, false}, {false, false}, {true, true}, {false, true}},  // the other quarter turn
        {{true, false}, {true, true}, {false, false}, {false, true}},  // mirrored left to right
        {{false, true}, {false, false}, {true, true}, {true, false}},  // mirrored top to bottom
    };
    eng::Vec2f c[4];
    for (int k = 0; k < 4; ++k) {
        const bool* far = kFarEdge[orientation][k];
        c[k] = {far[0] ? u + du : u, far[1] ? v + dv : v};
    }
    eng::VertexArray* va = m_geometry->GetVertexArray();
    eng::Vec2f* t = va->TexCoords();
    t[0] = c[0];
    t[1] = c[1];
    t[2] = c[2];
    t[3] = c[1];
    t[4] = c[3];
    t[5] = c[2];
    va->MarkChanged();
}

void HudObject::SetColour(float r, float g, float b, float a) {
    if (m_colour) m_colour->SetColor(r, g, b, a);
}

void HudObject::Render(eng::VisualContext* context) {
    if (!visible || context == nullptr || !m_displayList) return;
    // Quads stand in screen coordinates: a Text drawn before them leaves its translation behind.
    context->SetMatrix(eng::MatrixStack::ModelView, eng::Matrix4f::Identity());
    m_displayList->Apply(*context);
}

void HudKnockout::Create(float x, float y, float width, float h) {
    visible = true;
    left = x;
    right = x + width;
    bottom = y + h;
    height = h;
    value = 0;
    shown = 0;
    target = 70;
    green = false;
    m_displayList = eng::Ref<eng::DisplayListAttr>::Adopt(eng::DisplayListAttr::Create());
    m_colour = eng::Ref<eng::ColorAttr>::Adopt(eng::ColorAttr::Create());
    m_geometry = MakeQuadGeometry();
    SetCorners(*m_geometry->GetVertexArray(), {left, bottom, 1}, {left, bottom, 1}, {right, bottom, 1},
               {right, bottom, 1});
    m_colour->SetColor(1, 0, 0, 1);
    eng::ObjectList<eng::Attr>& list = m_displayList->GetAttributes();
    list.Append(m_colour.Get());
    list.Append(m_geometry.Get());
}

void HudKnockout::Update(float dt) {
    if (!m_geometry) return;
    const float d = value - shown;
    if (std::fabs(d) <= 1.0f) return;
    const float step = 50.0f * dt;
    shown = d > 0 ? std::fmin(shown + step, value) : std::fmax(shown - step, value);
    const float top = bottom - shown * height / 100.0f;
    // The bar grows up from its base line: (left, bottom), (left, top), (right, bottom), ...
    SetCorners(*m_geometry->GetVertexArray(), {left, bottom, 1}, {left, top, 1}, {right, bottom, 1}, {right, top, 1});
    if (green && value < target) {
        m_colour->SetColor(1, 0, 0, 1);
        green = false;
    } else if (!green && value >= target - 0.001f) {
        m_colour->SetColor(0, 1, 0, 1);
        green = true;
    }
}

void HudKnockout::Render(eng::VisualContext* context) {
    if (!visible || context == nullptr || !m_displayList) return;
    context->SetMatrix(eng::MatrixStack::ModelView, eng::Matrix4f::Identity());
    context->SetTextureEnabled(false);
    m_displayList->Apply(*context);
    context->SetTextureEnabled(true);
}
