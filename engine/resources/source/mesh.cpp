#include "engine/resources/mesh.h"

#include "engine/base/report.h"
#include "engine/platform/gl_context.h"
#include "engine/resources/dummy_resources.h"
#include "engine/resources/md5mesh_check.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/resource_table.h"
#include "engine/resources/unavailable_load.h"

#include <GL/glew.h>
#include <algorithm>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <glm/common.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include <fstream>
#include <iterator>
#include <string>

namespace
{
// Tangent space, joined identical vertices, triangles, normals, meshes split by primitive type
// and texture coordinates generated from other mappings.
constexpr unsigned import_flags = aiProcess_CalcTangentSpace | aiProcess_JoinIdenticalVertices |
                                  aiProcess_Triangulate | aiProcess_GenNormals | aiProcess_SortByPType |
                                  aiProcess_GenUVCoords;
static_assert(import_flags == 0x4802B);

// The fault for which a file Assimp would read as an md5mesh is refused, or empty. A file that
// cannot be read is left to Assimp, which reports it.
std::string md5mesh_fault_of_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return checked_as_md5mesh(path, text) ? md5mesh_fault(text) : std::string();
}

// Assimp's matrices are row-major, glm's column-major: the same matrix, transposed storage.
glm::mat4 to_mat4(const aiMatrix4x4& source)
{
    glm::mat4 result(1.0f);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            result[column][row] = source[row][column];
    return result;
}

glm::vec3 to_vec3(const aiVector3D& v)
{
    return {v.x, v.y, v.z};
}

// Children are built first, so every child precedes its parent and the root ends up last.
int add_node(Mesh& mesh, const aiNode& source)
{
    MeshNode node;
    for (unsigned int i = 0; i < source.mNumChildren; ++i)
        node.m_child_indices.push_back(add_node(mesh, *source.mChildren[i]));
    node.m_transform = to_mat4(source.mTransformation);
    node.m_mesh_indices.assign(source.mMeshes, source.mMeshes + source.mNumMeshes);
    const int index = static_cast<int>(mesh.m_nodes.size());
    mesh.m_node_indices.emplace(source.mName.C_Str(), index);
    mesh.m_nodes.push_back(std::move(node));
    return index;
}

// The node of a name; a name missing from the tree is entered with node 0.
int node_index_of(Mesh& mesh, const char* name)
{
    return mesh.m_node_indices.try_emplace(name, 0).first->second;
}

// Uploads packed floats to a buffer and points an attribute of the bound vertex array at it.
void upload_attribute(GLuint buffer, GLuint attribute, const std::vector<float>& data, GLint components)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glVertexAttribPointer(attribute, components, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(attribute);
}

// The first `components` coordinates of each vector, tightly packed.
std::vector<float> packed(const aiVector3D* vectors, unsigned int count, int components)
{
    std::vector<float> data;
    data.reserve(static_cast<size_t>(count) * components);
    for (unsigned int i = 0; i < count; ++i)
        for (int c = 0; c < components; ++c)
            data.push_back(vectors[i][c]);
    return data;
}

// Enters the mesh's bones (new names get the next bone index, their offset and a place in the
// node of their name) and gives every vertex its strongest four influences.
std::vector<VertexBones> gather_bones(Mesh& mesh, const aiMesh& source)
{
    std::vector<VertexBones> records(source.mNumVertices);
    for (unsigned int b = 0; b < source.mNumBones; ++b)
    {
        const aiBone& bone = *source.mBones[b];
        const std::string name = bone.mName.C_Str();
        auto found = mesh.m_bone_indices.find(name);
        int index = 0;
        if (found == mesh.m_bone_indices.end())
        {
            index = mesh.m_bone_count;
            mesh.m_bone_offsets.push_back(to_mat4(bone.mOffsetMatrix));
            mesh.m_nodes[node_index_of(mesh, name.c_str())].m_bone_indices.push_back(index);
            mesh.m_bone_indices.emplace(name, index);
            ++mesh.m_bone_count;
        }
        else
        {
            index = found->second;
        }
        for (unsigned int w = 0; w < bone.mNumWeights; ++w)
        {
            const aiVertexWeight& weight = bone.mWeights[w];
            // A broken file may name a vertex the mesh does not have.
            if (weight.mVertexId < records.size())
                add_bone_weight(records[weight.mVertexId], index, weight.mWeight);
        }
    }
    return records;
}

