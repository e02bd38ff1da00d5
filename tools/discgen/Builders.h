// The builders behind the catalogue's names.
#pragma once

#include <string>

#include "tools/discgen/Mesh.h"

namespace discgen {

int AnimalCount();
// The animal's base name ("tiger"); null outside 0..35.
const char* AnimalName(int id);
// The stacked animal ("tiger_ab"): faces +Z, top +Y, resting on z = 0.
Mesh BuildAnimal(int id);
// The flying head ("tiger"): centred, facing -Y, top +Z.
Mesh BuildAnimalHead(int id);
// Every other model by name; false when the name is not one of them.
bool BuildObject(const std::string& name, Mesh& out);

}  // namespace discgen
