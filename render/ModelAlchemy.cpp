/*
 * Drives one engine model through a small node tree: placement is written to the root's matrix,
 * fading to the alpha node below it, and pulsing to a morph instance inside the geometry group.
 * Update advances motion, spin and fade by the frame time, while SetMorphing and ClearMorph run
 * the pulse on separate calls. The model holds one reference to its geometry group, taken in
 * MakeGroupUnderAlphaShader and given up or passed to the factory in FreeGroupUnderAlphaShader, so
 * both must be called with the same definition.
 */
#include "render/ModelAlchemy.h"

#include <cmath>

#include "app/Maths.h"
#include "engine/core.h"
#include "engine/nodes.h"
#include "platform/log.h"
#include "render/AlchemyUtils.h"
#include "render/ModelDefinition.h"
#include "render/ModelFactory.h"
#include "render/ReleaseTemplates.h"
#include "render/tbAlphaShaderNode.h"

namespace {

// One pulse is half a sine wave of this many seconds on one bulge target.
constexpr float kPulseSeconds = 0.15f;

// A restarted joint animation plays once from its first key and holds its last pose.
void ClampPlaybackMode(eng::Transform* transform) {
    if (eng::TransformSequence* sequence = transform->GetTransformInput()) {
        sequence->SetPlayMode(eng::PlayMode::Clamp);
        sequence->SetKeyFrameTimeOffset(eng::KeyFrameTimeNs());
    }
}

// Row i of m scaled to length s, keeping its direction. A row of no length (after a scale of
// 0) has no direction left; it becomes its own unit axis, so the model can be scaled back up.
void SetRowLength(eng::Matrix4f& m, int row, float s) {
    eng::Vec3f axis = m.Row(row);
    const float length = axis.Length();
    // NaN and infinite lengths fail this test too. A row (0, 0, 2) with s = 3 is first cut to (0,
    // 0, 1) and stored as (0, 0, 3), so the old length does not multiply into the new one.
    if (length > 0.0f && std::isfinite(length)) {
        axis = axis / length;
    } else {
        axis = eng::Vec3f{};
        axis[row] = 1.0f;
    }
    m.SetRow(row, axis * s);
}

}  // namespace

ModelAlchemy::ModelAlchemy(ModelDefinition* definition) : m_pDefinition(definition) {
    m_pRoot = eng::Transform::Create();
    // A model hangs under one parent at a time (the scene, the cube, a shader): made here, that
    // room keeps a launch or a landing from allocating.
    m_pRoot->ReserveParents(1);
    if (m_pDefinition != nullptr) {
        // The fade node comes first because the geometry group is hung under it.
        MakeFadeNode();
        MakeGroupUnderAlphaShader(m_pGeometryGroup, m_pDefinition, m_pFadeNode);
    }
    ResetNodes();
}

void ModelAlchemy::ResetNodes() {
    m_pRoot->SetMatrix(eng::Matrix4f::Identity());
    if (m_pFadeNode != nullptr) {
        m_pFadeNode->setState(false);
        m_pFadeNode->setAlpha(1.0f);
    }
    if (eng::MorphInstance* morph = FindMorphInstance()) {
        for (int i = 0; i < morph->GetWeightCount(); ++i) morph->SetWeight(i, 0.0f);
    }
}

void ModelAlchemy::Recycle() {
    RemoveFromScene();
    SetNoScene();
    SetNoParent();
    RemoveParents(*m_pRoot);
    // Other models hung under this one let go of it, as a deleted model's would.
    for (int i = m_pRoot->GetChildCount() - 1; i >= 0; --i) {
        // Counting down keeps the indexes still to be visited valid after a removal. The fade node
        // stays, with the geometry under it.
        if (m_pRoot->GetChild(i) != m_pFadeNode) m_pRoot->RemoveChild(i);
    }
    // Assigning through the private base resets the plain state alone, the attached shader pointer
    // included; the definition and node pointers lie outside that base and survive.
    static_cast<ModelAlchemyMotion&>(*this) = ModelAlchemyMotion{};
    ResetNodes();
}

