// Closing the seams of a welded level mesh. The pieces are closed blocks set side by side, so
// where two touch, each keeps a wall of its own in the shared plane right under the seam of their
// tops; drawn, such a wall reaches up to the seam with a depth equal to the tops' own there, and
// wins the depth test at single pixels along the seam (dark dots on the ground). And where a long
// edge of one piece meets several shorter ones (a slab along the border's walls), the shorter
// pieces' corners lie inside the long edge without being its vertices, which leaves pixel-wide
// cracks when drawn.
#pragma once

#include "engine/level_data/level_obj.h"

// Removes every part of a face that lies against a face of opposite facing in the same plane (the
// walls two touching pieces hold back to back; a face partly covered keeps its uncovered part),
// then splits every face whose edge has another corner of the mesh inside it, so that the mesh is
// closed along every seam: each edge of a face is an edge of the faces beside it. Texture
// coordinates and normals of the parts are interpolated from the face they were cut from.
void close_level_mesh_seams(ObjMesh& mesh);
