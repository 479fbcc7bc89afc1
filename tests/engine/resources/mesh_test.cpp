// Meshes: the bone-slot rule, the animation file names and order as pure functions; the model
// material reading on hand-built Assimp materials; and small model files imported in a real
// window: the node tree, parts and their materials, vertex attributes, bones, bounds, animations
// and unloading.
#include "engine/resources/mesh.h"

#include "engine/resources/dummy_resources.h"
#include "engine/resources/resource_table.h"
#include "gl_window.h"
#include "support/report_capture.h"

#include <GL/glew.h>
#include <assimp/material.h>
#include <json/value.h>
#include <stb/stb_image_write.h>

#include <string>
#include <vector>

namespace
{
// ---------------------------------------------------------------------------------------------
// Fixture files

// Two objects under the file's root node, both using the material "shared"; no texture
// coordinates.
const char* two_objects_obj = R"(mtllib two.mtl
o first
v 0 0 0
v 1 0 0
v 0 2 0
usemtl shared
f 1 2 3
o second
v 0 0 -1
v 1 0 -1
v 0 2 -3
usemtl shared
f 4 5 6
)";

// Opaque black diffuse, a specular colour, shininess 0; a diffuse texture by its resource name,
// a specular one through a folder (which no resource is named), no normal texture.
const char* two_objects_mtl = R"(newmtl shared
Kd 0 0 0
Ks 0.25 0.5 0.5
Ns 0
map_Kd wood.png
map_Ks textures/wood.png
)";

// A textured triangle and a line: the line becomes a part of its own whose faces have two
// indices.
const char* textured_obj = R"(v 0 0 0
v 1 0 0
v 0 1 0
vt 0 0
vt 1 0
vt 0 1
vn 0 0 1
f 1/1/1 2/2/1 3/3/1
l 1 2
)";

// A skinned triangle (DirectX text format): the root is moved to y = 5, its child "Arm" to x = 1;
// the bone "Arm" weighs vertex 1 with 0.75 and vertex 2 with 0.25, and its offset moves by -1 on x.
const char* skinned_x = R"(xof 0303txt 0032
Frame Root {
 FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,5.0,0.0,1.0;; }
 Frame Arm {
  FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 1.0,0.0,0.0,1.0;; }
 }
 Mesh Body {
  3;
  0.0;0.0;0.0;,
  1.0;0.0;0.0;,
  0.0;1.0;0.0;;
  1;
  3;0,1,2;;
  XSkinMeshHeader { 1; 1; 1; }
  SkinWeights {
   "Arm";
   2;
   1,2;
   0.75,0.25;
   1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, -1.0,0.0,0.0,1.0;;
  }
 }
}
)";

// An animation of the skinned model's hierarchy: "Arm" with three position keys (and the
// importer's single rotation and scaling key), "Ghost" (no such node) with two scaling keys only.
// `ticks` is put in as the file's ticks per second when given.
std::string animation_x(const std::string& ticks)
{
    return "xof 0303txt 0032\n" + (ticks.empty() ? "" : "AnimTicksPerSecond { " + ticks + "; }\n") +
           R"(Frame Root {
 Frame Arm {
 }
}
AnimationSet Wave {
 Animation {
  {Arm}
  AnimationKey { 2; 3; 0;3;0.0,0.0,0.0;;, 1;3;1.0,0.0,0.0;;, 2;3;2.0,0.0,0.0;;; }
 }
 Animation {
  {Ghost}
  AnimationKey { 1; 2; 0;3;2.0,2.0,2.0;;, 5;3;3.0,3.0,3.0;;; }
 }
}
)";
}

// ---------------------------------------------------------------------------------------------
// Reading back

GLint attribute_value(GLuint vertex_array, GLuint attribute, GLenum parameter)
{
    glBindVertexArray(vertex_array);
    GLint value = -1;
    glGetVertexAttribiv(attribute, parameter, &value);
    glBindVertexArray(0);
    return value;
}

