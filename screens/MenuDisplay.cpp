/*
 * Draws the main menu's foreground in three layers: the text drum, the lit buttons and lamps, then
 * the two stick models through a scene and camera of their own. Update hands the shown list to the
 * drum and advances it; Render reads pad 0 afresh for the lights and tilts. The light texture is
 * shared by all live displays through a use count, and the constructor rescales the static stick
 * positions to the screen height.
 */
#include "screens/MenuDisplay.h"

#include <cmath>

#include "engine/attrs.h"
#include "input/GamePad.h"
#include "match/GameParameters.h"
#include "render/AlchemyUtils.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "render/Model.h"
#include "render/ModelDefinition.h"
#include "render/ModelFactory.h"
#include "render/Scene.h"
#include "screens/ScreenPads.h"
#include "ui/Font.h"
#include "ui/HudObject.h"
#include "ui/Menu.h"
#include "ui/ScrollingTextMenu.h"
#include "ui/Text.h"

namespace {
eng::TextureBindAttr* s_pMenuTextureBind = nullptr;
// Counts the live displays; each holds one reference to the bind, and the last one to go clears
// the pointer.
int s_MenuTextureUse = 0;

constexpr float kPi = 3.14159265358979f;
constexpr float kDegrees = kPi / 180.0f;
constexpr float kGreyY = kMenuGreyStick.y;
constexpr float kYellowY = kMenuYellowStick.y;

// Which row each held button lights, in the order they are tested.
struct ButtonLight {
    GamePad::BUTTON_ID button;
    int row;
};
// Rows index the light table, whose order differs from the pad's: B is row 3, not 1. Each button
// has its own row, so no row is listed twice.
constexpr ButtonLight kButtonLights[] = {
    {GamePad::BUTTON_A, 0},    {GamePad::BUTTON_B, 3},     {GamePad::BUTTON_X, 2},
    {GamePad::BUTTON_Y, 1},    {GamePad::BUTTON_START, 4}, {GamePad::BUTTON_UP, 7},
    {GamePad::BUTTON_DOWN, 8}, {GamePad::BUTTON_LEFT, 5},  {GamePad::BUTTON_RIGHT, 6},
};

// Returns null when there is no factory or no model could be made, so every use of a stick tests
// for null.
Model* MakeStick(Scene& scene, const char* name) {
    ModelDefinition* definition = nullptr;
    ModelDefinitionManager::Get().Find(name, definition);
    if (ModelFactory::_pSingleton == nullptr) return nullptr;
    Model* model = ModelFactory::_pSingleton->Create(definition);
    if (model != nullptr) scene.AddModelToRoot(*model, false);
    return model;
}

// The model leaves the scene before it is destroyed, so the scene never keeps a pointer to a dead
// model.
void DropStick(Scene& scene, Model*& model) {
    if (model == nullptr) return;
    scene.RemoveModel(*model);
    if (ModelFactory::_pSingleton != nullptr)
        ModelFactory::_pSingleton->Destroy(model);
    else
        delete model;
    model = nullptr;
}
}  // namespace

eng::Vec3f MenuDisplay::s_GreyJoystickPos{kMenuGreyStick.x, kGreyY, kMenuGreyStick.z};
eng::Vec3f MenuDisplay::s_YellowJoystickPos{kMenuYellowStick.x, kYellowY, kMenuYellowStick.z};

MenuDisplay::MenuDisplay(Option& menu) : m_pShown(&menu) {
    const float scale = static_cast<float>(GameParameters::GetScreenHeight()) / 480.0f;
    // Scaled from the constant and not from the current value, so a second display does not scale
    // it again. On a 960-line screen -3.45 becomes -6.9.
    s_GreyJoystickPos.y = kGreyY * scale;
    s_YellowJoystickPos.y = kYellowY * scale;

    m_pDrum = new ScrollingTextMenu();
    m_pDrum->pulse = true;
    m_pDrum->centreY = kMenuDrumY * scale;
    m_pDrum->font = FontManager::GetFont(FontManager::FONT_BUILT_IN);
    m_pDrum->SetOption(menu);

    // The first display creates the bind and loads the picture; later ones only add a reference.
    if (s_MenuTextureUse == 0) {
        s_pMenuTextureBind = eng::TextureBindAttr::Create();
        eng::TextureAttr* texture = AlchemyUtils::LoadTexture("igb/lights.png");
        s_pMenuTextureBind->SetTexture(texture);
        if (texture != nullptr) texture->Release();
    } else {
        s_pMenuTextureBind->AddRef();
    }
    ++s_MenuTextureUse;
    // Must follow the block above, because each light is created with the shared bind.
    CreateLights();

    m_pScene = new Scene();
    m_pCamera = Camera::Create();
    m_pCamera->CreateFrustum(kMenuStickFieldOfView, kMenuStickNear, kMenuStickFar);
    m_pScene->SetCamera(*m_pCamera);
    m_pGreyStick = MakeStick(*m_pScene, "analoggray");
    m_pYellowStick = MakeStick(*m_pScene, "analogyellow");
    if (m_pGreyStick != nullptr) {
        // The same quarter turn StickMatrix gives a centred stick, so the grey one faces the
        // viewer even while no pad is connected.
        m_pGreyStick->SetMatrix(eng::Matrix4f().MakeRotationRadians(kPi / 2.0f, eng::Vec3f::XVector));
        m_pGreyStick->SetPosition(&s_GreyJoystickPos);
    }
    if (m_pYellowStick != nullptr) m_pYellowStick->SetPosition(&s_YellowJoystickPos);
}