void ModelAlchemy::MakeFadeNode() {
    m_pFadeNode = Tamber::tbAlphaShaderNode::instantiate();
    m_pRoot->AppendChild(m_pFadeNode);
}

ModelAlchemy::~ModelAlchemy() {
    RemoveFromScene();
    // The definition must still be set here: its group is compared with the model's to tell a
    // private copy from the shared tree.
    if (m_pDefinition != nullptr) FreeGroupUnderAlphaShader(m_pGeometryGroup, m_pDefinition, m_pFadeNode);
    m_pDefinition = nullptr;
    RemoveParents(*m_pRoot);
    RemoveChildren(*m_pRoot);
    DeleteObject(m_pFadeNode);
    DeleteGroup(m_pRoot);
}

// ---- Geometry

int ModelAlchemy::CopyAndReplaceGeometry(eng::AttrSet* destination, eng::AttrSet* source, eng::MorphInstance* morph) {
    if (destination == nullptr || source == nullptr) return 0;
    for (eng::Attr* attr : source->GetAttributes()) {
        eng::Object* copy = attr->CreateCopy(eng::CopyMethod::Shallow);
        if (eng::Attr* copied = eng::As<eng::Attr>(copy)) destination->GetAttributes().Append(copied);
        if (copy != nullptr) copy->Release();
    }
    int count = 0;
    for (int i = 0; i < source->GetChildCount(); ++i) {
        eng::Node* child = source->GetChild(i);
        // Geometry is tested first, so it is replaced whole and not walked into. The same morph
        // instance goes in at every geometry found, and a child that is neither geometry nor
        // attribute set is left out of the copy.
        if (child->Is<eng::Geometry>()) {
            destination->AppendChild(morph);
            ++count;
        } else if (eng::AttrSet* set = eng::As<eng::AttrSet>(child)) {
            eng::AttrSet* copy = eng::AttrSet::Create();
            copy->SetName(set->GetName());
            count += CopyAndReplaceGeometry(copy, set, morph);
            destination->AppendChild(copy);
            DeleteObject(copy);
        }
    }
    return count;
}

void ModelAlchemy::MakeGroupUnderAlphaShader(eng::Group*& group, ModelDefinition* definition,
                                             Tamber::tbAlphaShaderNode* node) {
    if (definition == nullptr) return;
    eng::MorphBase* base =
        definition->IsMorphing() ? MorphModelDefinition::Cast(definition)->GetMorphGeometry() : nullptr;
    eng::AttrSet* source = eng::As<eng::AttrSet>(definition->GetGroup());
    if (base != nullptr && source != nullptr) {
        // A kept group brings along the reference that was handed over with it, so no AddRef
        // follows.
        if (eng::Group* kept = ModelFactory::_pSingleton->TakeGroup(definition)) {
            group = kept;
            if (node != nullptr) node->AppendChild(group);
            return;
        }
        eng::AttrSet* copy = eng::AttrSet::Create();
        copy->SetName(source->GetName());
        eng::MorphInstance* morph = eng::MorphInstance::Create();
        morph->SetBase(base);
        // A count other than 1 is only reported; the copy is used all the same.
        if (CopyAndReplaceGeometry(copy, source, morph) != 1) {
            plat::Printf("Replacement of morphing object failed!\n");
        }
        // The tree holds the instance from here on. The copy's own reference from Create passes to
        // group, which matches the AddRef in the shared branch.
        ReleaseObject(morph);
        group = copy;
    } else {
        // A normal definition, or a morphing one without a morph base: the shared tree, drawn
        // as loaded (a morph instance without a base would draw nothing).
        group = definition->GetGroup();
        if (group != nullptr) group->AddRef();
    }
    if (node != nullptr && group != nullptr) node->AppendChild(group);
}

