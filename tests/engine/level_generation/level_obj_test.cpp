// The level-mesh OBJ subset: the text written and what is read back, including malformed files.
#include "level_generation_fixture.h"

#include "engine/level_data/level_obj.h"
#include "support/report_capture.h"

namespace
{
class LevelObj : public LevelGenerationTest
{
protected:
    ObjMesh read(const std::string& text)
    {
        m_tree.write("piece.obj", text);
        ObjMesh mesh;
        EXPECT_TRUE(read_level_obj(m_tree.path("piece.obj"), mesh));
        return mesh;
    }
};
} // namespace

TEST_F(LevelObj, FaceCornersReadEveryPartThatIsPresent)
{
    struct Case
    {
        const char* line;
        std::array<unsigned, 9> expected;
    } cases[] = {
        {"f 1/2/3 4/5/6 7/8/9", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"f 5//7 1//2 3//4", {5, 0, 7, 1, 0, 2, 3, 0, 4}},
        {"f 1/2 3/4 5/6", {1, 2, 0, 3, 4, 0, 5, 6, 0}},
        {"f 1 2 3", {1, 0, 0, 2, 0, 0, 3, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const ObjMesh mesh = read(std::string("# piece\ng part\n") + c.line + "\n");
        ASSERT_EQ(mesh.m_faces.size(), 1u) << c.line;
        EXPECT_EQ(mesh.m_faces[0], c.expected) << c.line;
    }
}

TEST_F(LevelObj, QuadsAreSplitIntoTrianglesAndTwoNumberUvsAreRead)
{
    const ObjMesh mesh =
        read("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0.5 0.25\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1 4/1/1\n");
    ASSERT_EQ(mesh.m_texcoords.size(), 1u);
    EXPECT_EQ(mesh.m_texcoords[0], glm::vec3(0.5f, 0.25f, 0.0f));
    ASSERT_EQ(mesh.m_faces.size(), 2u);
    EXPECT_EQ(mesh.m_faces[1], (std::array<unsigned, 9>{1, 1, 1, 3, 1, 1, 4, 1, 1}));
}

TEST_F(LevelObj, WrittenTextReadsBackToTheSameMesh)
{
    ObjMesh mesh;
    mesh.m_positions = {{0.5f, -1.25f, 1e-7f}, {1234567.0f, 2.0f, 3.0f}};
    mesh.m_texcoords = {{0.0f, 1.0f, 0.0f}};
    mesh.m_normals = {{0.0f, 1.0f, 0.0f}};
    mesh.m_faces = {{1, 1, 1, 2, 1, 1, 2, 1, 1}};
    const std::string text = level_obj_text(mesh);
    EXPECT_EQ(text.substr(0, text.find("v 1")), "# Master Mesh\n\n# 2 vertex\nv 0.5 -1.25 1e-07\n");
    EXPECT_NE(text.find("v 1.23457e+06 2 3\n"), std::string::npos);
    EXPECT_NE(text.find("\n\ng MasterPiece\n# 1 faces\nf 1/1/1 2/1/1 2/1/1\n"), std::string::npos);
    ASSERT_TRUE(write_level_obj(m_tree.path("out.obj"), mesh));
    ObjMesh back;
    ASSERT_TRUE(read_level_obj(m_tree.path("out.obj"), back));
    EXPECT_EQ(back.m_faces, mesh.m_faces);
    EXPECT_EQ(back.m_positions.size(), 2u);
    EXPECT_EQ(back.m_positions[0], mesh.m_positions[0]);
}

TEST_F(LevelObj, MalformedFileIsReportedAndLeavesTheMeshUnchanged)
{
    ObjMesh mesh;
    mesh.m_positions = {{9.0f, 9.0f, 9.0f}};
    ReportCapture capture;
    for (const char* text : {"v 1 2 x\n", "v 1 2\n", "f 1/a/1 2/2/2 3/3/3\n", "f 1 2\n"})
    {
        m_tree.write("bad.obj", text);
        EXPECT_FALSE(read_level_obj(m_tree.path("bad.obj"), mesh)) << text;
    }
    EXPECT_EQ(capture.count(), 4u);
    EXPECT_FALSE(read_level_obj(m_tree.path("absent.obj"), mesh));
    EXPECT_EQ(capture.count(), 4u);
    ASSERT_EQ(mesh.m_positions.size(), 1u);
    EXPECT_EQ(mesh.m_positions[0], glm::vec3(9.0f));
}
