/*
 * Turns a model by its face's table rows, passed through local copies.
 */
#include "cube/CubeAxes.h"

#include "render/Model.h"

void CubeAxes::SetOrientationZY(int index, Model* m) {
    if (m == nullptr || !IsFaceNumber(index)) return;
    eng::Vec3f z = m_AxisOrientationZ[index];
    eng::Vec3f y = m_AxisOrientationY[index];
    m->SetOrientationZY(&z, &y);
}
