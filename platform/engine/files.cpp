// Model and image files: glTF 2.0 binary content read with tinygltf, mapped to the engine's
// scene graph as platform/engine/FILES.md describes. Every index, size and accessor is checked
// before use; a broken file gives one message and no objects.
#include "engine/files.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include <png.h>
#include <tiny_gltf.h>
#include <turbojpeg.h>

#include "engine/attrs.h"
#include "platform/disc.h"
#include "platform/log.h"

namespace eng {

// Turns a binary glTF file into a directory of named engine objects. The container is checked
// first, then tinygltf parses it with outside files refused and image decoding put off, and
// GltfReader checks the model as a whole before building from it. Its order matters: images and
// the animation table must exist before the node tree, which makes meshes and materials on the way
// down and shares repeated ones through caches. The first failure stops the read, and its message
// is the one reported. ResourceList keeps loaded directories by name and lends out what they
// contain.
ENG_DEFINE_KIND(SceneInfo, Object, "SceneInfo")
ENG_DEFINE_KIND(FileDirectory, Object, "FileDirectory")

SceneInfo* SceneInfo::Create(Group* graph) { return new SceneInfo(graph); }

// Names and objects are parallel lists, so a null object is turned away before its name is stored.
// Equal names are allowed, and lookups return the earliest.
void FileDirectory::Add(const std::string& entry, Object* obj) {
    if (obj == nullptr) return;
    names_.push_back(entry);
    objects_.Append(obj);
}

Object* FileDirectory::FindObjectByEntryName(const char* entry) const {
    if (entry == nullptr) return nullptr;
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == entry) return objects_.Get(static_cast<int>(i));
    return nullptr;
}

// Goes on past an entry with the right name but another kind, so an image and a scene may share a
// name. The result is borrowed from the directory.
Object* FileDirectory::FindByEntryAndKind(const char* entry, const Kind& kind) const {
    if (entry == nullptr) return nullptr;
    for (size_t i = 0; i < names_.size(); ++i) {
        Object* o = objects_.Get(static_cast<int>(i));
        if (names_[i] == entry && o->IsKindOf(kind)) return o;
    }
    return nullptr;
}

namespace {

// This is 67,108,864 bytes. It limits a whole file and also the stored bytes of one image.
constexpr size_t kMaxFileBytes = 64u << 20;
constexpr int kMaxImageSide = 4096;
// This is 4,194,304, the same limit VertexArray has, so a vertex count that passes here is not
// refused there. It applies to one accessor and to the vertices of the whole file; indices may
// reach three times as many.
constexpr uint64_t kMaxElements = 1u << 22;
constexpr int kMaxDepth = 64;
// Counts nodes as built, not as stored: a node listed under two parents is built twice, so a small
// file could otherwise unfold into an enormous tree.
constexpr int kMaxNodesBuilt = 100000;

// Puts the value together byte by byte, lowest first, so it works at any alignment and on any host
// byte order.
uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// The GLB container is checked here before tinygltf parses it.
bool CheckGlbHeader(const uint8_t* data, size_t size, std::string& why) {
    // 20 bytes are the 12-byte file header and the 8-byte header of the first chunk; the reads
    // below rely on them.
    if (size < 20) {
        why = "too short for a glTF binary file";
        return false;
    }
    if (std::memcmp(data, "glTF", 4) != 0) {
        why = "not a glTF binary file";
        return false;
    }
    if (ReadU32(data + 4) != 2) {
        why = "glTF binary version is not 2";
        return false;
    }
    // The length must match exactly, so trailing bytes are refused as well as a cut file.
    if (ReadU32(data + 8) != size) {
        why = "glTF binary length does not match the file size";
        return false;
    }
    size_t pos = 12;
    int chunk = 0;
    while (pos < size) {
        if (size - pos < 8) {
            why = "truncated chunk header";
            return false;
        }
        uint64_t len = ReadU32(data + pos);
        uint32_t type = ReadU32(data + pos + 4);
        // Compares with what is left and does not add to pos, so a huge length cannot wrap. The
        // test before it ensures that size - pos - 8 is not negative.
        if (len > size - pos - 8) {
            why = "chunk runs past the end of the file";
            return false;
        }
        if (chunk == 0 && type != 0x4E4F534Au) {
            why = "first chunk is not JSON";
            return false;
        }
        // Chunks after the second may be of any type; they need only fit in the file.
        if (chunk == 1 && type != 0x004E4942u) {
            why = "second chunk is not BIN";
            return false;
        }
        // Stays within size because len was checked against the rest, so the loop ends exactly at
        // the end of the data.
        pos += 8 + static_cast<size_t>(len);
        ++chunk;
    }
    if (chunk < 1) {
        why = "no JSON chunk";
        return false;
    }
    return true;
}

// tinygltf hands an image's buffer-view bytes to its image callback without checking that the
// view lies inside its buffer, so the callback decodes nothing: the reader decodes each image
// itself once CheckWhole has checked every view.
bool DeferImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    // Reporting success lets the parse go on. The model then holds no pixels, just the view number
    // and type that ReadImages uses.
    return true;
}

bool HasPngSignature(const unsigned char* bytes, size_t size) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The size is tested first, so memcmp does not read past a shorter block.
    return size >= sizeof kSignature && std::memcmp(bytes, kSignature, sizeof kSignature) == 0;
}

bool HasJpegSignature(const unsigned char* bytes, size_t size) {
    return size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

bool AllowedImageSize(int w, int h) { return w >= 1 && h >= 1 && w <= kMaxImageSide && h <= kMaxImageSide; }

// A PNG through libpng: the header's size is checked before a pixel is decoded.
bool DecodePng(const unsigned char* bytes, size_t size, int& w, int& h, std::vector<uint8_t>& rgba, std::string& why) {
    png_image image;
    // libpng's simplified interface wants the structure zeroed, with its version set, before the
    // first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) {
        why = std::string("is no readable PNG (") + image.message + ")";
        return false;
    }
    // Limits the unsigned width before the cast, which could otherwise turn it negative; the
    // message still shows the true number.
    w = static_cast<int>(std::min<png_uint_32>(image.width, INT32_MAX));
    h = static_cast<int>(std::min<png_uint_32>(image.height, INT32_MAX));
    if (!AllowedImageSize(w, h)) {
        // The read has begun and will not be finished, so libpng's state has to be freed here.
        png_image_free(&image);
        why = "is " + std::to_string(image.width) + "x" + std::to_string(image.height) + ", larger than " +
              std::to_string(kMaxImageSide) + "x" + std::to_string(kMaxImageSide);
        return false;
    }
    // The format has to be set before the size is computed, because PNG_IMAGE_SIZE depends on it.
    // At 4 bytes a pixel, 256x128 needs 131,072 bytes.
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    // The stride of 0 asks for tightly packed rows, top row first, which is the layout ReadImages
    // expects when it flips them.
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        why = std::string("is a broken PNG (") + image.message + ")";
        png_image_free(&image);
        return false;
    }
    return true;
}