MenuDisplay::~MenuDisplay() {
    DropStick(*m_pScene, m_pGreyStick);
    DropStick(*m_pScene, m_pYellowStick);
    // The camera is detached before it is destroyed, and the scene goes last because the steps
    // above still use it.
    m_pScene->RemoveCamera();
    Camera::Destroy(m_pCamera);
    m_pCamera = nullptr;
    delete m_pScene;
    m_pScene = nullptr;
    --s_MenuTextureUse;
    // The local copy keeps the bind reachable for the Release below after the shared pointer is
    // cleared. With two displays, the first to go only drops its reference.
    eng::TextureBindAttr* bind = s_pMenuTextureBind;
    if (s_MenuTextureUse == 0) {
        s_pMenuTextureBind = nullptr;
        bind->SetTexture(nullptr);
    }
    bind->Release();
    m_pShown = nullptr;
    delete m_pDrum;
}

void MenuDisplay::CreateLights() {
    const float scale = static_cast<float>(GameParameters::GetScreenHeight()) / 480.0f;
    for (int i = 0; i < kLightCount; ++i) {
        const LightRow& r = s_LightData[i];
        // Only y and height are scaled: at 960 lines the A light sits at y 620 and is 122 high,
        // with x and width as in the table.
        m_aLights[i].CreateBox(r.x, r.y * scale, r.w, r.h * scale, s_pMenuTextureBind, r.u, r.v, r.du, r.dv, 0);
    }
}

void MenuDisplay::Update(float dt) {
    if (Light* light = m_pScene->GetLight()) light->SetDirection(eng::Vec3f{-0.5f, -0.5f, 0.5f});
    // Passed on every update, so a list set through SetShown reaches the drum on the next one.
    if (m_pShown != nullptr) m_pDrum->SetOption(*m_pShown);
    m_pDrum->Update(dt);
}

void MenuDisplay::ScrollUp() { m_pDrum->ScrollUp(); }
void MenuDisplay::ScrollDown() { m_pDrum->ScrollDown(); }
bool MenuDisplay::IsMoving() const { return m_pDrum->IsScrolling(); }

// At most nine button rows and one list lamp are written, so the array of fifteen cannot overflow.
int MenuDisplay::LitRows(int rows[kLightCount]) const {
    int n = 0;
    if (const GamePad* pad = screens::Pad0()) {
        for (const ButtonLight& b : kButtonLights)
            if (pad->IsButtonPressed(b.button)) rows[n++] = b.row;
    }
    if (m_pShown != nullptr && m_pShown->IsMenu()) {
        const int index = Menu::Cast(m_pShown)->GetCurrentIndex();
        // Wraps the index onto the six lamps, negative values included: 7 gives lamp 1, row 10,
        // and -1 gives lamp 5, row 14.
        rows[n++] = kFirstListLamp + ((index % kListLamps) + kListLamps) % kListLamps;
    }
    return n;
}

eng::Matrix4f MenuDisplay::StickMatrix(float x, float y, float maxDegrees, const eng::Vec3f& position) {
    // Turned a quarter about X the stick faces the viewer; y tilts it further about X (up),
    // then x turns it about the world's Y axis (sideways). Turning about Y first would only
    // spin the stick about its own shaft.
    eng::Matrix4f m;
    // With maxDegrees 20, a stick pushed fully up turns 110 degrees about X, and a centred one 90.
    m.MakeRotationRadians((90.0f + maxDegrees * y) * kDegrees, eng::Vec3f::XVector);
    m.PostRotationRadians(maxDegrees * x * kDegrees, eng::Vec3f{0.0f, 1.0f, 0.0f});
    // Set after both turns, so the stick tilts about its pivot and the pivot stays in place.
    m.SetTranslation(position);
    return m;
}

void MenuDisplay::Render() {
    Text::BeginRender();
    m_pDrum->Render();
    eng::VisualContext* vc = AlchemyCamera::GetVC();
    int rows[kLightCount];
    const int lit = LitRows(rows);
    for (int i = 0; i < lit; ++i) m_aLights[rows[i]].Render(vc);
    // Without pad 0 the matrices are left alone, so the sticks keep their last tilt.
    if (const GamePad* pad = screens::Pad0()) {
        if (m_pGreyStick != nullptr)
            m_pGreyStick->SetMatrix(
                StickMatrix(pad->MainStickX(), pad->MainStickY(), kMenuGreyStick.maxDegrees, s_GreyJoystickPos));
        if (m_pYellowStick != nullptr)
            m_pYellowStick->SetMatrix(
                StickMatrix(pad->CStickX(), pad->CStickY(), kMenuYellowStick.maxDegrees, s_YellowJoystickPos));
    }
    Text::EndRender();
    // Drawn after the text bracket is closed, since the sticks use their own camera and not the
    // text's.
    m_pCamera->Draw(m_pScene);
}
