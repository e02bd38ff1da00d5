// The three ways the game lets go of an engine object: each drops one reference (the engine
// destroys the object when its count reaches zero) and nulls the caller's pointer. A null
// pointer stays null and releases nothing, so a second call on the same pointer is harmless.
// The names only say what the caller held: DeleteGroup for groups and transforms it made,
// DeleteObject for other objects it made, ReleaseObject for objects it took a reference on.
#pragma once

#include "engine/core.h"

template <class T> void DeleteObject(T*& object) { eng::ReleaseRef(object); }

template <class T> void DeleteGroup(T*& group) { eng::ReleaseRef(group); }

template <class T> void ReleaseObject(T*& object) { eng::ReleaseRef(object); }
