/*
 * Checks how the resource manager fills its tables from a folder tree, and how handles load and
 * count what the tables hold. The scan tests put files into a temporary tree, scan it and compare
 * the content of the tables as one flat list of strings, so a stray entry in an unexpected table
 * fails a test just as a missing one does. The list follows the table order and then the name
 * order, which makes both orders part of what is expected. Later tests ask for handles and watch
 * the reference counts, the loaded flag and the captured reports. No window is opened here, so
 * resources that need OpenGL are checked only for how they fail.
 */
#include "engine/resources/resource_manager.h"

#include "engine/platform/gl_context.h"
#include "engine/resources/audio_bank.h"
#include "engine/resources/dummy_resources.h"
#include "engine/resources/font.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/mesh.h"
#include "engine/resources/sound.h"
#include "engine/resources/texture.h"

#include "support/report_capture.h"
#include "temp_tree.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace
{
// Turns a table's resource type into text at compile time. The comparison is by exact type, so a
// class derived from a listed one does not match its base. A type added to the manager's tables
// needs its own branch here before entries() can print it.
template <typename T>
const char* class_name()
{
    if constexpr (std::is_same_v<T, Texture>)
        return "Texture";
    else if constexpr (std::is_same_v<T, Mesh>)
        return "Mesh";
    else if constexpr (std::is_same_v<T, Level>)
        return "Level";
    else if constexpr (std::is_same_v<T, Archetype>)
        return "Archetype";
    else if constexpr (std::is_same_v<T, Sound>)
        return "Sound";
    else if constexpr (std::is_same_v<T, AudioBank>)
        return "AudioBank";
    else if constexpr (std::is_same_v<T, MasterAudioBank>)
        return "MasterAudioBank";
    else if constexpr (std::is_same_v<T, BehaviourTree>)
        return "BehaviourTree";
    else if constexpr (std::is_same_v<T, TransformAnimationResource>)
        return "TransformAnimationResource";
    else if constexpr (std::is_same_v<T, BehaviourTree_Editor>)
        return "BehaviourTree_Editor";
    else if constexpr (std::is_same_v<T, TextureDummy>)
        return "TextureDummy";
    else if constexpr (std::is_same_v<T, AnimDummy>)
        return "AnimDummy";
    else if constexpr (std::is_same_v<T, ColTable>)
        return "ColTable";
    else if constexpr (std::is_same_v<T, Font>)
        return "Font";
    else if constexpr (std::is_same_v<T, SessionDataResource>)
        return "SessionDataResource";
}

// Every table entry of the manager as "Class name folder", in processing order and name order.
std::vector<std::string> entries(ResourceManager& manager, const std::string& root)
{
    std::vector<std::string> out;
    // The generic lambda is instantiated once for each table type. decltype(table) is a reference,
    // which has no nested types, so it is decayed before Map is read from it.
    manager.for_each_table(
        [&](auto& table)
        {
            using T = typename std::decay_t<decltype(table)>::Map::mapped_type;
            for (const auto& [name, resource] : table)
            {
                std::string folder = resource.m_folder;
                // rfind with position 0 matches only at the start, so this is a prefix test. With
                // the root "/tmp/t", the folder "/tmp/t/meshes/" becomes "<root>/meshes/", which
                // keeps the expectations free of the temporary path.
                if (folder.rfind(root, 0) == 0)
                    folder = "<root>" + folder.substr(root.size());
                out.push_back(std::string(class_name<T>()) + " " + name + " " + folder);
            }
        });
    return out;
}

// googletest builds a new fixture object for each test, so every test starts with its own tree and
// a manager that has not scanned yet.
class ScanTest : public testing::Test
{
protected:
    // The scan covers the whole tree, so files written earlier through m_tree are listed too; an
    // empty argument scans just those.
    std::vector<std::string> scan(const std::vector<std::string>& files)
    {
        m_tree.touch(files);
        m_manager.scan_resources();
        return entries(m_manager, m_tree.path());
    }

    // Must stay declared before m_manager: members are initialised in declaration order and the
    // manager takes its root from this tree's path.
    TempTree m_tree;
    ResourceManager m_manager{m_tree.path()};
};
} // namespace

