/*
 * Builds a real cube around a recording game and fills its faces from short text tokens. MakeHost
 * creates the game first and then the cube that refers to it, and joins both to the scene and
 * shaders. Place makes objects through MakeFalling and pushes them onto a face, Run advances the
 * cube, and Describe turns the resulting stack back into text for comparison.
 */
#include "CubeHost.h"

#include <sstream>

#include "cube/ObjectGenerator.h"
#include "cube/StackObject.h"
#include "render/Model.h"

namespace ctest {

void HostGame::AddFadingPoints(const eng::Vec3f& cubePoint, int shown, float multiplier, float scale) {
    if (shown > 0) record.m_Score.AddPoints(shown);
    TestGame::AddFadingPoints(cubePoint, shown, multiplier, scale);
}

void HostGame::Skip(StackObject* object) {
    TestGame::Skip(object);
    // The id is kept because the pointer may no longer be usable when a test looks; null is noted
    // as -1.
    skippedIds.push_back(object != nullptr ? object->GetId() : -1);
}

std::vector<float> HostGame::Multipliers() const {
    std::vector<float> m;
    for (const Points& p : fadingPoints)
        if (p.multiplier > 0.00001f) m.push_back(p.multiplier);
    return m;
}

std::vector<int> HostGame::ShownPoints() const {
    std::vector<int> shown;
    for (const Points& p : fadingPoints)
        if (p.points > 0) shown.push_back(p.points);
    return shown;
}

int CountStereo(const SoundLog& log, int id) {
    int n = 0;
    // Spot and stereo plays share one log, so spot entries with the same id have to be left out.
    for (const SoundLog::Play& p : log.plays) n += !p.spot && p.id == id;
    return n;
}

}  // namespace ctest

void CubeTest::SetUp() {
    CubeObjectTest::SetUp();
    MakeHost();
}

void CubeTest::TearDown() {
    // The cube holds on to the game, so it goes first.
    m_pRotaCube.reset();
    m_pHost.reset();
    CubeObjectTest::TearDown();
}

void CubeTest::MakeHost() {
    m_pRotaCube.reset();
    m_pHost = std::make_unique<ctest::HostGame>();
    m_pRotaCube = std::make_unique<RotaCube>(*m_pHost);
    m_pHost->scene.AddModelToCubeFrame(m_pRotaCube->GetOwnModel(), false);
    m_pHost->shaders.SetCubeRoot(&m_pRotaCube->GetOwnModel());
    m_pHost->shaders.SetWorldRoot(*m_pHost->scene.GetCubeFrame());
}

StackObject* CubeTest::MakeFalling(int id, int position, float height, int owner) {
    StackObject* o = StackObject::Create(ObjectGenerator::GetObjectName(id), id, owner);
    // An id that makes no stack object gives null, which callers must check.
    if (o == nullptr) return nullptr;
    o->SetAxis(position);
    o->SetFaceIndex(position);
    o->SetHeight(height);
    o->SetCube(m_pRotaCube.get());
    o->SetFalling();
    m_pHost->scene.AddModelToCubeFrame(*o->GetModel(), false);
    return o;
}

void CubeTest::Place(int position, const std::string& tokens) {
    std::istringstream in(tokens);
    std::string token;
    CubeFace* face = Face(position);
    while (in >> token) {
        // stoi stops at the first character that is no digit, so "12@2:f" reads as id 12, then
        // owner 2.
        int id = std::stoi(token);
        int owner = 1;
        char state = 's';
        if (size_t at = token.find('@'); at != std::string::npos) owner = std::stoi(token.substr(at + 1));
        if (size_t colon = token.find(':'); colon != std::string::npos) state = token[colon + 1];
        StackObject* o = MakeFalling(id, position, 0.0f, owner);
        ASSERT_NE(o, nullptr) << token;
        // Measured before the push, so the object does not count itself.
        float height = face->GetMinHeight(o);
        // MakeFalling used the position as index, which is wrong once the cube has turned.
        o->SetFaceIndex(face->GetIndex());
        face->Push(o);
        if (state == 'f') {
            // In the air, well above where it will stack.
            o->LockAndFall();
            o->SetHeight(height + 3.0f);
        }
    }
}

std::string CubeTest::Describe(const CubeFace& face) const {
    std::string out;
    for (const StackObject* o : face.GetStack()) {
        if (!out.empty()) out += ' ';
        out += std::to_string(o->GetId());
        if (o->GetState() != StackObject::STACKED) out += ":" + std::to_string(o->GetState());
    }
    return out;
}

void CubeTest::Run(int n, float dt) {
    for (int i = 0; i < n; ++i) {
        // Logic first, so the models show this frame's state.
        m_pRotaCube->UpdateLogic(dt);
        m_pRotaCube->UpdateAllModels(dt);
    }
}