void ModelAlchemy::FreeGroupUnderAlphaShader(eng::Group*& group, ModelDefinition* definition,
                                             Tamber::tbAlphaShaderNode* node) {
    if (group == nullptr) return;
    // Detached first, so that the parent count below can fall to 0 and show that no other node
    // holds the copy.
    if (node != nullptr) node->RemoveChild(group);
    // A copy of a morphing tree (not the definition's own) goes back to the factory at rest.
    if (definition != nullptr && group != definition->GetGroup() && group->GetParentCount() == 0) {
        eng::MorphInstance* morph =
            eng::As<eng::MorphInstance>(FindNodeByType(eng::MorphInstance::StaticKind(), group));
        if (morph != nullptr) {
            // SwapGeometry takes a kept group without resetting it, so a weight left here would
            // show as a frozen bulge on the next model.
            for (int i = 0; i < morph->GetWeightCount(); ++i) morph->SetWeight(i, 0.0f);
            // On success the reference moves to the factory, so group is cleared without a
            // release; a refusal falls through to the release below.
            if (ModelFactory::_pSingleton->KeepGroup(definition, group)) {
                group = nullptr;
                return;
            }
        }
    }
    ReleaseObject(group);
}

void ModelAlchemy::SwapGeometry(ModelDefinition* definition) {
    // The old group is freed against the old definition, before the pointer changes. A null
    // definition leaves the model without geometry; placement, fade and pulse state carry over to
    // the new shape.
    if (m_pDefinition != nullptr) FreeGroupUnderAlphaShader(m_pGeometryGroup, m_pDefinition, m_pFadeNode);
    m_pDefinition = definition;
    if (m_pDefinition == nullptr) return;
    // A model made empty gets the fade node it was made without.
    if (m_pFadeNode == nullptr) MakeFadeNode();
    MakeGroupUnderAlphaShader(m_pGeometryGroup, m_pDefinition, m_pFadeNode);
}

void ModelAlchemy::CloneGeometry(Model* other) {
    ModelAlchemy* source = dynamic_cast<ModelAlchemy*>(other);
    if (source == nullptr || source->m_pDefinition == m_pDefinition) return;
    SwapGeometry(source->m_pDefinition);
}

// ---- Placement

const eng::Matrix4f* ModelAlchemy::GetMatrix() const { return &m_pRoot->GetMatrix(); }

void ModelAlchemy::SetMatrix(const eng::Matrix4f& matrix) { m_pRoot->SetMatrix(matrix); }

void ModelAlchemy::SetInitialPosition(const eng::Vec3f* position) {
    m_Position = *position;
    SetPositionOffParent(position);
}

void ModelAlchemy::SetPosition(const eng::Vec3f* position) { SetPositionOffParent(position); }

// Only the translation is replaced, so rotation and scale stay. m_Position records the last
// position set; SetMatrix and the motion in Update write the matrix alone.
void ModelAlchemy::SetPositionOffParent(const eng::Vec3f* position) {
    m_Position = *position;
    m_pRoot->MutableMatrix().SetTranslation(*position);
}

void ModelAlchemy::GetPosition(eng::Vec3f* out) { *out = m_Position; }

void ModelAlchemy::GetWorldPosition(eng::Vec3f* out) {
    // One level is applied: the parent's own matrix, without those of parents above it.
    Model* parent = GetParent();
    *out = parent != nullptr ? m_Position.TransformPoint(*parent->GetMatrix()) : m_Position;
}

void ModelAlchemy::SetVelocity(const eng::Vec3f* velocity) { m_Velocity = *velocity; }
void ModelAlchemy::SetAcceleration(const eng::Vec3f* acceleration) { m_Acceleration = *acceleration; }

