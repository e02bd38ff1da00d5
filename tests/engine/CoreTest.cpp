// Reference counts, kinds, live counts, copies, find by kind, pools, sequences and morphs.
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"

namespace {

using eng::Ref;

// Kinds form a tree, and the two questions differ. Is accepts the object's own kind or an ancestor
// of it, while IsExactly compares the object's own kind alone. A joint is therefore also a
// transform, a group and a node, but not an attribute set, which is another branch below Group.
TEST(Core, KindsAnswerExactAndKindOf) {
    // Create hands its caller one reference. Adopt takes that reference over without adding
    // another, so the joint goes away with j.
    Ref<eng::Joint> j = Ref<eng::Joint>::Adopt(eng::Joint::Create());
    EXPECT_TRUE(j->IsExactly<eng::Joint>());
    EXPECT_FALSE(j->IsExactly<eng::Transform>());
    EXPECT_TRUE(j->Is<eng::Transform>());
    EXPECT_TRUE(j->Is<eng::Group>());
    EXPECT_TRUE(j->Is<eng::Node>());
    EXPECT_FALSE(j->Is<eng::AttrSet>());
    // As checks the kind as Is does and answers null on a mismatch, so callers test its result
    // instead of asking first.
    EXPECT_EQ(eng::As<eng::AttrSet>(j.Get()), nullptr);
    EXPECT_EQ(eng::As<eng::Transform>(j.Get()), j.Get());
    // Find is compared by address: there is one Kind object for a name, and code may compare kinds
    // as pointers.
    EXPECT_EQ(eng::Kind::Find("Joint"), &eng::Joint::StaticKind());
    EXPECT_STREQ(eng::Joint::StaticKind().Parent()->Name(), "Transform");
}

// A user node kind registered at run time, the way the game's fade node registers itself.
class UserNode : public eng::Group {
public:
    // Each call registers again by name, so this relies on RegisterKind handing back the existing
    // kind for a name it already knows. The next test checks that through the address.
    static const eng::Kind& StaticKind() { return eng::RegisterKind("TestUserNode", eng::Group::StaticKind()); }
    static UserNode* Create() { return new UserNode(); }

protected:
    // The kind goes up to the base constructor so that the instance is counted under TestUserNode
    // and not under Group.
    UserNode() : eng::Group(StaticKind()) {}
    // The copy constructor carries the UserNode part over, so a copy made through a base pointer
    // has the derived type again.
    eng::Object* Clone() const override { return new UserNode(*this); }
};

TEST(Core, UserKindsRegisterOnceAndCountInstances) {
    const eng::Kind& k = UserNode::StaticKind();
    EXPECT_EQ(&eng::RegisterKind("TestUserNode", eng::Group::StaticKind()), &k);
    EXPECT_TRUE(k.IsKindOf(eng::Group::StaticKind()));
    // Counts belong to the kind for the whole process, so the test compares with a baseline
    // instead of expecting absolute numbers.
    int before = k.LiveCount();
    UserNode* a = UserNode::Create();
    UserNode* b = UserNode::Create();
    EXPECT_EQ(k.LiveCount(), before + 2);
    // This is a lower bound, because groups and other subkinds of Group that are alive elsewhere
    // would be counted too.
    EXPECT_GE(eng::Group::StaticKind().LiveCountWithSubkinds(), 2);
    // Release through the object leaves the pointer a dangling, so it is not used again.
    // ReleaseRef below takes the pointer itself and nulls it.
    a->Release();
    EXPECT_EQ(k.LiveCount(), before + 1);
    eng::ReleaseRef(b);
    EXPECT_EQ(b, nullptr);
    eng::ReleaseRef(b);  // a second release of the nulled pointer does nothing
    EXPECT_EQ(k.LiveCount(), before);
}

TEST(Core, ChildrenAndParentsHoldReferences) {
    int before = eng::LiveObjectCount();
    {
        // The raw pointers each own the one reference from Create, so every one of the three needs
        // a Release of its own before the block ends.
        eng::Group* g = eng::Group::Create();
        eng::Group* h = eng::Group::Create();
        eng::Transform* t = eng::Transform::Create();
        EXPECT_TRUE(g->AppendChild(t));
        EXPECT_TRUE(h->AppendChild(t));  // shared under two parents
        // One reference from Create plus one for each of the two parents makes three.
        EXPECT_EQ(t->RefCount(), 3);
        EXPECT_EQ(t->GetParentCount(), 2);
        // Parents are listed in the order of the appends: g is at 0 and h at 1.
        EXPECT_EQ(t->GetParent(1), h);
        t->Release();  // the parents keep it alive
        testing::internal::CaptureStderr();
        // t is already below g, so taking g as a child would close a loop, and its nodes would
        // hold references to each other for good. Appending g to itself is the shortest such loop.
        EXPECT_FALSE(t->AppendChild(g));  // a cycle is refused
        EXPECT_FALSE(g->AppendChild(g));
        testing::internal::GetCapturedStderr();
        // Removal by index moves the parent's reference into removed instead of dropping it. From
        // here t is held by h and removed, and once h lets go, by removed alone. That is why t may
        // still be asked for its parent count until removed is cleared.
        Ref<eng::Node> removed = g->RemoveChild(0);  // by index: the reference comes back
        EXPECT_EQ(removed.Get(), t);
        EXPECT_EQ(t->GetParentCount(), 1);
        EXPECT_TRUE(h->RemoveChild(t));
        // The second removal finds no such child and reports false without touching the reference
        // count.
        EXPECT_FALSE(h->RemoveChild(t));
        EXPECT_EQ(t->GetParentCount(), 0);
        removed = nullptr;
        g->Release();
        h->Release();
    }
    // Equality here shows that the references added by appends and given back by removals balance
    // out.
    EXPECT_EQ(eng::LiveObjectCount(), before);
}

struct Tree {
    // Root is the one owner in this struct. The raw pointers below are borrowed and stay valid as
    // long as root, or a copy sharing its children, is alive.
    Ref<eng::AttrSet> root;
    eng::Group* group;
    eng::Transform* transform;
    eng::Geometry* geometry;
    eng::MaterialAttr* material;
};

// Builds the chain attribute set, transform, group, geometry, with a material on the root and a
// geometry attribute on the leaf. Each node has a different kind, so a search by kind has one
// possible answer.
Tree MakeTree() {
    Tree t;
    t.root = Ref<eng::AttrSet>::Adopt(eng::AttrSet::Create());
    t.root->SetName("root");
    t.material = eng::MaterialAttr::Create();
    t.material->SetDiffuse({1, 0, 0, 1});
    t.root->GetAttributes().Append(t.material);
    // The attribute list took its own reference in Append, so the one from Create is given back.
    // Releasing before the append would destroy the material.
    t.material->Release();
    t.transform = eng::Transform::Create();
    t.group = eng::Group::Create();
    t.geometry = eng::Geometry::Create();
    eng::GeometryAttr* ga = eng::GeometryAttr::Create();
    t.geometry->GetAttributes().Append(ga);
    ga->Release();
    t.root->AppendChild(t.transform);
    t.transform->AppendChild(t.group);
    t.group->AppendChild(t.geometry);
    // The creation references go after the whole chain is linked. From then on the root keeps
    // every node alive through its parent.
    t.transform->Release();
    t.group->Release();
    t.geometry->Release();
    return t;
}

TEST(Core, FindNodeByKindMatchesExactKindsDepthFirst) {
    // The root is an attribute set, itself derived from Group, and the search visits it first. A
    // match by Is would stop there, so finding t.group shows that kinds are compared exactly. No
    // match and a null start both give null.
    Tree t = MakeTree();
    EXPECT_EQ(eng::FindNodeByKind(eng::Group::StaticKind(), t.root.Get()), t.group);  // not the attribute set root
    EXPECT_EQ(eng::FindNodeByKind(eng::AttrSet::StaticKind(), t.root.Get()), t.root.Get());
    EXPECT_EQ(eng::FindNodeByKind(eng::Geometry::StaticKind(), t.root.Get()), t.geometry);
    EXPECT_EQ(eng::FindNodeByKind(eng::Joint::StaticKind(), t.root.Get()), nullptr);
    EXPECT_EQ(eng::FindNodeByKind(eng::Group::StaticKind(), nullptr), nullptr);
}

TEST(Core, CopiesShareOrDuplicateAsAsked) {
    // The baseline is taken outside the block, whose end releases the tree and its copies before
    // the counts are compared.
    int before = eng::LiveObjectCount();
    {
        Tree t = MakeTree();
        // A copy by reference is the same object with one more reference, which is why it must be
        // released like a real copy.
        eng::Object* same = t.root->CreateCopy(eng::CopyMethod::Reference);
        EXPECT_EQ(same, t.root.Get());
        same->Release();

        Ref<eng::AttrSet> shallow =
            Ref<eng::AttrSet>::Adopt(eng::As<eng::AttrSet>(t.root->CreateCopy(eng::CopyMethod::Shallow)));
        ASSERT_TRUE(shallow);
        EXPECT_NE(shallow.Get(), t.root.Get());
        EXPECT_EQ(shallow->GetName(), "root");
        EXPECT_EQ(shallow->GetChild(0), t.transform);  // children shared
        // A shallow copy holds the original's children itself, so the shared transform now has two
        // parents. The copy starts with no parent of its own.
        EXPECT_EQ(t.transform->GetParentCount(), 2);
        EXPECT_EQ(shallow->GetAttributes().Get(0), t.material);
        EXPECT_EQ(shallow->GetParentCount(), 0);

        Ref<eng::AttrSet> deep =
            Ref<eng::AttrSet>::Adopt(eng::As<eng::AttrSet>(t.root->CreateCopy(eng::CopyMethod::Deep)));
        ASSERT_TRUE(deep);
        auto* dt = eng::As<eng::Transform>(deep->GetChild(0));
        ASSERT_NE(dt, nullptr);
        EXPECT_NE(dt, t.transform);
        // A deep copy duplicates nodes and attributes all the way down and links the new child to
        // the new root, not to the original one.
        EXPECT_EQ(dt->GetParent(0), deep.Get());
        auto* dm = eng::As<eng::MaterialAttr>(deep->GetAttributes().Get(0));
        ASSERT_NE(dm, nullptr);
        EXPECT_NE(dm, t.material);
        EXPECT_EQ(dm->GetDiffuse(), t.material->GetDiffuse());
        auto* dg = eng::As<eng::Geometry>(eng::FindNodeByKind(eng::Geometry::StaticKind(), deep.Get()));
        ASSERT_NE(dg, nullptr);
        EXPECT_NE(dg, t.geometry);
        // A shallow copy of an attribute copies its values.
        Ref<eng::MaterialAttr> m1 =
            Ref<eng::MaterialAttr>::Adopt(eng::As<eng::MaterialAttr>(t.material->CreateCopy(eng::CopyMethod::Shallow)));
        // Turning the copy blue must leave the original red, which proves that the colour is held
        // by value in each material.
        m1->SetDiffuse({0, 0, 1, 1});
        EXPECT_EQ(t.material->GetDiffuse(), (eng::Vec4f{1, 0, 0, 1}));
    }
    EXPECT_EQ(eng::LiveObjectCount(), before);
}

TEST(Core, PoolGrowsByItsIncrementAndIsReused) {
    // The pool grows by 4 at a time: the fifth Take finds the first four in use and adds a second
    // group, so 5 are used out of 8.
    eng::ObjectPool<eng::MaterialAttr> pool(4);
    eng::MaterialAttr* first = nullptr;
    for (int i = 0; i < 5; ++i) {
        eng::MaterialAttr* m = pool.Take();
        if (i == 0) first = m;
    }
    EXPECT_EQ(pool.UsedCount(), 5);
    EXPECT_EQ(pool.Count(), 8);
    // Reset marks everything unused without freeing it. Objects are then handed out again in the
    // same order, starting with the first, and the pool does not grow.
    pool.Reset();
    EXPECT_EQ(pool.Take(), first);
    EXPECT_EQ(pool.Count(), 8);
}

TEST(Core, SequencesLoopOrPlayOnceFromTheirOffset) {
    // While it lives, this clock sets the key frame time that UpdateFromInput reads, so it has to
    // exist before the transform is updated.
    eng::ManualKeyFrameClock clock(0);
    Ref<eng::TransformSequence> s = Ref<eng::TransformSequence>::Adopt(eng::TransformSequence::Create());
    s->AddTranslationKey(0, {0, 0, 0});
    s->AddTranslationKey(1000, {10, 0, 0});
    // Time 500 is halfway between the keys at 0 and 1000, so x is halfway from 0 to 10.
    EXPECT_NEAR(s->Evaluate(500).GetTranslation().x, 5, 1e-4f);
    // One pass of 1000 is taken off, leaving about 501 and an x near 5.01. The wider tolerance
    // allows for that extra step.
    EXPECT_NEAR(s->Evaluate(1501).GetTranslation().x, 5, 0.02f);  // loops
    s->SetPlayMode(eng::PlayMode::Clamp);
    // The offset moves the start of the sequence: 10250 is 250 into it, which gives 2.5.
    s->SetKeyFrameTimeOffset(10000);
    EXPECT_NEAR(s->Evaluate(9000).GetTranslation().x, 0, 1e-4f);  // before the start: first key
    EXPECT_NEAR(s->Evaluate(10250).GetTranslation().x, 2.5f, 1e-4f);
    EXPECT_NEAR(s->Evaluate(99999).GetTranslation().x, 10, 1e-4f);  // holds the last key
    Ref<eng::Transform> t = Ref<eng::Transform>::Adopt(eng::Transform::Create());
    t->SetTransformInput(s.Get());
    clock.Set(10500);
    // Nothing passes a time here. The transform takes the clock's 10500, its sequence subtracts
    // the offset of 10000, and 500 gives 5 again.
    t->UpdateFromInput();
    EXPECT_NEAR(t->GetMatrix().GetTranslation().x, 5, 1e-4f);
    EXPECT_EQ(eng::KeyFrameTimeNs(), 10500);
}

TEST(Core, MorphInstanceAddsWeightedDisplacements) {
    Ref<eng::VertexArray> va = Ref<eng::VertexArray>::Adopt(eng::VertexArray::Create(eng::kVertexNormal, 3));
    va->SetPosition(0, {0, 0, 0});
    va->SetPosition(1, {1, 0, 0});
    va->SetPosition(2, {0, 1, 0});
    Ref<eng::MorphBase> base = Ref<eng::MorphBase>::Adopt(eng::MorphBase::Create());
    base->SetVertexArray(va.Get());
    base->ConfigurePrimitive(eng::PrimitiveType::Triangles, 1, 0);
    // The number of coefficients set on the base becomes the number of weights of each instance,
    // here 2, so weights 0 and 1 are valid.
    base->SetMaxCoefficients(2);
    for (int k = 0; k < 2; ++k) {
        Ref<eng::IntList> idx = Ref<eng::IntList>::Adopt(eng::IntList::Create());
        Ref<eng::Vec3fList> d = Ref<eng::Vec3fList>::Adopt(eng::Vec3fList::Create());
        // The two lists run in parallel: entry i of the displacements moves the vertex named by
        // entry i of the indices. Both targets move vertex 1, so their effects must add up.
        idx->Append(1);
        d->Append(k == 0 ? eng::Vec3f{0, 0, 1} : eng::Vec3f{0, 2, 0});
        base->SetPositionIndexArray(k, idx.Get());
        base->SetPositionDisplacementVec(k, d.Get());
    }
    Ref<eng::MorphInstance> mi = Ref<eng::MorphInstance>::Adopt(eng::MorphInstance::Create());
    mi->SetBase(base.Get());
    ASSERT_EQ(mi->GetWeightCount(), 2);
    // New weights are 0, so the vertex is where the base has it.
    EXPECT_EQ(mi->Blended()->Position(1), (eng::Vec3f{1, 0, 0}));
    mi->SetWeight(0, 0.5f);
    mi->SetWeight(1, 0.25f);
    mi->SetWeight(7, 1.0f);  // out of range: ignored
    // The blend is (1, 0, 0) + 0.5 * (0, 0, 1) + 0.25 * (0, 2, 0) = (1, 0.5, 0.5). Vertex 0 is
    // named by no target and stays put.
    EXPECT_EQ(mi->Blended()->Position(1), (eng::Vec3f{1, 0.5f, 0.5f}));
    EXPECT_EQ(mi->Blended()->Position(0), (eng::Vec3f{0, 0, 0}));
    EXPECT_EQ(mi->BlendedGeometry()->DrawnVertexCount(), 3);
    EXPECT_NE(mi->Blended(), va.Get()) << "a blend is the instance's own copy";
    // Back at rest the base's vertices are drawn; the next blend starts from the base again.
    mi->SetWeight(0, 0.0f);
    mi->SetWeight(1, 0.0f);
    EXPECT_EQ(mi->Blended(), va.Get());
    EXPECT_EQ(mi->BlendedGeometry()->GetVertexArray(), va.Get());
    mi->SetWeight(1, 0.5f);
    // Half of (0, 2, 0) on top of (1, 0, 0) gives (1, 1, 0). A z of 0 shows that nothing of the
    // earlier blend was carried over.
    EXPECT_EQ(mi->Blended()->Position(1), (eng::Vec3f{1, 1, 0}));
    EXPECT_EQ(mi->BlendedGeometry()->GetVertexArray(), mi->Blended());
}

// A base over count vertices along X (of the given format) whose one target moves the last
// vertex up by 1.
Ref<eng::MorphBase> LiftingBase(Ref<eng::VertexArray>& va, int count = 3, uint32_t format = eng::kVertexNormal) {
    // The array goes out through va because the tests compare it by address with what an instance
    // draws.
    va = Ref<eng::VertexArray>::Adopt(eng::VertexArray::Create(format, count));
    for (int i = 0; i < count; ++i) va->SetPosition(i, {static_cast<float>(i), 0, 0});
    Ref<eng::MorphBase> base = Ref<eng::MorphBase>::Adopt(eng::MorphBase::Create());
    base->SetVertexArray(va.Get());
    base->ConfigurePrimitive(eng::PrimitiveType::Triangles, count / 3, 0);
    base->SetMaxCoefficients(1);
    Ref<eng::IntList> idx = Ref<eng::IntList>::Adopt(eng::IntList::Create());
    Ref<eng::Vec3fList> d = Ref<eng::Vec3fList>::Adopt(eng::Vec3fList::Create());
    // With weight w the last vertex ends at (count - 1, w, 0), so the tests can read the weight of
    // a blend straight from its y.
    idx->Append(count - 1);
    d->Append({0, 1, 0});
    base->SetPositionIndexArray(0, idx.Get());
    base->SetPositionDisplacementVec(0, d.Get());
    return base;
}

Ref<eng::MorphInstance> InstanceOf(eng::MorphBase& base, float weight) {
    Ref<eng::MorphInstance> mi = Ref<eng::MorphInstance>::Adopt(eng::MorphInstance::Create());
    mi->SetBase(&base);
    // The tests call Blended after a change of weight before they look at the pool's count, since
    // that call is where they expect a copy to be taken or given back.
    mi->SetWeight(0, weight);
    return mi;
}

// The blend copies are shared by every base: each test starts and ends with none kept.
class MorphBlends : public ::testing::Test {
protected:
    // The kept copies and the room for them are process-wide, so clearing on both sides keeps each
    // test independent of the order in which tests run.
    void SetUp() override { eng::MorphBase::ReleaseBlends(); }
    void TearDown() override { eng::MorphBase::ReleaseBlends(); }
};

// Instances at rest draw the base's vertices, so a copy serves whichever instance bulges:
// one instance's copy at a time, rebuilt for the weights of the instance that takes it.
TEST_F(MorphBlends, AnInstanceBackAtRestHandsItsBlendToTheNextOneThatBulges) {
    Ref<eng::VertexArray> va;
    Ref<eng::MorphBase> base = LiftingBase(va);
    std::vector<Ref<eng::MorphInstance>> mi;
    // One instance more than the pool has room for, so that the last loop can overfill it by
    // exactly one.
    for (int i = 0; i < eng::MorphBase::kKeptBlends + 1; ++i) {
        mi.push_back(Ref<eng::MorphInstance>::Adopt(eng::MorphInstance::Create()));
        mi.back()->SetBase(base.Get());
        EXPECT_EQ(mi.back()->BlendedGeometry()->GetVertexArray(), va.Get());
    }

    mi[0]->SetWeight(0, 1.0f);
    mi[1]->SetWeight(0, 0.5f);
    // The address is remembered to recognise the copy later. It stays valid because the pool keeps
    // the copy after mi[0] returns to rest.
    const eng::VertexArray* first = mi[0]->Blended();
    EXPECT_NE(first, mi[1]->Blended()) << "two bulging instances, two copies";
    mi[0]->SetWeight(0, 0.0f);
    EXPECT_EQ(mi[0]->Blended(), va.Get());
    EXPECT_EQ(eng::MorphBase::KeptBlends(), 1);
    EXPECT_EQ(mi[1]->Blended()->Position(2), (eng::Vec3f{2, 0.5f, 0})) << "the other keeps its own";

    mi[2]->SetWeight(0, 0.25f);
    EXPECT_EQ(mi[2]->Blended(), first) << "the kept copy";
    EXPECT_EQ(eng::MorphBase::KeptBlends(), 0);
    EXPECT_EQ(mi[2]->Blended()->Position(2), (eng::Vec3f{2, 0.25f, 0})) << "rebuilt for its own weight";
    EXPECT_EQ(mi[2]->BlendedGeometry()->GetVertexArray(), first);
    EXPECT_EQ(mi[2]->BlendedGeometry()->DrawnVertexCount(), 3);

    // Past the room, copies of instances going to rest are dropped.
    for (auto& m : mi) {
        m->SetWeight(0, 1.0f);
        m->Blended();
    }
    for (auto& m : mi) {
        m->SetWeight(0, 0.0f);
        // There are kKeptBlends + 1 copies coming back, so the pool fills up and one copy is
        // dropped.
        EXPECT_EQ(m->Blended(), va.Get());
    }
    EXPECT_EQ(eng::MorphBase::KeptBlends(), eng::MorphBase::kKeptBlends);
}

// Index arrays keep 16 bits an index while every index fits and widen, keeping every value, as
// soon as one does not.
TEST(Core, IndexArraysAreNarrowWhileTheirIndicesFit) {
    struct Case {
        const char* what;
        std::vector<uint32_t> values;
        bool narrow;
    };
    const Case cases[] = {
        {"small indices", {0, 1, 2, 65535}, true},
        {"one index past 16 bits", {0, 65536, 2}, false},
        {"the largest index", {7, 0xFFFFFFFFu}, false},
        {"none", {}, true},
    };
    for (const Case& c : cases) {
        Ref<eng::IndexArray> ia = Ref<eng::IndexArray>::Adopt(eng::IndexArray::Create(5));
        const uint64_t before = ia->Version();
        // Assign replaces the contents and the length: the array was created with 5 entries and
        // ends with as many as the case has, even none.
        ia->Assign(c.values.data(), static_cast<int>(c.values.size()));
        EXPECT_GT(ia->Version(), before) << c.what;
        EXPECT_EQ(ia->IsNarrow(), c.narrow) << c.what;
        EXPECT_EQ(ia->ElementSize(), c.narrow ? 2 : 4) << c.what;
        ASSERT_EQ(ia->Count(), static_cast<int>(c.values.size())) << c.what;
        for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(ia->Get(static_cast<int>(i)), c.values[i]) << c.what;
    }
    // Set widens on the first index that needs it, and what was there stays.
    Ref<eng::IndexArray> ia = Ref<eng::IndexArray>::Adopt(eng::IndexArray::Create(3));
    // 40000 fits 16 bits only when they are read as unsigned, so this also guards against signed
    // storage.
    ia->Set(0, 40000);
    ia->Set(1, 7);
    EXPECT_TRUE(ia->IsNarrow());
    const uint64_t version = ia->Version();
    ia->Set(2, 100000);
    EXPECT_FALSE(ia->IsNarrow());
    EXPECT_GT(ia->Version(), version) << "a renderer uploads it again";
    EXPECT_EQ(ia->Get(0), 40000u);
    EXPECT_EQ(ia->Get(1), 7u);
    EXPECT_EQ(ia->Get(2), 100000u);
    ia->Resize(5);
    EXPECT_EQ(ia->Get(2), 100000u);
    // Reading the raw bytes as 32-bit values is right only because the array has widened. While
    // narrow it holds two bytes an index.
    EXPECT_EQ(static_cast<const uint32_t*>(ia->Bytes())[1], 7u);
    // A copy keeps the width and the values.
    Ref<eng::IndexArray> copy =
        Ref<eng::IndexArray>::Adopt(eng::As<eng::IndexArray>(ia->CreateCopy(eng::CopyMethod::Shallow)));
    EXPECT_FALSE(copy->IsNarrow());
    EXPECT_EQ(copy->Get(2), 100000u);
}

// Colours that are whole byte steps (a model's, read from bytes) are kept as bytes and read back
// as the same floats; the first colour that is not makes the array keep floats, losing nothing.
TEST(Core, VertexColoursAreBytesWhileNothingIsLost) {
    const eng::Vec4f bytes[3] = {{1, 0, 0, 1}, {10 / 255.0f, 128 / 255.0f, 250 / 255.0f, 1}, {0, 0, 0, 0}};
    struct Case {
        const char* what;
        eng::Vec4f third;  // the third vertex's colour
        bool packed;
    };
    const Case cases[] = {
        {"every colour a byte step", bytes[2], true},
        {"one colour between steps", {0.3f, 0, 0, 1}, false},
        {"one colour past 1", {1.5f, 0, 0, 1}, false},
        {"one colour below 0", {0, -0.5f, 0, 1}, false},
    };
    for (const Case& c : cases) {
        Ref<eng::VertexArray> va = Ref<eng::VertexArray>::Adopt(eng::VertexArray::Create(eng::kVertexColour, 4));
        // Three colours go into an array of four vertices, which leaves the last one to show the
        // white default.
        const eng::Vec4f colours[3] = {bytes[0], bytes[1], c.third};
        va->AssignColours(colours, 3);
        EXPECT_EQ(va->ColoursArePacked(), c.packed) << c.what;
        EXPECT_EQ(va->PackedColours() != nullptr, c.packed) << c.what;
        // The comparison is exact, without a tolerance: dividing a kept byte by 255 has to give
        // the very float that went in.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(va->Colour(i), colours[i]) << c.what << ", vertex " << i;
        EXPECT_EQ(va->Colour(3), (eng::Vec4f{1, 1, 1, 1})) << c.what << ": a colour not given is white";
    }

    // Set keeps bytes while it can; the first other colour turns the array to floats.
    Ref<eng::VertexArray> va = Ref<eng::VertexArray>::Adopt(eng::VertexArray::Create(eng::kVertexColour, 3));
    EXPECT_TRUE(va->ColoursArePacked()) << "a new array's white is a byte step";
    va->SetColour(0, bytes[1]);
    EXPECT_TRUE(va->ColoursArePacked());
    EXPECT_EQ(va->PackedColours()[0], 10u | 128u << 8 | 250u << 16 | 255u << 24) << "RGBA, red in the low byte";
    const uint64_t version = va->Version();
    // 0.5 * 255 is 127.5 and lies between two byte steps, so this colour cannot be packed, and the
    // colours already there must survive the change to floats.
    va->SetColour(1, {0.5f, 0.25f, 0.125f, 0.3f});
    EXPECT_GT(va->Version(), version) << "a renderer uploads it again";
    EXPECT_FALSE(va->ColoursArePacked());
    EXPECT_EQ(va->Colour(0), bytes[1]);
    EXPECT_EQ(va->Colour(1), (eng::Vec4f{0.5f, 0.25f, 0.125f, 0.3f}));
    EXPECT_EQ(va->Colour(2), (eng::Vec4f{1, 1, 1, 1}));
    va->Resize(4);
    EXPECT_EQ(va->Colour(3), (eng::Vec4f{1, 1, 1, 1}));

    // A copy of the same shape takes the colours in whichever form they are kept.
    Ref<eng::VertexArray> packed = Ref<eng::VertexArray>::Adopt(eng::VertexArray::Create(eng::kVertexColour, 4));
    packed->CopyFrom(*va);
    EXPECT_FALSE(packed->ColoursArePacked());
    EXPECT_EQ(packed->Colour(1), va->Colour(1));
    Ref<eng::VertexArray> bytesOnly = Ref<eng::VertexArray>::Adopt(eng::VertexArray::Create(eng::kVertexColour, 4));
    bytesOnly->SetColour(2, bytes[1]);
    // The change goes both ways: copying from a packed array replaces the float colours and makes
    // va packed again.
    va->CopyFrom(*bytesOnly);
    EXPECT_TRUE(va->ColoursArePacked());
    EXPECT_EQ(va->Colour(2), bytes[1]);
}

// Copies made ahead (at a stage's start) are the ones the first bulges take; preparing again
// only tops the kept copies up, and the room grows with what was prepared, up to its most.
TEST_F(MorphBlends, PreparedBlendsAreTakenByTheFirstInstancesToBulge) {
    Ref<eng::VertexArray> va;
    Ref<eng::MorphBase> base = LiftingBase(va);
    base->PrepareBlends(2);
    EXPECT_EQ(eng::MorphBase::KeptBlends(), 2);
    // The argument is a number to reach, not to add: two copies are there already, so none is
    // made.
    base->PrepareBlends(2);
    EXPECT_EQ(eng::MorphBase::KeptBlends(), 2);
    EXPECT_EQ(eng::MorphBase::BlendRoom(), eng::MorphBase::kKeptBlends) << "never below the usual room";
    std::vector<Ref<eng::MorphInstance>> mi;
    for (int i = 0; i < 2; ++i) {
        mi.push_back(InstanceOf(*base, 0.5f * static_cast<float>(i + 1)));
        ASSERT_NE(mi.back()->Blended(), va.Get());
        EXPECT_EQ(mi.back()->Blended()->Position(2), (eng::Vec3f{2, 0.5f * static_cast<float>(i + 1), 0}));
        // The first instance leaves 1 copy and the second leaves 0, so neither had to make its
        // own.
        EXPECT_EQ(eng::MorphBase::KeptBlends(), 1 - i) << "instance " << i << " took a prepared copy";
    }
    // The two instances still hold their copies, so the pool starts from 0 here, and the room
    // grows along with the request.
    base->PrepareBlends(eng::MorphBase::kKeptBlends + 5);
    EXPECT_EQ(eng::MorphBase::KeptBlends(), eng::MorphBase::kKeptBlends + 5);
    EXPECT_EQ(eng::MorphBase::BlendRoom(), eng::MorphBase::kKeptBlends + 5);
    for (auto& m : mi) {
        m->SetWeight(0, 0.0f);
        m->Blended();
    }
    EXPECT_EQ(eng::MorphBase::KeptBlends(), eng::MorphBase::kKeptBlends + 5) << "the pool was full";
    // A request beyond kMaxBlends is cut down to that number instead of failing.
    base->PrepareBlends(eng::MorphBase::kMaxBlends + 5);
    EXPECT_EQ(eng::MorphBase::KeptBlends(), eng::MorphBase::kMaxBlends);

    eng::MorphBase::ReleaseBlends();
    EXPECT_EQ(eng::MorphBase::KeptBlends(), 0);
    EXPECT_EQ(eng::MorphBase::BlendRoom(), eng::MorphBase::kKeptBlends);
    // A base without vertices has nothing to copy.
    Ref<eng::MorphBase> empty = Ref<eng::MorphBase>::Adopt(eng::MorphBase::Create());
    empty->PrepareBlends(3);
    EXPECT_EQ(eng::MorphBase::KeptBlends(), 0);
}

// One copy serves bases of every length up to the one it was made for: the same copy, its
// count set to the bulging base's, every vertex rebuilt from that base.
TEST_F(MorphBlends, ACopyServesEveryBaseOfItsFormatUpToItsLength) {
    Ref<eng::VertexArray> longVa, shortVa;
    Ref<eng::MorphBase> longBase = LiftingBase(longVa, 9);
    Ref<eng::MorphBase> shortBase = LiftingBase(shortVa, 3);
    shortBase->PrepareBlends(1);
    longBase->PrepareBlends(1);  // longer: the short copy goes, a long one is made
    ASSERT_EQ(eng::MorphBase::KeptBlends(), 1);

    Ref<eng::MorphInstance> a = InstanceOf(*longBase, 1.0f);
    // The tests below read through this pointer after a has given the copy back. That works
    // because the pool keeps it and b then takes the same one.
    const eng::VertexArray* copy = a->Blended();
    ASSERT_EQ(eng::MorphBase::KeptBlends(), 0) << "the long base took the prepared copy";
    EXPECT_EQ(copy->Count(), 9);
    EXPECT_EQ(copy->Position(8), (eng::Vec3f{8, 1, 0}));
    a->SetWeight(0, 0.0f);
    a->Blended();

    Ref<eng::MorphInstance> b = InstanceOf(*shortBase, 0.5f);
    ASSERT_EQ(b->Blended(), copy) << "the short base took the long one's copy";
    EXPECT_EQ(copy->Count(), 3);
    EXPECT_EQ(b->BlendedGeometry()->DrawnVertexCount(), 3);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(copy->Position(i), (eng::Vec3f{static_cast<float>(i), 0, 0}));
    EXPECT_EQ(copy->Position(2), (eng::Vec3f{2, 0.5f, 0}));
    b->SetWeight(0, 0.0f);
    b->Blended();

    a->SetWeight(0, 0.25f);
    ASSERT_EQ(a->Blended(), copy) << "and back, at its full length";
    EXPECT_EQ(copy->Count(), 9);
    // Vertex 2 is the last of the short base, where b had lifted it to 0.5, but an ordinary one of
    // the long base. Its y of 0 shows that the whole array is rebuilt and not just the vertices a
    // target moves.
    EXPECT_EQ(copy->Position(2), (eng::Vec3f{2, 0, 0})) << "the short base's bulge is gone";
    EXPECT_EQ(copy->Position(8), (eng::Vec3f{8, 0.25f, 0}));
    EXPECT_EQ(eng::MorphBase::KeptBlends(), 0);
}

// The pool holds one format: a copy of another serves none of its bases and is not kept; a
// stage of that format's models starts the pool over.
TEST_F(MorphBlends, CopiesOfAnotherFormatAreNotSharedOrKept) {
    Ref<eng::VertexArray> plainVa, colouredVa;
    Ref<eng::MorphBase> plain = LiftingBase(plainVa, 3);
    Ref<eng::MorphBase> coloured = LiftingBase(colouredVa, 3, eng::kVertexNormal | eng::kVertexColour);
    plain->PrepareBlends(2);

    Ref<eng::MorphInstance> mi = InstanceOf(*coloured, 1.0f);
    const eng::VertexArray* copy = mi->Blended();
    EXPECT_EQ(copy->Format(), colouredVa->Format());
    EXPECT_EQ(copy->Position(2), (eng::Vec3f{2, 1, 0}));
    // The coloured instance had to make its own copy, since neither of the two plain ones could
    // serve it.
    EXPECT_EQ(eng::MorphBase::KeptBlends(), 2) << "the plain copies stay for the plain bases";
    mi->SetWeight(0, 0.0f);
    mi->Blended();
    EXPECT_EQ(eng::MorphBase::KeptBlends(), 2) << "the coloured copy went";

    coloured->PrepareBlends(1);
    // One and not three: preparing for the new format let the two plain copies go first.
    EXPECT_EQ(eng::MorphBase::KeptBlends(), 1);
    mi->SetWeight(0, 0.5f);
    EXPECT_EQ(mi->Blended()->Format(), colouredVa->Format());
    EXPECT_EQ(eng::MorphBase::KeptBlends(), 0);
}

TEST(Core, IndexedImagesUseTheirColourTable) {
    uint8_t px[4] = {0, 1, 2, 255};
    Ref<eng::Image> img = Ref<eng::Image>::Adopt(eng::Image::Create(2, 2, eng::ImageFormat::Indexed8, px));
    uint32_t table[256];
    // A table entry has red in its highest byte and alpha in its lowest, the reverse of the packed
    // vertex colours. Entry 255 comes out as opaque white.
    for (int i = 0; i < 256; ++i) table[i] = 0xFFFFFF00u | static_cast<uint32_t>(i);
    table[1] = 0x11223344u;
    img->SetColourTable(table);
    uint8_t out[4];
    // Texel (1, 0) is the second pixel, index 1, whose entry 0x11223344 gives red 0x11 and alpha
    // 0x44. Texel (1, 1) is the fourth pixel, index 255.
    img->TexelRgba(1, 0, out);
    EXPECT_EQ(out[0], 0x11);
    EXPECT_EQ(out[3], 0x44);
    img->TexelRgba(1, 1, out);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[3], 255);
    testing::internal::CaptureStderr();
    // An image without width is refused with null, so there is nothing to release.
    EXPECT_EQ(eng::Image::Create(0, 10, eng::ImageFormat::RGBA8888, nullptr), nullptr);
    testing::internal::GetCapturedStderr();
}

}  // namespace