// A JPEG through libjpeg-turbo, once its signature and its declared size are checked: it reports
// a broken file as an error (stb's decoder read far outside its buffers on some).
bool DecodeJpeg(const unsigned char* bytes, size_t size, int& w, int& h, std::vector<uint8_t>& rgba, std::string& why) {
    // Every path after this point leaves through tjDestroy at the end, so the cases below set why
    // and do not return.
    tjhandle tj = tjInitDecompress();
    if (tj == nullptr) {
        why = "cannot be decoded (no JPEG decoder)";
        return false;
    }
    int subsampling = 0, colourspace = 0;
    bool ok = false;
    // Reads the header alone, so the declared size can be refused before memory for the pixels is
    // taken.
    if (tjDecompressHeader3(tj, bytes, static_cast<unsigned long>(size), &w, &h, &subsampling, &colourspace) != 0) {
        why = "is no readable JPEG";
    } else if (!AllowedImageSize(w, h)) {
        why = "is " + std::to_string(w) + "x" + std::to_string(h) + ", larger than " + std::to_string(kMaxImageSide) +
              "x" + std::to_string(kMaxImageSide);
    } else {
        // Both sides are at most 4096 by now, so the product is at most 67,108,864 bytes.
        rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
        // Warnings (corrupt data) are errors, and a progressive file may not make endless scans.
        int flags = TJFLAG_STOPONWARNING;
#ifdef TJFLAG_LIMITSCANS
        flags |= TJFLAG_LIMITSCANS;
#endif
        // The pitch of 0 means rows of exactly w * 4 bytes, top row first, as with PNG.
        if (tjDecompress2(tj, bytes, static_cast<unsigned long>(size), rgba.data(), w, 0, h, TJPF_RGBA, flags) != 0) {
            why = std::string("is a broken JPEG (") + tjGetErrorStr2(tj) + ")";
            // Drops partly decoded pixels, so a caller that overlooks the result does not find
            // half a picture.
            rgba.clear();
        } else {
            ok = true;
        }
    }
    tjDestroy(tj);
    return ok;
}

// An image is a PNG or a JPEG whose bytes begin as its declared type says; anything else is
// refused before a decoder sees it.
bool DecodeImage(const unsigned char* bytes, size_t size, const std::string& mimeType, int& w, int& h,
                 std::vector<uint8_t>& rgba, std::string& why) {
    if (bytes == nullptr || size == 0 || size > kMaxFileBytes) {
        why = "is empty or too large";
        return false;
    }
    if (mimeType == "image/png") {
        if (!HasPngSignature(bytes, size)) {
            why = "is marked image/png but is no PNG";
            return false;
        }
        return DecodePng(bytes, size, w, h, rgba, why);
    }
    if (mimeType == "image/jpeg") {
        if (!HasJpegSignature(bytes, size)) {
            why = "is marked image/jpeg but is no JPEG";
            return false;
        }
        return DecodeJpeg(bytes, size, w, h, rgba, why);
    }
    // The reasons are worded to follow "image 3", so each begins with a verb.
    why = "has the type \"" + mimeType + "\", not image/png or image/jpeg";
    return false;
}

bool RefuseFileExists(const std::string&, void*) { return false; }
std::string SameFilePath(const std::string& p, void*) { return p; }
// Reached if a model names an outside file. The refusal goes into tinygltf's error text, whose
// first line is later reported.
bool RefuseReadFile(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err) *err += "external file \"" + path + "\" refused\n";
    return false;
}
bool RefuseWriteFile(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "writing refused\n";
    return false;
}

// tinygltf can collect several lines of errors, while a broken file is to give a single message.
std::string FirstLine(const std::string& s) {
    size_t e = s.find('\n');
    return e == std::string::npos ? s : s.substr(0, e);
}

// Reads one glTF model into engine objects, failing at the first fault.
class GltfReader {
public:
    // Keeps a reference to the model and no copy, so the model has to outlive the reader.
    GltfReader(const tinygltf::Model& m, std::string name) : m_(m), name_(std::move(name)) {}

