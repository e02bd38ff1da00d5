// The engine's files: ".igb" model and image files, stored as glTF 2.0 binary (see
// platform/engine/FILES.md). Reading a file gives its directory: the scene-graph entry
// "_sceneGraph" (a SceneInfo) and every named image. A broken file reads as nothing, with one
// message on stderr; reading never crashes on bad data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core.h"
#include "engine/image.h"
#include "engine/nodes.h"

namespace eng {

// The scene-graph entry of a file.
class SceneInfo : public Object {
    ENG_OBJECT_NOCOPY(SceneInfo)
public:
    static SceneInfo* Create(Group* graph);
    Group* GetSceneGraph() const { return graph_.Get(); }

protected:
    explicit SceneInfo(Group* g) : Object(StaticKind()), graph_(g) {}

private:
    Ref<Group> graph_;
};

// Named objects read from one file.
class FileDirectory : public Object {
    ENG_OBJECT_NOCOPY(FileDirectory)
public:
    static FileDirectory* Create() { return new FileDirectory(); }
    void Add(const std::string& entry, Object* obj);  // takes a reference
    int EntryCount() const { return static_cast<int>(names_.size()); }
    const std::string& EntryName(int i) const { return names_[static_cast<size_t>(i)]; }
    Object* Entry(int i) const { return objects_.Get(i); }
    // The first object under the entry name, or null.
    Object* FindObjectByEntryName(const char* entry) const;
    // The same, when it is of kind (or a sub-kind) of it.
    Object* FindByEntryAndKind(const char* entry, const Kind& kind) const;

protected:
    FileDirectory() : Object(StaticKind()) {}

private:
    std::vector<std::string> names_;
    ObjectList<Object> objects_;
};

// Reads a disc file (plat::ReadDiscFile). Null, with a message, when it is missing or broken.
FileDirectory* ReadEngineFile(const std::string& discPath);
// Reads file bytes already in memory; name is used in messages only.
FileDirectory* ReadEngineFileFromMemory(const uint8_t* data, size_t size, const std::string& name);

// The image under entry of an image file, with one reference for the caller; null (with a
// message) when the file or the entry is missing.
Image* ReadImageEntry(const std::string& discPath, const char* entry = "myImage");

// The global resource list: files loaded by name, looked up by entry, unloaded.
class ResourceList {
public:
    static ResourceList& Global();
    bool Load(const std::string& name);  // false when the file cannot be read
    void Unload(const std::string& name);
    bool IsLoaded(const std::string& name) const;
    FileDirectory* Get(const std::string& name) const;
    // The object under entry in the loaded file name when it is of kind; null otherwise.
    Object* GetByType(const std::string& name, const Kind& kind, const char* entry) const;
    // The scene graph of the entry "_sceneGraph" of a loaded file, or null.
    Group* GetSceneGraph(const std::string& name) const;
    void UnloadAll();

private:
    std::vector<std::string> names_;
    ObjectList<FileDirectory> files_;
};

}  // namespace eng
