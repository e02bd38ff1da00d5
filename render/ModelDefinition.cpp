/*
 * Turns the model files named in a data file into definitions and keeps them in a map by name.
 * LoadFromFile reads the list and calls LoadObject for each entry, which picks the normal or
 * morphing kind from the file name; the constructor then takes its own reference to the tree and
 * gives it a uniform default material. A morphing definition also precomputes a set of randomly
 * placed bulges that its models blend in. Find lends out pointers that stay valid until Clear
 * deletes the definitions.
 */
#include "render/ModelDefinition.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "app/DataFileReader.h"
#include "app/Maths.h"
#include "engine/attrs.h"
#include "engine/files.h"
#include "engine/nodes.h"
#include "platform/log.h"
#include "platform/threads.h"
#include "render/AlchemyUtils.h"
#include "render/ModelFactory.h"
#include "render/ReleaseTemplates.h"

// The material each definition starts with: grey ambient, full diffuse, and black specular and
// emissive, so no highlight and no glow.
const eng::Vec4f ModelDefinitionManager::k_DefaultAmbient{0.4f, 0.4f, 0.4f, 1.0f};
const eng::Vec4f ModelDefinitionManager::k_DefaultDiffuse{1.0f, 1.0f, 1.0f, 1.0f};
const eng::Vec4f ModelDefinitionManager::k_DefaultSpecular{0.0f, 0.0f, 0.0f, 1.0f};
const eng::Vec4f ModelDefinitionManager::k_DefaultEmissive{0.0f, 0.0f, 0.0f, 1.0f};

namespace {

// The cache: model name (case-sensitive) to its definition, which the map owns.
std::map<std::string, ModelDefinition*> s_ModelDefinitionMap;

bool EqualsIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    // Both strings must end together. "currobj" against "currobj2" stops at i = 7, where the
    // second still has a character, and fails.
    return i == a.size() && b[i] == '\0';
}

// Overwrites material attributes already in the tree; a node without one is not given one.
void SetDefaultMaterial(eng::Group* group) {
    SetMaterialAttributes(group, ModelDefinitionManager::k_DefaultAmbient, ModelDefinitionManager::k_DefaultDiffuse,
                          ModelDefinitionManager::k_DefaultSpecular, ModelDefinitionManager::k_DefaultEmissive);
}

// Removes from the list, from the last entry back, every attribute of kind T.
template <class T> void RemoveAttributesOfKind(eng::ObjectList<eng::Attr>& list) {
    // Going backwards, a removal shifts only entries already visited.
    for (int i = list.Count() - 1; i >= 0; --i) {
        if (i < list.Count() && list.Get(i)->Is<T>()) list.RemoveAt(i);
    }
}

}  // namespace

// ---- Tree helpers

void CleanAttributes(eng::Group* group) {
    // Null also ends the recursion: a child that is not a group comes in from the loop below as
    // null.
    if (group == nullptr) return;
    if (eng::AttrSet* set = eng::As<eng::AttrSet>(group)) {
        RemoveAttributesOfKind<eng::MaterialModeAttr>(set->GetAttributes());
        RemoveAttributesOfKind<eng::ColorAttr>(set->GetAttributes());
    }
    // Material attributes are left in place, because SetMaterialAttributes writes into them
    // afterwards.
    for (int i = 0; i < group->GetChildCount(); ++i) CleanAttributes(eng::As<eng::Group>(group->GetChild(i)));
}

void SetMaterialAttributes(eng::Group* group, const eng::Vec4f& ambient, const eng::Vec4f& diffuse,
                           const eng::Vec4f& specular, const eng::Vec4f& emissive) {
    if (group == nullptr) return;
    if (eng::AttrSet* set = eng::As<eng::AttrSet>(group)) {
        for (eng::Attr* attr : set->GetAttributes()) {
            if (eng::MaterialAttr* material = eng::As<eng::MaterialAttr>(attr)) {
                material->SetAmbient(ambient);
                material->SetDiffuse(diffuse);
                material->SetSpecular(specular);
                material->SetEmissive(emissive);
            }
        }
    }
    for (int i = 0; i < group->GetChildCount(); ++i) {
        SetMaterialAttributes(eng::As<eng::Group>(group->GetChild(i)), ambient, diffuse, specular, emissive);
    }
}