    FileDirectory* Read();
    const std::string& Error() const { return error_; }

private:
    // Returns false so that a caller can write "return Fail(...)". The format positions are 2 and
    // 3 because the hidden this argument is number 1.
    bool Fail(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

    bool CheckWhole();
    bool ReadImages();
    bool ReadAnimations();
    // Returns a node with one reference for the caller, or null after Fail has stored a reason.
    Node* BuildNode(int index, int depth, bool isRoot);
    // Appends to parent as it goes, so after a failure parent may hold some of the primitives; the
    // whole tree is dropped then.
    bool AddPrimitives(Group& parent, int meshIndex);
    bool BuildMaterial(int index, std::vector<Ref<Attr>>& out);
    // The result stays owned by textures_; null means Fail was called.
    TextureAttr* TextureFor(int index);

    // Accessor access, fully checked. Components are converted to float (normalised integers
    // to 0..1) or to indices.
    bool AccessorView(int index, int& count, int& comps, int& compType, bool& normalized, const uint8_t*& base,
                      size_t& stride);
    bool ReadFloats(int index, int wantComps, std::vector<float>& out, int& count, bool allowNormalized,
                    int altComps = 0, int* gotComps = nullptr);
    bool ReadIndices(int index, std::vector<uint32_t>& out);
    // A primitive's extras.coarse: its index list and threshold.
    bool ReadCoarse(const tinygltf::Primitive& p, int meshIndex, size_t pi, int mode, int vertexCount,
                    CoarseIndices& out);

    const tinygltf::Model& m_;
    std::string name_;
    std::string error_;
    // Has the same numbering as the model's images, which TextureFor relies on.
    std::vector<Ref<Image>> images_;
    std::map<int, Ref<TextureAttr>> textures_;
    // Includes the default material, stored under the negative index that a primitive without a
    // material carries.
    std::map<int, std::vector<Ref<Attr>>> materials_;
    struct Channels {
        // -1 marks a path without animation. A sampler number has a meaning only within the
        // animation stored in the same slot of anim.
        int sampler[3] = {-1, -1, -1};
        int anim[3] = {-1, -1, -1};
    };  // T, R, S
    std::map<int, Channels> animated_;
    // The node indices from the root down to the node whose children are being built, used to
    // detect cycles.
    std::vector<int> onPath_;
    int built_ = 0;
    // Vertices and indices made so far: nodes may share a mesh, so a small file could ask for
    // any number of copies of a large one.
    uint64_t verticesBuilt_ = 0, indicesBuilt_ = 0;
};

bool GltfReader::Fail(const char* fmt, ...) {
    // Keeps the first message, which is nearest to the cause; later calls while unwinding do not
    // replace it. Text beyond 511 characters is cut.
    if (error_.empty()) {
        char buf[512];
        va_list ap;
        va_start(ap, fmt);
        std::vsnprintf(buf, sizeof buf, fmt, ap);
        va_end(ap);
        error_ = buf;
    }
    return false;
}

// Checks what the later steps use without testing again, above all that each buffer view lies
// inside its buffer. Accessors, nodes and materials are checked where they are read.
bool GltfReader::CheckWhole() {
    if (m_.asset.version != "2.0") return Fail("asset version \"%s\" is not 2.0", m_.asset.version.c_str());
    // No extension is handled here, so a file that cannot be read without one is refused.
    if (!m_.extensionsRequired.empty()) return Fail("requires extension \"%s\"", m_.extensionsRequired[0].c_str());
    for (size_t i = 0; i < m_.buffers.size(); ++i)
        if (!m_.buffers[i].uri.empty()) return Fail("buffer %zu has a URI (only the embedded buffer is allowed)", i);
    for (size_t i = 0; i < m_.images.size(); ++i) {
        const tinygltf::Image& im = m_.images[i];
        if (!im.uri.empty()) return Fail("image %zu has a URI (images must be embedded)", i);
        if (im.bufferView < 0 || static_cast<size_t>(im.bufferView) >= m_.bufferViews.size())
            return Fail("image %zu has no embedded data", i);
    }
    for (size_t i = 0; i < m_.bufferViews.size(); ++i) {
        const tinygltf::BufferView& bv = m_.bufferViews[i];
        if (bv.buffer < 0 || static_cast<size_t>(bv.buffer) >= m_.buffers.size())
            return Fail("buffer view %zu names a missing buffer", i);
        // Adds in 64 bits, so that a large offset and length cannot wrap to a small end on a
        // 32-bit build.
        uint64_t end = static_cast<uint64_t>(bv.byteOffset) + static_cast<uint64_t>(bv.byteLength);
        if (end > m_.buffers[static_cast<size_t>(bv.buffer)].data.size())
            return Fail("buffer view %zu runs past its buffer", i);
        // A stride of 0 means tightly packed; otherwise 4 to 252 is the range glTF allows.
        if (bv.byteStride != 0 && (bv.byteStride < 4 || bv.byteStride > 252))
            return Fail("buffer view %zu has a bad stride", i);
    }
    return true;
}

// Decodes every image, also those no texture uses, because named images become directory entries
// of their own.
bool GltfReader::ReadImages() {
    std::vector<uint8_t> rgba;
    for (size_t i = 0; i < m_.images.size(); ++i) {
        const tinygltf::Image& im = m_.images[i];
        // CheckWhole has checked the view and that it lies inside its buffer.
        const tinygltf::BufferView& bv = m_.bufferViews[static_cast<size_t>(im.bufferView)];
        const std::vector<unsigned char>& buf = m_.buffers[static_cast<size_t>(bv.buffer)].data;
        int w = 0, h = 0;
        std::string why;
        if (!DecodeImage(buf.data() + bv.byteOffset, bv.byteLength, im.mimeType, w, h, rgba, why))
            return Fail("image %zu %s", i, why.c_str());
        Image* img = Image::Create(w, h, ImageFormat::RGBA8888, nullptr);
        if (img == nullptr) return Fail("image %zu refused", i);
        // The file's rows run top first; the engine's bottom first.
        size_t row = static_cast<size_t>(w) * 4;
        // Copies row by row in reverse: with a height of 4, engine row 0 comes from file row 3 and
        // engine row 3 from file row 0.
        for (int y = 0; y < h; ++y)
            std::memcpy(img->MutablePixels() + static_cast<size_t>(y) * row,
                        rgba.data() + static_cast<size_t>(h - 1 - y) * row, row);
        img->SetName(im.name);
        // Adopt takes over the reference from Create and adds none, so images_ holds the one
        // count.
        images_.push_back(Ref<Image>::Adopt(img));
    }
    return true;
}

// Checks an accessor completely and returns where its elements start and how far apart they are.
// After success, element i may be read at base + i * stride for each i below count.
bool GltfReader::AccessorView(int index, int& count, int& comps, int& compType, bool& normalized, const uint8_t*& base,
                              size_t& stride) {
    if (index < 0 || static_cast<size_t>(index) >= m_.accessors.size()) return Fail("accessor %d is missing", index);
    const tinygltf::Accessor& a = m_.accessors[static_cast<size_t>(index)];
    // Sparse data would have to be merged from a second set of views, which the simple base and
    // stride cannot express.
    if (a.sparse.isSparse) return Fail("accessor %d is sparse", index);
    if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m_.bufferViews.size())
        return Fail("accessor %d has no buffer view", index);
    // An upper limit here also keeps the 64-bit arithmetic below from wrapping and lets the count
    // fit an int. Zero is refused because count - 1 is used below.
    if (a.count == 0 || a.count > kMaxElements) return Fail("accessor %d has a bad count", index);
    comps = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    int csize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    if (comps <= 0 || comps > 16 || csize <= 0) return Fail("accessor %d has a bad type", index);
    const tinygltf::BufferView& bv = m_.bufferViews[static_cast<size_t>(a.bufferView)];
    uint64_t elem = static_cast<uint64_t>(comps) * static_cast<uint64_t>(csize);
    // An unset stride means the elements follow each other directly.
    uint64_t str = bv.byteStride != 0 ? bv.byteStride : elem;
    if (str < elem) return Fail("accessor %d is wider than its stride", index);
    // The last element needs its own bytes and not a full stride: 10 elements of 12 bytes at
    // stride 16 need 16 * 9 + 12 = 156 bytes, not 160.
    uint64_t need = static_cast<uint64_t>(a.byteOffset) + str * (a.count - 1) + elem;
    if (need > bv.byteLength) return Fail("accessor %d runs past its buffer view", index);
    if (a.byteOffset % static_cast<uint64_t>(csize) != 0 || (bv.byteOffset % static_cast<uint64_t>(csize)) != 0)
        return Fail("accessor %d is misaligned", index);
    const std::vector<unsigned char>& buf = m_.buffers[static_cast<size_t>(bv.buffer)].data;
    base = buf.data() + bv.byteOffset + a.byteOffset;
    stride = static_cast<size_t>(str);
    count = static_cast<int>(a.count);
    compType = a.componentType;
    normalized = a.normalized;
    return true;
}

// Reads an accessor into one flat list of count * comps values. A caller that passes altComps
// accepts either number of components and should ask for gotComps, since the list's layout depends
// on it.
bool GltfReader::ReadFloats(int index, int wantComps, std::vector<float>& out, int& count, bool allowNormalized,
                            int altComps, int* gotComps) {
    int comps = 0, type = 0;
    bool norm = false;
    const uint8_t* base = nullptr;
    size_t stride = 0;
    if (!AccessorView(index, count, comps, type, norm, base, stride)) return false;
    if (comps != wantComps && (altComps == 0 || comps != altComps))
        return Fail("accessor %d has %d components, %d expected", index, comps, wantComps);
    if (gotComps) *gotComps = comps;
    bool isFloat = type == TINYGLTF_COMPONENT_TYPE_FLOAT;
    // Signed normalised integers are not among the accepted types and end in the failure below.
    bool isNormInt =
        norm && (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE || type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
    if (!isFloat && !(allowNormalized && isNormInt))
        return Fail("accessor %d has an unsupported component type", index);
    out.resize(static_cast<size_t>(count) * static_cast<size_t>(comps));
    for (int i = 0; i < count; ++i) {
        const uint8_t* e = base + stride * static_cast<size_t>(i);
        for (int c = 0; c < comps; ++c) {
            float v = 0;
            if (isFloat) {
                // Copied with memcpy because the source is a byte buffer; reading it through a
                // float pointer would break the aliasing rules.
                std::memcpy(&v, e + 4 * c, 4);
                // Refusing infinity and NaN here means positions, key times and bounds need no
                // such test later.
                if (!std::isfinite(v)) return Fail("accessor %d holds a value that is not finite", index);
            } else if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
                // 255 becomes 1 and 51 becomes 0.2. The last branch can assume 16-bit values, as
                // other types were refused above.
                v = e[c] / 255.0f;
            } else {
                uint16_t s;
                std::memcpy(&s, e + 2 * c, 2);
                v = s / 65535.0f;
            }
            out[static_cast<size_t>(i) * static_cast<size_t>(comps) + static_cast<size_t>(c)] = v;
        }
    }
    return true;
}

// Widens 8, 16 or 32-bit indices to 32 bits. It does not compare them with a vertex count; each
// caller has to do that before using them.
bool GltfReader::ReadIndices(int index, std::vector<uint32_t>& out) {
    int count = 0, comps = 0, type = 0;
    bool norm = false;
    const uint8_t* base = nullptr;
    size_t stride = 0;
    if (!AccessorView(index, count, comps, type, norm, base, stride)) return false;
    if (comps != 1) return Fail("index accessor %d is not scalar", index);
    out.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const uint8_t* e = base + stride * static_cast<size_t>(i);
        switch (type) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: out[static_cast<size_t>(i)] = e[0]; break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t s;
                std::memcpy(&s, e, 2);
                out[static_cast<size_t>(i)] = s;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                uint32_t s;
                std::memcpy(&s, e, 4);
                out[static_cast<size_t>(i)] = s;
                break;
            }
            default: return Fail("index accessor %d has an unsupported component type", index);
        }
    }
    return true;
}

