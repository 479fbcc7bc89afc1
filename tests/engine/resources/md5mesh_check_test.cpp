// The strict md5mesh reading done before Assimp imports a mesh: which files it applies to, a
// well-formed mesh passing, and each kind of fault found at its line.
#include "engine/resources/md5mesh_check.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// One joint, one mesh of three vertices, one triangle and three weights, with a comment and a
// blank line.
const std::string well_formed = R"(MD5Version 10 // a comment
commandline "made by hand"

numJoints 1
numMeshes 1
joints {
	"root" -1 ( 0 0 0 ) ( 0 0 0 )
}
mesh {
	shader "skin.png"
	numverts 3
	vert 0 ( 0 0 ) 0 1
	vert 1 ( 1 0 ) 1 1
	vert 2 ( 0 1.5e0 ) 2 1
	numtris 1
	tri 0 0 1 2
	numweights 3
	weight 0 0 1 ( 0 0 0 )
	weight 1 0 1 ( 1 0 0 )
	weight 2 0 -1.0 ( 0 1 0 )
}
)";

// The well-formed text with its first `from` replaced by `to`.
std::string with(const std::string& from, const std::string& to)
{
    // Works on a copy, so each case starts from the same well-formed text and carries a single
    // change.
    std::string text = well_formed;
    const size_t at = text.find(from);
    // A pattern that is not in the text fails the test here, because an unchanged text would test
    // nothing. The text is then returned as it is, since replace() at npos would throw.
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}
} // namespace

TEST(Md5meshCheck, AppliesByTheExtensionOrTheVersionWord)
{
    EXPECT_TRUE(checked_as_md5mesh("meshes/a.md5mesh", ""));
    EXPECT_TRUE(checked_as_md5mesh("meshes/a.MD5MESH", ""));
    // The version word counts without regard to case and need not be on the first line, whatever
    // the extension.
    EXPECT_TRUE(checked_as_md5mesh("meshes/a.obj", "v 0 0 0\nmd5version 10"));
    EXPECT_FALSE(checked_as_md5mesh("meshes/a.obj", "v 0 0 0\nv 1 0 0"));
    // A name without a dot has no extension, and "md5" alone is not the version word.
    EXPECT_FALSE(checked_as_md5mesh("md5mesh", "o md5"));
}

TEST(Md5meshCheck, FaultsAreFoundAtTheirLine)
{
    EXPECT_EQ(md5mesh_fault(well_formed), "");
    EXPECT_EQ(md5mesh_fault(with("\n", "\r\n")), "");

    struct Case
    {
        std::string text;
        // The exact message expected, with lines counted from 1, comments and blank lines
        // included.
        std::string fault;
    };
    const Case cases[] = {
        {"", "the text ends where \"MD5Version 10\" was expected"},
        {with("MD5Version 10", "MD5Version 11"), "line 1: \"MD5Version 10\" was expected"},
        {with("by hand", std::string("by\0hand", 7)), "a byte that is not text (0)"},
        {with("\"made by hand\"", "\"made by hand"), "line 2: an unclosed or misplaced quote"},
        {with("numJoints 1", "numJoints 0"), "line 4: numJoints is not at least 1"},
        {with("numJoints 1", "numJoints 2"), "line 8: a joint was expected"},
        {with("numMeshes 1", "numMeshes 2"), "the text ends where \"mesh {\" was expected"},
        {with("\"root\" -1", "\"root\" 0"), "line 7: the parent is neither -1 nor an earlier joint"},
        {with("( 0 0 0 ) ( 0 0 0 )", "( 0 0 0 ) ( 0 0 )"), "line 7: a joint was expected"},
        {with("\tshader \"skin.png\"\n", ""), "line 10: \"shader\" was expected"},
        {with("numverts 3", "numverts 4"), "line 15: a vertex was expected"},
        {with("numverts 3", "numverts 2"), "line 14: \"numtris\" was expected"},
        {with("vert 1 (", "vert 2 ("), "line 13: the vertex is not number 1"},
        {with("( 1 0 ) 1 1", "( 1 0 ) 1 3"), "line 13: the vertex names weights past the last one"},
        {with("( 1 0 ) 1 1", "( 1 0 ) -1 1"), "line 13: the vertex's weights are negative"},
        {with("( 1 0 )", "( 1 x )"), "line 13: a vertex was expected"},
        {with("numtris 1", "numtris 0"), "line 15: numtris is not at least 1"},
        {with("tri 0 0 1 2", "tri 0 0 1 3"), "line 16: the triangle names a vertex that does not exist"},
        {with("weight 1 0 1", "weight 1 1 1"), "line 19: the weight names a joint that does not exist"},
        {with("numweights 3", "numweights 2"), "line 14: the vertex names weights past the last one"},
        {with("\tweight 2 0 -1.0 ( 0 1 0 )\n", ""), "line 20: a weight was expected"},
        {with("\n}\nmesh", "\nmesh"), "line 8: the end of the joints (\"}\") was expected"},
        {well_formed + "mesh {\n", "line 22: text follows the last mesh"},
    };
    // Prints the whole text on a failure, which tells the cases apart.
    for (const Case& c : cases)
        EXPECT_EQ(md5mesh_fault(c.text), c.fault) << c.text;
}
