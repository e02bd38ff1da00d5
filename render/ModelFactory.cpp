#include "render/ModelFactory.h"

#include <typeinfo>

#include "engine/nodes.h"
#include "render/ModelAlchemy.h"
#include "render/ReleaseTemplates.h"

extern ModelFactory g_ModelFactory;
ModelFactory g_ModelFactory;
// Set before any dynamic initialiser runs, so models can be made from other files'
// static initialisers too (the factory's state is zero until then: nothing kept).
ModelFactory* ModelFactory::_pSingleton = &g_ModelFactory;

ModelFactory::ModelFactory() { _pSingleton = this; }

Model* ModelFactory::Create(ModelDefinition* definition) {
    ++m_lMade;
    if (m_bKeeping && definition != nullptr) {
        // The last one kept of that definition: it moves out, the rest keep their order.
        for (int i = m_iKeptModels - 1; i >= 0; --i) {
            ModelAlchemy* model = m_apKeptModels[i];
            if (model->GetDefinition() != definition) continue;
            for (int j = i + 1; j < m_iKeptModels; ++j) m_apKeptModels[j - 1] = m_apKeptModels[j];
            --m_iKeptModels;
            return model;
        }
    }
    return new ModelAlchemy(definition);
}

void ModelFactory::Destroy(Model* model) {
    if (model == nullptr) return;
    // Only the plain engine model: its kinds (the flying heads) carry state of their own.
    auto* engineModel = typeid(*model) == typeid(ModelAlchemy) ? static_cast<ModelAlchemy*>(model) : nullptr;
    if (m_bKeeping && engineModel != nullptr && engineModel->GetDefinition() != nullptr &&
        m_iKeptModels < kKeptModels) {
        engineModel->Recycle();
        m_apKeptModels[m_iKeptModels++] = engineModel;
        return;
    }
    delete model;
}

void ModelFactory::KeepModels() { m_bKeeping = true; }

void ModelFactory::StopKeeping() {
    m_bKeeping = false;
    while (m_iKeptModels > 0) delete m_apKeptModels[--m_iKeptModels];
    while (m_iKeptGroups > 0) ReleaseObject(m_apKeptGroups[--m_iKeptGroups]);
    // The match's bulge copies go with it.
    eng::MorphBase::ReleaseBlends();
}

bool ModelFactory::KeepGroup(ModelDefinition* definition, eng::Group* group) {
    if (!m_bKeeping || definition == nullptr || group == nullptr || m_iKeptGroups >= kKeptGroups) return false;
    m_apGroupDefinitions[m_iKeptGroups] = definition;
    m_apKeptGroups[m_iKeptGroups] = group;
    ++m_iKeptGroups;
    return true;
}

eng::Group* ModelFactory::TakeGroup(ModelDefinition* definition) {
    if (!m_bKeeping) return nullptr;
    for (int i = m_iKeptGroups - 1; i >= 0; --i) {
        if (m_apGroupDefinitions[i] != definition) continue;
        eng::Group* group = m_apKeptGroups[i];
        for (int j = i + 1; j < m_iKeptGroups; ++j) {
            m_apGroupDefinitions[j - 1] = m_apGroupDefinitions[j];
            m_apKeptGroups[j - 1] = m_apKeptGroups[j];
        }
        --m_iKeptGroups;
        return group;
    }
    return nullptr;
}