bool GltfReader::ReadCoarse(const tinygltf::Primitive& p, int meshIndex, size_t pi, int mode, int vertexCount,
                            CoarseIndices& out) {
    // A missing entry does not get here, because AddPrimitives tests for it; one that is present
    // must have both fields with the right types.
    const tinygltf::Value& c = p.extras.Get("coarse");
    if (!c.IsObject() || !c.Has("indices") || !c.Get("indices").IsInt() || !c.Has("belowPixels") ||
        !c.Get("belowPixels").IsNumber())
        return Fail("mesh %d primitive %zu: bad coarse entry (wants indices and belowPixels)", meshIndex, pi);
    if (mode != TINYGLTF_MODE_TRIANGLES)
        return Fail("mesh %d primitive %zu: a coarse list needs triangles", meshIndex, pi);
    const double below = c.Get("belowPixels").GetNumberAsDouble();
    // Written as a negated test so that NaN is refused too.
    if (!(below > 0 && below <= 100000))
        return Fail("mesh %d primitive %zu: coarse belowPixels %g out of range", meshIndex, pi, below);
    std::vector<uint32_t> idx;
    if (!ReadIndices(c.Get("indices").GetNumberAsInt(), idx)) return false;
    // Coarse lists draw on the same total as the full lists, so they cannot be used to get round
    // the limit.
    indicesBuilt_ += idx.size();
    if (indicesBuilt_ > 3 * kMaxElements)
        return Fail("the meshes make more than %llu indices in all", static_cast<unsigned long long>(3 * kMaxElements));
    if (idx.size() < 3 || idx.size() % 3 != 0)
        return Fail("mesh %d primitive %zu: coarse list of %zu indices is not whole triangles", meshIndex, pi,
                    idx.size());
    // Coarse indices address the primitive's own vertices, so they are held to the same range as
    // its full list.
    for (uint32_t i : idx)
        if (i >= static_cast<uint32_t>(vertexCount))
            return Fail("mesh %d primitive %zu: coarse index %u out of range", meshIndex, pi, i);
    out.indices = Ref<IndexArray>::Adopt(IndexArray::Create(0));
    out.indices->Assign(idx.data(), static_cast<int>(idx.size()), vertexCount);
    out.belowPixels = static_cast<float>(below);
    return true;
}

// The vertices' bound: the box's centre and the farthest vertex from it.
void BoundOf(const std::vector<float>& pos, int vertexCount, CoarseIndices& out) {
    // Leaves out as it was when there are no vertices, or fewer values than promised.
    if (vertexCount <= 0 || pos.size() < static_cast<size_t>(vertexCount) * 3) return;
    Vec3f lo{pos[0], pos[1], pos[2]}, hi = lo;
    for (size_t v = 0; v < static_cast<size_t>(vertexCount); ++v) {
        const Vec3f q{pos[v * 3], pos[v * 3 + 1], pos[v * 3 + 2]};
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
    }
    // For vertices at x = 0, 1 and 4 the centre lies at 2 and not at their average, and the radius
    // is 2.
    const Vec3f centre = (lo + hi) * 0.5f;
    float r2 = 0;
    for (size_t v = 0; v < static_cast<size_t>(vertexCount); ++v) {
        const Vec3f d = Vec3f{pos[v * 3], pos[v * 3 + 1], pos[v * 3 + 2]} - centre;
        // Compares squared distances, so a single square root after the loop is enough.
        r2 = std::max(r2, d.Dot(d));
    }
    out.centre = centre;
    out.radius = std::sqrt(r2);
}

// Notes which sampler drives each node and path, without reading keys; BuildNode reads them once
// it has the node's static placement.
bool GltfReader::ReadAnimations() {
    for (size_t ai = 0; ai < m_.animations.size(); ++ai) {
        const tinygltf::Animation& an = m_.animations[ai];
        for (const tinygltf::AnimationChannel& ch : an.channels) {
            if (ch.target_node < 0 || static_cast<size_t>(ch.target_node) >= m_.nodes.size())
                return Fail("animation %zu targets a missing node", ai);
            if (ch.sampler < 0 || static_cast<size_t>(ch.sampler) >= an.samplers.size())
                return Fail("animation %zu names a missing sampler", ai);
            int path = ch.target_path == "translation" ? 0
                       : ch.target_path == "rotation"  ? 1
                       : ch.target_path == "scale"     ? 2
                                                       : -1;
            if (path < 0) return Fail("animation %zu animates \"%s\", which is not read", ai, ch.target_path.c_str());
            const tinygltf::AnimationSampler& s = an.samplers[static_cast<size_t>(ch.sampler)];
            // An empty name counts as linear, which is glTF's default.
            if (!s.interpolation.empty() && s.interpolation != "LINEAR" && s.interpolation != "STEP")
                return Fail("animation %zu uses %s interpolation", ai, s.interpolation.c_str());
            // The first access creates the entry with all paths at -1. BuildNode takes a node's
            // presence in this map to mean that it is animated.
            Channels& c = animated_[ch.target_node];
            // The animations of a file are merged into one table, so this also refuses a path that
            // two different animations drive.
            if (c.sampler[path] >= 0) return Fail("node %d is animated twice on one path", ch.target_node);
            c.sampler[path] = ch.sampler;
            c.anim[path] = static_cast<int>(ai);
        }
    }
    return true;
}

// Has three outcomes: true with present set for a good value, true without it when the key is
// missing, and false for a malformed one. After false, out may be partly overwritten.
bool ReadVec(const tinygltf::Value& v, const char* key, Vec4f& out, bool& present) {
    present = false;
    if (!v.IsObject() || !v.Has(key)) return true;
    const tinygltf::Value& a = v.Get(key);
    if (!a.IsArray() || a.ArrayLen() != 4) return false;
    for (int i = 0; i < 4; ++i) {
        const tinygltf::Value& e = a.Get(i);
        if (!e.IsNumber()) return false;
        out[i] = static_cast<float>(e.GetNumberAsDouble());
        if (!std::isfinite(out[i])) return false;
    }
    present = true;
    return true;
}

TextureAttr* GltfReader::TextureFor(int index) {
    auto it = textures_.find(index);
    // Textures used by several materials become one shared attribute.
    if (it != textures_.end()) return it->second.Get();
    if (index < 0 || static_cast<size_t>(index) >= m_.textures.size()) {
        Fail("texture %d is missing", index);
        return nullptr;
    }
    const tinygltf::Texture& t = m_.textures[static_cast<size_t>(index)];
    if (t.source < 0 || static_cast<size_t>(t.source) >= images_.size()) {
        Fail("texture %d has no image", index);
        return nullptr;
    }
    Ref<TextureAttr> tex = Ref<TextureAttr>::Adopt(TextureAttr::Create());
    tex->SetImage(images_[static_cast<size_t>(t.source)].Get());
    if (t.sampler >= 0) {
        if (static_cast<size_t>(t.sampler) >= m_.samplers.size()) {
            Fail("texture %d names a missing sampler", index);
            return nullptr;
        }
        const tinygltf::Sampler& s = m_.samplers[static_cast<size_t>(t.sampler)];
        auto filter = [](int f) {
            // The three codes listed give nearest; any other, an unset filter included, gives
            // linear. Mipmaps are not distinguished.
            return f == 9728 || f == 9984 || f == 9986 ? TextureFilter::Nearest : TextureFilter::Linear;
        };
        tex->SetMagnificationFilter(filter(s.magFilter));
        tex->SetMinificationFilter(filter(s.minFilter));
        // Just one code clamps; the rest repeat, so a mirrored wrap is drawn as a plain repeat.
        tex->SetWrapS(s.wrapS == 33071 ? TextureWrap::Clamp : TextureWrap::Repeat);
        tex->SetWrapT(s.wrapT == 33071 ? TextureWrap::Clamp : TextureWrap::Repeat);
    }
    // Stored after the last check, so a texture that failed half way is not found in the cache.
    textures_[index] = tex;
    return tex.Get();
}

