/*
 * Places a viewpoint in the scene graph and renders a scene through it in a light pass and a draw
 * pass. SetVisualContext has to run before CreateFrustum and Draw can be of use, because all
 * cameras and the static frame calls share that one context. Each camera owns its frame, group,
 * viewport and frustum. The frame's matrix serves both as the view matrix and as the placement of
 * whatever AddNode hangs below it.
 */
#include "render/Camera.h"

#include "engine/attrs.h"
#include "engine/nodes.h"
#include "engine/traversal.h"
#include "engine/visual_context.h"
#include "match/GameParameters.h"
#include "platform/display.h"
#include "render/ReleaseTemplates.h"
#include "render/Scene.h"
#include "render/tbAlphaShaderNode.h"

// Scaled by the level given to SetMaxStackViewPosition, so level 4 puts the eye at (0, 6, 8) while
// the point looked at stays at g_CubeOffset.
const eng::Vec3f AlchemyCamera::g_CameraPosition{0.0f, 1.5f, 2.0f};
const eng::Vec3f AlchemyCamera::g_CubeOffset{0.0f, 1.0f, 0.0f};
eng::VisualContext* AlchemyCamera::s_pVisualContext = nullptr;
eng::ViewportAttr* AlchemyCamera::s_pTotalViewport = nullptr;

// ---- Creation

Camera* Camera::Create() {
    AlchemyCamera* camera = new AlchemyCamera();
    // Sets the full-screen viewport at once, so a later CreateFrustum has a region to take its
    // aspect from.
    camera->Initialise();
    return camera;
}

void Camera::Destroy(Camera* camera) { delete camera; }

AlchemyCamera::AlchemyCamera() {
    m_pFrame = eng::Transform::Create();
    m_pFrame->SetName("Camera Frame");
    eng::Matrix4f look;
    // Starts at the origin looking along +Z with Y up; SetMaxStackViewPosition later replaces this
    // matrix as a whole.
    look.MakeLookAt(eng::Vec3f{0.0f, 0.0f, 0.0f}, eng::Vec3f{0.0f, 0.0f, 1.0f}, eng::Vec3f{0.0f, 1.0f, 0.0f});
    m_pFrame->SetMatrix(look);
    m_pGroup = eng::Group::Create();
    m_pGroup->SetName("Camera Group");
    m_pFrame->AppendChild(m_pGroup);
}

AlchemyCamera::~AlchemyCamera() {
    // Unhooks the group from the frame before either is deleted. The null tests matter because
    // both pointers are dereferenced here.
    if (m_pFrame != nullptr && m_pGroup != nullptr) m_pFrame->RemoveChild(m_pGroup);
    DeleteGroup(m_pGroup);
    DeleteGroup(m_pFrame);
    DeleteObject(m_pViewport);
    DeleteObject(m_pFrustum);
}

void AlchemyCamera::Initialise() {
    SetViewport(0, 0, GameParameters::GetScreenWidth(), GameParameters::GetScreenHeight());
}

// ---- Set-up

void AlchemyCamera::SetViewport(int x, int y, int width, int height) {
    if (m_pViewport == nullptr) m_pViewport = eng::ViewportAttr::Create();
    m_pViewport->SetRegion(x, y, width, height);
}

void AlchemyCamera::CreateFrustum(float fieldOfView, float nearPlane, float farPlane) {
    if (m_pFrustum == nullptr) m_pFrustum = eng::FrustumTraversal::Create();
    m_pFrustum->SetVisualContext(s_pVisualContext);
    // Used when there is no viewport or its height is not positive, which also keeps the division
    // below from dividing by zero. A 640 by 480 region gives the same 1.333, and a 320 by 480 one
    // gives 0.667. The aspect is read only here, so a later SetViewport does not change an
    // existing frustum.
    float aspect = 4.0f / 3.0f;
    if (m_pViewport != nullptr && m_pViewport->GetRegion().height > 0) {
        const eng::Viewport& region = m_pViewport->GetRegion();
        aspect = static_cast<float>(region.width) / static_cast<float>(region.height);
    }
    // The field of view runs across the width; the height's follows from the aspect.
    m_pFrustum->SetPerspective(fieldOfView, -1.0f, aspect, nearPlane, farPlane);
}

void AlchemyCamera::SetMaxStackViewPosition(int n) {
    eng::Matrix4f look;
    look.MakeLookAt(g_CameraPosition * static_cast<float>(n), g_CubeOffset, eng::Vec3f{0.0f, 1.0f, 0.0f});
    m_pFrame->SetMatrix(look);
    m_iMaxStackViewPosition = n;
}

const eng::Matrix4f* AlchemyCamera::GetMatrix() const { return &m_pFrame->GetMatrix(); }

