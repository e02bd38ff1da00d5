// The table of chosen backends.
#include "backends.h"

#include "disc_backend.h"

namespace plat::detail {
namespace {

struct Backends {
    bool headless = true;
    DiscBackend* disc = nullptr;
};

Backends Make(bool headless) {
    Backends b;
    b.headless = headless;
    b.disc = headless ? &HeadlessDisc() : &SdlDisc();
    return b;
}

Backends& Chosen() {
    static Backends chosen = Make(true);
    return chosen;
}

}  // namespace

bool Headless() { return Chosen().headless; }
void ChooseBackends(bool headless) { Chosen() = Make(headless); }

DiscBackend& Disc() { return *Chosen().disc; }

}  // namespace plat::detail