// Builds the attribute list for one material. Repeated calls return the same attribute objects, so
// changing one at run time changes every primitive made with that material.
bool GltfReader::BuildMaterial(int index, std::vector<Ref<Attr>>& out) {
    auto it = materials_.find(index);
    if (it != materials_.end()) {
        out = it->second;
        return true;
    }
    out.clear();
    // Stands in for primitives without a material, giving them glTF's defaults through the same
    // code.
    tinygltf::Material fallback;
    if (index >= 0 && static_cast<size_t>(index) >= m_.materials.size()) return Fail("material %d is missing", index);
    const tinygltf::Material& mat = index >= 0 ? m_.materials[static_cast<size_t>(index)] : fallback;

    Ref<MaterialAttr> ma = Ref<MaterialAttr>::Adopt(MaterialAttr::Create());
    const std::vector<double>& bc = mat.pbrMetallicRoughness.baseColorFactor;
    // An absent colour keeps the engine's default; any length other than 0 or 4 is an error.
    if (bc.size() == 4)
        ma->SetDiffuse({static_cast<float>(bc[0]), static_cast<float>(bc[1]), static_cast<float>(bc[2]),
                        static_cast<float>(bc[3])});
    else if (!bc.empty())
        return Fail("material %d has a bad base colour", index);
    const std::vector<double>& em = mat.emissiveFactor;
    if (em.size() == 3)
        ma->SetEmissive({static_cast<float>(em[0]), static_cast<float>(em[1]), static_cast<float>(em[2]), 1});
    else if (!em.empty())
        return Fail("material %d has a bad emissive colour", index);
    Vec4f v;
    bool present = false;
    if (!ReadVec(mat.extras, "ambient", v, present)) return Fail("material %d has a bad ambient colour", index);
    if (present) ma->SetAmbient(v);
    if (!ReadVec(mat.extras, "specular", v, present)) return Fail("material %d has a bad specular colour", index);
    if (present) ma->SetSpecular(v);
    if (mat.extras.IsObject() && mat.extras.Has("shininess")) {
        const tinygltf::Value& s = mat.extras.Get("shininess");
        if (!s.IsNumber()) return Fail("material %d has a bad shininess", index);
        // Limits the value to 0 to 128, so 200 is stored as 128 and not refused.
        ma->SetShininess(std::clamp(static_cast<float>(s.GetNumberAsDouble()), 0.0f, 128.0f));
    }
    out.push_back(ma);

    int texIndex = mat.pbrMetallicRoughness.baseColorTexture.index;
    if (texIndex >= 0) {
        // Vertex arrays are filled from TEXCOORD_0 alone, so a texture that asks for another set
        // could not be placed.
        if (mat.pbrMetallicRoughness.baseColorTexture.texCoord != 0)
            return Fail("material %d uses a second UV set", index);
        TextureAttr* tex = TextureFor(texIndex);
        if (tex == nullptr) return false;
        Ref<TextureBindAttr> bind = Ref<TextureBindAttr>::Adopt(TextureBindAttr::Create());
        bind->SetTexture(tex);
        out.push_back(bind);
    }
    // Added for every material, double-sided ones too, so the setting of an earlier mesh does not
    // carry over.
    Ref<CullFaceAttr> cull = Ref<CullFaceAttr>::Adopt(CullFaceAttr::Create());
    cull->SetState(!mat.doubleSided);
    cull->SetMode(CullMode::Back);
    out.push_back(cull);
    if (mat.alphaMode == "BLEND") {
        Ref<BlendStateAttr> b = Ref<BlendStateAttr>::Adopt(BlendStateAttr::Create());
        b->SetState(true);
        out.push_back(b);
        Ref<BlendFunctionAttr> f = Ref<BlendFunctionAttr>::Adopt(BlendFunctionAttr::Create());
        // Weights the new colour by its alpha and the one behind it by the rest: alpha 0.25 mixes
        // a quarter of the new with three quarters of the old.
        f->SetSrc(BlendFactor::SrcAlpha);
        f->SetDst(BlendFactor::OneMinusSrcAlpha);
        out.push_back(f);
    } else if (mat.alphaMode == "MASK") {
        Ref<AlphaStateAttr> a = Ref<AlphaStateAttr>::Adopt(AlphaStateAttr::Create());
        a->SetState(true);
        out.push_back(a);
        Ref<AlphaFunctionAttr> f = Ref<AlphaFunctionAttr>::Adopt(AlphaFunctionAttr::Create());
        // The reference is the file's cutoff: at 0.5, an alpha of 0.6 passes and 0.4 does not.
        f->SetFunction(CompareFunction::Greater);
        f->SetReference(static_cast<float>(mat.alphaCutoff));
        out.push_back(f);
    } else if (!mat.alphaMode.empty() && mat.alphaMode != "OPAQUE") {
        // OPAQUE and an empty mode add no attributes; an unknown mode is refused and not drawn as
        // opaque.
        return Fail("material %d has alpha mode \"%s\"", index, mat.alphaMode.c_str());
    }
    if (!ReadVec(mat.extras, "colour", v, present)) return Fail("material %d has a bad colour", index);
    if (present) {
        Ref<ColorAttr> c = Ref<ColorAttr>::Adopt(ColorAttr::Create());
        c->SetColor(v);
        out.push_back(c);
    }
    if (mat.extras.IsObject() && mat.extras.Has("materialMode")) {
        const tinygltf::Value& s = mat.extras.Get("materialMode");
        // Maps the text in the file to the engine's modes. The match is exact, including upper and
        // lower case.
        static const std::pair<const char*, MaterialMode> kModes[] = {
            {"none", MaterialMode::None},         {"ambient", MaterialMode::Ambient},
            {"diffuse", MaterialMode::Diffuse},   {"ambientAndDiffuse", MaterialMode::AmbientAndDiffuse},
            {"emissive", MaterialMode::Emissive}, {"specular", MaterialMode::Specular}};
        bool found = false;
        for (const auto& [n, mode] : kModes) {
            if (s.IsString() && s.Get<std::string>() == n) {
                Ref<MaterialModeAttr> mm = Ref<MaterialModeAttr>::Adopt(MaterialModeAttr::Create());
                mm->SetMode(mode);
                out.push_back(mm);
                found = true;
            }
        }
        // Also reached when the value is not a string, since no entry can match then.
        if (!found) return Fail("material %d has a bad material mode", index);
    }
    // Stored even for a negative index, so the default material is built once.
    materials_[index] = out;
    return true;
}

