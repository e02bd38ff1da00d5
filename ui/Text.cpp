#include "ui/Text.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/attrs.h"
#include "engine/visual_context.h"
#include "match/GameParameters.h"
#include "platform/log.h"
#include "render/Camera.h"
#include "ui/Font.h"

namespace {

constexpr int kBlocks = Text::kPoolTexts + Text::kReservedTexts;
// The line length each block has vertex room for from the start (scores, captions, HUD lines).
constexpr int kWarmCharacters = 16;

// The pool: blocks the size of a Text, aligned for it, and a stack of free block indices for
// each part (the game's blocks, then the kept-back ones).
struct TextPool {
    alignas(Text) unsigned char blocks[kBlocks][sizeof(Text)];
    int freeGame[Text::kPoolTexts];
    int freeReserved[Text::kReservedTexts];
    int freeGameCount = 0;
    int freeReservedCount = 0;
    int reservedScopes = 0;
    bool open = false;

    int Live() const { return open ? kBlocks - freeGameCount - freeReservedCount : 0; }
    void Open() {
        // Lowest index on top, so that Texts fill the pool from its start.
        for (int i = 0; i < Text::kPoolTexts; ++i) freeGame[i] = Text::kPoolTexts - 1 - i;
        for (int i = 0; i < Text::kReservedTexts; ++i) freeReserved[i] = kBlocks - 1 - i;
        freeGameCount = Text::kPoolTexts;
        freeReservedCount = Text::kReservedTexts;
        open = true;
    }
};
TextPool g_Pool;

// The engine attributes a pool block's last Text drew with, kept when it was deleted so that the
// block's next Text (a floating score, a caption) reuses them instead of making new ones. Each
// pointer holds one reference; closing the pool releases them.
struct KeptLooks {
    eng::DisplayListAttr* displayList = nullptr;
    eng::ColorAttr* colour = nullptr;
    eng::TextureBindAttr* textureBind = nullptr;
    eng::TextureStateAttr* textureState = nullptr;
    eng::BlendStateAttr* blendState = nullptr;
    eng::GeometryAttr* geometry = nullptr;
};
KeptLooks g_Kept[kBlocks];

// The pool block of a Text, or -1 for one outside the pool.
int BlockOf(const Text* text) {
    const auto* first = &g_Pool.blocks[0][0];
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    if (p < first || p >= first + sizeof(g_Pool.blocks)) return -1;
    return static_cast<int>((p - first) / static_cast<std::ptrdiff_t>(sizeof(Text)));
}

template <class T> T* Keep(eng::Ref<T>& ref) {
    T* p = ref.Get();
    if (p != nullptr) p->AddRef();
    ref = nullptr;
    return p;
}

void ReleaseKept(KeptLooks& k) {
    eng::ReleaseRef(k.displayList);
    eng::ReleaseRef(k.colour);
    eng::ReleaseRef(k.textureBind);
    eng::ReleaseRef(k.textureState);
    eng::ReleaseRef(k.blendState);
    eng::ReleaseRef(k.geometry);
}

void ReleaseKept() {
    for (KeptLooks& k : g_Kept) ReleaseKept(k);
}

constexpr eng::Vec4f kWhite{1, 1, 1, 1};

}  // namespace

void Text::InitialiseTextPool() {
    if (g_Pool.open) return;
    g_Pool.Open();
    // Every block makes its engine attributes and the vertex room of a short line once, here,
    // so that a floating score or a caption made in play allocates nothing: a Text made and
    // deleted in each block leaves them kept. Deleted last-made first, the blocks go back to
    // the order Open gave them.
    Text* made[kBlocks] = {};
    for (int i = 0; i < kPoolTexts; ++i) made[i] = new Text(kWarmCharacters, 1.0f, nullptr);
    {
        ReservedBlocks reserved;
        for (int i = kPoolTexts; i < kBlocks; ++i) made[i] = new Text(kWarmCharacters, 1.0f, nullptr);
    }
    for (int i = kBlocks - 1; i >= 0; --i) delete made[i];
}

void Text::FreeTextPool() {
    if (!g_Pool.open) return;
    const int live = g_Pool.Live();
    if (live > 0) {
        // Their storage is static: it stays theirs, and their deletion later still works.
        plat::Error("text pool: %d text(s) still alive at shut-down\n", live);
        return;
    }
    ReleaseKept();
    g_Pool.open = false;
}

int Text::LiveTexts() { return g_Pool.Live(); }

Text::ReservedBlocks::ReservedBlocks() { ++g_Pool.reservedScopes; }
Text::ReservedBlocks::~ReservedBlocks() { --g_Pool.reservedScopes; }