template <typename T>
std::vector<T> buffer_contents(GLuint buffer)
{
    glBindBuffer(GL_COPY_READ_BUFFER, buffer);
    GLint size = 0;
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &size);
    std::vector<T> contents(static_cast<size_t>(size) / sizeof(T));
    if (size > 0)
        glGetBufferSubData(GL_COPY_READ_BUFFER, 0, size, contents.data());
    return contents;
}

// The enabled attributes 0..5 of a part, as a string of '1' and '0'.
std::string enabled_attributes(const MeshPart& part)
{
    std::string enabled;
    for (GLuint attribute = 0; attribute < 6; ++attribute)
        enabled +=
            attribute_value(part.m_vertex_array, attribute, GL_VERTEX_ATTRIB_ARRAY_ENABLED) ? '1' : '0';
    return enabled;
}

Json::Value json_of(const Material& material)
{
    Json::Value value;
    material.to_json(value);
    return value;
}

std::string texture_name(const ResourceHandler<Texture>& handle)
{
    return handle ? handle->m_name : "<null>";
}

void expect_vec3(const glm::vec3& actual, const glm::vec3& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

// A tree with the four default and fallback textures and a "wood.png", as materials look them up.
void write_textures(const TempTree& tree)
{
    tree.make_folder("resources/textures");
    const uint8_t pixel[4] = {200, 150, 100, 255};
    for (const char* name : {"default.png", "white.png", "normal.png", "error.png", "wood.png"})
        stbi_write_png(tree.path(std::string("resources/textures/") + name).c_str(), 1, 1, 4, pixel, 4);
}

// One joint and one triangle of three vertices with a weight each.
const char* triangle_md5mesh = R"(MD5Version 10
commandline ""
numJoints 1
numMeshes 1
joints {
	"root" -1 ( 0 0 0 ) ( 0 0 0 )
}
mesh {
	shader "skin"
	numverts 3
	vert 0 ( 0 0 ) 0 1
	vert 1 ( 1 0 ) 1 1
	vert 2 ( 0 1 ) 2 1
	numtris 1
	tri 0 0 1 2
	numweights 3
	weight 0 0 1 ( 0 0 0 )
	weight 1 0 1 ( 1 0 0 )
	weight 2 0 1 ( 0 1 0 )
}
)";

class MeshTest : public GlResourceTest
{
protected:
    // Writes the model files, scans, and adds the skinned model, whose format the scan does not
    // list as a mesh type (the mesh load takes any format the importer reads).
    void SetUp() override
    {
        GlResourceTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        write_textures(m_tree);
        m_tree.write("resources/meshes/two.obj", two_objects_obj);
        m_tree.write("resources/meshes/two.mtl", two_objects_mtl);
        m_tree.write("resources/meshes/textured.obj", textured_obj);
        m_tree.write("resources/meshes/skin.x", skinned_x);
        scan();
        m_manager.table<Mesh>().insert("skin.x", m_tree.path("resources/meshes/"), FileType::other, false);
    }

    Mesh& mesh(const std::string& name) { return *m_manager.table<Mesh>().find(name); }
};
} // namespace

// ---------------------------------------------------------------------------------------------
// Pure rules