// Each primitive becomes an attribute set that carries the material, with one geometry below it.
// The data is read and checked completely before any engine array is made from it.
bool GltfReader::AddPrimitives(Group& parent, int meshIndex) {
    if (meshIndex < 0 || static_cast<size_t>(meshIndex) >= m_.meshes.size())
        return Fail("mesh %d is missing", meshIndex);
    const tinygltf::Mesh& mesh = m_.meshes[static_cast<size_t>(meshIndex)];
    for (size_t pi = 0; pi < mesh.primitives.size(); ++pi) {
        const tinygltf::Primitive& p = mesh.primitives[pi];
        // A negative mode means the file named none, and triangles are glTF's default.
        int mode = p.mode < 0 ? TINYGLTF_MODE_TRIANGLES : p.mode;
        if (mode != TINYGLTF_MODE_TRIANGLES && mode != TINYGLTF_MODE_TRIANGLE_STRIP)
            return Fail("mesh %d primitive %zu has mode %d (only triangles and strips are read)", meshIndex, pi, mode);
        auto attr = [&](const char* n) {
            auto it = p.attributes.find(n);
            return it == p.attributes.end() ? -1 : it->second;
        };
        int posAcc = attr("POSITION");
        if (posAcc < 0) return Fail("mesh %d primitive %zu has no positions", meshIndex, pi);
        std::vector<float> pos, nrm, uv, col;
        int n = 0, k = 0, colComps = 0;
        if (!ReadFloats(posAcc, 3, pos, n, false)) return false;
        // Added per use and not per mesh, so ten nodes sharing a mesh of 1,000 vertices count as
        // 10,000.
        verticesBuilt_ += static_cast<uint64_t>(n);
        if (verticesBuilt_ > kMaxElements)
            return Fail("the meshes make more than %llu vertices in all",
                        static_cast<unsigned long long>(kMaxElements));
        // Normals are always part of the format, because missing ones are computed below.
        uint32_t format = kVertexPosition | kVertexNormal;
        if (attr("NORMAL") >= 0) {
            if (!ReadFloats(attr("NORMAL"), 3, nrm, k, false)) return false;
            // The loop below reads all lists with one index, so each has to be as long as the
            // positions.
            if (k != n) return Fail("mesh %d primitive %zu: normal count differs", meshIndex, pi);
        }
        if (attr("TEXCOORD_0") >= 0) {
            if (!ReadFloats(attr("TEXCOORD_0"), 2, uv, k, true)) return false;
            if (k != n) return Fail("mesh %d primitive %zu: texture coordinate count differs", meshIndex, pi);
            format |= kVertexTexCoord0;
        }
        if (attr("COLOR_0") >= 0) {
            // Accepts four components or three; colComps tells which, and three get an alpha of 1.
            if (!ReadFloats(attr("COLOR_0"), 4, col, k, true, 3, &colComps)) return false;
            if (k != n) return Fail("mesh %d primitive %zu: colour count differs", meshIndex, pi);
            format |= kVertexColour;
        }
        std::vector<uint32_t> idx;
        if (p.indices >= 0) {
            if (!ReadIndices(p.indices, idx)) return false;
            indicesBuilt_ += idx.size();
            if (indicesBuilt_ > 3 * kMaxElements)
                return Fail("the meshes make more than %llu indices in all",
                            static_cast<unsigned long long>(3 * kMaxElements));
            // Must come before the normals are computed, since that step uses these indices to
            // reach into the arrays directly.
            for (uint32_t i : idx)
                if (i >= static_cast<uint32_t>(n))
                    return Fail("mesh %d primitive %zu: index %u out of range", meshIndex, pi, i);
        }
        // Without an index list the vertices are drawn in their stored order.
        int drawn = idx.empty() ? n : static_cast<int>(idx.size());
        if (drawn < 3) return Fail("mesh %d primitive %zu has fewer than three vertices", meshIndex, pi);

        Ref<VertexArray> va = Ref<VertexArray>::Adopt(VertexArray::Create(format, n));
        std::vector<Vec4f> colours(col.empty() ? 0 : static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            size_t b = static_cast<size_t>(i);
            va->Positions()[i] = {pos[b * 3], pos[b * 3 + 1], pos[b * 3 + 2]};
            // Turns v over to match the images, whose rows are stored bottom first: 0.25 in the
            // file becomes 0.75.
            if (!uv.empty()) va->TexCoords()[i] = {uv[b * 2], 1.0f - uv[b * 2 + 1]};
            if (!col.empty())
                colours[b] = colComps == 4 ? Vec4f{col[b * 4], col[b * 4 + 1], col[b * 4 + 2], col[b * 4 + 3]}
                                           : Vec4f{col[b * 3], col[b * 3 + 1], col[b * 3 + 2], 1};
            // Missing normals start at zero, replacing the +z that Create fills in, so that the
            // face normals can be summed onto them.
            va->Normals()[i] = nrm.empty() ? Vec3f{} : Vec3f{nrm[b * 3], nrm[b * 3 + 1], nrm[b * 3 + 2]};
        }
        // Colours go in as one block, which lets the array pack them as bytes when all of them are
        // exact.
        if (!colours.empty()) va->AssignColours(colours.data(), n);
        if (nrm.empty()) {
            // Area-weighted vertex normals from the triangles.
            auto vert = [&](int i) { return idx.empty() ? i : static_cast<int>(idx[static_cast<size_t>(i)]); };
            Vec3f* nv = va->Normals();
            auto face = [&](int a, int b, int c) {
                const Vec3f* pp = va->Positions();
                // The cross product's length is twice the triangle's area. Adding it without
                // normalising is what lets large faces count for more.
                Vec3f fn = (pp[b] - pp[a]).Cross(pp[c] - pp[a]);
                nv[a] += fn;
                nv[b] += fn;
                nv[c] += fn;
            };
            if (mode == TINYGLTF_MODE_TRIANGLES) {
                for (int i = 0; i + 2 < drawn; i += 3) face(vert(i), vert(i + 1), vert(i + 2));
            } else {
                // Every second triangle of a strip runs the other way round, so its first two
                // corners are swapped: triangle 1 uses 2, 1, 3. Without this, neighbouring faces
                // would cancel each other's normals.
                for (int i = 0; i + 2 < drawn; ++i) {
                    if (i % 2 == 0)
                        face(vert(i), vert(i + 1), vert(i + 2));
                    else
                        face(vert(i + 1), vert(i), vert(i + 2));
                }
            }
            for (int i = 0; i < n; ++i) {
                nv[i].Normalize();
                // Catches a sum that is still zero, as with a vertex no triangle uses, and gives
                // it a usable direction.
                if (nv[i] == Vec3f{}) nv[i] = {0, 0, 1};
            }
        }
        // The loops above wrote through raw pointers, which raises no version; this call reports
        // the change.
        va->MarkChanged();

        Ref<GeometryAttr> ga = Ref<GeometryAttr>::Adopt(GeometryAttr::Create());
        ga->SetVertexArray(va.Get());
        if (!idx.empty()) {
            Ref<IndexArray> ia = Ref<IndexArray>::Adopt(IndexArray::Create(0));
            // Passing the vertex count lets the array choose 16 bits for meshes of up to 65,536
            // vertices.
            ia->Assign(idx.data(), static_cast<int>(idx.size()), n);
            ga->SetIndexArray(ia.Get());
        }
        // Every mesh keeps its bound: how large it is drawn picks its list and its lighting.
        CoarseIndices coarse;
        if (p.extras.IsObject() && p.extras.Has("coarse") && !ReadCoarse(p, meshIndex, pi, mode, n, coarse))
            return false;
        // Runs after ReadCoarse and fills in just the centre and radius, so the coarse list and
        // its threshold stay.
        BoundOf(pos, n, coarse);
        ga->SetCoarse(coarse);
        if (mode == TINYGLTF_MODE_TRIANGLES) {
            // A remainder is not drawn: 10 vertices make 3 triangles.
            ga->ConfigurePrimitive(PrimitiveType::Triangles, drawn / 3, 0);
        } else {
            // The count is one strip, and its length is given separately. The length has to
            // follow, because ConfigurePrimitive clears the lengths.
            ga->ConfigurePrimitive(PrimitiveType::TriangleStrip, 1, 0);
            ga->SetPrimitiveLength(0, drawn);
        }

        std::vector<Ref<Attr>> mat;
        if (!BuildMaterial(p.material, mat)) return false;
        Ref<AttrSet> set = Ref<AttrSet>::Adopt(AttrSet::Create());
        set->SetName(mesh.name);
        // Appends the shared attribute objects themselves, not copies, in the order BuildMaterial
        // made them.
        for (const Ref<Attr>& a : mat) set->GetAttributes().Append(a.Get());
        Ref<Geometry> geo = Ref<Geometry>::Adopt(Geometry::Create());
        geo->SetName(mesh.name);
        geo->GetAttributes().Append(ga.Get());
        set->AppendChild(geo.Get());
        parent.AppendChild(set.Get());
    }
    return true;
}

