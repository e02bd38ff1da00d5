// The main menu's foreground over its movie: the text drum with the shown list, a light over
// each pad button held on pad 0, a lamp marking the highlighted entry, and the two analogue
// sticks of the pad as small models that tilt with pad 0's sticks.
#pragma once

#include "engine/math.h"
#include "screens/MenuLightTable.h"
#include "ui/HudObject.h"

namespace eng {
class TextureBindAttr;
}
class Camera;
class Model;
class Option;
class Scene;
class ScrollingTextMenu;

class MenuDisplay {
public:
    static constexpr int kLightCount = kMenuLightCount;
    // The first of the six lamps of the list positions.
    static constexpr int kFirstListLamp = kMenuFirstListLamp;
    static constexpr int kListLamps = kMenuListLamps;

    // The lights' table is shared with the tools that paint the lights and the pad under them.
    using LightRow = MenuLightRow;
    static constexpr const LightRow (&s_LightData)[kLightCount] = kMenuLightData;

    explicit MenuDisplay(Option& menu);
    ~MenuDisplay();
    MenuDisplay(const MenuDisplay&) = delete;
    MenuDisplay& operator=(const MenuDisplay&) = delete;

    void SetShown(Option& shown) { m_pShown = &shown; }
    void Update(float dt);
    void ScrollUp();
    void ScrollDown();
    bool IsMoving() const;
    // Inside the frame bracket, after the movie frame.
    void Render();

    // The rows lit for pad 0 this frame (buttons held, then the list lamp), in drawing order;
    // returns how many.
    int LitRows(int rows[kLightCount]) const;
    // A stick's placement: at rest it faces the viewer; x tilts it to the viewer's right, y up,
    // by at most maxDegrees, about the world's X axis and then its Y axis.
    static eng::Matrix4f StickMatrix(float x, float y, float maxDegrees, const eng::Vec3f& position);

    ScrollingTextMenu* GetDrum() const { return m_pDrum; }
    Model* GetGreyStick() const { return m_pGreyStick; }
    Model* GetYellowStick() const { return m_pYellowStick; }
    const HudObject* GetLight(int row) const { return row >= 0 && row < kLightCount ? &m_aLights[row] : nullptr; }

    static eng::Vec3f s_GreyJoystickPos;
    static eng::Vec3f s_YellowJoystickPos;

private:
    void CreateLights();

    ScrollingTextMenu* m_pDrum = nullptr;
    Option* m_pShown = nullptr;
    HudObject m_aLights[kLightCount];
    Scene* m_pScene = nullptr;
    Camera* m_pCamera = nullptr;
    Model* m_pGreyStick = nullptr;
    Model* m_pYellowStick = nullptr;
};
