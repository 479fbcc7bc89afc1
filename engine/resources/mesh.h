// Mesh resource: a model file imported into OpenGL vertex arrays, one per mesh of the file,
// with the file's node tree, one material per part, the bones of skinned parts and the animations
// of its companion animation files ("<stem>.anim.<name>.<ext>").
#pragma once

#include "engine/reflection/type_name.h"
#include "engine/resources/material.h"
#include "engine/resources/resource.h"

#include <cstdint>
#include <glm/ext/quaternion_float.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class AnimDummy;
template <typename T>
class ResourceTable;

// One node of a mesh's node tree.
struct MeshNode
{
    std::vector<unsigned int> m_mesh_indices; // the parts this node draws, into Mesh::m_parts
    std::vector<int> m_child_indices;         // into Mesh::m_nodes
    std::vector<int> m_bone_indices;          // the bones that carry this node's name
    glm::mat4 m_transform{1.0f};              // local transform; identity when the file gives none
};

// How many bone matrices a model poses a mesh with (bone indices 0 to 95); a mesh with more bones
// is warned about when it loads, and its further bones keep their bind pose.
inline constexpr int skinning_palette_size = 96;

// The six buffers of a part, in the order of MeshPart::m_buffers. Each but the indices feeds the
// vertex attribute of the same number (the bone records feed attributes 4 and 5).
enum MeshBuffer
{
    mesh_buffer_positions, // attribute 0: 3 floats
    mesh_buffer_texcoords, // attribute 1: 2 floats, u and v of the first coordinate set
    mesh_buffer_normals,   // attribute 2: 3 floats
    mesh_buffer_tangents,  // attribute 3: 3 floats; only when the file has tangents and bitangents
    mesh_buffer_bones,     // attributes 4 (4 integers) and 5 (4 floats): VertexBones records
    mesh_buffer_indices,   // the element array: three unsigned 32-bit indices per triangle
    mesh_buffer_count
};

// One mesh of the file: drawn as triangles with 32-bit indices from its vertex array.
struct MeshPart
{
    uint32_t m_vertex_array = 0;
    uint32_t m_material_index = 0; // into Mesh::m_materials; part i stores i
    bool m_skinned = false;        // the part has bones
    uint32_t m_index_count = 0;    // three per triangle
    std::string m_name;            // the file's name of that mesh
    // Every part has all six names; a buffer whose data the file lacks stays empty and its
    // attribute disabled.
    uint32_t m_buffers[mesh_buffer_count] = {};
};

// The pose of one node at one tick.
struct MeshKey
{
    glm::vec3 m_position{0.0f};
    glm::quat m_rotation{1.0f, 0.0f, 0.0f, 0.0f}; // stored x, y, z, w
    glm::vec3 m_scale{1.0f};
};

// The keys of one animated node, one per tick: key j is the pose at tick j.
struct MeshChannel
{
    int m_node_index = 0; // into Mesh::m_nodes
    std::vector<MeshKey> m_keys;
};

struct MeshAnimation
{
    std::string m_name;
    float m_ticks_per_second = 24.0f;
    int m_frame_count = 0; // the position keys of the first channel; 0 without channels
    std::vector<MeshChannel> m_channels;
};

// The bone influences of one vertex as uploaded (32 bytes): at most four, unused slots 0.
struct VertexBones
{
    int32_t m_bone_ids[4] = {};
    float m_weights[4] = {};
};
static_assert(sizeof(VertexBones) == 32, "the bone buffer's stride is 32 bytes");

// Puts one influence into the first slot whose weight is exactly 0. When all four are taken, it
// replaces the slot with the smallest weight (the first of equal ones) when it weighs more, and
// is dropped otherwise. Weights are not normalised.
void add_bone_weight(VertexBones& vertex, int32_t bone, float weight);

// The animation name of an animation file: the text after ".anim." in its file name, without the
// last four characters (a three-letter extension and its dot): "m/base.anim.walk.fbx" gives
// "walk". A name with fewer than four characters there gives "".
std::string animation_name_of(std::string_view path);

// The paths of the animation files of a mesh: every entry of the table whose file stem is the
// stem of the mesh's path, in table (name) order.
std::vector<std::string> animation_files_of(const ResourceTable<AnimDummy>& table,
                                            std::string_view mesh_path);

// Loading needs the window's OpenGL context to be current (main thread only).
class Mesh : public Resource
{
public:
    using Resource::Resource;

    // Imports the file with Assimp (tangents, joined vertices, triangles, normals, sorted by
    // primitive type, generated texture coordinates), builds the node tree children first with the
    // root last, one part and one material per mesh of the file, the bones, the bounding box in
    // model space and the animations of the files animation_files_of finds in the current
    // resource manager. A file Assimp cannot read reports the error "loading mesh" + name +
    // Assimp's error text and fails, leaving the mesh empty. A file Assimp may take for an md5mesh
    // is first checked (md5mesh_check.h): a faulty one reports "loading mesh" + name + ": not a
    // well-formed md5mesh, " + the fault and fails the same way, and a faulty animation file
    // reports "loading animation " + its path + the same text and adds nothing. Without a current
    // context it warns and fails.
    bool do_load() override;
    // Deletes the vertex arrays and buffers and empties every list; the bounding box is kept.
    bool do_unload() override;
    // The materials' texture handles are given back before the manager's tables go.
    void release_handles() override { m_materials.clear(); }

    glm::vec3 m_center{0.0f};       // centre of the bounding box; (0, 0, 0) until a load finds vertices
    glm::vec3 m_half_extents{0.0f}; // half its size per axis; (0, 0, 0) until then
    std::vector<glm::mat4> m_bone_offsets;   // by bone index
    std::vector<MeshAnimation> m_animations; // in the order of their files
    std::map<std::string, int> m_bone_indices;
    std::map<std::string, int> m_node_indices; // the first node of a name keeps it
    int m_bone_count = 0;
    std::vector<MeshNode> m_nodes; // children stand before their parent; the root is last
    std::vector<MeshPart> m_parts; // in the file's mesh order
    std::vector<Material> m_materials;
    glm::mat4 m_global_inverse{1.0f}; // inverse of the root's transform; identity until loaded
};
SPELL_CLASS(Mesh)