// A vertex keeps four influences: free slots (weight exactly 0) fill first; then a new weight
// replaces the smallest (the first of equal smallest) only when it weighs more.
TEST(MeshBones, FourSlotsKeepTheLargestWeights)
{
    struct Case
    {
        const char* what;
        std::vector<float> weights; // added as bones 0, 1, 2, ...
        std::vector<int> ids;
        std::vector<float> kept;
    };
    const Case cases[] = {
        {"three fill three slots", {0.5f, 0.25f, 0.25f}, {0, 1, 2, 0}, {0.5f, 0.25f, 0.25f, 0.0f}},
        {"a fifth larger replaces the smallest",
         {0.2f, 0.1f, 0.3f, 0.15f, 0.25f},
         {0, 4, 2, 3},
         {0.2f, 0.25f, 0.3f, 0.15f}},
        {"a fifth smaller is dropped",
         {0.2f, 0.1f, 0.3f, 0.15f, 0.05f},
         {0, 1, 2, 3},
         {0.2f, 0.1f, 0.3f, 0.15f}},
        {"a fifth equal to the smallest is dropped",
         {0.2f, 0.1f, 0.3f, 0.15f, 0.1f},
         {0, 1, 2, 3},
         {0.2f, 0.1f, 0.3f, 0.15f}},
        {"the first of equal smallest goes",
         {0.3f, 0.1f, 0.1f, 0.4f, 0.2f},
         {0, 4, 2, 3},
         {0.3f, 0.2f, 0.1f, 0.4f}},
        {"a zero weight leaves its slot free", {0.0f, 0.5f}, {1, 0, 0, 0}, {0.5f, 0.0f, 0.0f, 0.0f}},
        {"six: each new one beats the smallest",
         {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f},
         {4, 5, 2, 3},
         {0.5f, 0.6f, 0.3f, 0.4f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        VertexBones vertex;
        for (size_t bone = 0; bone < c.weights.size(); ++bone)
            add_bone_weight(vertex, static_cast<int32_t>(bone), c.weights[bone]);
        EXPECT_EQ(std::vector<int>(vertex.m_bone_ids, vertex.m_bone_ids + 4), c.ids);
        EXPECT_EQ(std::vector<float>(vertex.m_weights, vertex.m_weights + 4), c.kept);
    }
}

TEST(MeshAnimations, NameIsTheTextAfterAnimWithoutTheExtension)
{
    const std::pair<const char*, const char*> cases[] = {
        {"resources/meshes/base.anim.walk.fbx", "walk"},
        {"base.anim.run.fast.dae", "run.fast"},
        {"resources/my.models/hero.anim.idle.txt", "idle"}, // dots in folders play no part
        {"x.anim.a.obj", "a"},
        {"x.anim.fbx", ""}, // too short for a name and an extension
        {"x.anim.", ""},
        {"x.anim", ""},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(animation_name_of(path), name) << path;
}

// The files of a mesh are the entries of the animation table with the mesh's stem, in name
// order whatever their folders; other stems, even with the same beginning, are not.
TEST(MeshAnimations, FilesOfAMeshComeInNameOrder)
{
    ResourceTable<AnimDummy> table;
    table.insert("base.anim.b.fbx", "resources/meshes/", FileType::fbx, false);
    table.insert("basement.anim.a.fbx", "resources/meshes/", FileType::fbx, false);
    table.insert("base.anim.c.txt", "resources/meshes/old/", FileType::txt, false);
    table.insert("other.anim.a.fbx", "resources/meshes/", FileType::fbx, false);
    table.insert("base.anim.a.fbx", "resources/anims/", FileType::fbx, false);
    EXPECT_EQ(animation_files_of(table, "resources/meshes/base.fbx"),
              (std::vector<std::string>{"resources/anims/base.anim.a.fbx", "resources/meshes/base.anim.b.fbx",
                                        "resources/meshes/old/base.anim.c.txt"}));
    EXPECT_TRUE(animation_files_of(table, "resources/meshes/none.obj").empty());
}

// ---------------------------------------------------------------------------------------------
// Materials of imported models

// Colours and shininess as the importer gives them (three-component colours read with alpha 1).
TEST(ModelMaterial, ColoursAndShininess)
{
    struct Case
    {
        const char* what;
        std::vector<float> diffuse;  // none, rgb or rgba
        std::vector<float> specular; // none or rgb
        float shininess;             // 0: absent
        glm::vec4 color;
        float specular_intensity;
        float expected_shininess;
    };
    const Case cases[] = {
        {"opaque black shows white", {0, 0, 0, 1}, {0.3f, 0.1f, 0.1f}, 0, glm::vec4(1), 0.3f, 256},
        {"rgb black is opaque black", {0, 0, 0}, {}, 0, glm::vec4(1), 0.0f, 256},
        {"transparent black is kept", {0, 0, 0, 0.5f}, {}, 12, {0, 0, 0, 0.5f}, 0.0f, 12},
        {"no colours", {}, {}, 0, glm::vec4(0), 0.0f, 256},
        {"specular falls back to the diffuse red",
         {0.5f, 0.2f, 0.1f},
         {},
         0,
         {0.5f, 0.2f, 0.1f, 1},
         0.5f,
         256},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        aiMaterial source;
        if (c.diffuse.size() == 4)
        {
            const aiColor4D color(c.diffuse[0], c.diffuse[1], c.diffuse[2], c.diffuse[3]);
            source.AddProperty(&color, 1, AI_MATKEY_COLOR_DIFFUSE);
        }
        else if (c.diffuse.size() == 3)
        {
            const aiColor3D color(c.diffuse[0], c.diffuse[1], c.diffuse[2]);
            source.AddProperty(&color, 1, AI_MATKEY_COLOR_DIFFUSE);
        }
        if (!c.specular.empty())
        {
            const aiColor3D color(c.specular[0], c.specular[1], c.specular[2]);
            source.AddProperty(&color, 1, AI_MATKEY_COLOR_SPECULAR);
        }
        if (c.shininess != 0)
            source.AddProperty(&c.shininess, 1, AI_MATKEY_SHININESS);
        const Material material = read_model_material(source);
        EXPECT_EQ(material.m_diffuse_color, c.color);
        EXPECT_FLOAT_EQ(material.m_specular_intensity, c.specular_intensity);
        EXPECT_FLOAT_EQ(material.m_shininess, c.expected_shininess);
    }
}

// Textures are looked up by the path as written; an unknown name shows "error.png" and a kind
// the file does not name keeps its default. Without a window the textures fail to load, but the
// handles are what the material keeps.
TEST(ModelMaterial, TexturesByTheirWrittenNames)
{
    TempTree tree;
    write_textures(tree);
    ResourceManager manager(tree.path("resources"));
    manager.scan_resources();
    ResourceManager* previous = set_current_resource_manager(&manager);
    ReportCapture capture;
    {
        aiMaterial source;
        const aiString wood("wood.png");
        const aiString foldered("textures/wood.png");
        source.AddProperty(&wood, AI_MATKEY_TEXTURE(aiTextureType_DIFFUSE, 0));
        source.AddProperty(&foldered, AI_MATKEY_TEXTURE(aiTextureType_NORMALS, 0));
        const Material material = read_model_material(source);
        EXPECT_EQ(texture_name(material.m_diffuse), "wood.png");
        EXPECT_EQ(texture_name(material.m_specular), "white.png");
        EXPECT_EQ(texture_name(material.m_normal), "error.png");

        aiMaterial empty_path;
        const aiString empty("");
        empty_path.AddProperty(&empty, AI_MATKEY_TEXTURE(aiTextureType_DIFFUSE, 0));
        EXPECT_EQ(texture_name(read_model_material(empty_path).m_diffuse), "default.png");
    }
    // Every handle of the materials was given back.
    for (const auto& [name, texture] : manager.table<Texture>())
        EXPECT_EQ(texture.references(), 0) << name;
    set_current_resource_manager(previous);
}

// ---------------------------------------------------------------------------------------------
// Imported models

// The root with two children gives three nodes, children first and the root last; the two
// parts share one material of the file and get equal, separate materials 0 and 1.
TEST_F(MeshTest, NodeTreeAndPartsOfTwoObjects)
{
    ReportCapture capture;
    const ResourceHandler<Mesh> handle = m_manager.get<Mesh>("two.obj");
    ASSERT_TRUE(handle->is_loaded());
    const Mesh& two = *handle;
    ASSERT_EQ(two.m_nodes.size(), 3u);
    EXPECT_EQ(two.m_nodes[0].m_mesh_indices, std::vector<unsigned int>{0});
    EXPECT_EQ(two.m_nodes[1].m_mesh_indices, std::vector<unsigned int>{1});
    EXPECT_EQ(two.m_nodes[2].m_child_indices, (std::vector<int>{0, 1}));
    EXPECT_TRUE(two.m_nodes[2].m_mesh_indices.empty());
    EXPECT_EQ(two.m_node_indices, (std::map<std::string, int>{{"first", 0}, {"second", 1}, {"two.obj", 2}}));

    ASSERT_EQ(two.m_parts.size(), 2u);
    EXPECT_EQ(two.m_parts[0].m_name, "first");
    EXPECT_EQ(two.m_parts[1].m_name, "second");
    EXPECT_EQ(two.m_parts[0].m_material_index, 0u);
    EXPECT_EQ(two.m_parts[1].m_material_index, 1u);
    EXPECT_EQ(two.m_parts[0].m_index_count, 3u);
    EXPECT_FALSE(two.m_parts[0].m_skinned);
    ASSERT_EQ(two.m_materials.size(), 2u);
    EXPECT_EQ(json_of(two.m_materials[0]), json_of(two.m_materials[1]));
    const Material& material = two.m_materials[0];
    EXPECT_EQ(material.m_diffuse_color, glm::vec4(1.0f));
    EXPECT_FLOAT_EQ(material.m_specular_intensity, 0.25f);
    EXPECT_FLOAT_EQ(material.m_shininess, 256.0f);
    EXPECT_EQ(texture_name(material.m_diffuse), "wood.png");
    EXPECT_EQ(texture_name(material.m_specular), "error.png");
    EXPECT_EQ(texture_name(material.m_normal), "normal.png");
    // Each material holds its own handle: two counts on wood.png.
    EXPECT_EQ(material.m_diffuse->references(), 2);
    EXPECT_EQ(capture.count(), 0u);
}

// A buffer the file has no data for stays empty with its attribute disabled: no texture
// coordinates, no tangents without them, no bone data without bones. Points and lines write no
// indices.
TEST_F(MeshTest, AttributesFollowTheFileData)
{
    struct Case
    {
        const char* mesh;
        size_t part;
        const char* enabled; // attributes 0..5
        uint32_t index_count;
    };
    const Case cases[] = {
        {"two.obj", 0, "101000", 3},
        {"textured.obj", 0, "111000", 0}, // the line
        {"textured.obj", 1, "111100", 3},
        {"skin.x", 0, "101011", 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mesh) + " part " + std::to_string(c.part));
        const ResourceHandler<Mesh> handle = m_manager.get<Mesh>(c.mesh);
        ASSERT_TRUE(handle->is_loaded());
        ASSERT_LT(c.part, handle->m_parts.size());
        const MeshPart& part = handle->m_parts[c.part];
        EXPECT_EQ(enabled_attributes(part), c.enabled);
        EXPECT_EQ(part.m_index_count, c.index_count);
        EXPECT_EQ(buffer_contents<uint32_t>(part.m_buffers[mesh_buffer_indices]).size(), c.index_count);
        if (c.enabled[1] == '0')
        {
            EXPECT_TRUE(buffer_contents<float>(part.m_buffers[mesh_buffer_texcoords]).empty());
        }
        glBindVertexArray(part.m_vertex_array);
        GLint elements = 0;
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
        glBindVertexArray(0);
        EXPECT_EQ(static_cast<GLuint>(elements), part.m_buffers[mesh_buffer_indices]);
    }
    const MeshPart& triangle = m_manager.get<Mesh>("textured.obj")->m_parts[1];
    EXPECT_EQ(buffer_contents<uint32_t>(triangle.m_buffers[mesh_buffer_indices]),
              (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(buffer_contents<float>(triangle.m_buffers[mesh_buffer_texcoords]),
              (std::vector<float>{0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The bone gets index 0, its offset (converted from row-major without changing its meaning) and a
// place in the node of its name; its weights reach the vertices' records, which feed an integer
// attribute 4 and a float attribute 5 with a 32-byte stride.
TEST_F(MeshTest, SkinnedPartUploadsItsBones)
{
    const ResourceHandler<Mesh> handle = m_manager.get<Mesh>("skin.x");
    ASSERT_TRUE(handle->is_loaded());
    const Mesh& skin = *handle;
    EXPECT_EQ(skin.m_bone_count, 1);
    EXPECT_EQ(skin.m_bone_indices, (std::map<std::string, int>{{"Arm", 0}}));
    ASSERT_EQ(skin.m_bone_offsets.size(), 1u);
    EXPECT_EQ(skin.m_bone_offsets[0][3], glm::vec4(-1, 0, 0, 1));
    const int arm = skin.m_node_indices.at("Arm");
    EXPECT_EQ(skin.m_nodes[arm].m_bone_indices, std::vector<int>{0});
    EXPECT_EQ(skin.m_nodes[arm].m_transform[3], glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(skin.m_nodes.back().m_transform[3], glm::vec4(0, 5, 0, 1));
    EXPECT_EQ(skin.m_global_inverse[3], glm::vec4(0, -5, 0, 1));

    ASSERT_EQ(skin.m_parts.size(), 1u);
    const MeshPart& part = skin.m_parts[0];
    EXPECT_TRUE(part.m_skinned);
    const std::vector<VertexBones> records = buffer_contents<VertexBones>(part.m_buffers[mesh_buffer_bones]);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].m_weights[0], 0.0f);
    EXPECT_EQ(records[1].m_bone_ids[0], 0);
    EXPECT_EQ(records[1].m_weights[0], 0.75f);
    EXPECT_EQ(records[2].m_weights[0], 0.25f);
    EXPECT_EQ(records[2].m_weights[1], 0.0f);
    EXPECT_EQ(attribute_value(part.m_vertex_array, 4, GL_VERTEX_ATTRIB_ARRAY_INTEGER), GL_TRUE);
    EXPECT_EQ(attribute_value(part.m_vertex_array, 4, GL_VERTEX_ATTRIB_ARRAY_TYPE), GL_INT);
    EXPECT_EQ(attribute_value(part.m_vertex_array, 4, GL_VERTEX_ATTRIB_ARRAY_STRIDE), 32);
    EXPECT_EQ(attribute_value(part.m_vertex_array, 5, GL_VERTEX_ATTRIB_ARRAY_INTEGER), GL_FALSE);
    EXPECT_EQ(attribute_value(part.m_vertex_array, 5, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED), GL_FALSE);
    EXPECT_EQ(attribute_value(part.m_vertex_array, 5, GL_VERTEX_ATTRIB_ARRAY_STRIDE), 32);
    glBindVertexArray(part.m_vertex_array);
    void* offset = nullptr;
    glGetVertexAttribPointerv(5, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
    glBindVertexArray(0);
    EXPECT_EQ(reinterpret_cast<intptr_t>(offset), 16);
}

// A skinned triangle whose every bone ("B0", "B1", ...) weighs one vertex a little.
std::string many_bones_x(int bones)
{
    std::string text =
        "xof 0303txt 0032\nFrame Root {\n Mesh Body {\n  3;\n  0.0;0.0;0.0;,\n  1.0;0.0;0.0;,\n"
        "  0.0;1.0;0.0;;\n  1;\n  3;0,1,2;;\n  XSkinMeshHeader { 1; 1; " +
        std::to_string(bones) + "; }\n";
    for (int bone = 0; bone < bones; ++bone)
        text += "  SkinWeights { \"B" + std::to_string(bone) + "\"; 1; " + std::to_string(bone % 3) +
                "; 0.01; 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;; }\n";
    return text + " }\n}\n";
}

// A model poses at most 96 bones: a mesh with more loads all of them and says so once.
TEST_F(MeshTest, AMeshWithMoreBonesThanTheModelPosesIsWarnedAbout)
{
    struct Case
    {
        int bones;
        std::vector<std::string> reports;
    };
    const Case cases[] = {
        {96, {}},
        {97, {"warning: Mesh bones97.x has 97 bones; only the first 96 are posed"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bones);
        const std::string name = "bones" + std::to_string(c.bones) + ".x";
        m_tree.write("resources/meshes/" + name, many_bones_x(c.bones));
        m_manager.table<Mesh>().insert(name, m_tree.path("resources/meshes/"), FileType::other, false);
        ReportCapture capture;
        const ResourceHandler<Mesh> handle = m_manager.get<Mesh>(name);
        ASSERT_TRUE(handle->is_loaded());
        EXPECT_EQ(handle->m_bone_count, c.bones);
        EXPECT_EQ(capture.texts(), c.reports);
    }
}

// The box spans every vertex in model space, through the node transforms; unloading empties the
// mesh and deletes its GPU data but keeps the box, and the next load rebuilds it all.
TEST_F(MeshTest, BoundsSurviveTheUnloadAndTheLoadRebuilds)
{
    struct Case
    {
        const char* mesh;
        glm::vec3 center;
        glm::vec3 half_extents;
    };
    const Case cases[] = {
        {"two.obj", {0.5f, 1.0f, -1.5f}, {0.5f, 1.0f, 1.5f}},
        {"skin.x", {0.5f, 5.5f, 0.0f}, {0.5f, 0.5f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mesh);
        Mesh& m = mesh(c.mesh);
        ASSERT_TRUE(m.load());
        expect_vec3(m.m_center, c.center);
        expect_vec3(m.m_half_extents, c.half_extents);
        const size_t nodes = m.m_nodes.size();
        const GLuint vertex_array = m.m_parts[0].m_vertex_array;
        const GLuint positions = m.m_parts[0].m_buffers[mesh_buffer_positions];
        ASSERT_TRUE(glIsVertexArray(vertex_array));

        m.unload();
        EXPECT_FALSE(m.is_loaded());
        EXPECT_FALSE(glIsVertexArray(vertex_array));
        EXPECT_FALSE(glIsBuffer(positions));
        EXPECT_TRUE(m.m_nodes.empty() && m.m_parts.empty() && m.m_materials.empty() &&
                    m.m_bone_offsets.empty() && m.m_animations.empty() && m.m_bone_indices.empty() &&
                    m.m_node_indices.empty());
        EXPECT_EQ(m.m_bone_count, 0);
        EXPECT_EQ(m.m_global_inverse, glm::mat4(1.0f));
        expect_vec3(m.m_center, c.center);
        expect_vec3(m.m_half_extents, c.half_extents);

        ASSERT_TRUE(m.load());
        EXPECT_EQ(m.m_nodes.size(), nodes);
        EXPECT_EQ(m.m_materials.size(), m.m_parts.size());
    }
    // The textures of the unloaded materials were given back: only the reloaded ones count.
    EXPECT_EQ(m_manager.table<Texture>().find("wood.png")->references(), 2);
}

// The animation files of the mesh come in name order; a file without ticks per second gets 24
// with one warning at every load; a channel takes max(np, nr, ns) keys, a missing kind giving
// its identity, and a node missing from the tree is node 0. Unreadable files add nothing.
TEST_F(MeshTest, AnimationsFromTheFilesOfTheMesh)
{
    m_tree.write("resources/meshes/skin.anim.b.txt", animation_x("30"));
    m_tree.write("resources/meshes/anims/skin.anim.a.txt", animation_x(""));
    m_tree.write("resources/meshes/skin.anim.c.txt", "no format at all");
    m_tree.write("resources/meshes/skin.anim.d.obj", two_objects_obj); // a model without animations
    m_tree.write("resources/meshes/skins.anim.e.txt", animation_x("30"));
    scan();

    ReportCapture capture;
    Mesh& skin = mesh("skin.x");
    ASSERT_TRUE(skin.load());
    const std::string no_ticks =
        "warning: when loading the animation, the ticks per second of it could not be known, assuming 24";
    EXPECT_EQ(capture.texts(), std::vector<std::string>{no_ticks});
    ASSERT_EQ(skin.m_animations.size(), 2u);
    EXPECT_EQ(skin.m_animations[0].m_name, "a");
    EXPECT_EQ(skin.m_animations[0].m_ticks_per_second, 24.0f);
    EXPECT_EQ(skin.m_animations[1].m_name, "b");
    EXPECT_EQ(skin.m_animations[1].m_ticks_per_second, 30.0f);

    const MeshAnimation& wave = skin.m_animations[1];
    EXPECT_EQ(wave.m_frame_count, 3);
    ASSERT_EQ(wave.m_channels.size(), 2u);
    const MeshChannel& arm = wave.m_channels[0];
    EXPECT_EQ(arm.m_node_index, skin.m_node_indices.at("Arm"));
    ASSERT_EQ(arm.m_keys.size(), 3u);
    for (int j = 0; j < 3; ++j)
    {
        expect_vec3(arm.m_keys[j].m_position, {static_cast<float>(j), 0, 0});
        EXPECT_EQ(arm.m_keys[j].m_rotation, arm.m_keys[0].m_rotation);
    }
    const MeshChannel& ghost = wave.m_channels[1];
    EXPECT_EQ(ghost.m_node_index, 0);
    EXPECT_EQ(skin.m_node_indices.at("Ghost"), 0);
    ASSERT_EQ(ghost.m_keys.size(), 2u);
    expect_vec3(ghost.m_keys[0].m_position, {0, 0, 0});
    EXPECT_EQ(ghost.m_keys[0].m_rotation, glm::quat(1, 0, 0, 0));
    expect_vec3(ghost.m_keys[0].m_scale, {2, 2, 2});
    expect_vec3(ghost.m_keys[1].m_scale, {3, 3, 3});

    skin.unload();
    capture.clear();
    ASSERT_TRUE(skin.load());
    EXPECT_EQ(capture.texts(), std::vector<std::string>{no_ticks});
    EXPECT_EQ(skin.m_animations.size(), 2u);
}

// A model file the importer cannot read reports the error with the importer's text, stays not
// loaded and empty, and is tried again by the next get.
TEST_F(MeshTest, UnreadableFileReportsAndStaysEmpty)
{
    m_tree.write("resources/meshes/gone.obj", "");
    scan();
    std::filesystem::remove(m_tree.path("resources/meshes/gone.obj"));
    ReportCapture capture;
    const ResourceHandler<Mesh> handle = m_manager.get<Mesh>("gone.obj");
    EXPECT_FALSE(handle->is_loaded());
    EXPECT_TRUE(handle->m_nodes.empty() && handle->m_parts.empty());
    ASSERT_EQ(capture.count(), 1u);
    const std::string text = capture.texts()[0];
    EXPECT_EQ(text.rfind("error: loading meshgone.obj", 0), 0u) << text;
    EXPECT_NE(text.find("Unable to open file"), std::string::npos) << text;

    m_tree.write("resources/meshes/gone.obj", textured_obj);
    EXPECT_TRUE(m_manager.get<Mesh>("gone.obj")->is_loaded());
}

// An md5mesh is read before Assimp imports it: a well-formed one loads; one whose counts do not
// hold (Assimp's importer overruns its buffers on it) is refused with the fault, as is a file of
// another extension that Assimp would recognise as an md5mesh.
TEST_F(MeshTest, FaultyMd5meshIsRefusedBeforeTheImport)
{
    const std::string weights = "\tnumweights 3\n\tweight 0 0 1 ( 0 0 0 )\n\tweight 1 0 1 ( 1 0 0 )\n"
                                "\tweight 2 0 1 ( 0 1 0 )\n}\n";
    const std::string header(triangle_md5mesh, std::string_view(triangle_md5mesh).find("\tnumverts"));
    m_tree.write("resources/meshes/triangle.md5mesh", triangle_md5mesh);
    m_tree.write("resources/meshes/no_vertices.md5mesh", header + weights);
    m_tree.write("resources/meshes/disguised.obj", header + weights);
    scan();

    EXPECT_TRUE(m_manager.get<Mesh>("triangle.md5mesh")->is_loaded());
    struct Case
    {
        const char* name;
        const char* fault;
    };
    for (const Case& c : {Case{"no_vertices.md5mesh", "line 10: \"numverts\" was expected"},
                          Case{"disguised.obj", "line 10: \"numverts\" was expected"}})
    {
        ReportCapture capture;
        const ResourceHandler<Mesh> handle = m_manager.get<Mesh>(c.name);
        EXPECT_FALSE(handle->is_loaded());
        EXPECT_TRUE(handle->m_nodes.empty() && handle->m_parts.empty());
        EXPECT_EQ(capture.texts(), std::vector<std::string>{std::string("error: loading mesh") + c.name +
                                                            ": not a well-formed md5mesh, " + c.fault});
    }
}