// Turns off face culling as well as depth writes. The states go on the root set alone, and each
// call appends a new pair, so one call per tree is enough.
void DisableZWrite(eng::Group* group) {
    eng::AttrSet* set = eng::As<eng::AttrSet>(group);
    if (set == nullptr) return;
    eng::DepthWriteStateAttr* depthWrite = eng::DepthWriteStateAttr::Create();
    depthWrite->SetState(false);
    eng::CullFaceAttr* cull = eng::CullFaceAttr::Create();
    cull->SetState(false);
    set->GetAttributes().Append(depthWrite);
    set->GetAttributes().Append(cull);
    // Gives up the local references from Create, once the set's list has the attributes.
    DeleteObject(depthWrite);
    DeleteObject(cull);
}

// ---- Normal definitions

NormalModelDefinition::NormalModelDefinition(eng::Group* group) : m_pGroup(group) {
    // This reference keeps the tree alive after LoadObject unloads the file and drops its own; the
    // destructor gives it back. A null group is accepted, as the helpers return on null.
    if (m_pGroup != nullptr) m_pGroup->AddRef();
    CleanAttributes(m_pGroup);
    SetDefaultMaterial(m_pGroup);
}

NormalModelDefinition::~NormalModelDefinition() { ReleaseObject(m_pGroup); }

// Writes into the tree itself, so models that share it change too, including those made earlier.
void NormalModelDefinition::SetMaterialProperties(const eng::Vec4f& ambient, const eng::Vec4f& diffuse,
                                                  const eng::Vec4f& specular, const eng::Vec4f& emissive) {
    SetMaterialAttributes(m_pGroup, ambient, diffuse, specular, emissive);
}

// The leading :: reaches the free function, which the member of the same name would otherwise
// hide.
void NormalModelDefinition::DisableZWrite() { ::DisableZWrite(m_pGroup); }

// ---- Morphing definitions

MorphModelDefinition::MorphModelDefinition(eng::Group* group, const std::string& fileName) {
    if (eng::As<eng::AttrSet>(group) != nullptr) {
        m_pGroup = group;
        m_pGroup->AddRef();
    } else {
        // Each model copies the tree from its root attribute set; with any other root there
        // is nothing to copy, so the definition stays empty rather than half-built.
        plat::Error("model \"%s\": a morphing model's root must be an attribute set; it draws nothing\n",
                    fileName.c_str());
        eng::AttrSet* empty = eng::AttrSet::Create();
        empty->SetName(group != nullptr ? group->GetName() : std::string());
        // The reference from Create becomes the definition's, so unlike the branch above there is
        // no AddRef.
        m_pGroup = empty;
    }

    // Only the first geometry found can bulge, and it must hold exactly one attribute, a
    // GeometryAttr. Otherwise no base is built and the models draw the shared tree unchanged.
    eng::Geometry* geometry = eng::As<eng::Geometry>(FindNodeByType(eng::Geometry::StaticKind(), m_pGroup));
    if (geometry != nullptr && geometry->GetAttributes().Count() == 1) {
        if (eng::GeometryAttr* g = eng::As<eng::GeometryAttr>(geometry->GetAttributes().Get(0))) {
            m_pMorphBase = BuildMorphBase(*g);
        }
    }
    CleanAttributes(m_pGroup);
    SetDefaultMaterial(m_pGroup);
}

MorphModelDefinition::~MorphModelDefinition() {
    ReleaseObject(m_pGroup);
    ReleaseObject(m_pMorphBase);
}

void MorphModelDefinition::SetMaterialProperties(const eng::Vec4f& ambient, const eng::Vec4f& diffuse,
                                                 const eng::Vec4f& specular, const eng::Vec4f& emissive) {
    SetMaterialAttributes(m_pGroup, ambient, diffuse, specular, emissive);
}

