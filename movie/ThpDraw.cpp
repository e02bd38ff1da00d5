// Drawing the player's two texture sets: the older opaque, the newer over it at the blend alpha,
// through the visual context's YUV quad (its conversion and squared opacity are the movie's).
#include "engine/visual_context.h"
#include "movie/ThpPlayer.h"
#include "render/Camera.h"

int THPSimpleDrawCurrentFrame(int, int, int x, int y, int quadWidth, int quadHeight, float alpha) {
    const int newer = THPSimpleLastDecoded() == 1 ? 1 : 0;
    const THPTextureSet& n = THPSimpleTextureSet(newer);
    const THPTextureSet& o = THPSimpleTextureSet(1 - newer);
    if (o.frameNumber < 0 || n.frameNumber < 0 || !o.y || !n.y) return -1;
    eng::VisualContext* vc = AlchemyCamera::GetVC();
    if (!vc) return -1;
    vc->DrawYuv(*o.y, *o.u, *o.v, x, y, quadWidth, quadHeight, 1.0f);
    vc->DrawYuv(*n.y, *n.u, *n.v, x, y, quadWidth, quadHeight, alpha);
    return o.frameNumber;
}
