// Loaded 3-D shapes. Every model the game draws comes from a definition loaded once at
// start-up from the model list "GameData/TSObjects.txt" and kept by name for the whole run in
// ModelDefinitionManager's cache. A definition is the scene-graph group read from the model's
// file with its model colours and material modes removed and the game's default material
// put in; a morphing definition (a name containing "_ab") also carries a morph base of five
// bulge targets that its models pulse through.
//
// The model list is a keyword file: each "@G3D name" entry loads "igb/" name ".igb".
#pragma once

#include <string>
#include <utility>

#include "engine/math.h"

namespace eng {
class GeometryAttr;
class Group;
class MorphBase;
}  // namespace eng

class ModelDefinition {
public:
    virtual ~ModelDefinition() = default;
    virtual eng::Group* GetGroup() = 0;
    virtual bool IsMorphing() const = 0;
    // Every material of the tree gets these colours.
    virtual void SetMaterialProperties(const eng::Vec4f& ambient, const eng::Vec4f& diffuse, const eng::Vec4f& specular,
                                       const eng::Vec4f& emissive) = 0;
    // Depth writes and face culling off for the whole tree.
    virtual void DisableZWrite() = 0;

    // True the first time only: a definition without joint animation is reported once a run,
    // not at every restart of its models' animation (a help page's model at each page turn).
    bool FirstNoAnimationReport() { return !std::exchange(m_bNoAnimationReported, true); }

private:
    bool m_bNoAnimationReported = false;
};

class NormalModelDefinition : public ModelDefinition {
public:
    // Holds one reference on group.
    explicit NormalModelDefinition(eng::Group* group);
    ~NormalModelDefinition() override;
    NormalModelDefinition(const NormalModelDefinition&) = delete;
    NormalModelDefinition& operator=(const NormalModelDefinition&) = delete;

    eng::Group* GetGroup() override { return m_pGroup; }
    bool IsMorphing() const override { return false; }
    void SetMaterialProperties(const eng::Vec4f& ambient, const eng::Vec4f& diffuse, const eng::Vec4f& specular,
                               const eng::Vec4f& emissive) override;
    void DisableZWrite() override;

private:
    eng::Group* m_pGroup = nullptr;
};

class MorphModelDefinition : public ModelDefinition {
public:
    // Holds one reference on group. The tree's root must be an attribute set (a model's copy
    // is built from it); any other root gives an empty attribute set, with a message.
    explicit MorphModelDefinition(eng::Group* group, const std::string& fileName = std::string());
    ~MorphModelDefinition() override;
    MorphModelDefinition(const MorphModelDefinition&) = delete;
    MorphModelDefinition& operator=(const MorphModelDefinition&) = delete;

    eng::Group* GetGroup() override { return m_pGroup; }
    bool IsMorphing() const override { return true; }
    void SetMaterialProperties(const eng::Vec4f& ambient, const eng::Vec4f& diffuse, const eng::Vec4f& specular,
                               const eng::Vec4f& emissive) override;
    void DisableZWrite() override;

    // The morph base; null when the first geometry did not allow one.
    eng::MorphBase* GetMorphGeometry() const { return m_pMorphBase; }
    // Callers check IsMorphing() first.
    static MorphModelDefinition* Cast(ModelDefinition* definition) {
        return static_cast<MorphModelDefinition*>(definition);
    }

    static constexpr int kTargetCount = 5;
    // A new morph base over the geometry's vertices with five bulge targets about axes spread
    // around the model (72 degrees apart about Z plus up to 10, tilted up to 45 about X;
    // drawn with Random); one reference for the caller.
    static eng::MorphBase* BuildMorphBase(eng::GeometryAttr& geometry);
    // The bulge displacement of a vertex at position for the bulge about axis (a unit vector)
    // through its centre -0.2 x axis: up to 0.25 along the axis, for vertices in front of the
    // centre and less than 0.5 from the axis line.
    static eng::Vec3f BulgeDisplacement(const eng::Vec3f& position, const eng::Vec3f& axis);

private:
    eng::Group* m_pGroup = nullptr;
    eng::MorphBase* m_pMorphBase = nullptr;
};

// Tree helpers of the definitions.
// Removes every material mode and colour attribute from the tree's attribute sets.
void CleanAttributes(eng::Group* group);
// Sets the colours of every material in the tree's attribute sets.
void SetMaterialAttributes(eng::Group* group, const eng::Vec4f& ambient, const eng::Vec4f& diffuse,
                           const eng::Vec4f& specular, const eng::Vec4f& emissive);
// When group is an attribute set: depth writes off and culling off for everything under it.
void DisableZWrite(eng::Group* group);

class ModelDefinitionManager {
public:
    static ModelDefinitionManager& Get();

    // Loads every model of the list; true when at least one definition was made. A list that
    // cannot be opened, or a listed model whose file holds no scene graph, stops the calling
    // thread (the data-loading screen then never finishes), after a message naming the file.
    bool LoadFromFile(const char* path);
    // The definition cached under name (case-sensitive); false, definition untouched, when none.
    bool Find(const char* name, ModelDefinition*& definition) const;
    // Deletes every cached definition; models must be gone first.
    void Clear();
    int Count() const;

    // Reads one model file into a new definition (morphing when the name contains "_ab").
    static bool LoadObject(const char* fileName, ModelDefinition*& definition);

    static const eng::Vec4f k_DefaultAmbient;
    static const eng::Vec4f k_DefaultDiffuse;
    static const eng::Vec4f k_DefaultSpecular;
    static const eng::Vec4f k_DefaultEmissive;
};
