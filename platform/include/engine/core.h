// Engine core: reference-counted objects, the kind registry (exact kind and kind-of tests,
// kinds registered at run time, live instance counts), object lists and pools, and the
// key-frame clock. Everything here is single-threaded by the platform's CPU-token rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class Object;

// One class of engine object. Built-in kinds live in function statics; user code registers
// its own kinds at run time (RegisterKind, or a static Kind of its own) under any parent.
class Kind {
public:
    // Registers the kind. Names are unique: a second kind of the same name is refused (a
    // message, and Index() is -1); use RegisterKind to get the existing one instead.
    Kind(const char* name, const Kind* parent);
    Kind(const Kind&) = delete;
    Kind& operator=(const Kind&) = delete;

    const char* Name() const { return name_.c_str(); }
    const Kind* Parent() const { return parent_; }
    int Index() const { return index_; }  // position in the registry, from 0
    bool IsRegistered() const { return index_ >= 0; }
    bool IsKindOf(const Kind& other) const;  // this kind or one derived from other
    int LiveCount() const { return live_; }  // live objects of exactly this kind
    int LiveCountWithSubkinds() const;       // this kind and every kind under it

    static const Kind* Find(const char* name);  // null when no kind has the name
    static int RegisteredCount();
    static const Kind* At(int index);

private:
    friend class Object;
    std::string name_;
    const Kind* parent_;
    int index_ = -1;
    mutable int live_ = 0;
};

// Finds the kind named name, or registers a new one under parent (kept for the whole run).
const Kind& RegisterKind(const char* name, const Kind& parent);

// Live engine objects of every kind (leak tests compare it before and after).
int LiveObjectCount();

// How CreateCopy copies: Reference gives the same object with one more reference; Shallow a
// new object with the same values whose referenced objects (children, attributes, images,
// arrays) are shared; Deep also copies the subtree: child nodes deeply, the attributes of
// attribute sets and geometry shallowly; images, textures, vertex data and sequences are shared.
enum class CopyMethod { Reference = 0, Shallow = 1, Deep = 2 };

// The base of every engine object: an intrusive reference count that starts at one (the
// creator's reference) and deletes the object when it reaches zero.
class Object {
public:
    Object& operator=(const Object&) = delete;

    static const Kind& StaticKind();
    const Kind& GetKind() const { return *kind_; }
    bool IsExactly(const Kind& kind) const { return kind_ == &kind; }
    bool IsKindOf(const Kind& kind) const { return kind_->IsKindOf(kind); }
    template <class T> bool IsExactly() const { return IsExactly(T::StaticKind()); }
    template <class T> bool Is() const { return IsKindOf(T::StaticKind()); }

    void AddRef() const { ++refs_; }
    void Release() const;  // deletes the object when the last reference goes
    int RefCount() const { return refs_; }

    // A copy holding one reference for the caller; null for kinds that cannot be copied.
    Object* CreateCopy(CopyMethod method) const;

protected:
    explicit Object(const Kind& kind);
    Object(const Object& other);  // for Clone: a fresh count of one, same kind
    virtual ~Object();
    virtual Object* Clone() const { return nullptr; }  // shallow copy, or null
    virtual void DeepenCopy() {}                       // turns a shallow copy into a deep one

private:
    const Kind* kind_;
    mutable int refs_ = 1;
};

// Checked down-cast: null when obj is null or not of kind T.
template <class T> T* As(Object* obj) { return obj != nullptr && obj->Is<T>() ? static_cast<T*>(obj) : nullptr; }
template <class T> const T* As(const Object* obj) {
    return obj != nullptr && obj->Is<T>() ? static_cast<const T*>(obj) : nullptr;
}

// Drops one reference and nulls the pointer; null stays null (the game's release templates).
template <class T> void ReleaseRef(T*& p) {
    if (p != nullptr) {
        p->Release();
        p = nullptr;
    }
}

// Owning smart pointer over an engine object's reference count.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // Takes a new reference on p (the caller keeps its own).
    explicit Ref(T* p) : p_(p) {
        if (p_) p_->AddRef();
    }
    // Takes over the reference the caller holds (for example the one Create returned).
    static Ref Adopt(T* p) {
        Ref r;
        r.p_ = p;
        return r;
    }
    Ref(const Ref& o) : p_(o.p_) {
        if (p_) p_->AddRef();
    }
    Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    template <class U> Ref(const Ref<U>& o) : p_(o.Get()) {
        if (p_) p_->AddRef();
    }
    ~Ref() {
        if (p_) p_->Release();
    }
    Ref& operator=(const Ref& o) {
        Reset(o.p_);
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            T* old = p_;
            p_ = o.p_;
            o.p_ = nullptr;
            if (old) old->Release();
        }
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Reset(nullptr);
        return *this;
    }
    void Reset(T* p = nullptr) {
        if (p) p->AddRef();
        T* old = p_;
        p_ = p;
        if (old) old->Release();
    }
    // Hands the reference to the caller.
    T* Detach() {
        T* p = p_;
        p_ = nullptr;
        return p;
    }
    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const Ref& o) const { return p_ == o.p_; }
    bool operator==(const T* p) const { return p_ == p; }

