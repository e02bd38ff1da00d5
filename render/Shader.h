// A shader node that models hang under to be drawn in its look (the chrome shaders).
#pragma once

namespace eng {
class Transform;
}
class Model;

class Shader {
public:
    virtual ~Shader() = default;
    // Moves the model's node under the shader node (out of its first parent, if any).
    virtual bool Attach(Model* model) = 0;
    // Takes the model's node out of its first parent and clears the model's record.
    virtual bool Detach(Model* model) = 0;
    // Hangs the shader node under the model's root, or under a transform.
    virtual bool SetParent(Model* model) = 0;
    virtual bool SetParent(eng::Transform& transform) = 0;
};