void MorphModelDefinition::DisableZWrite() { ::DisableZWrite(m_pGroup); }

// Moves a vertex along the axis, taken to be of unit length, by up to 0.25 within a cylinder of
// radius 0.5 around it. For axis (1, 0, 0) and position (0.3, 0.25, 0), d is (0.5, 0.25, 0) and r
// is 0.25, so the shift is cos(0.7855) * 0.25, about 0.177.
eng::Vec3f MorphModelDefinition::BulgeDisplacement(const eng::Vec3f& position, const eng::Vec3f& axis) {
    // The centre lies 0.2 behind the origin, so the bulge also takes in vertices slightly behind
    // the origin.
    const eng::Vec3f centre = axis * -0.2f;
    const eng::Vec3f d = position - centre;
    const float length = d.Length();
    if (!(length > 0.0f)) return {};
    // Rounding can put the cosine a hair above 1 for a vertex on the axis; acos would then
    // give NaN and the vertex no bulge.
    const float cosA = std::clamp(axis.Dot(d / length), -1.0f, 1.0f);
    // Vertices behind the centre stay put, or the far side of the model would be pushed inwards.
    // The negated test also catches NaN.
    if (!(cosA > 0.0f)) return {};
    const float r = length * std::sin(std::acos(cosA));  // distance from the axis line
    // The cosine falls to about 0 at r = 0.5, so the bulge meets the unmoved surface without a
    // step.
    if (r >= 0.0f && r < 0.5f) return axis * (std::cos(0.5f * 3.142f * r / 0.5f) * 0.25f);
    return {};
}

// Returns a base whose reference the caller must release. It takes the geometry's vertices,
// indices and primitive layout, then gets one sparse list of displacements per target.
eng::MorphBase* MorphModelDefinition::BuildMorphBase(eng::GeometryAttr& geometry) {
    eng::MorphBase* base = eng::MorphBase::Create();
    base->SetVertexArray(geometry.GetVertexArray());
    base->SetIndexArray(geometry.GetIndexArray());
    base->SetCoarse(geometry.GetCoarse());
    base->ConfigurePrimitive(geometry.GetPrimitiveType(), geometry.GetPrimitiveCount(), geometry.GetOffset());
    // Strips may each have their own length, which the primitive count alone does not carry over.
    if (geometry.GetPrimitiveType() == eng::PrimitiveType::TriangleStrip && geometry.HasPrimitiveLengths()) {
        for (int i = 0; i < geometry.GetPrimitiveCount(); ++i)
            base->SetPrimitiveLength(i, geometry.GetPrimitiveLength(i));
    }
    base->SetMaxCoefficients(kTargetCount);

    const eng::VertexArray* vertices = geometry.GetVertexArray();
    // Without a vertex array the count is 0, and each target gets empty lists.
    const int vertexCount = vertices != nullptr ? vertices->Count() : 0;
    for (int k = 0; k < kTargetCount; ++k) {
        // The targets are spread around the z axis in steps of 72 degrees with a little scatter: k
        // = 2 starts from 144. The random parts are drawn once per definition, so its models share
        // the same bulges.
        const float zDegrees = static_cast<float>(72 * k + Random(10));
        const float xDegrees = static_cast<float>(Random(90) - 45);
        eng::Matrix4f rotation;
        rotation.MakeRotationRadians(xDegrees * eng::kDegToRad, 0.0f, zDegrees * eng::kDegToRad);
        const eng::Vec3f axis = eng::Vec3f::XVector.TransformVector(rotation);

        // Only the vertices the bulge moves: the rest would add nothing to a blend, and a list
        // over every vertex of every target made the morph bases a large share of the memory.
        eng::IntList* indices = eng::IntList::Create();
        eng::Vec3fList* displacements = eng::Vec3fList::Create();
        for (int i = 0; i < vertexCount; ++i) {
            eng::Vec3f p;
            vertices->GetPosition(i, p);
            const eng::Vec3f d = BulgeDisplacement(p, axis);
            // The exact comparison works because BulgeDisplacement returns a plain zero vector for
            // vertices out of reach.
            if (d == eng::Vec3f{}) continue;
            // The two lists run in parallel: entry n of one is the shift for the vertex in entry n
            // of the other, so both must be appended together.
            displacements->Append(d);
            indices->Append(i);
        }
        base->SetPositionIndexArray(k, indices);
        base->SetPositionDisplacementVec(k, displacements);
        ReleaseObject(indices);
        ReleaseObject(displacements);
    }
    return base;
}

