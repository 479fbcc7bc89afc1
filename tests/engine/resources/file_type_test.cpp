/*
 * Checks how file names are sorted into types, reduced to a stem and recognised as meshes. The
 * type depends on the text after the last dot, while the stem ends at the first dot after the
 * folders, so a name with several dots is cut in two different places. The mesh check takes both
 * the name and its type, because an animation can share a mesh's extension.
 */
#include "engine/resources/file_type.h"

#include <gtest/gtest.h>

TEST(FileType, NamesInTheirOrder)
{
    // The position in this list is the enum value: "other" is entry 22 and "session_data" entry
    // 25, counted from 0. An entry inserted in the middle would shift those after it.
    const std::array<std::string, file_type_count> expected = {
        "png",  "jpg",         "tga",  "obj",         "fbx",   "dae",    "DAE",   "md5mesh",     "blend",
        "mp3",  "ogg",         "mpeg", "wav",         "level", "arch",   "ttf",   "otf",         "txt",
        "tree", "editor_tree", "bank", "bank_master", "other", "animtr", "table", "session_data"};
    EXPECT_EQ(file_type_names(), expected);
    EXPECT_EQ(static_cast<int>(FileType::other), 22);
    EXPECT_EQ(static_cast<int>(FileType::session_data), 25);
}

TEST(FileType, TypeComesFromTheTextAfterTheLastDotWithCase)
{
    struct Case
    {
        const char* name;
        FileType type;
    };
    // In "folder.png/file" the text after the last dot is "png/file", which matches no type;
    // folders are not cut off first. A name without a dot, such as "png", has no extension at all.
    const Case cases[] = {
        {"default.png", FileType::png},
        {".png", FileType::png},
        {"A.PNG", FileType::other},
        {"model.DAE", FileType::DAE},
        {"model.dae", FileType::dae},
        {"model.Dae", FileType::other},
        {"trailing.", FileType::other},
        {"Makefile", FileType::other},
        {"", FileType::other},
        {"archive.tar.gz", FileType::other},
        {"Master Bank.strings.bank_master", FileType::bank_master},
        {"Master Bank.bank", FileType::bank},
        {"notes.other", FileType::other},
        {"walk.anim.fbx", FileType::fbx},
        {"slot 1.session_data", FileType::session_data},
        {"table.table", FileType::table},
        {"hero.editor_tree", FileType::editor_tree},
        {"readme.txt", FileType::txt},
        {"png", FileType::other},
        {"folder.png/file", FileType::other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(file_type_of(c.name), c.type) << '"' << c.name << '"';
}

TEST(FileType, StemCutsFoldersAndEverythingFromTheFirstDot)
{
    // Folders go first, then the rest from the first dot: "folder/x.anim.walk.fbx" becomes
    // "x.anim.walk.fbx", then "x". In the opposite order "a.b/c" would give "a" instead of "c".
    const std::pair<const char*, const char*> cases[] = {
        {"folder/x.anim.walk.fbx", "x"},
        {"resources/meshes/hero.fbx", "hero"},
        {"folder/Makefile", "Makefile"},
        {"folder/", ""},
        {"plain", "plain"},
        {".hidden", ""},
        {"a.b/c", "c"},
        {"", ""},
    };
    for (const auto& [path, stem] : cases)
        EXPECT_EQ(file_stem(path), stem) << path;
}

TEST(FileType, MeshFilesExcludeAnimationNames)
{
    EXPECT_TRUE(is_mesh_file("hero.fbx", FileType::fbx));
    EXPECT_TRUE(is_mesh_file("room.DAE", FileType::DAE));
    EXPECT_FALSE(is_mesh_file("walk.anim.fbx", FileType::fbx));
    // "animated" is refused like "anim", so the match is not limited to a whole part between dots.
    EXPECT_FALSE(is_mesh_file("hero.animated.fbx", FileType::fbx));
    EXPECT_FALSE(is_mesh_file("hero.png", FileType::png));
}