// Builds a node and everything below it. A null result ends the whole read, and the partly built
// group is released by its Ref on the way out.
Node* GltfReader::BuildNode(int index, int depth, bool isRoot) {
    if (index < 0 || static_cast<size_t>(index) >= m_.nodes.size()) {
        Fail("node %d is missing", index);
        return nullptr;
    }
    if (depth > kMaxDepth) {
        Fail("nodes nest deeper than %d", kMaxDepth);
        return nullptr;
    }
    // Looks at ancestors only, so a node may appear under several parents, and it is then built
    // once for each.
    if (std::find(onPath_.begin(), onPath_.end(), index) != onPath_.end()) {
        Fail("node %d is its own ancestor", index);
        return nullptr;
    }
    if (++built_ > kMaxNodesBuilt) {
        Fail("too many nodes");
        return nullptr;
    }
    const tinygltf::Node& n = m_.nodes[static_cast<size_t>(index)];

    // Asks whether the file states a placement, not whether it has an effect: an explicit
    // translation of 0, 0, 0 still counts.
    bool hasTrs = !n.matrix.empty() || !n.translation.empty() || !n.rotation.empty() || !n.scale.empty();
    auto anim = animated_.find(index);
    bool animated = anim != animated_.end();
    std::string kind;
    if (n.extras.IsObject() && n.extras.Has("kind")) {
        const tinygltf::Value& k = n.extras.Get("kind");
        if (!k.IsString()) {
            Fail("node %d has a bad kind", index);
            return nullptr;
        }
        kind = k.Get<std::string>();
        if (kind != "attrSet" && kind != "group" && kind != "transform" && kind != "joint") {
            Fail("node %d has unknown kind \"%s\"", index, kind.c_str());
            return nullptr;
        }
        // These two kinds have nowhere to keep a matrix, so a placement would be lost without
        // notice.
        if ((kind == "attrSet" || kind == "group") && (hasTrs || animated)) {
            Fail("node %d is a %s but has a transform", index, kind.c_str());
            return nullptr;
        }
    } else if (isRoot) {
        // A placed root has to name its kind; an inner node with a placement becomes a transform
        // by itself.
        if (hasTrs || animated) {
            Fail("root node %d has a transform but no transform kind", index);
            return nullptr;
        }
        kind = "attrSet";
    } else {
        kind = hasTrs || animated ? "transform" : "attrSet";
    }

    Ref<Group> g;
    if (kind == "attrSet")
        g = Ref<Group>::Adopt(AttrSet::Create());
    else if (kind == "group")
        g = Ref<Group>::Adopt(Group::Create());
    else if (kind == "joint")
        g = Ref<Group>::Adopt(Joint::Create());
    else
        g = Ref<Group>::Adopt(Transform::Create());
    g->SetName(n.name);

    // Tests the object and not the kind text, so whatever derives from Transform gets its matrix
    // here.
    if (Transform* t = As<Transform>(g.Get())) {
        Matrix4f m;
        Vec3f tr{0, 0, 0}, sc{1, 1, 1};
        Quatf q;
        auto finite = [](const std::vector<double>& v) {
            for (double d : v)
                if (!std::isfinite(d)) return false;
            return true;
        };
        // Checked on the doubles, before they are narrowed to float and combined.
        if (!finite(n.matrix) || !finite(n.translation) || !finite(n.rotation) || !finite(n.scale)) {
            Fail("node %d has a transform that is not finite", index);
            return nullptr;
        }
        if (!n.matrix.empty()) {
            if (n.matrix.size() != 16) {
                Fail("node %d has a bad matrix", index);
                return nullptr;
            }
            // Keys replace translation, rotation and scale one by one, and a bare matrix does not
            // provide these parts.
            if (animated) {
                Fail("node %d is animated but placed by a matrix", index);
                return nullptr;
            }
            // glTF stores columns for column vectors, and the engine keeps rows for row vectors,
            // so the numbers can be copied in order: entries 12 to 14 land in row 3, the
            // translation.
            for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
        } else {
            if ((!n.translation.empty() && n.translation.size() != 3) ||
                (!n.rotation.empty() && n.rotation.size() != 4) || (!n.scale.empty() && n.scale.size() != 3)) {
                Fail("node %d has a bad translation, rotation or scale", index);
                return nullptr;
            }
            if (!n.translation.empty())
                tr = {static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                      static_cast<float>(n.translation[2])};
            if (!n.rotation.empty())
                q = {static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]),
                     static_cast<float>(n.rotation[2]), static_cast<float>(n.rotation[3])};
            if (!n.scale.empty())
                sc = {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]), static_cast<float>(n.scale[2])};
            // Scale comes first, then rotation. The translation is set last, so neither of them
            // changes it.
            m.MakeScale(sc);
            m.Multiply(m, q.ToMatrix());
            m.SetTranslation(tr);
        }
        t->SetMatrix(m);
        if (animated) {
            Ref<TransformSequence> seq = Ref<TransformSequence>::Adopt(TransformSequence::Create());
            // Passes on the static placement, since a node may have keys on just some of the three
            // paths.
            seq->SetBase(tr, q, sc);
            for (int path = 0; path < 3; ++path) {
                int si = anim->second.sampler[path];
                if (si < 0) continue;
                const tinygltf::AnimationSampler& s =
                    m_.animations[static_cast<size_t>(anim->second.anim[path])].samplers[static_cast<size_t>(si)];
                if (s.interpolation == "STEP") seq->SetInterpolation(TransformSequence::Interpolation::Step);
                std::vector<float> times, values;
                int tc = 0, vc = 0;
                if (!ReadFloats(s.input, 1, times, tc, false)) return nullptr;
                // Rotations have four values and may be normalised integers; the other two paths
                // need three floats.
                if (!ReadFloats(s.output, path == 1 ? 4 : 3, values, vc, path == 1)) return nullptr;
                // Each key time pairs with one value, and the loop below indexes both lists with
                // i.
                if (tc != vc) {
                    Fail("animation of node %d has %d key times and %d values", index, tc, vc);
                    return nullptr;
                }
                int64_t last = -1;
                for (int i = 0; i < tc; ++i) {
                    float ts = times[static_cast<size_t>(i)];
                    // Allows up to an hour in seconds, which keeps the conversion to nanoseconds
                    // far inside 64 bits.
                    if (ts < 0 || ts > 3600) {
                        Fail("animation of node %d has a key time out of range", index);
                        return nullptr;
                    }
                    // Multiplies as double, because a float has too few digits for nanoseconds:
                    // 1.5 becomes 1,500,000,000.
                    int64_t tns = static_cast<int64_t>(static_cast<double>(ts) * 1e9);
                    // Equal times are let through; going back is not. Starting last at -1 allows a
                    // first key at 0.
                    if (tns < last) {
                        Fail("animation of node %d has key times out of order", index);
                        return nullptr;
                    }
                    last = tns;
                    const float* v = &values[static_cast<size_t>(i) * (path == 1 ? 4 : 3)];
                    if (path == 0)
                        seq->AddTranslationKey(tns, {v[0], v[1], v[2]});
                    else if (path == 1)
                        seq->AddRotationKey(tns, {v[0], v[1], v[2], v[3]});
                    else
                        seq->AddScaleKey(tns, {v[0], v[1], v[2]});
                }
            }
            t->SetTransformInput(seq.Get());
        }
    }

    // The node's own primitives are appended before its children, so they come first in the group.
    if (n.mesh >= 0 && !AddPrimitives(*g, n.mesh)) return nullptr;
    // Pushed for the time the children are built and popped on both ways out, so a sibling branch
    // may use the node again.
    onPath_.push_back(index);
    for (int c : n.children) {
        Node* child = BuildNode(c, depth + 1, false);
        if (child == nullptr) {
            onPath_.pop_back();
            return nullptr;
        }
        g->AppendChild(child);
        // The group keeps its own reference after AppendChild, so the one from BuildNode is given
        // up here.
        child->Release();
    }
    onPath_.pop_back();
    return g.Detach();
}

