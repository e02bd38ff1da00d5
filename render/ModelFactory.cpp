#include "render/ModelFactory.h"

#include "render/ModelAlchemy.h"

extern ModelFactory g_ModelFactory;
ModelFactory g_ModelFactory;
// Set before any dynamic initialiser runs (the factory has no state), so models can be made
// from other files' static initialisers too.
ModelFactory* ModelFactory::_pSingleton = &g_ModelFactory;

ModelFactory::ModelFactory() { _pSingleton = this; }

Model* ModelFactory::Create(ModelDefinition* definition) { return new ModelAlchemy(definition); }

void ModelFactory::Destroy(Model* model) { delete model; }