// The visiting order is the one the lists from entries() rely on, so a table moved or added
// changes the other expectations in this file as well.
TEST(ResourceManager, TablesAreVisitedInProcessingOrder)
{
    ResourceManager manager;
    std::vector<std::string> order;
    manager.for_each_table(
        [&](auto& table)
        {
            using T = typename std::decay_t<decltype(table)>::Map::mapped_type;
            order.push_back(class_name<T>());
        });
    EXPECT_EQ(order, (std::vector<std::string>{
                         "Texture", "Mesh", "Level", "Archetype", "Sound", "AudioBank", "MasterAudioBank",
                         "BehaviourTree", "TransformAnimationResource", "BehaviourTree_Editor",
                         "TextureDummy", "AnimDummy", "ColTable", "Font", "SessionDataResource"}));
    EXPECT_EQ(manager.root(), "resources");
}

// The 25 files give 27 entries: notes.txt has no table, while each of the three images goes both
// to Texture and to TextureDummy. The upper-case y.DAE still counts as a mesh.
TEST_F(ScanTest, EachFileTypeGoesToItsTables)
{
    const std::vector<std::string> found = scan({
        "textures/a.png",
        "b.jpg",
        "c.tga",
        "meshes/hero.obj",
        "x.fbx",
        "x.dae",
        "y.DAE",
        "z.md5mesh",
        "w.blend",
        "s.mp3",
        "s.ogg",
        "s.mpeg",
        "s.wav",
        "levels/hub.level",
        "archetypes/coin.arch",
        "f.ttf",
        "g.otf",
        "notes.txt",
        "blueprints/enemy.tree",
        "blueprints/editor/enemy.editor_tree",
        "Master.bank",
        "Master Bank.bank_master",
        "animation_data/door.animtr",
        "colision_tables/t.table",
        "sessions/one.session_data",
    });
    EXPECT_EQ(found, (std::vector<std::string>{
                         "Texture a.png <root>/textures/",
                         "Texture b.jpg <root>/",
                         "Texture c.tga <root>/",
                         "Mesh hero.obj <root>/meshes/",
                         "Mesh w.blend <root>/",
                         "Mesh x.dae <root>/",
                         "Mesh x.fbx <root>/",
                         "Mesh y.DAE <root>/",
                         "Mesh z.md5mesh <root>/",
                         "Level hub.level <root>/levels/",
                         "Archetype coin.arch <root>/archetypes/",
                         "Sound s.mp3 <root>/",
                         "Sound s.mpeg <root>/",
                         "Sound s.ogg <root>/",
                         "Sound s.wav <root>/",
                         "AudioBank Master.bank <root>/",
                         "MasterAudioBank Master Bank.bank_master <root>/",
                         "BehaviourTree enemy.tree <root>/blueprints/",
                         "TransformAnimationResource door.animtr <root>/animation_data/",
                         "BehaviourTree_Editor enemy.editor_tree <root>/blueprints/editor/",
                         "TextureDummy a.png <root>/textures/",
                         "TextureDummy b.jpg <root>/",
                         "TextureDummy c.tga <root>/",
                         "ColTable t.table <root>/colision_tables/",
                         "Font f.ttf <root>/",
                         "Font g.otf <root>/",
                         "SessionDataResource one.session_data <root>/sessions/",
                     }));
    // Scanned resources start not loaded and uncounted, with the path folder + name.
    const Texture* texture = m_manager.table<Texture>().find("a.png");
    // The assertion ends the test on a null result, before the lines below read through the
    // pointer.
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->m_path, m_tree.path("textures/a.png"));
    EXPECT_EQ(texture->m_type, FileType::png);
    EXPECT_FALSE(texture->is_loaded());
    EXPECT_EQ(texture->references(), 0);
}

// A name with ".anim." in it goes to AnimDummy: walk.anim.fbx is then no Mesh, x.anim.png is still
// an image as well, and y.anim.txt is listed although a plain .txt is not. An unknown extension
// such as z.anim.other stays out even so, and hero.animated.fbx ends up in no table at all. Files
// and folders whose names begin with a dot are passed over, and A.PNG and odd.Png are not taken as
// images.
TEST_F(ScanTest, AnimationFilesAndSkippedNames)
{
    const std::vector<std::string> found = scan({
        "meshes/walk.anim.fbx",
        "meshes/hero.animated.fbx",
        "meshes/x.anim.png",
        "meshes/y.anim.txt",
        "meshes/z.anim.other",
        "readme.txt",
        "Makefile",
        ".gitignore",
        "A.PNG",
        "odd.Png",
        "trailing.",
        ".hidden/a.png",
        "textures/.cache/b.png",
        "textures/.c.png",
        "textures/.a.level.123.1.tmp",
    });
    EXPECT_EQ(found, (std::vector<std::string>{
                         "Texture x.anim.png <root>/meshes/",
                         "TextureDummy x.anim.png <root>/meshes/",
                         "AnimDummy walk.anim.fbx <root>/meshes/",
                         "AnimDummy x.anim.png <root>/meshes/",
                         "AnimDummy y.anim.txt <root>/meshes/",
                     }));
}

