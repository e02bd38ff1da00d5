// Makes and destroys models. The one factory is reached through ModelFactory::_pSingleton.
//
// While it keeps models (through a match: GameManager from CreateGames to DestroyGames), a
// destroyed engine model of a definition is recycled and kept, and the next model asked for of
// that definition is a kept one, so that the objects a match makes in play (stage deals,
// goodies, rewards, attacks) build no engine nodes. The same holds for the copied geometry a
// model of a morphing definition swaps out (the previews). Past its room the factory deletes
// as it always did.
#pragma once

class Model;
class ModelAlchemy;
class ModelDefinition;
namespace eng {
class Group;
}

class ModelFactory {
public:
    static constexpr int kKeptModels = 1024;
    static constexpr int kKeptGroups = 64;

    ModelFactory();
    // A new engine model of definition (null: an empty model); the caller owns it.
    Model* Create(ModelDefinition* definition);
    // Deletes model, or keeps it (see above); null is ignored.
    void Destroy(Model* model);

    // Starts keeping models; StopKeeping deletes every kept model and group and keeps no more
    // (before the definitions they were made of go), and lets the kept bulge copies go
    // (eng::MorphBase::ReleaseBlends).
    void KeepModels();
    void StopKeeping();
    bool IsKeeping() const { return m_bKeeping; }
    int KeptModels() const { return m_iKeptModels; }
    // Models handed out by Create, kept or new (a benchmark tells the frames that make objects).
    long Made() const { return m_lMade; }
    int KeptGroups() const { return m_iKeptGroups; }

    // A copied geometry group of a morphing definition that a model lets go of: true when the
    // factory keeps it (the caller's reference passes to the factory). TakeGroup hands a kept
    // group of definition back (null when none), its reference to the caller.
    bool KeepGroup(ModelDefinition* definition, eng::Group* group);
    eng::Group* TakeGroup(ModelDefinition* definition);

    static ModelFactory* _pSingleton;

private:
    // Plain arrays: the factory is a static object that other files' initialisers may use.
    ModelAlchemy* m_apKeptModels[kKeptModels];
    int m_iKeptModels;
    ModelDefinition* m_apGroupDefinitions[kKeptGroups];
    eng::Group* m_apKeptGroups[kKeptGroups];
    int m_iKeptGroups;
    bool m_bKeeping;
    long m_lMade;
};
