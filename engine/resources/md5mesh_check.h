// A strict reading of md5mesh text before Assimp imports it. Assimp's md5mesh importer trusts the
// file: a count larger than the lines that follow it, a vertex naming weights past the last one,
// a triangle naming a vertex that does not exist or a weight naming a missing joint make it read
// and write outside its buffers. A mesh file Assimp may take for an md5mesh is read here first and
// refused unless every line has its expected form and every count and index holds.
#pragma once

#include <string>
#include <string_view>

// Whether a mesh file is checked as an md5mesh: its name ends in ".md5mesh" (in any case) or its
// text holds "MD5Version" (in any case), by which Assimp recognises the format.
bool checked_as_md5mesh(std::string_view path, std::string_view text);

// The first fault of an md5mesh text as "line N: what is wrong", or empty when the text is an
// md5mesh of version 10 in the usual layout: one element per line, "//" comments, the header
// ("MD5Version 10", "commandline", "numJoints" and "numMeshes" of at least 1), a "joints" block
// of exactly numJoints joints whose parents are -1 or earlier joints, and numMeshes "mesh" blocks,
// each with a "shader", at least one "vert" and one "tri" and its "weight" lines, each list
// numbered from 0 and exactly as long as its count.
std::string md5mesh_fault(std::string_view text);
