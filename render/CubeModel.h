// The visible cube under the cube turner's own (empty) model: a body chosen by the stack load
// (SILVER and PLATINUM "cubesilver", GOLD "cubegold", any other load none), the lights model
// "cubelights", and an untinted chrome shader hung under the parent.
#pragma once

class Model;
class Shader;

class CubeModel {
public:
    explicit CubeModel(Model& parent);
    ~CubeModel();
    CubeModel(const CubeModel&) = delete;
    CubeModel& operator=(const CubeModel&) = delete;

    Model* GetBody() const { return m_pBody; }
    Model* GetLights() const { return m_pLights; }
    Shader* GetShader() const { return m_pShader; }

    // The body's model name for a stack load, or null.
    static const char* BodyName(int stackLoad);

private:
    Model& m_Parent;
    Model* m_pBody = nullptr;
    Model* m_pLights = nullptr;
    Shader* m_pShader = nullptr;
};

// A model of the cached definition name (an empty model when the name is unknown), hung
// under parent, with parent as its parent link.
Model* CreateAndAttachModel(const char* name, Model& parent);
// Clears the parent link, destroys the model (which takes its node out of every parent) and
// nulls the pointer; null is ignored.
void DetachAndDeleteModel(Model*& model);
