/*
 * Maps picture names to engine image files, builds textures from them, and edits or searches the
 * node graph in place. LoadTexture goes through LoadImage, which gets its file name from
 * ImageFileName, and a null at either step ends the chain. The removal helpers drain a list from
 * its front; the two tree walks recurse parent before child.
 */
#include "render/AlchemyUtils.h"

#include "engine/files.h"
#include "render/ReleaseTemplates.h"

std::string AlchemyUtils::ImageFileName(const std::string& name) {
    // The dot survives: "igb/chrome.png" has 14 characters, so the first 11, "igb/chrome.", are
    // kept. "png" alone becomes "igb", without a dot.
    std::string file = name.size() > 3 ? name.substr(0, name.size() - 3) : std::string();
    file += "igb";
    return file;
}

eng::Image* AlchemyUtils::LoadImage(const char* name) {
    if (name == nullptr) return nullptr;
    // The engine reports a missing file or entry itself, naming the file.
    return eng::ReadImageEntry(ImageFileName(name), "myImage");
}

eng::TextureAttr* AlchemyUtils::LoadTexture(const char* name) {
    eng::Image* image = LoadImage(name);
    if (image == nullptr) return nullptr;
    image->SetName(name);
    eng::TextureAttr* texture = eng::TextureAttr::Create();
    texture->SetMagnificationFilter(eng::TextureFilter::Linear);
    texture->SetMinificationFilter(eng::TextureFilter::Linear);
    texture->SetImage(image, 0);
    texture->SetWrapS(eng::TextureWrap::Clamp);
    texture->SetWrapT(eng::TextureWrap::Clamp);
    // Gives up the reference LoadImage handed over, so it has to follow the last use of image
    // here.
    ReleaseObject(image);
    return texture;
}

void RemoveChildren(eng::Group& group) {
    // Removal shifts the remaining children down, so index 0 is taken again until the count
    // reaches zero.
    while (group.GetChildCount() > 0) {
        eng::Ref<eng::Node> child = group.RemoveChild(0);
    }
}

void RemoveParents(eng::Node& node) {
    // Keeps the node alive while its last holder lets go of it.
    eng::Ref<eng::Node> keep(&node);
    while (node.GetParentCount() > 0) node.GetParent(0)->RemoveChild(&node);
}

void RemoveFromFirstParent(eng::Node& node) {
    if (node.GetParentCount() > 0) node.GetParent(0)->RemoveChild(&node);
}

void RemoveLights(eng::LightSet& set) {
    while (!set.GetLights().Empty()) set.GetLights().RemoveByValue(set.GetLights().Get(0));
}

void RemoveLightSwitches(eng::LightStateSet& set) {
    while (!set.GetAttributes().Empty()) set.GetAttributes().RemoveByValue(set.GetAttributes().Get(0));
}

eng::Node* FindNodeByType(const eng::Kind& kind, eng::Node* node) {
    if (node == nullptr) return nullptr;
    if (node->IsExactly(kind)) return node;
    if (eng::Group* group = eng::As<eng::Group>(node)) {
        for (int i = 0; i < group->GetChildCount(); ++i) {
            if (eng::Node* found = FindNodeByType(kind, group->GetChild(i))) return found;
        }
    }
    return nullptr;
}

void TraverseJointTree(eng::Transform* transform, void (*function)(eng::Transform*)) {
    if (transform == nullptr || function == nullptr) return;
    function(transform);
    for (int i = 0; i < transform->GetChildCount(); ++i) {
        // As yields null for a child of another kind, and the null test at the top ends that
        // branch. A transform below a plain group is therefore not reached.
        TraverseJointTree(eng::As<eng::Transform>(transform->GetChild(i)), function);
    }
}
