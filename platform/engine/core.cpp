// Reference counts, the kind registry and the key-frame clock.
#include "engine/core.h"

#include <cstring>

#include "platform/clock.h"
#include "platform/log.h"

namespace eng {
namespace {

// Kinds outlive every object, also objects that static destructors release at exit, so the
// registry is never destroyed.
std::vector<const Kind*>& Registry() {
    // Made on first use, so a kind that registers during static initialisation finds the list
    // ready whichever source file runs first.
    static auto* kinds = new std::vector<const Kind*>();
    return *kinds;
}

int g_liveObjects = 0;

KeyFrameClockFn g_clockFn = nullptr;
void* g_clockUser = nullptr;

}  // namespace

Kind::Kind(const char* name, const Kind* parent) : name_(name ? name : ""), parent_(parent) {
    // A second kind of the same name stays out of the registry and gets no index here, so Find and
    // At keep returning the first.
    if (Find(name_.c_str()) != nullptr) {
        plat::Error("engine: a kind named \"%s\" is already registered\n", name_.c_str());
        return;
    }
    index_ = static_cast<int>(Registry().size());
    Registry().push_back(this);
}

// Walks up the parent chain and compares addresses, not names. A kind counts as its own kind.
bool Kind::IsKindOf(const Kind& other) const {
    for (const Kind* k = this; k != nullptr; k = k->parent_)
        if (k == &other) return true;
    return false;
}

int Kind::LiveCountWithSubkinds() const {
    int n = 0;
    for (const Kind* k : Registry())
        if (k->IsKindOf(*this)) n += k->live_;
    return n;
}

const Kind* Kind::Find(const char* name) {
    if (name == nullptr) return nullptr;
    for (const Kind* k : Registry())
        if (std::strcmp(k->Name(), name) == 0) return k;
    return nullptr;
}

int Kind::RegisteredCount() { return static_cast<int>(Registry().size()); }

const Kind* Kind::At(int index) {
    if (index < 0 || index >= RegisteredCount()) return nullptr;
    return Registry()[static_cast<size_t>(index)];
}

const Kind& RegisterKind(const char* name, const Kind& parent) {
    // Asking again for a known name returns the registered kind, even under another parent, where
    // it adds a message.
    if (const Kind* k = Kind::Find(name)) {
        if (k->Parent() != &parent) plat::Error("engine: kind \"%s\" registered again under another parent\n", name);
        return *k;
    }
    // Kinds live for the whole run.
    return *new Kind(name, &parent);
}

int LiveObjectCount() { return g_liveObjects; }

const Kind& Object::StaticKind() {
    static const Kind kind("Object", nullptr);
    return kind;
}

Object::Object(const Kind& kind) : kind_(&kind) {
    ++kind.live_;
    ++g_liveObjects;
}

// refs_ is missing from the list, so a copy does not inherit the original's holders, but it does
// count as a live object.
Object::Object(const Object& other) : kind_(other.kind_) {
    ++kind_->live_;
    ++g_liveObjects;
}

Object::~Object() {
    --kind_->live_;
    --g_liveObjects;
}

void Object::Release() const {
    // A surplus release is reported and ignored, which keeps the count from going below zero.
    if (refs_ <= 0) {
        plat::Error("engine: release of an object of kind %s with no references\n", kind_->Name());
        return;
    }
    if (--refs_ == 0) delete this;
}

// Hands the caller a reference for each method: the object itself with one more count, or a clone.
// A deep copy is a clone whose DeepenCopy then runs; a null clone is passed on.
Object* Object::CreateCopy(CopyMethod method) const {
    if (method == CopyMethod::Reference) {
        AddRef();
        return const_cast<Object*>(this);
    }
    Object* copy = Clone();
    if (copy != nullptr && method == CopyMethod::Deep) copy->DeepenCopy();
    return copy;
}

void SetKeyFrameClock(KeyFrameClockFn fn, void* user) {
    g_clockFn = fn;
    g_clockUser = user;
}

int64_t KeyFrameTimeNs() {
    if (g_clockFn != nullptr) return g_clockFn(g_clockUser);
    return static_cast<int64_t>(plat::NowNs());
}

ManualKeyFrameClock::ManualKeyFrameClock(int64_t startNs) : now_(startNs) {
    // The lambda captures nothing, so it converts to a plain function pointer, and the object
    // travels as the user pointer. The clock must stay at its address while installed.
    SetKeyFrameClock([](void* self) { return static_cast<ManualKeyFrameClock*>(self)->now_; }, this);
}

ManualKeyFrameClock::~ManualKeyFrameClock() {
    // Uninstalls itself only while it is still the current clock, so destroying an older one does
    // not remove its successor.
    if (g_clockUser == this) SetKeyFrameClock(nullptr, nullptr);
}

}  // namespace eng
