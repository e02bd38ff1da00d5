// The contact sheet: every model of the built disc drawn through the engine's GL renderer
// (SDL's offscreen driver), and every image as the engine's reader decodes it, in one
// labelled PNG grid, so a person can look at the whole disc at once.
//
//     contactsheet --disc build/disc --out contact.png [--tile 120] [--columns 12]
//                  [--only tiger_ab,zebra_ab]   (a closer look at some names)
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/disc.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "tools/discgen/Catalogue.h"

namespace {

using eng::Ref;

// Set from the command line before anything is sized by it, and kept to 32..480. Text that is no
// number reads as 0 and so becomes 32.
int kTile = 120;            // the model's picture (--tile)
// The label's baseline is 13 rows into this strip, which leaves 5 rows for descenders such as the
// tail of a g.
constexpr int kLabel = 18;  // the name under it
// Kept to 1..64, as it is a divisor in the layout below.
int kColumns = 12;          // tiles across the sheet (--columns)
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Adopt takes over the reference that Create returns, so the Ref is the owner and nothing here
// releases by hand.
template <class T> Ref<T> Make() { return Ref<T>::Adopt(T::Create()); }

// The finished picture in plain memory, four bytes a pixel, row after row without padding. It
// starts dark grey and opaque, and that shows wherever no tile is copied.
struct Sheet {
    int width, height;
    std::vector<uint8_t> rgba;
    Sheet(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = rgba[i + 1] = rgba[i + 2] = 24;
            rgba[i + 3] = 255;
        }
    }
    // Does no range check: x and y must lie inside the sheet. The row offset is widened to size_t
    // before it is multiplied, so a tall sheet does not overflow an int.
    uint8_t* At(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Labels drawn with FreeType into the sheet.
class Labeller {
public:
    Labeller() {
        // Stops at the first step that fails. Without the font ok_ stays false, Draw does nothing,
        // and the sheet is still made, only without names.
        ok_ = FT_Init_FreeType(&lib_) == 0 && FT_New_Face(lib_, kFont, 0, &face_) == 0 &&
              FT_Set_Pixel_Sizes(face_, 0, 12) == 0;
    }
    ~Labeller() {
        // The face goes first: closing the library also destroys the faces opened from it, and the
        // handle would then be stale.
        if (face_) FT_Done_Face(face_);
        if (lib_) FT_Done_FreeType(lib_);
    }
    // Centred in [x, x + w) with its baseline at y.
    void Draw(Sheet& s, const std::string& text, int x, int w, int y) {
        if (!ok_) return;
        // A first pass measures the text for centring. Advances come in 1/64 pixel, so the shift
        // gives whole pixels: 448 is 7.
        int total = 0;
        for (char c : text)
            if (FT_Load_Char(face_, static_cast<unsigned char>(c), FT_LOAD_DEFAULT) == 0)
                total += static_cast<int>(face_->glyph->advance.x >> 6);
        // A 50-pixel label in a 120-pixel tile starts at x + 35. One wider than the tile starts at
        // x and is cut off at the right edge.
        int pen = x + std::max(0, (w - total) / 2);
        for (char c : text) {
            // A character that cannot be loaded takes no room here, just as in the measuring pass,
            // so the centring still holds.
            if (FT_Load_Char(face_, static_cast<unsigned char>(c), FT_LOAD_RENDER) != 0) continue;
            FT_GlyphSlot g = face_->glyph;
            for (unsigned r = 0; r < g->bitmap.rows; ++r)
                for (unsigned col = 0; col < g->bitmap.width; ++col) {
                    // bitmap_top counts upward from the baseline to the glyph's first row, while
                    // sheet rows count downward, hence the minus.
                    int px = pen + g->bitmap_left + static_cast<int>(col), py = y - g->bitmap_top + static_cast<int>(r);
                    // Clipping to the tile's width keeps a long name out of its neighbour; the row
                    // test keeps At within the buffer.
                    if (px < x || px >= x + w || py < 0 || py >= s.height) continue;
                    // Rows lie pitch bytes apart, which can be more than the bitmap's width. Each
                    // byte is a coverage from 0 to 255.
                    uint8_t a = g->bitmap.buffer[r * static_cast<unsigned>(g->bitmap.pitch) + col];
                    uint8_t* d = s.At(px, py);
                    // Moves the pixel towards light grey by the coverage. On the background of 24,
                    // coverage 128 gives 24 + 211 * 128 / 255 = 129, and 255 gives the full 235.
                    for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>(d[k] + (235 - d[k]) * a / 255);
                }
            pen += static_cast<int>(g->advance.x >> 6);
        }
    }

private:
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
    bool ok_ = false;
};

// The game's default material (the model loader replaces the file's colours with it).
void DefaultMaterials(eng::Node* node, bool fullyLit) {
    if (auto* set = eng::As<eng::AttrSet>(node))
        for (int i = 0; i < set->GetAttributes().Count(); ++i)
            if (auto* m = eng::As<eng::MaterialAttr>(set->GetAttributes().Get(i))) {
                // The light in DrawModel has a white ambient part, so an ambient of 1 shows at
                // full brightness even on faces turned away from it. With 0.4 the light's
                // direction still shapes the model.
                eng::Vec4f a = fullyLit ? eng::Vec4f{1, 1, 1, 1} : eng::Vec4f{0.4f, 0.4f, 0.4f, 1};
                m->SetAmbient(a);
                m->SetDiffuse({1, 1, 1, 1});
            }
    // Not an else: an AttrSet has children as well, and they must be visited too.
    if (auto* g = eng::As<eng::Group>(node))
        for (int i = 0; i < g->GetChildCount(); ++i) DefaultMaterials(g->GetChild(i), fullyLit);
}

// Bounds of every vertex under node, in node's frame, with the transforms on the way.
void Bounds(eng::Node* node, const eng::Matrix4f& m, eng::Vec3f& lo, eng::Vec3f& hi) {
    eng::Matrix4f here = m;
    // The node's own matrix comes first and its parents' after it, as points are multiplied from
    // the left. Swapping the factors would misplace nested parts.
    if (auto* t = eng::As<eng::Transform>(node)) here = t->GetMatrix() * m;
    if (auto* geometry = eng::As<eng::Geometry>(node)) {
        for (int i = 0; i < geometry->GetAttributes().Count(); ++i)
            if (auto* ga = eng::As<eng::GeometryAttr>(geometry->GetAttributes().Get(i)))
                if (eng::VertexArray* va = ga->GetVertexArray())
                    for (int v = 0; v < va->Count(); ++v) {
                        // lo and hi only ever widen, so the caller has to start them inside out.
                        eng::Vec3f p = va->Position(v).TransformPoint(here);
                        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
                    }
    }
    // Children get here and not m, so each level adds its own transform once.
    if (auto* g = eng::As<eng::Group>(node))
        for (int i = 0; i < g->GetChildCount(); ++i) Bounds(g->GetChild(i), here, lo, hi);
}

bool IsHead(const std::string& name) {
    // A name is a head when it has no _ab itself and its _ab partner is among the first 36 model
    // names: tiger counts if tiger_ab is there, tiger_ab never does. The list must hold at least
    // 36 names for the end of the search to be valid.
    return name.find("_ab") == std::string::npos &&
           std::find(discgen::ModelNames().begin(), discgen::ModelNames().begin() + 36, name + "_ab") !=
               discgen::ModelNames().begin() + 36;
}

// Draws one model into a tile of the frame: the stacked objects as they sit on a side face of
// the cube (facing the viewer, top up), flying heads turned upright as the game turns them.
void DrawModel(eng::VisualContext& vc, eng::Group* graph, const std::string& name, int tx, int ty) {
    // Builds a small scene around the model for this one call: root carries the lighting, place
    // carries the turn, and the model hangs below place.
    auto root = Make<eng::AttrSet>();
    auto lighting = Make<eng::LightingStateAttr>();
    lighting->SetState(true);
    root->GetAttributes().Append(lighting.Get());
    auto light = Make<eng::LightAttr>();
    // Points left, down and away from the viewer, so the light falls from the upper right front,
    // the side the camera looks from.
    eng::Vec3f dir{-0.6f, -0.5f, -1.0f};
    light->SetDirection(dir);
    light->SetDiffuse({1, 1, 1, 1});
    light->SetAmbient({1, 1, 1, 1});
    auto lights = Make<eng::LightSet>();
    lights->GetLights().Append(light.Get());
    root->AppendChild(lights.Get());
    // The light is both listed in a LightSet and switched on by this attribute, which root applies
    // to what lies below it.
    auto on = Make<eng::LightStateAttr>();
    on->SetLight(light.Get());
    on->SetState(true);
    root->GetAttributes().Append(on.Get());

    auto place = Make<eng::Transform>();
    eng::Matrix4f m;
    m.MakeIdentity();
    if (IsHead(name)) m.MakeRotationRadians(-1.5707964f, 0, 0);  // as the flying head is shown
    place->SetMatrix(m);
    place->AppendChild(graph);
    root->AppendChild(place.Get());

    eng::Vec3f lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    // Measured from place, so a head's turn is part of the box and the camera is aimed at the
    // model as it will be drawn.
    Bounds(place.Get(), eng::Matrix4f().MakeIdentity(), lo, hi);
    // Still inside out means that no vertex was found. The box then shrinks to the origin, and the
    // least radius of 0.05 below keeps the camera distance above zero.
    if (lo.x > hi.x) lo = hi = {0, 0, 0};
    eng::Vec3f centre = (lo + hi) * 0.5f;
    float radius = std::max(0.5f * (hi - lo).Length(), 0.05f);
    // The distance at which a sphere of this radius just touches a cone of 22 degrees to each
    // side, half the 44 given to the projection. Radius 1 gives 1 / 0.3746 = 2.67. A tangent here
    // would put the camera too close and cut the sphere's rim.
    float dist = radius / std::sin(22.0f * 3.14159265f / 180.0f);
    eng::Vec3f eye = centre + eng::Vec3f{0.45f, 0.35f, 1.0f}.Normalized() * dist;

    auto trav = Make<eng::FrustumTraversal>();
    trav->SetVisualContext(&vc);
    // The clip planes follow the distance so that large and small models both fit. For radius 1
    // they are at 0.53 and 8.0, and the sphere lies between 1.67 and 3.67.
    trav->SetPerspective(-1, 44, 1.0f, dist * 0.2f, dist * 3);
    eng::Matrix4f lookAt;
    lookAt.MakeLookAt(eye, centre, {0, 1, 0});
    trav->SetViewMatrix(lookAt);
    // Has to come before the clear: the frame already holds the tiles drawn earlier, and only this
    // one may be wiped.
    vc.SetViewport({tx, ty, kTile, kTile});
    vc.SetClearColor({0.3f, 0.32f, 0.36f, 1});
    vc.ClearRenderDestination(eng::kClearColour | eng::kClearDepth);
    vc.SetMatrix(eng::MatrixStack::Projection, trav->GetProjectionMatrix());
    trav->Apply(root.Get());
    // The traversal gathers its output first; applying that to the context does the drawing, with
    // the viewport and projection set above.
    trav->GetOutput().Apply(vc);
    // Detaches the model, which belongs to its file's directory, from the scene that ends with
    // this call.
    place->RemoveChild(graph);
}

// Returns the exit code, so main can report and leave in one statement. Wrong usage is told apart
// by the code 2.
int Fail(const std::string& why) {
    std::fprintf(stderr, "contactsheet: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string disc, out = "contact.png", only;
    for (int i = 1; i < argc; ++i) {
        // An option needs a value after it. One that comes last without a value matches no branch
        // and ends in the usage text.
        if (std::strcmp(argv[i], "--disc") == 0 && i + 1 < argc)
            disc = argv[++i];
        else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            out = argv[++i];
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = "," + std::string(argv[++i]) + ",";
        else if (std::strcmp(argv[i], "--tile") == 0 && i + 1 < argc)
            kTile = std::clamp(std::atoi(argv[++i]), 32, 480);
        else if (std::strcmp(argv[i], "--columns") == 0 && i + 1 < argc)
            kColumns = std::clamp(std::atoi(argv[++i]), 1, 64);
        else {
            std::fprintf(stderr, "usage: contactsheet --disc DISC_DIR [--out FILE.png]\n");
            return 2;
        }
    }
    if (disc.empty()) {
        std::fprintf(stderr, "usage: contactsheet --disc DISC_DIR [--out FILE.png]\n");
        return 2;
    }
    plat::Options o;
    o.offscreen = true;
    o.windowed = true;
    o.discDir = disc;
    std::string err;
    if (!plat::Init(o, err)) return Fail(err);
    if (!plat::DisplayOpen("contact sheet") || !plat::DisplayHasGL()) return Fail("no GL display");
    // Only after DisplayOpen, which provides the GL context the renderer works with. The visual
    // context then takes over its ownership.
    std::unique_ptr<eng::Renderer> gl = eng::CreateGlRenderer(false);
    if (!gl) return Fail("no GL renderer");
    Ref<eng::VisualContext> vc = Ref<eng::VisualContext>::Adopt(eng::VisualContext::Create(std::move(gl)));

    std::vector<std::string> models, images;
    // The list was wrapped in commas, so only whole names match: in ",tiger_ab," there is no
    // ",tiger,".
    auto wanted = [&](const std::string& n) { return only.empty() || only.find("," + n + ",") != std::string::npos; };
    for (const auto& n : discgen::ModelNames())
        if (wanted(n)) models.push_back(n);
    // Cuts four characters from each end of the image name, and --only is compared with what
    // remains. The names must therefore have at least eight characters.
    for (const auto& n : discgen::ImageNames())
        if (wanted(n.substr(4, n.size() - 8))) images.push_back(n);
    // Both must come out as at least 1: kPerRow is a divisor and their product is the step of the
    // model loop, so a tile may not be larger than the frame.
    const int kPerRow = plat::kFrameWidth / kTile, kPerCol = plat::kFrameHeight / kTile;
    // Rounds up: 13 models in 12 columns need (13 + 11) / 12 = 2 rows, and none need 0. Images
    // start a row of their own.
    int modelRows = (static_cast<int>(models.size()) + kColumns - 1) / kColumns;
    int imageRows = (static_cast<int>(images.size()) + kColumns - 1) / kColumns;
    int cell = kTile + kLabel;
    Sheet sheet(kColumns * kTile, (modelRows + imageRows) * cell);
    Labeller labels;
    int failures = 0;

    // Models, a frame of tiles at a time.
    const int perFrame = kPerRow * kPerCol;
    for (size_t first = 0; first < models.size(); first += perFrame) {
        vc->BeginDraw();
        vc->SetViewport({0, 0, plat::kFrameWidth, plat::kFrameHeight});
        vc->SetClearColor({0, 0, 0, 1});
        vc->ClearRenderDestination(eng::kClearColour | eng::kClearDepth);
        // Holds the loaded files until the batch is drawn and read back, so no scene goes away
        // while the frame may still need it.
        std::vector<Ref<eng::FileDirectory>> keep;
        for (size_t k = first; k < std::min(models.size(), first + perFrame); ++k) {
            int slot = static_cast<int>(k - first);
            const std::string& name = models[k];
            Ref<eng::FileDirectory> dir = Ref<eng::FileDirectory>::Adopt(eng::ReadEngineFile(discgen::ModelPath(name)));
            auto* info = dir ? eng::As<eng::SceneInfo>(dir->FindObjectByEntryName("_sceneGraph")) : nullptr;
            if (!info || !info->GetSceneGraph()) {
                // A model that cannot be read leaves its slot black and the others in place,
                // because a slot follows from the index and not from a count of successes. Its
                // name is still written below.
                ++failures;
                continue;
            }
            bool fullyLit = name == "currobj" || name == "cubelights";
            DefaultMaterials(info->GetSceneGraph(), fullyLit);
            DrawModel(*vc, info->GetSceneGraph(), name, (slot % kPerRow) * kTile, (slot / kPerRow) * kTile);
            keep.push_back(dir);
        }
        // The frame has to be complete before ReadFrame can fetch it.
        vc->EndDraw();
        std::vector<uint8_t> frame;
        if (!plat::ReadFrame(frame)) return Fail("cannot read the frame back");
        for (size_t k = first; k < std::min(models.size(), first + perFrame); ++k) {
            int slot = static_cast<int>(k - first), index = static_cast<int>(k);
            int fx = (slot % kPerRow) * kTile, fy = (slot / kPerRow) * kTile;
            // A second position, in the sheet, from the index over all models. With 12 columns of
            // 120, index 25 is column 1, row 2: x 120, y 2 * 138 = 276.
            int sx = (index % kColumns) * kTile, sy = (index / kColumns) * cell;
            // Copied row by row because frame and sheet have different widths. The slot arithmetic
            // above must match the one used for drawing.
            for (int y = 0; y < kTile; ++y)
                std::memcpy(sheet.At(sx, sy + y), &frame[(static_cast<size_t>(fy + y) * plat::kFrameWidth + fx) * 4],
                            kTile * 4);
            labels.Draw(sheet, models[k], sx, kTile, sy + kTile + 13);
        }
    }

    // Images, as the engine decodes them (stored bottom row first), over a checkerboard.
    for (size_t k = 0; k < images.size(); ++k) {
        int index = static_cast<int>(k);
        int sx = (index % kColumns) * kTile, sy = (modelRows + index / kColumns) * cell;
        Ref<eng::Image> img = Ref<eng::Image>::Adopt(eng::ReadImageEntry(discgen::ImagePath(images[k])));
        std::string label = images[k].substr(4, images[k].size() - 8);
        // The sampling below reads four bytes a pixel, so an image with any other byte count is
        // not touched. Its tile stays empty and the label gets a question mark.
        if (!img || img->Width() <= 0 || img->PixelBytes() != static_cast<size_t>(img->Width() * img->Height() * 4)) {
            ++failures;
            labels.Draw(sheet, label + " ?", sx, kTile, sy + kTile + 13);
            continue;
        }
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                // Takes the nearest source pixel and stretches the image to the square tile. The
                // row is flipped: for a height of 64 in a tile of 120, y 0 reads row 63 and y 119
                // reads row 0.
                int ix = x * img->Width() / kTile, iy = img->Height() - 1 - y * img->Height() / kTile;
                const uint8_t* p = img->Pixels() + (static_cast<size_t>(iy) * img->Width() + ix) * 4;
                // Squares of 10 pixels in two greys, so that transparent parts can be told from
                // dark ones.
                uint8_t check = ((x / 10 + y / 10) % 2) ? 90 : 60;
                uint8_t* d = sheet.At(sx + x, sy + y);
                // Mixes by the image's alpha: 200 at alpha 128 over 60 gives (25600 + 7620) / 255
                // = 130. The sheet's own alpha stays 255.
                for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((p[c] * p[3] + check * (255 - p[3])) / 255);
            }
        labels.Draw(sheet, label, sx, kTile, sy + kTile + 13);
    }

    // Releases the context and its GL renderer while the display is still open. The sheet is
    // ordinary memory and can be written after the shutdown.
    vc = nullptr;
    plat::DisplayClose();
    plat::Shutdown();
    if (!plat::WritePng(out, sheet.rgba.data(), sheet.width, sheet.height)) return Fail("cannot write " + out);
    std::printf("contactsheet: %zu models, %zu images, %d unreadable -> %s\n", models.size(), images.size(), failures,
                out.c_str());
    // The sheet is written even when some entries could not be read, but the exit code still tells
    // a calling script.
    return failures ? 1 : 0;
}
