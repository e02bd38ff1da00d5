// The face numbering every part of the cube uses. The same six numbers name a face's own
// index (fixed in the cube's frame), the six positions in the world a face can turn to and
// the axes objects arrive along:
//   0 +Y (top), 1 +Z, 2 +X, 3 -Z, 4 -X, 5 -Y (bottom).
// A model on a face points its Z axis out of the face, with the Y axis of the last column.
#pragma once

#include "engine/math.h"

class Model;

struct CubeAxes {
    static constexpr int kFaceCount = 6;
    // Distance from the cube's centre to a face surface; an object at height h on face i
    // sits at (CUBESIZE + h) times the unit vector of i.
    static constexpr float CUBESIZE = 1.2f;

    // The unit vector of each face number, as integers and as floats.
    static constexpr int m_AxisMultipliers[kFaceCount][3] = {{0, 1, 0},  {0, 0, 1},  {1, 0, 0},
                                                             {0, 0, -1}, {-1, 0, 0}, {0, -1, 0}};
    static constexpr eng::Vec3f m_AxisOrientationZ[kFaceCount] = {{0, 1, 0},  {0, 0, 1},  {1, 0, 0},
                                                                  {0, 0, -1}, {-1, 0, 0}, {0, -1, 0}};
    // The Y axis given to a model on each face.
    static constexpr eng::Vec3f m_AxisOrientationY[kFaceCount] = {{0, 0, 1}, {0, 1, 0}, {0, 1, 0},
                                                                  {0, 1, 0}, {0, 1, 0}, {0, 0, -1}};

    static constexpr bool IsFaceNumber(int i) { return i >= 0 && i < kFaceCount; }
    // The unit vector of face number i; the zero vector for a number outside 0..5.
    static constexpr eng::Vec3f UnitVector(int i) { return IsFaceNumber(i) ? m_AxisOrientationZ[i] : eng::Vec3f{}; }
    static void GetOffsetVectorFromAxis(eng::Vec3f& out, int axis) { out = UnitVector(axis); }
    // Turns m so that its Z axis points out of face index and its Y axis is that face's Y
    // column. Nothing for a null model or an index outside 0..5.
    static void SetOrientationZY(int index, Model* m);
};