private:
    T* p_ = nullptr;
};

// An ordered list of engine objects that holds one reference on each element.
template <class T> class ObjectList {
public:
    ObjectList() = default;
    ObjectList(const ObjectList& o) : items_(o.items_) {
        for (T* p : items_) p->AddRef();
    }
    ObjectList& operator=(const ObjectList& o) {
        if (this != &o) {
            for (T* p : o.items_) p->AddRef();
            Clear();
            items_ = o.items_;
        }
        return *this;
    }
    ~ObjectList() { Clear(); }

    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    T* Get(int i) const { return i >= 0 && i < Count() ? items_[static_cast<size_t>(i)] : nullptr; }
    T* operator[](int i) const { return Get(i); }
    // Appends obj with a new reference; null is ignored.
    void Append(T* obj) {
        if (obj) {
            obj->AddRef();
            items_.push_back(obj);
        }
    }
    void Insert(int index, T* obj) {
        if (!obj) return;
        if (index < 0) index = 0;
        if (index > Count()) index = Count();
        obj->AddRef();
        items_.insert(items_.begin() + index, obj);
    }
    int IndexOf(const T* obj) const {
        for (int i = 0; i < Count(); ++i)
            if (items_[static_cast<size_t>(i)] == obj) return i;
        return -1;
    }
    // Removes the first occurrence and drops its reference; false when absent.
    bool RemoveByValue(const T* obj) {
        int i = IndexOf(obj);
        if (i < 0) return false;
        RemoveAt(i);
        return true;
    }
    void RemoveAt(int i) {
        if (i < 0 || i >= Count()) return;
        T* p = items_[static_cast<size_t>(i)];
        items_.erase(items_.begin() + i);
        p->Release();
    }
    void Clear() {
        std::vector<T*> old;
        old.swap(items_);
        for (T* p : old) p->Release();
    }
    void Reserve(int n) { items_.reserve(static_cast<size_t>(n)); }
    typename std::vector<T*>::const_iterator begin() const { return items_.begin(); }
    typename std::vector<T*>::const_iterator end() const { return items_.end(); }

private:
    std::vector<T*> items_;
};

// A pool of reusable objects: Take hands out the next element, growing the pool by its
// increment when all are in use; Reset makes them all available again (once per frame).
// The elements are made with T::Create() and stay owned by the pool.
template <class T> class ObjectPool {
public:
    explicit ObjectPool(int growBy = 16) : growBy_(growBy > 0 ? growBy : 1) {}
    T* Take() {
        if (used_ == items_.Count()) {
            for (int i = 0; i < growBy_; ++i) {
                T* t = T::Create();
                items_.Append(t);
                t->Release();
            }
        }
        return items_.Get(used_++);
    }
    void Reset() { used_ = 0; }
    int UsedCount() const { return used_; }
    int Count() const { return items_.Count(); }
    int GrowBy() const { return growBy_; }
    void SetGrowBy(int n) { growBy_ = n > 0 ? n : 1; }
    T* Get(int i) const { return items_.Get(i); }

private:
    ObjectList<T> items_;
    int used_ = 0;
    int growBy_;
};

// The key-frame clock that drives transform sequences: the platform's nanosecond clock unless
// a test or tool installs its own.
using KeyFrameClockFn = int64_t (*)(void* user);
void SetKeyFrameClock(KeyFrameClockFn fn, void* user);  // null fn: back to the platform clock
int64_t KeyFrameTimeNs();

// A clock that moves only when told; installs itself while it lives.
class ManualKeyFrameClock {
public:
    explicit ManualKeyFrameClock(int64_t startNs = 0);
    ~ManualKeyFrameClock();
    ManualKeyFrameClock(const ManualKeyFrameClock&) = delete;
    ManualKeyFrameClock& operator=(const ManualKeyFrameClock&) = delete;
    void Set(int64_t ns) { now_ = ns; }
    void Advance(int64_t ns) { now_ += ns; }
    int64_t Now() const { return now_; }

private:
    int64_t now_;
};

}  // namespace eng

// Declares the kind of an engine class and its shallow copy (put in the class body).
#define ENG_OBJECT(Class)                                              \
public:                                                                \
    static const ::eng::Kind& StaticKind();                            \
                                                                       \
protected:                                                             \
    ::eng::Object* Clone() const override { return new Class(*this); } \
                                                                       \
public:

// The same for classes that cannot be copied or are abstract.
#define ENG_OBJECT_NOCOPY(Class) \
public:                          \
    static const ::eng::Kind& StaticKind();

// Defines the kind of Class (in one source file), named name, under Parent's kind.
#define ENG_DEFINE_KIND(Class, Parent, name)                                              \
    const ::eng::Kind& Class::StaticKind() {                                              \
        static const ::eng::Kind& kind = ::eng::RegisterKind(name, Parent::StaticKind()); \
        return kind;                                                                      \
    }