TEST_F(ScanTest, ShallowerFilesWinThenFoldersInNameOrder)
{
    m_tree.write("meshes/old/deeper/hero.obj");
    m_tree.write("meshes/old/hero.obj");
    m_tree.write("meshes/hero.obj");
    m_tree.write("b/same.level");
    m_tree.write("a/same.level");
    m_tree.write("a/z/first.level");
    m_tree.write("b/first.level");
    m_manager.scan_resources();
    EXPECT_EQ(m_manager.table<Mesh>().find("hero.obj")->m_folder, m_tree.path("meshes/"));
    EXPECT_EQ(m_manager.table<Level>().find("same.level")->m_folder, m_tree.path("a/"));
    EXPECT_EQ(m_manager.table<Level>().find("first.level")->m_folder, m_tree.path("b/"));
}

// The bytes that decide are B (0x42), _ (0x5f), a (0x61), b (0x62) and 0xc3, the first byte of the
// UTF-8 letter, which sorts last because strings compare bytes as unsigned. The names b.level and
// B.level are separate entries, so the test needs a file system that tells case apart.
TEST_F(ScanTest, NamesAreKeptInByteOrderWithCase)
{
    const std::vector<std::string> found =
        scan({"b.level", "B.level", "a.level", "\xc3\xa9.level", "_.level"});
    EXPECT_EQ(found, (std::vector<std::string>{"Level B.level <root>/", "Level _.level <root>/",
                                               "Level a.level <root>/", "Level b.level <root>/",
                                               "Level \xc3\xa9.level <root>/"}));
}

TEST_F(ScanTest, SymbolicLinksToFoldersAreNotFollowed)
{
    m_tree.write("elsewhere/loop.level");
    // The link points back to the root of the tree, so a walk that followed it would meet
    // "elsewhere/back" again inside itself.
    std::filesystem::create_directory_symlink(m_tree.path(), m_tree.path("elsewhere/back"));
    EXPECT_EQ(scan({}), std::vector<std::string>{"Level loop.level <root>/elsewhere/"});
}

TEST(ResourceManager, MissingRootLeavesEveryTableEmpty)
{
    TempTree tree;
    // One root does not exist and the other is an empty string; both scans have to return normally
    // with nothing found.
    for (const std::string& root : {tree.path("missing"), std::string()})
    {
        ResourceManager manager(root);
        manager.scan_resources();
        EXPECT_TRUE(entries(manager, root).empty());
    }
    // A root that is a file cannot be listed either.
    tree.write("file");
    ResourceManager manager(tree.path("file"));
    manager.scan_resources();
    EXPECT_TRUE(entries(manager, tree.path()).empty());
}

TEST_F(ScanTest, GetLoadsOnceAndCounts)
{
    scan({"textures/a.png"});
    // Entries keep their address, so this reference can watch the count without holding a handle
    // that would itself be counted.
    const TextureDummy& dummy = *m_manager.table<TextureDummy>().find("a.png");
    {
        ReportCapture capture;
        const ResourceHandler<TextureDummy> first = m_manager.get<TextureDummy>("a.png");
        const ResourceHandler<TextureDummy> second = m_manager.get<TextureDummy>("a.png");
        EXPECT_EQ(first.get(), &dummy);
        EXPECT_EQ(second.get(), &dummy);
        EXPECT_TRUE(dummy.is_loaded());
        EXPECT_EQ(dummy.references(), 2);
        EXPECT_EQ(capture.count(), 0u); // no "already loaded" from the second get
    }
    // Both handles ended with the block above, and each gave its reference back.
    EXPECT_EQ(dummy.references(), 0);
    // The Texture of the same file is a resource of its own.
    EXPECT_FALSE(m_manager.table<Texture>().find("a.png")->is_loaded());
    // The returned handle is a temporary that dies at the end of this statement, so the count is
    // back to 0 on the next line.
    m_manager.get<TextureDummy>("a.png");
    EXPECT_EQ(dummy.references(), 0);
}