// Builds the vertex array of one mesh with its six buffers; returns the part without its
// material.
MeshPart upload_part(Mesh& mesh, const aiMesh& source)
{
    MeshPart part;
    GLuint vertex_array = 0;
    glGenVertexArrays(1, &vertex_array);
    glBindVertexArray(vertex_array);
    part.m_vertex_array = vertex_array;
    GLuint buffers[mesh_buffer_count] = {};
    glGenBuffers(mesh_buffer_count, buffers);
    std::copy(std::begin(buffers), std::end(buffers), part.m_buffers);

    const unsigned int vertices = source.mNumVertices;
    if (vertices > 0)
    {
        if (source.HasPositions())
            upload_attribute(buffers[mesh_buffer_positions], 0, packed(source.mVertices, vertices, 3), 3);
        if (source.HasTextureCoords(0))
            upload_attribute(buffers[mesh_buffer_texcoords], 1, packed(source.mTextureCoords[0], vertices, 2),
                             2);
        if (source.HasNormals())
            upload_attribute(buffers[mesh_buffer_normals], 2, packed(source.mNormals, vertices, 3), 3);
        if (source.HasTangentsAndBitangents())
            upload_attribute(buffers[mesh_buffer_tangents], 3, packed(source.mTangents, vertices, 3), 3);
    }

    // Points and lines that survive the sort by primitive type have fewer than three indices:
    // they are left out, so the element buffer holds whole triangles only and never reads past a
    // face's own indices.
    std::vector<uint32_t> indices;
    indices.reserve(static_cast<size_t>(source.mNumFaces) * 3);
    for (unsigned int f = 0; f < source.mNumFaces; ++f)
    {
        const aiFace& face = source.mFaces[f];
        if (face.mNumIndices < 3)
            continue;
        indices.insert(indices.end(), face.mIndices, face.mIndices + 3);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[mesh_buffer_indices]);
    if (!indices.empty())
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
    part.m_index_count = static_cast<uint32_t>(indices.size());

    if (source.HasBones())
    {
        const std::vector<VertexBones> records = gather_bones(mesh, source);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[mesh_buffer_bones]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(records.size() * sizeof(VertexBones)),
                     records.data(), GL_STATIC_DRAW);
        glVertexAttribIPointer(4, 4, GL_INT, sizeof(VertexBones), nullptr);
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, sizeof(VertexBones),
                              reinterpret_cast<const void*>(offsetof(VertexBones, m_weights)));
        glEnableVertexAttribArray(5);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    part.m_skinned = source.HasBones();
    part.m_name = source.mName.C_Str();
    return part;
}

struct Bounds
{
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    bool any = false;
};

// Every vertex of every part a node draws, in model space (parent world × local).
void grow_bounds(const Mesh& mesh, const aiScene& scene, int node_index, const glm::mat4& parent,
                 Bounds& bounds)
{
    const MeshNode& node = mesh.m_nodes[node_index];
    const glm::mat4 world = parent * node.m_transform;
    for (unsigned int mesh_index : node.m_mesh_indices)
    {
        if (mesh_index >= scene.mNumMeshes)
            continue;
        const aiMesh& source = *scene.mMeshes[mesh_index];
        for (unsigned int v = 0; v < source.mNumVertices; ++v)
        {
            const glm::vec3 point = glm::vec3(world * glm::vec4(to_vec3(source.mVertices[v]), 1.0f));
            bounds.min = bounds.any ? glm::min(bounds.min, point) : point;
            bounds.max = bounds.any ? glm::max(bounds.max, point) : point;
            bounds.any = true;
        }
    }
    for (int child : node.m_child_indices)
        grow_bounds(mesh, scene, child, world, bounds);
}

// Key j holds position key j mod np, rotation key j mod nr and scaling key j mod ns; a kind
// without keys gives its identity value.
MeshChannel read_channel(Mesh& mesh, const aiNodeAnim& source)
{
    MeshChannel channel;
    channel.m_node_index = node_index_of(mesh, source.mNodeName.C_Str());
    const unsigned int positions = source.mNumPositionKeys;
    const unsigned int rotations = source.mNumRotationKeys;
    const unsigned int scalings = source.mNumScalingKeys;
    const unsigned int count = std::max({positions, rotations, scalings});
    channel.m_keys.resize(count);
    for (unsigned int j = 0; j < count; ++j)
    {
        MeshKey& key = channel.m_keys[j];
        if (positions > 0)
            key.m_position = to_vec3(source.mPositionKeys[j % positions].mValue);
        if (rotations > 0)
        {
            const aiQuaternion& q = source.mRotationKeys[j % rotations].mValue;
            key.m_rotation = glm::quat(q.w, q.x, q.y, q.z);
        }
        if (scalings > 0)
            key.m_scale = to_vec3(source.mScalingKeys[j % scalings].mValue);
    }
    return channel;
}

MeshAnimation read_animation(Mesh& mesh, const aiAnimation& source, std::string name)
{
    MeshAnimation animation;
    animation.m_name = std::move(name);
    animation.m_ticks_per_second = static_cast<float>(source.mTicksPerSecond);
    if (animation.m_ticks_per_second == 0.0f)
    {
        report_warning(
            "when loading the animation, the ticks per second of it could not be known, assuming 24");
        animation.m_ticks_per_second = 24.0f;
    }
    animation.m_frame_count =
        source.mNumChannels > 0 ? static_cast<int>(source.mChannels[0]->mNumPositionKeys) : 0;
    for (unsigned int c = 0; c < source.mNumChannels; ++c)
        animation.m_channels.push_back(read_channel(mesh, *source.mChannels[c]));
    return animation;
}

