// Images and textures by file name, and the small scene-graph tools the rendering layer and
// its users share.
//
// Every image is named as a ".png" file ("igb/chrome.png") but read from the engine file of
// the same name with its last three characters replaced by "igb" ("igb/chrome.igb"); the
// image is the file's entry "myImage".
#pragma once

#include <string>

#include "engine/attrs.h"
#include "engine/core.h"
#include "engine/image.h"
#include "engine/nodes.h"

class AlchemyUtils {
public:
    // The engine file an image name is read from: the name without its last three characters,
    // then "igb" (a name of three characters or fewer gives just "igb").
    static std::string ImageFileName(const std::string& name);
    // The image, with one reference for the caller; null (with a message) when the file cannot
    // be read or holds no image "myImage".
    static eng::Image* LoadImage(const char* name);
    // A texture over the image, named name, linear filtering, clamped at the edges; the caller
    // owns the returned reference. Null when the image cannot be loaded.
    static eng::TextureAttr* LoadTexture(const char* name);
};

// Empties a group: child 0 is removed until none is left.
void RemoveChildren(eng::Group& group);
// Takes a node out of every group that holds it.
void RemoveParents(eng::Node& node);
// Takes a node out of the first group that holds it, when any; the caller keeps the node
// alive if that group may hold its last reference.
void RemoveFromFirstParent(eng::Node& node);
// Empties a light set's light list.
void RemoveLights(eng::LightSet& set);
// Empties a light-state set's attribute list (its light switches).
void RemoveLightSwitches(eng::LightStateSet& set);
// The first node of exactly kind (a sub-kind does not match) in node's subtree, depth first,
// pre-order; null when none (or when node is null).
eng::Node* FindNodeByType(const eng::Kind& kind, eng::Node* node);
// Calls function on transform, then on each child that is a transform (or joint), depth
// first; a child of any other kind is not entered.
void TraverseJointTree(eng::Transform* transform, void (*function)(eng::Transform*));
