// Makes and destroys models. The one factory is reached through ModelFactory::_pSingleton.
#pragma once

class Model;
class ModelDefinition;

class ModelFactory {
public:
    ModelFactory();
    // A new engine model of definition (null: an empty model); the caller owns it.
    Model* Create(ModelDefinition* definition);
    // Deletes model; null is ignored.
    void Destroy(Model* model);

    static ModelFactory* _pSingleton;
};