// The vectors are used as given, so any length or skew in them ends up in the matrix. With y = (0,
// 1, 0) and z = (0, 0, 1) the cross product gives x = (1, 0, 0); the reverse order would mirror
// the model.
void ModelAlchemy::SetOrientationZY(eng::Vec3f* zAxis, eng::Vec3f* yAxis) {
    eng::Matrix4f& m = m_pRoot->MutableMatrix();
    m.SetRow(0, yAxis->Cross(*zAxis));
    m.SetRow(1, *yAxis);
    m.SetRow(2, *zAxis);
}

// The child hangs beside the fade node, not under it, so it follows this model's matrix but not
// its transparency.
void ModelAlchemy::AddChild(Model* child) {
    if (child != nullptr) m_pRoot->AppendChild(child->GetRootNode());
}

// ---- Rotation

void ModelAlchemy::SetRotatingAroundAt(float degreesPerSecond) {
    m_At.rate = degreesPerSecond;
    m_At.rotating = degreesPerSecond != 0.0f;
}

void ModelAlchemy::SetRotatingAroundUp(float degreesPerSecond) {
    m_Up.rate = degreesPerSecond;
    m_Up.rotating = degreesPerSecond != 0.0f;
}

void ModelAlchemy::SetRotatingAroundRight(float degreesPerSecond) {
    m_Right.rate = degreesPerSecond;
    m_Right.rotating = degreesPerSecond != 0.0f;
}

void ModelAlchemy::StopRotating() {
    m_At.rotating = false;
    m_Up.rotating = false;
    m_Right.rotating = false;
}

void ModelAlchemy::RotateAroundVector(const eng::Vec3f& axis, float degrees) {
    m_pRoot->MutableMatrix().PreRotationRadians(degrees * eng::kDegToRad, axis);
}

void ModelAlchemy::AddRotation(const eng::Vec3f* axis, float degrees) {
    m_pRoot->MutableMatrix().PostRotationRadians(degrees * eng::kDegToRad, *axis);
}

// ---- Scale

void ModelAlchemy::Scale(const eng::Vec3f* factors) { m_pRoot->MutableMatrix().PreScale(*factors); }

void ModelAlchemy::Scale(float factor) {
    const eng::Vec3f factors{factor, factor, factor};
    Scale(&factors);
}

void ModelAlchemy::SetScale(float scale) { SetScale(eng::Vec3f{scale, scale, scale}); }

// Sets absolute lengths where Scale multiplies: Scale(2) twice gives 4, SetScale(2) twice leaves
// 2.
void ModelAlchemy::SetScale(const eng::Vec3f& scales) {
    eng::Matrix4f& m = m_pRoot->MutableMatrix();
    for (int row = 0; row < 3; ++row) SetRowLength(m, row, scales[row]);
}

// ---- Fade and transparency

void ModelAlchemy::SetFadeAndRemoveTime(float seconds) {
    // Both start equal, so the fade begins at 1. A time of 0 or less starts no fade and kills
    // nothing, because Update acts on a positive remainder; that also keeps its division clear of
    // 0.
    m_fFadeRemaining = seconds;
    m_fFadeDuration = seconds;
}

// The value is an alpha: 1 is opaque, 0 invisible. Exactly 1 switches the node off instead of
// blending at full alpha.
void ModelAlchemy::SetTransparency(float transparency) {
    if (m_pFadeNode == nullptr) return;
    if (transparency == 1.0f) {
        m_pFadeNode->setState(false);
    } else {
        m_pFadeNode->setState(true);
        m_pFadeNode->setAlpha(transparency);
    }
}

void ModelAlchemy::SetColor(float /*red*/, float /*green*/, float /*blue*/, float /*alpha*/) { SetTransparency(0.2f); }

// ---- Per frame

