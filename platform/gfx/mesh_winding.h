#pragma once

#include "platform/gfx/mesh.h"

namespace marivex {

// Which way a mesh's triangles turn, seen from the side its normals point to.
enum class Winding { Clockwise, CounterClockwise, Mixed };

// Read from the triangles and their vertex normals: content from different makers (and the
// placeholders) does not all wind the same way, and a mesh may only lose its back faces when
// they are known.
Winding WindingOf(const Mesh& mesh);

}  // namespace marivex