void delete_gpu_data(const MeshPart& part)
{
    if (glIsVertexArray(part.m_vertex_array))
    {
        const GLuint vertex_array = part.m_vertex_array;
        glDeleteVertexArrays(1, &vertex_array);
    }
    GLuint buffers[mesh_buffer_count];
    std::copy(std::begin(part.m_buffers), std::end(part.m_buffers), buffers);
    glDeleteBuffers(mesh_buffer_count, buffers); // names that are not buffers are ignored
}
} // namespace

void add_bone_weight(VertexBones& vertex, int32_t bone, float weight)
{
    for (int slot = 0; slot < 4; ++slot)
    {
        if (vertex.m_weights[slot] == 0.0f)
        {
            vertex.m_bone_ids[slot] = bone;
            vertex.m_weights[slot] = weight;
            return;
        }
    }
    int smallest = 0;
    for (int slot = 1; slot < 4; ++slot)
    {
        if (vertex.m_weights[slot] < vertex.m_weights[smallest])
            smallest = slot;
    }
    if (weight > vertex.m_weights[smallest])
    {
        vertex.m_bone_ids[smallest] = bone;
        vertex.m_weights[smallest] = weight;
    }
}

std::string animation_name_of(std::string_view path)
{
    const size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t marker = name.find(".anim");
    if (marker == std::string_view::npos)
        return {};
    // ".anim" and the character after it (the '.' of ".anim.").
    const std::string_view rest = name.substr(std::min(name.size(), marker + 6));
    return rest.size() < 4 ? std::string() : std::string(rest.substr(0, rest.size() - 4));
}

std::vector<std::string> animation_files_of(const ResourceTable<AnimDummy>& table, std::string_view mesh_path)
{
    const std::string stem = file_stem(mesh_path);
    std::vector<std::string> paths;
    for (const auto& [name, animation] : table)
    {
        if (file_stem(animation.m_path) == stem)
            paths.push_back(animation.m_path);
    }
    return paths;
}

bool Mesh::do_load()
{
    if (!gl_context_ready_for(*this))
        return false;
    // The importer owns the scenes it reads; it lives until the animation files are read too.
    if (const std::string fault = md5mesh_fault_of_file(m_path); !fault.empty())
    {
        report_error("loading mesh" + m_name + ": not a well-formed md5mesh, " + fault);
        return false;
    }
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(m_path, import_flags);
    if (!scene || !scene->mRootNode)
    {
        report_error("loading mesh" + m_name + importer.GetErrorString());
        return false;
    }

    m_global_inverse = glm::inverse(to_mat4(scene->mRootNode->mTransformation));
    add_node(*this, *scene->mRootNode);

    for (unsigned int i = 0; i < scene->mNumMeshes; ++i)
    {
        const aiMesh& source = *scene->mMeshes[i];
        MeshPart part = upload_part(*this, source);
        part.m_material_index = static_cast<uint32_t>(m_materials.size());
        if (source.mMaterialIndex < scene->mNumMaterials)
            m_materials.push_back(read_model_material(*scene->mMaterials[source.mMaterialIndex]));
        else
            m_materials.emplace_back();
        m_parts.push_back(std::move(part));
    }

    if (m_bone_count > skinning_palette_size)
        report_warning("Mesh " + m_name + " has " + std::to_string(m_bone_count) + " bones; only the first " +
                       std::to_string(skinning_palette_size) + " are posed");

    Bounds bounds;
    grow_bounds(*this, *scene, static_cast<int>(m_nodes.size()) - 1, glm::mat4(1.0f), bounds);
    if (bounds.any)
    {
        m_half_extents = (bounds.max - bounds.min) * 0.5f;
        m_center = bounds.min + m_half_extents;
    }

    // Reading an animation file frees the model's scene, which is not used past this point. The
    // animation files are those the current manager lists; unreadable ones and files without an
    // animation add nothing.
    if (ResourceManager* manager = current_resource_manager())
    {
        for (const std::string& path : animation_files_of(manager->table<AnimDummy>(), m_path))
        {
            if (const std::string fault = md5mesh_fault_of_file(path); !fault.empty())
            {
                report_error("loading animation " + path + ": not a well-formed md5mesh, " + fault);
                continue;
            }
            const aiScene* animations = importer.ReadFile(path, import_flags);
            if (animations && animations->mNumAnimations > 0)
                m_animations.push_back(
                    read_animation(*this, *animations->mAnimations[0], animation_name_of(path)));
        }
    }
    return true;
}

bool Mesh::do_unload()
{
    // Without a current context the GPU data went with its context; only the lists are emptied.
    if (gl_context_current())
    {
        for (const MeshPart& part : m_parts)
            delete_gpu_data(part);
    }
    m_nodes.clear();
    m_parts.clear();
    m_materials.clear();
    m_bone_offsets.clear();
    m_animations.clear();
    m_bone_indices.clear();
    m_node_indices.clear();
    m_bone_count = 0;
    m_global_inverse = glm::mat4(1.0f);
    return true;
}