void ModelAlchemy::Update(float dt) {
    // Velocity is advanced before the move: from rest, an acceleration of 2 and a dt of 0.5 give a
    // velocity of 1 and a step of 0.5.
    m_Velocity += m_Acceleration * dt;
    // Most models stand still (stacked objects, the cube): no move to add.
    if (m_Velocity != eng::Vec3f{}) m_pRoot->MutableMatrix().PostTranslation(m_Velocity * dt);

    // Rotations do not commute, so this order is part of the result when more than one channel
    // turns.
    if (m_Up.rotating) RotateAroundUp(m_Up.rate * dt);
    if (m_At.rotating) RotateAroundAt(m_At.rate * dt);
    if (m_Right.rotating) RotateAroundRight(m_Right.rate * dt);

    if (m_fFadeRemaining > 0.0f) {
        m_fFadeRemaining -= dt;
        // The remainder is set to 0 so the last alpha is not negative. A 2 second fade shows 1.5 /
        // 2 = 0.75 after half a second. The model is only marked dead; nothing here takes it out
        // of its scene.
        if (m_fFadeRemaining <= 0.0f) {
            m_bAlive = false;
            m_fFadeRemaining = 0.0f;
        }
        SetTransparency(m_fFadeRemaining / m_fFadeDuration);
    }
}

// ---- Pulse

eng::MorphInstance* ModelAlchemy::FindMorphInstance() const {
    return eng::As<eng::MorphInstance>(FindNodeByType(eng::MorphInstance::StaticKind(), m_pGeometryGroup));
}

void ModelAlchemy::SetMorphing(float dt) {
    m_fMorphTime += dt;
    eng::MorphInstance* morph = FindMorphInstance();
    if (morph == nullptr) return;

    float weight = 0.0f;
    if (!m_bPulsing) {
        // One or two targets on from the last, never the same one twice in a row.
        m_iMorphTarget = (m_iMorphTarget + Random(2) + 1) % MorphModelDefinition::kTargetCount;
        m_bPulsing = true;
        m_fMorphTime = 0.0f;
    }
    // A pulse begun just above also lands here and gets sin(0) = 0. The weight peaks near 1 at
    // 0.075 seconds; past 0.15 it stays 0, and the next call picks a new target.
    if (m_bPulsing) {
        if (m_fMorphTime > kPulseSeconds) {
            m_bPulsing = false;
        } else {
            weight = std::sin(3.142f * m_fMorphTime / kPulseSeconds);
        }
    }
    // Written on the closing call too, so the old target is back at 0 before the index moves on
    // and two bulges do not overlap.
    morph->SetWeight(m_iMorphTarget, weight);
}

void ModelAlchemy::ClearMorph() {
    // Called every frame for every stacked animal: the search only once a pulse runs.
    if (!m_bPulsing) return;
    eng::MorphInstance* morph = FindMorphInstance();
    if (morph == nullptr) return;
    m_bPulsing = false;
    m_fMorphTime = 0.0f;
    // The target index is kept, so the next pulse still avoids this one.
    morph->SetWeight(m_iMorphTarget, 0.0f);
}

void ModelAlchemy::PrepareMorph(int count) {
    // The kind is tested before the cast. The blends belong to the definition's base, which its
    // models share.
    if (m_pDefinition == nullptr || !m_pDefinition->IsMorphing()) return;
    if (const eng::MorphBase* base = MorphModelDefinition::Cast(m_pDefinition)->GetMorphGeometry())
        base->PrepareBlends(count);
}

// ---- Joint animation

void ModelAlchemy::ResetAnimation(ModelDefinition* definition) {
    if (definition == nullptr) return;
    // The tree searched is the definition's, so the restart reaches each model drawing that shared
    // tree, whichever model the call was made on.
    eng::Group* group = definition->GetGroup();
    eng::Transform* joint = eng::As<eng::Transform>(FindNodeByType(eng::Joint::StaticKind(), group));
    if (joint != nullptr) {
        TraverseJointTree(joint, ClampPlaybackMode);
    } else if (definition->FirstNoAnimationReport()) {
        plat::Printf("No animation on %s\n", group != nullptr ? group->GetName().c_str() : "");
    }
}