// ---- The cache

ModelDefinitionManager& ModelDefinitionManager::Get() {
    static ModelDefinitionManager s_Manager;
    return s_Manager;
}

bool ModelDefinitionManager::LoadObject(const char* fileName, ModelDefinition*& definition) {
    eng::ResourceList& resources = eng::ResourceList::Global();
    resources.Load(fileName);
    eng::Group* graph = resources.GetSceneGraph(fileName);
    if (graph == nullptr) {
        // Unloaded before the stop, because the code below uses graph unchecked and so relies on
        // StopThisThread not returning.
        resources.Unload(fileName);
        std::string why = std::string("model file \"") + fileName + "\" holds no scene graph";
        plat::StopThisThread(why.c_str());
    }
    // Holds the graph across the Unload below; the definition has its own reference by the time
    // this one is released.
    graph->AddRef();
    // The match is case-sensitive and looks at the whole path, so "igb/x_ab.igb" makes a morphing
    // definition.
    if (std::string(fileName).find("_ab") != std::string::npos) {
        definition = new MorphModelDefinition(graph, fileName);
    } else {
        definition = new NormalModelDefinition(graph);
    }
    resources.Unload(fileName);
    ReleaseObject(graph);
    return true;
}

// Returns true once at least one model has loaded. Entries add to what the map already holds, so
// several lists can be read one after another.
bool ModelDefinitionManager::LoadFromFile(const char* path) {
    bool loaded = false;
    DataFileReader reader(path);
    while (true) {
        std::string token = reader.GetToken();
        if (reader.error()) break;
        if (token == "G3D") {
            std::string name = reader.GetString();
            ModelDefinition* definition = nullptr;
            if (LoadObject(("igb/" + name + ".igb").c_str(), definition)) loaded = true;
            if (definition != nullptr) {
                // These names match in any case, although the map's keys do not. White emission
                // keeps such a model fully bright whatever the lights do.
                if (EqualsIgnoringCase(name, "currobj") || EqualsIgnoringCase(name, "cubelights")) {
                    const eng::Vec4f white{1.0f, 1.0f, 1.0f, 1.0f};
                    definition->SetMaterialProperties(white, white, white, white);
                    if (EqualsIgnoringCase(name, "currobj")) definition->DisableZWrite();
                }
                // The first definition of a name stays; a second one is never found, so it goes.
                if (!s_ModelDefinitionMap.emplace(name, definition).second) {
                    plat::Printf("Model \"%s\" is listed twice; the first one is kept\n", name.c_str());
                    delete definition;
                }
            }
        }
        // Tested after the token is handled, so an entry that ends right at the end of the file
        // still counts.
        if (reader.eof()) break;
    }
    return loaded;
}

// On failure definition is left as it was, so callers must go by the return value. The map keeps
// ownership of what is found.
bool ModelDefinitionManager::Find(const char* name, ModelDefinition*& definition) const {
    if (name == nullptr) return false;
    auto it = s_ModelDefinitionMap.find(name);
    if (it == s_ModelDefinitionMap.end()) return false;
    definition = it->second;
    return true;
}

// Models still alive read their definition when destroyed, so they must be gone before this call.
void ModelDefinitionManager::Clear() {
    // Kept models and groups hold their definitions' trees.
    ModelFactory::_pSingleton->StopKeeping();
    // Clearing the map would drop only the pointers, so the definitions are deleted first.
    for (auto& entry : s_ModelDefinitionMap) delete entry.second;
    s_ModelDefinitionMap.clear();
}

int ModelDefinitionManager::Count() const { return static_cast<int>(s_ModelDefinitionMap.size()); }