void AlchemyCamera::AddNode(eng::Transform* node) {
    if (node != nullptr) m_pGroup->AppendChild(node);
}

void AlchemyCamera::ApplyViewport(eng::VisualContext& vc) {
    if (m_pViewport != nullptr) m_pViewport->Apply(vc);
}

// ---- Drawing

int AlchemyCamera::LightTraversalNodeSelectFunction(eng::Traversal& /*traversal*/, eng::Node& node) {
    // As the passes use them, 0 processes the node, 1 skips it and 2 only walks it as a group. The
    // flag test comes first, so a transform without the light-path flag is skipped before its kind
    // is looked at.
    if ((node.GetFlags() & eng::kNodeFlagLightPath) == 0) return 1;
    if (node.IsExactly<eng::Transform>() || node.IsExactly<eng::LightSet>()) return 0;
    return 2;
}

int AlchemyCamera::NoLightTraversalNodeSelectFunction(eng::Traversal& /*traversal*/, eng::Node& node) {
    return node.IsExactly<eng::LightSet>() ? 1 : 0;
}

void AlchemyCamera::Draw(Scene* scene) {
    eng::VisualContext* vc = s_pVisualContext;
    // Without a CreateFrustum call the camera draws nothing, and the material pool is not reset
    // either.
    if (scene == nullptr || vc == nullptr || m_pFrustum == nullptr) return;
    eng::AttrSet* root = scene->GetSceneGraphRoot();

    ApplyViewport(*vc);
    m_pFrustum->SetVisualContext(vc);
    // Taken afresh for each draw, so a frame moved since the last one takes effect here.
    m_pFrustum->SetViewMatrix(*GetMatrix());
    vc->SetMatrix(eng::MatrixStack::Projection, m_pFrustum->GetProjectionMatrix());

    // Lights only: the transforms and light sets on the way to the lights, nothing drawn.
    m_pFrustum->SetFlags(m_pFrustum->GetFlags() & ~eng::kTraversalDraw);
    // The lights have to be placed in the context before the second pass draws anything they
    // light, hence a whole traversal and its output ahead of it.
    m_pFrustum->SetNodeSelectFunction(LightTraversalNodeSelectFunction);
    m_pFrustum->SetNodeSelectEnabled(true);
    m_pFrustum->Apply(root);
    m_pFrustum->GetOutput().Apply(*vc);
    // Follows the Apply of the output, and comes before the same traversal object is run over the
    // root again.
    m_pFrustum->Reset();

    // Everything but the light sets, with the fade nodes' own traversal.
    m_pFrustum->SetFlags(m_pFrustum->GetFlags() | eng::kTraversalDraw);
    m_pFrustum->SetNodeSelectFunction(NoLightTraversalNodeSelectFunction);
    m_pFrustum->SetFunction(Tamber::tbAlphaShaderNode::StaticKind(), Tamber::igCommonTraverseTbAlphaShaderNode);
    m_pFrustum->Apply(root);
    m_pFrustum->GetOutput().Apply(*vc);
    m_pFrustum->Reset();

    // Comes after the second pass's output has been applied, once for each completed Draw.
    Tamber::ResetMaterialPool();
}

// ---- The shared visual context and the frame bracket

void AlchemyCamera::SetVisualContext(eng::VisualContext* vc) {
    // The new reference is taken before the old one is released, so that setting the current
    // context again cannot drop its last reference in between.
    if (vc != nullptr) vc->AddRef();
    ReleaseObject(s_pVisualContext);
    s_pVisualContext = vc;
    if (s_pTotalViewport == nullptr) s_pTotalViewport = eng::ViewportAttr::Create();
    s_pTotalViewport->SetRegion(0, 0, GameParameters::GetScreenWidth(), GameParameters::GetScreenHeight());
}

void AlchemyCamera::ReleaseVisualContext() {
    ReleaseObject(s_pVisualContext);
    DeleteObject(s_pTotalViewport);
}

void Camera::ClearScreen() {
    eng::VisualContext* vc = AlchemyCamera::GetVC();
    if (vc == nullptr) return;
    // A camera may have left a smaller viewport in force, so the full-screen one is applied before
    // the clear.
    if (eng::ViewportAttr* whole = AlchemyCamera::GetTotalViewport()) whole->Apply(*vc);
    vc->ClearRenderDestination(eng::kClearDepth);
}

void Camera::BeginRender() {
    if (eng::VisualContext* vc = AlchemyCamera::GetVC()) vc->BeginDraw();
}

void Camera::EndRender() {
    if (eng::VisualContext* vc = AlchemyCamera::GetVC()) {
        vc->EndDraw();
    } else {
        // No context yet (or any more): the frame is still paced by the retrace.
        plat::PresentFrame();
    }
}