void* Text::operator new(std::size_t size) noexcept {
    if (!g_Pool.open || size > sizeof(Text)) return nullptr;
    int index = -1;
    if (g_Pool.reservedScopes > 0) {
        if (g_Pool.freeReservedCount > 0) index = g_Pool.freeReserved[--g_Pool.freeReservedCount];
    } else if (g_Pool.freeGameCount > 0) {
        index = g_Pool.freeGame[--g_Pool.freeGameCount];
    }
    return index < 0 ? nullptr : g_Pool.blocks[index];
}

void Text::operator delete(void* block) noexcept {
    if (block == nullptr) return;
    const auto* first = &g_Pool.blocks[0][0];
    const auto* p = static_cast<const unsigned char*>(block);
    if (p < first || p >= first + sizeof(g_Pool.blocks)) return;
    const int index = static_cast<int>((p - first) / static_cast<std::ptrdiff_t>(sizeof(Text)));
    if (index < kPoolTexts) {
        g_Pool.freeGame[g_Pool.freeGameCount++] = index;
    } else {
        g_Pool.freeReserved[g_Pool.freeReservedCount++] = index;
    }
}

void Text::Initialise(Font* f) {
    font = f ? f : FontManager::GetDefaultFont();
    const int block = BlockOf(this);
    if (block >= 0 && g_Kept[block].displayList != nullptr) {
        // The block's kept attributes, set as new ones start.
        KeptLooks& k = g_Kept[block];
        m_displayList = eng::Ref<eng::DisplayListAttr>::Adopt(k.displayList);
        m_colour = eng::Ref<eng::ColorAttr>::Adopt(k.colour);
        m_textureBind = eng::Ref<eng::TextureBindAttr>::Adopt(k.textureBind);
        m_textureState = eng::Ref<eng::TextureStateAttr>::Adopt(k.textureState);
        m_blendState = eng::Ref<eng::BlendStateAttr>::Adopt(k.blendState);
        m_geometry = eng::Ref<eng::GeometryAttr>::Adopt(k.geometry);
        k = KeptLooks{};
        m_colour->SetColor(kWhite);
        m_textureBind->SetTexture(font ? font->GetTexture() : nullptr);
        m_textureState->SetState(true);
        m_blendState->SetState(true);
        m_geometry->GetVertexArray()->Resize(0);
        m_geometry->ConfigurePrimitive(eng::PrimitiveType::Triangles, 0, 0);
        return;
    }
    m_displayList = eng::Ref<eng::DisplayListAttr>::Adopt(eng::DisplayListAttr::Create());
    m_colour = eng::Ref<eng::ColorAttr>::Adopt(eng::ColorAttr::Create());
    m_colour->SetColor(kWhite);
    m_textureBind = eng::Ref<eng::TextureBindAttr>::Adopt(eng::TextureBindAttr::Create());
    if (font) m_textureBind->SetTexture(font->GetTexture());
    m_textureState = eng::Ref<eng::TextureStateAttr>::Adopt(eng::TextureStateAttr::Create());
    m_textureState->SetState(true);
    m_blendState = eng::Ref<eng::BlendStateAttr>::Adopt(eng::BlendStateAttr::Create());
    m_blendState->SetState(true);
    m_geometry = eng::Ref<eng::GeometryAttr>::Adopt(eng::GeometryAttr::Create());
    m_geometry->SetVertexArray(
        eng::Ref<eng::VertexArray>::Adopt(eng::VertexArray::Create(eng::kVertexPosition | eng::kVertexTexCoord0, 0))
            .Get());
    m_geometry->ConfigurePrimitive(eng::PrimitiveType::Triangles, 0, 0);

    eng::ObjectList<eng::Attr>& list = m_displayList->GetAttributes();
    list.Append(m_colour.Get());
    list.Append(m_textureBind.Get());
    list.Append(m_textureState.Get());
    list.Append(m_blendState.Get());
    list.Append(m_geometry.Get());
}

Text::Text(const char* text, float s, Font* f) {
    Initialise(f);
    SetText(text, s);
    Show();
}

Text::Text(int cap, float /*scale*/, Font* f) {
    Initialise(f);
    Show();
    GrowStorage(std::max(0, cap));
    length = capacity;
    width = 0.0f;
    height = 0.0f;
}

Text::~Text() {
    const int block = BlockOf(this);
    if (block < 0 || !g_Pool.open || m_displayList.Get() == nullptr) return;
    KeptLooks& k = g_Kept[block];
    ReleaseKept(k);
    k.displayList = Keep(m_displayList);
    k.colour = Keep(m_colour);
    k.textureBind = Keep(m_textureBind);
    k.textureState = Keep(m_textureState);
    k.blendState = Keep(m_blendState);
    k.geometry = Keep(m_geometry);
}

