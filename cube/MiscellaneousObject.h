// The stack affectors: 55 balances the cube, 56 gives its face 10 s of grey look. Each acts
// on its first update on the stack and explodes.
#pragma once

#include "cube/StackObject.h"

class MiscellaneousObject final : public StackObject {
public:
    MiscellaneousObject(const char* name, int id) : StackObject(name, id, GetClassType()) {}

    static const ClassType& GetClassType() {
        static constexpr ClassType type{"Misc"};
        return type;
    }
    void UpdateLogic(float dt) override;

    static constexpr int k_Balance = 55;
    static constexpr int k_Obfuscate = 56;
};