TEST_F(ScanTest, UnknownNamesGiveNullHandlesSilently)
{
    scan({"textures/a.png"});
    ReportCapture capture;
    // Three ways to miss: a name that differs in case, a name that only other tables hold, and an
    // empty name.
    EXPECT_FALSE(m_manager.get<TextureDummy>("A.png"));
    EXPECT_FALSE(m_manager.get<Level>("a.png"));
    EXPECT_FALSE(m_manager.get<Texture>(""));
    EXPECT_EQ(capture.count(), 0u);
}

// Textures, meshes and fonts need a current OpenGL context to load (there is no window here):
// every attempt fails and is tried again on the next get, with the warning told once. A sound or a bank
// without an audio system reports the layer's error and counts as loaded (a bank also finds no events).
TEST_F(ScanTest, FailedLoadsStillCountAndAreTriedAgain)
{
    scan({"a.png", "m.obj", "f.ttf", "s.wav", "b.bank", "Master Bank.bank_master"});
    ReportCapture capture;
    const ResourceHandler<Texture> texture = m_manager.get<Texture>("a.png");
    const ResourceHandler<Texture> again = m_manager.get<Texture>("a.png");
    ASSERT_TRUE(texture);
    EXPECT_FALSE(texture->is_loaded());
    EXPECT_EQ(texture->references(), 2);
    // These handles are dropped at once; only the reports of the attempts matter, and they must
    // come in the order of the calls.
    m_manager.get<Mesh>("m.obj");
    m_manager.get<Font>("f.ttf");
    m_manager.get<Sound>("s.wav");
    m_manager.get<AudioBank>("b.bank");
    m_manager.get<MasterAudioBank>("Master Bank.bank_master");
    // The texture was asked for twice but has one warning here. The last four reports come from
    // the sound and the two banks.
    EXPECT_EQ(capture.texts(),
              (std::vector<std::string>{
                  "warning: Resource a.png could not be loaded: no OpenGL context is current",
                  "warning: Resource m.obj could not be loaded: no OpenGL context is current",
                  "warning: Resource f.ttf could not be loaded: no OpenGL context is current",
                  "error: Fmod Error, Error Code : 1",
                  "error: Fmod Error, Error Code : 1",
                  "error: Bank was nullptr",
                  "error: Fmod Error, Error Code : 1",
              }));
}

// A program that runs headless on purpose (the content writers) names the images, meshes and fonts
// its files refer to without loading them, and without a warning for each.
TEST_F(ScanTest, HeadlessLoadsFailQuietly)
{
    scan({"a.png", "m.obj", "f.ttf"});
    set_headless(true);
    ReportCapture capture;
    const ResourceHandler<Texture> texture = m_manager.get<Texture>("a.png");
    const ResourceHandler<Mesh> mesh = m_manager.get<Mesh>("m.obj");
    const ResourceHandler<Font> font = m_manager.get<Font>("f.ttf");
    // Set back before the first assertion: a failing ASSERT returns from the test, and the setting
    // would otherwise stay on for the tests that follow and silence the warnings they expect.
    set_headless(false);
    // A failed load still yields a handle to the entry, which is how a headless program can read
    // the name from it.
    ASSERT_TRUE(texture && mesh && font);
    EXPECT_FALSE(texture->is_loaded() || mesh->is_loaded() || font->is_loaded());
    EXPECT_EQ(texture->m_name, "a.png");
    EXPECT_TRUE(capture.texts().empty());
}

TEST(ResourceManager, TablesInsertOnceAndKeepAddresses)
{
    ResourceManager manager("unused");
    // The last argument sets the entry's loaded flag, as is_loaded() shows below.
    auto [first, inserted] =
        manager.table<Level>().insert("hub.level", "resources/levels/", FileType::level, true);
    EXPECT_TRUE(inserted);
    EXPECT_TRUE(first->is_loaded());
    // A hundred more entries would make a container that moves its elements relocate the first
    // one; the pointer taken above is compared again further down.
    for (int i = 0; i < 100; ++i)
        manager.table<Level>().insert("level_" + std::to_string(i) + ".level", "resources/levels/",
                                      FileType::level, false);
    // A second insert under a taken name returns the existing entry and leaves its folder alone.
    // This rule lets the file that a scan meets first win.
    auto [again, inserted_again] =
        manager.table<Level>().insert("hub.level", "elsewhere/", FileType::level, false);
    EXPECT_FALSE(inserted_again);
    EXPECT_EQ(again, first);
    EXPECT_EQ(first->m_folder, "resources/levels/");
    // The entry was inserted as loaded, so get has nothing to read and the file need not exist.
    EXPECT_EQ(manager.get<Level>("hub.level").get(), first);
}