void Text::GrowStorage(int characters) {
    if (characters <= capacity) return;
    capacity = characters;
    m_geometry->GetVertexArray()->Resize(capacity * 6);
}

void Text::SetText(const char* text, float s) {
    if (text == nullptr) text = "";
    width = 0.0f;
    length = static_cast<int>(std::strlen(text));
    GrowStorage(length);
    m_geometry->SetPrimitiveCount(length * 2);
    if (s > 0.0f) scale = s;
    // Negative: texture coordinates grow upward, so a cell's bottom edge is v + this.
    const float cellTexHeight = font ? font->GetTexHeight() : 0.0f;
    height = scale * (font ? font->GetHeight() : -24.0f);

    eng::VertexArray* va = m_geometry->GetVertexArray();
    eng::Vec3f* positions = va->Positions();
    eng::Vec2f* uvs = va->TexCoords();
    float pen = 0.0f;
    for (int i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int base = 6 * i;
        float u = 0.0f, v = 0.0f;
        if (font == nullptr || !font->GetChar(c, u, v)) {
            // No glyph: an empty quad at the pen, so that no older glyph stays in its place.
            for (int k = 0; k < 6; ++k) {
                positions[base + k] = {pen, 0, 1};
                uvs[base + k] = {0, 0};
            }
            continue;
        }
        const float q = scale * font->GetWidth(c);
        const float t = font->GetTexWidth(c);
        const float vb = v + cellTexHeight;
        positions[base + 0] = {pen, 0, 1};
        positions[base + 1] = {pen + q, 0, 1};
        positions[base + 2] = {pen + q, height, 1};
        positions[base + 3] = {pen, 0, 1};
        positions[base + 4] = {pen + q, height, 1};
        positions[base + 5] = {pen, height, 1};
        uvs[base + 0] = {u, vb};
        uvs[base + 1] = {u + t, vb};
        uvs[base + 2] = {u + t, v};
        uvs[base + 3] = {u, vb};
        uvs[base + 4] = {u + t, v};
        uvs[base + 5] = {u, v};
        width += q;
        pen += q;
    }
    va->MarkChanged();
}

void Text::SetColour(float r, float g, float b, float a) { m_colour->SetColor(r, g, b, a); }

eng::Vec4f Text::GetColour() const { return m_colour->GetColor(); }

void Text::SetPosition(const eng::Vec3f& p) { position = {p.x, p.y, 0}; }

void Text::Update(float dt) {
    if (age < 0.0f) return;
    age += dt;
    position.x += velocity.x * dt;
    position.y += velocity.y * dt;
    position.z = 0;
    const float alpha = lifetime > 0.0f ? std::max(0.0f, 1.0f - age / lifetime) : 0.0f;
    eng::Vec4f c = m_colour->GetColor();
    c.w = alpha;
    m_colour->SetColor(c);
}

void Text::Render() {
    eng::VisualContext* vc = AlchemyCamera::GetVC();
    if (!visible || vc == nullptr) return;
    eng::Matrix4f at;
    at.MakeTranslation(position);
    vc->SetMatrix(eng::MatrixStack::ModelView, at);
    m_displayList->Apply(*vc);
}

void Text::BeginRender() {
    eng::VisualContext* vc = AlchemyCamera::GetVC();
    if (vc == nullptr) return;
    eng::Matrix4f ortho;
    ortho.MakeOrthographic(0, static_cast<float>(GameParameters::GetScreenWidth()),
                           static_cast<float>(GameParameters::GetScreenHeight()), 0, -0.1f, -2.0f);
    vc->SetDepthTestEnabled(false);
    vc->SetCullFaceEnabled(false);
    vc->SetLightingEnabled(false);
    vc->SetBlendEnabled(true);
    vc->SetTextureEnabled(true);
    vc->PushMatrix(eng::MatrixStack::ModelView);
    vc->PushMatrix(eng::MatrixStack::Projection);
    vc->SetMatrix(eng::MatrixStack::ModelView, eng::Matrix4f::Identity());
    vc->SetMatrix(eng::MatrixStack::Projection, ortho);
}

void Text::EndRender() {
    eng::VisualContext* vc = AlchemyCamera::GetVC();
    if (vc == nullptr) return;
    vc->PopMatrix(eng::MatrixStack::Projection);
    vc->PopMatrix(eng::MatrixStack::ModelView);
    vc->SetDepthTestEnabled(true);
    vc->SetCullFaceEnabled(true);
    vc->SetLightingEnabled(true);
    vc->SetBlendEnabled(false);
    vc->SetTextureEnabled(false);
}
