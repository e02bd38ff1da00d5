// Everything the disc builder makes: the model and image names the game looks up, the texture
// windows the game's HUD and menu read from the images, and the builders behind each name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/discgen/Mesh.h"

namespace discgen {

// How a model file is laid out.
enum class ModelLayout {
    Plain,  // root attribute set -> one primitive (the stacked "_ab" animals rely on this)
    Head,   // root attribute set -> animated joint -> one primitive (flying heads)
    Empty,  // root attribute set -> one primitive of zero area ("dummy")
};

struct ModelSpec {
    std::string name;
    ModelLayout layout = ModelLayout::Plain;
    Mesh mesh;
};

// Model names in the order of the model list "GameData/TSObjects.txt".
const std::vector<std::string>& ModelNames();
// Builds one model's mesh; false for an unknown name.
bool BuildModel(const std::string& name, ModelSpec& out);
// The model file (GLB bytes) for a name; empty for an unknown name.
std::vector<uint8_t> ModelFile(const std::string& name);

// Image names as the game asks for them ("igb/hud.png"); each is read from its ".igb" twin.
const std::vector<std::string>& ImageNames();

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top row first
};
bool BuildImage(const std::string& name, Image& out);
// The image file (GLB bytes holding the PNG as image "myImage"); empty for an unknown name.
std::vector<uint8_t> ImageFile(const std::string& name);

// A window of an image that the game's code draws: (u, v) is the corner at the picture's top
// in texture coordinates that grow upward, dv is negative (the picture runs down from v).
struct TextureWindow {
    const char* image;  // "igb/hud.png"
    const char* what;
    float u, v, du, dv;
};
const std::vector<TextureWindow>& TextureWindows();
// The HUD's flash patch: drawn over the whole screen, so it must be opaque white.
TextureWindow FlashWindow();

// The disc path of a name: "igb/<model>.igb", or the ".igb" twin of an image name.
std::string ModelPath(const std::string& name);
std::string ImagePath(const std::string& imageName);

// Writes every model and image file under `discDir` (creating "igb/"); false with a message.
bool WriteDisc(const std::string& discDir, std::string& error);

}  // namespace discgen
