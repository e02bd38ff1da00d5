// A camera looks at a scene from a frame of its own through a viewport of the 640x480 screen
// and draws the scene's graph in two passes: the first only places the lights, the second
// draws everything but the light sets. The static frame bracket wraps every drawn frame:
//
//   Camera::BeginRender(); Camera::ClearScreen();   // depth only: the colour stays
//   ... movie background, scenes through their cameras, texts and HUD ...
//   Camera::EndRender();                            // shows the frame, waits for the retrace
#pragma once

#include "engine/math.h"

namespace eng {
class FrustumTraversal;
class Group;
class Node;
class Transform;
class Traversal;
class ViewportAttr;
class VisualContext;
}  // namespace eng
class Scene;

class Camera {
public:
    virtual ~Camera() = default;
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    // Once per camera, after the viewport is set: field of view across the viewport's width.
    virtual void CreateFrustum(float fieldOfView, float nearPlane, float farPlane) = 0;
    // Pulls the eye back along the one viewing line: eye (0, 1.5, 2) x n, looking at (0, 1, 0).
    virtual void SetMaxStackViewPosition(int n) = 0;
    virtual const eng::Matrix4f* GetMatrix() const = 0;
    virtual void Draw(Scene* scene) = 0;
    virtual eng::Transform* GetFrame() = 0;
    // Hangs a node under the camera's group (it moves with the camera).
    virtual void AddNode(eng::Transform* node) = 0;

    // A new camera with a full-screen viewport; the caller owns it.
    static Camera* Create();
    static void Destroy(Camera* camera);
    static void ClearScreen();
    static void BeginRender();
    static void EndRender();
};

class AlchemyCamera : public Camera {
public:
    AlchemyCamera();
    ~AlchemyCamera() override;
    AlchemyCamera(const AlchemyCamera&) = delete;
    AlchemyCamera& operator=(const AlchemyCamera&) = delete;

    void Initialise();
    void SetViewport(int x, int y, int width, int height) override;
    void CreateFrustum(float fieldOfView, float nearPlane, float farPlane) override;
    void SetMaxStackViewPosition(int n) override;
    const eng::Matrix4f* GetMatrix() const override;
    void Draw(Scene* scene) override;
    eng::Transform* GetFrame() override { return m_pFrame; }
    void AddNode(eng::Transform* node) override;

    eng::FrustumTraversal* GetFrustum() const { return m_pFrustum; }
    eng::ViewportAttr* GetViewport() const { return m_pViewport; }
    int GetMaxStackViewPosition() const { return m_iMaxStackViewPosition; }
    void ApplyViewport(eng::VisualContext& vc);

    // The visual context every camera and the frame bracket draw to: kept with one reference
    // from start-up to shut-down.
    static void SetVisualContext(eng::VisualContext* vc);
    static void ReleaseVisualContext();
    static eng::VisualContext* GetVC() { return s_pVisualContext; }
    // The whole screen (0, 0, 640, 480), which ClearScreen clears.
    static eng::ViewportAttr* GetTotalViewport() { return s_pTotalViewport; }

    // The two passes' node selection: the light pass processes transforms and light sets
    // (others only as groups) and skips nodes kept off the light path; the draw pass skips
    // light sets.
    static int LightTraversalNodeSelectFunction(eng::Traversal& traversal, eng::Node& node);
    static int NoLightTraversalNodeSelectFunction(eng::Traversal& traversal, eng::Node& node);

    // The eye direction and distance per stack level, and the point looked at.
    static const eng::Vec3f g_CameraPosition;
    static const eng::Vec3f g_CubeOffset;

private:
    int m_iMaxStackViewPosition = -1;
    eng::ViewportAttr* m_pViewport = nullptr;
    eng::Transform* m_pFrame = nullptr;
    eng::Group* m_pGroup = nullptr;
    eng::FrustumTraversal* m_pFrustum = nullptr;

    static eng::VisualContext* s_pVisualContext;
    static eng::ViewportAttr* s_pTotalViewport;
};
