// The Wavefront OBJ subset of the level mesh: what welding writes for a generated level
// ("resources/meshes/levelmesh_<level>.obj") and what it reads from every piece it merges.
#pragma once

#include <glm/vec3.hpp>

#include <array>
#include <string>
#include <vector>

struct ObjMesh
{
    std::vector<glm::vec3> m_positions;
    std::vector<glm::vec3> m_texcoords; // u, v and a third coordinate carried through (0 when absent)
    std::vector<glm::vec3> m_normals;
    // Per triangle, for each of its three corners: position, texture and normal index, 1-based
    // (0 means none).
    std::vector<std::array<unsigned, 9>> m_faces;
};

// Reads an OBJ text file: "v", "vt" (two or three numbers), "vn" and "f" lines; every other line is
// skipped. A face corner "p/t/n" may leave parts out ("p", "p/t", "p//n"; a missing part is 0); a
// face of more than three corners is split into a fan of triangles around its first corner.
// A file that cannot be opened gives false silently; a line with a malformed number or index
// warns with the path and line number and gives false. On false, mesh is unchanged.
bool read_level_obj(const std::string& path, ObjMesh& mesh);

// The file text: "# Master Mesh", the counted "v", "vt" and "vn" sections, "g MasterPiece" and the
// faces; floats in general notation with at most six significant digits.
std::string level_obj_text(const ObjMesh& mesh);
// Writes that text to path through the engine's file writer; false (with a warning) on failure.
bool write_level_obj(const std::string& path, const ObjMesh& mesh);
