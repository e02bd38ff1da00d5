// The engine stand-in: one header that brings in every public part of it.
//   core.h            reference counts, kinds, lists, pools, the key-frame clock
//   math.h            vectors and row-vector matrices
//   image.h           images (RGBA, indexed, intensity)
//   attrs.h           attributes, vertex and index arrays, geometry, display lists
//   particles.h       particle arrays, their helper and attribute
//   nodes.h           the scene graph
//   traversal.h       traversals, attribute stacks, draw items, the frustum traversal
//   visual_context.h  the visual context and the renderer interface
//   renderers.h       the GL and recording renderers and their records
//   files.h           model and image files (glTF binary under ".igb" names)
#pragma once

#include "engine/attrs.h"
#include "engine/core.h"
#include "engine/files.h"
#include "engine/image.h"
#include "engine/math.h"
#include "engine/nodes.h"
#include "engine/particles.h"
#include "engine/renderers.h"
#include "engine/traversal.h"
#include "engine/visual_context.h"