// Returns a directory with one reference for the caller, or null with the reason in Error(). A
// file without a scene of the expected name still succeeds and lists its named images.
FileDirectory* GltfReader::Read() {
    if (!CheckWhole() || !ReadImages() || !ReadAnimations()) return nullptr;
    Ref<FileDirectory> dir = Ref<FileDirectory>::Adopt(FileDirectory::Create());
    const tinygltf::Scene* scene = nullptr;
    // The default scene wins if it has the right name; otherwise the first scene with that name is
    // taken.
    if (m_.defaultScene >= 0 && static_cast<size_t>(m_.defaultScene) < m_.scenes.size() &&
        m_.scenes[static_cast<size_t>(m_.defaultScene)].name == "_sceneGraph")
        scene = &m_.scenes[static_cast<size_t>(m_.defaultScene)];
    for (const tinygltf::Scene& s : m_.scenes)
        if (scene == nullptr && s.name == "_sceneGraph") scene = &s;
    if (scene != nullptr) {
        if (scene->nodes.size() != 1) {
            Fail("scene \"_sceneGraph\" has %zu root nodes (one expected)", scene->nodes.size());
            return nullptr;
        }
        Node* root = BuildNode(scene->nodes[0], 0, true);
        if (root == nullptr) return nullptr;
        Ref<Node> rootRef = Ref<Node>::Adopt(root);
        // The cast holds because BuildNode makes nothing but groups and kinds derived from them.
        Ref<SceneInfo> info = Ref<SceneInfo>::Adopt(SceneInfo::Create(static_cast<Group*>(root)));
        dir->Add("_sceneGraph", info.Get());
    }
    for (const Ref<Image>& img : images_)
        if (!img->Name().empty()) dir->Add(img->Name(), img.Get());
    return dir.Detach();
}

}  // namespace

FileDirectory* ReadEngineFileFromMemory(const uint8_t* data, size_t size, const std::string& name) {
    std::string why;
    if (data == nullptr || size > kMaxFileBytes) {
        plat::Error("engine: %s: file too large or empty\n", name.c_str());
        return nullptr;
    }
    // Runs before tinygltf sees the data, so the parser meets a container whose lengths already
    // agree.
    if (!CheckGlbHeader(data, size, why)) {
        plat::Error("engine: %s: %s\n", name.c_str(), why.c_str());
        return nullptr;
    }
    tinygltf::TinyGLTF loader;
    tinygltf::FsCallbacks fs{};
    // With these callbacks the loader cannot reach the file system, whatever paths the model
    // names.
    fs.FileExists = RefuseFileExists;
    fs.ExpandFilePath = SameFilePath;
    fs.ReadWholeFile = RefuseReadFile;
    fs.WriteWholeFile = RefuseWriteFile;
    fs.user_data = nullptr;
    loader.SetFsCallbacks(fs);
    loader.SetImageLoader(DeferImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    // The cast loses nothing, because the size is at most 64 MiB here.
    bool ok = loader.LoadBinaryFromMemory(&model, &err, &warn, data, static_cast<unsigned int>(size), "");
    if (!ok) {
        plat::Error("engine: %s: %s\n", name.c_str(),
                    err.empty() ? "not a readable glTF file" : FirstLine(err).c_str());
        return nullptr;
    }
    GltfReader reader(model, name);
    // The model and the reader end with this function. The engine objects can outlive them because
    // pixels, vertices and keys were copied out.
    FileDirectory* dir = reader.Read();
    if (dir == nullptr) plat::Error("engine: %s: %s\n", name.c_str(), reader.Error().c_str());
    return dir;
}

FileDirectory* ReadEngineFile(const std::string& discPath) {
    std::vector<uint8_t> bytes;
    // Passes the size limit on to the disc read, so an oversized file is refused there.
    if (!plat::ReadDiscFile(discPath, bytes, static_cast<int64_t>(kMaxFileBytes))) {
        plat::Error("engine: %s: cannot be read\n", discPath.c_str());
        return nullptr;
    }
    return ReadEngineFileFromMemory(bytes.data(), bytes.size(), discPath);
}

Image* ReadImageEntry(const std::string& discPath, const char* entry) {
    // A failed read gives an empty Ref, and ReadEngineFile has already reported it.
    Ref<FileDirectory> dir = Ref<FileDirectory>::Adopt(ReadEngineFile(discPath));
    if (!dir) return nullptr;
    Image* img = As<Image>(dir->FindByEntryAndKind(entry, Image::StaticKind()));
    if (img == nullptr) {
        plat::Error("engine: %s: no image \"%s\"\n", discPath.c_str(), entry ? entry : "");
        return nullptr;
    }
    // Takes the caller's reference before dir goes out of scope and releases everything else in
    // the file. The caller must release the image.
    img->AddRef();
    return img;
}

ResourceList& ResourceList::Global() {
    static ResourceList list;
    return list;
}

bool ResourceList::Load(const std::string& name) {
    // Loading a name twice keeps one entry and does not count, so a single Unload removes it.
    if (IsLoaded(name)) return true;
    FileDirectory* dir = ReadEngineFile(name);
    if (dir == nullptr) return false;
    names_.push_back(name);
    files_.Append(dir);
    // The list holds its own reference after Append, so the one from the read is dropped.
    dir->Release();
    return true;
}

void ResourceList::Unload(const std::string& name) {
    for (size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name) {
            // Both lists lose the same position, which keeps names and files paired. Objects that
            // others still hold outlive the directory.
            names_.erase(names_.begin() + static_cast<long>(i));
            files_.RemoveAt(static_cast<int>(i));
            return;
        }
    }
}

bool ResourceList::IsLoaded(const std::string& name) const { return Get(name) != nullptr; }

FileDirectory* ResourceList::Get(const std::string& name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return files_.Get(static_cast<int>(i));
    return nullptr;
}

// Returns a borrowed object, or null when the file is not loaded or has no such entry; it does not
// load anything.
Object* ResourceList::GetByType(const std::string& name, const Kind& kind, const char* entry) const {
    FileDirectory* d = Get(name);
    return d ? d->FindByEntryAndKind(entry, kind) : nullptr;
}

// The graph belongs to the loaded file, so a caller that needs it beyond Unload must take a
// reference.
Group* ResourceList::GetSceneGraph(const std::string& name) const {
    SceneInfo* info = As<SceneInfo>(GetByType(name, SceneInfo::StaticKind(), "_sceneGraph"));
    return info ? info->GetSceneGraph() : nullptr;
}

void ResourceList::UnloadAll() {
    names_.clear();
    files_.Clear();
}

}  // namespace eng
