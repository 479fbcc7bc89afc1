/*
 * Checks how a resource keeps its loaded flag, reports its failures and counts its references, and
 * how handles and JSON names lead to it. Two scripted subclasses of Resource stand in for real
 * files: their do_load answers as the test sets it, so what load() adds around it can be seen
 * apart. The handle tests follow the reference count through copies, moves and clears, first on
 * resources on the stack, then on ones owned by a ResourceManager. A manager has to scan its tree
 * before a name can be found in it. Reports are read through a ReportCapture, which has to exist
 * before the call under test.
 */
#include "engine/base/report.h"
#include "engine/resources/dummy_resources.h"
#include "engine/resources/resource.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/resource_reference.h"
#include "engine/resources/texture.h"
#include "engine/utils/json_io.h"

#include "support/report_capture.h"
#include "temp_tree.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A resource whose load and unload answer as told and count their calls.
class ScriptedResource : public Resource
{
public:
    using Resource::Resource;
    // The counter goes up before the answer is given, so m_loads counts failed tries as well. A
    // load() that is turned away because the resource is already loaded does not get here.
    bool do_load() override
    {
        ++m_loads;
        return m_load_result;
    }
    bool do_unload() override
    {
        ++m_unloads;
        return m_unload_result;
    }
    bool m_load_result = true;
    bool m_unload_result = true;
    int m_loads = 0;
    int m_unloads = 0;
};

ScriptedResource make_resource(const char* name = "a.png")
{
    return ScriptedResource(name, "resources/textures/", FileType::png, false);
}
} // namespace

TEST(Resource, ConstructionSetsPathAndStartsUncounted)
{
    const ScriptedResource resource("a.png", "resources/textures/", FileType::png, false);
    EXPECT_EQ(resource.m_name, "a.png");
    EXPECT_EQ(resource.m_folder, "resources/textures/");
    EXPECT_EQ(resource.m_path, "resources/textures/a.png");
    EXPECT_EQ(resource.m_type, FileType::png);
    EXPECT_EQ(resource.references(), 0);
    EXPECT_FALSE(resource.is_loaded());
    // The last constructor argument is the starting value of the loaded flag, so a resource can
    // count as loaded without do_load having run.
    EXPECT_TRUE(ScriptedResource("b.level", "resources/levels/", FileType::level, true).is_loaded());
}

TEST(Resource, LoadAndUnloadFollowTheLoadedFlag)
{
    ScriptedResource resource = make_resource();
    ReportCapture capture;
    EXPECT_TRUE(resource.load());
    EXPECT_TRUE(resource.is_loaded());
    // The result tells whether this call loaded the resource, not whether it is loaded: the second
    // call answers false while the flag stays true.
    EXPECT_FALSE(resource.load());
    EXPECT_EQ(resource.m_loads, 1);
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"warning: Resource already loaded: a.png"});

    capture.clear();
    resource.unload();
    EXPECT_FALSE(resource.is_loaded());
    resource.unload();
    EXPECT_EQ(resource.m_unloads, 1);
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"warning: Resource already unloaded: a.png"});
}

TEST(Resource, FailedLoadIsTriedAgainAndARefusedUnloadStaysLoaded)
{
    ScriptedResource resource = make_resource();
    resource.m_load_result = false;
    // A failed do_load must leave the flag down. Otherwise the retry below would end in the
    // "already loaded" warning and m_loads would stay at 1.
    EXPECT_FALSE(resource.load());
    EXPECT_FALSE(resource.is_loaded());
    resource.m_load_result = true;
    EXPECT_TRUE(resource.load());
    EXPECT_EQ(resource.m_loads, 2);

    resource.m_unload_result = false;
    // unload() returns nothing used here, so the flag is the only sign that do_unload refused.
    resource.unload();
    EXPECT_TRUE(resource.is_loaded());
}

namespace
{
// A resource of a file whose load fails with the reports it is given (none: it succeeds); an
// inner resource, when set, is loaded first, as a mesh loads its textures.
class ReportingResource : public Resource
{
public:
    using Resource::Resource;
    // The inner resource loads before the own reports are made, so its reports come out in the
    // middle of the outer load. The is_loaded check keeps a loaded inner resource from adding an
    // "already loaded" warning.
    bool do_load() override
    {
        ++m_loads;
        if (m_inner != nullptr && !m_inner->is_loaded())
            m_inner->load();
        for (const std::string& report : m_reports)
            report_warning(report);
        return m_reports.empty();
    }
    std::vector<std::string> m_reports;
    // Not owned: the inner resource has to outlive the loads of this one.
    Resource* m_inner = nullptr;
    int m_loads = 0;
};
} // namespace

TEST(Resource, ARetriedLoadThatFailsTheSameWayIsToldOnce)
{
    TempTree tree;
    // The file really exists, since one of the steps below rewrites it and expects the known
    // failure to be told again.
    tree.write("levels/a.level", "{");
    ReportingResource resource("a.level", tree.path("levels/"), FileType::level, false);
    ReportCapture capture;
    resource.m_reports = {"a is broken", "a has no scene"};
    // Four loads make eight reports, of which only the two of the first load may come through.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(resource.load());
    EXPECT_EQ(resource.m_loads, 4); // every load is still tried
    EXPECT_EQ(capture.texts(), (std::vector<std::string>{"warning: a is broken", "warning: a has no scene"}));

    // Each change is told once: a new report (the known one stays quiet), the file changed, a
    // load that worked in between.
    struct Step
    {
        const char* what;
        std::vector<std::string> reports;
        const char* contents; // written to the file before the load; null: left as it is
        std::vector<std::string> told;
    };
    // The order matters, as each step is judged against the load before it. The first step repeats
    // "a is broken" from the loop above, so only the lost key is told. The third tells "a has no
    // scene" again although the loop had told it, because the failure just before did not include
    // it: only the latest failure is remembered, not the whole history.
    const std::vector<Step> steps = {
        {"another error", {"a is broken", "a lost its key"}, nullptr, {"warning: a lost its key"}},
        {"the same again", {"a is broken", "a lost its key"}, nullptr, {}},
        {"back to an earlier one", {"a has no scene"}, nullptr, {"warning: a has no scene"}},
        {"the file changed", {"a has no scene"}, "{}}", {"warning: a has no scene"}},
        {"unchanged once more", {"a has no scene"}, nullptr, {}},
        {"a load that works", {}, nullptr, {}},
    };
    for (const Step& step : steps)
    {
        capture.clear();
        if (step.contents != nullptr)
            tree.write("levels/a.level", step.contents);
        resource.m_reports = step.reports;
        // On a resource that is still loaded, load() would answer false and warn, which would
        // spoil a step that follows a successful one.
        if (resource.is_loaded())
            resource.unload();
        EXPECT_EQ(resource.load(), step.reports.empty()) << step.what;
        EXPECT_EQ(capture.texts(), step.told) << step.what;
    }
    // After a load that worked, the old failure is news again.
    resource.unload();
    capture.clear();
    resource.m_reports = {"a has no scene"};
    resource.load();
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"warning: a has no scene"});
}

TEST(Resource, AnInnerLoadTellsItsOwnFailureOnce)
{
    // The outer load fails for a reason of its own; the inner one keeps failing the same way.
    ReportingResource inner("t.png", "resources/textures/", FileType::png, false);
    ReportingResource outer("m.obj", "resources/meshes/", FileType::obj, false);
    inner.m_reports = {"t is broken"};
    outer.m_reports = {"m is broken"};
    outer.m_inner = &inner;
    ReportCapture capture;
    outer.load();
    outer.load();
    // The inner resource never becomes loaded, so both outer loads try it again; its silence the
    // second time comes from the report being known, not from a skipped load.
    EXPECT_EQ(inner.m_loads, 2);
    EXPECT_EQ(capture.texts(), (std::vector<std::string>{"warning: t is broken", "warning: m is broken"}));
    // The inner resource fails anew on its own: the outer one still knows only its own report.
    capture.clear();
    inner.m_reports = {"t is missing"};
    outer.load();
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"warning: t is missing"});
}

TEST(ResourceHandler, CopiesAndDestructionCount)
{
    ScriptedResource resource = make_resource();
    {
        const ResourceHandler<ScriptedResource> handle(&resource);
        // The copies live on the heap so that they can be destroyed one by one inside the scope:
        // four handles count 4, two resets leave 2, and the end of the scope leaves 0. copy_2 was
        // copied from copy_1 and stays valid after copy_1 is gone.
        auto copy_1 = std::make_unique<ResourceHandler<ScriptedResource>>(handle);
        auto copy_2 = std::make_unique<ResourceHandler<ScriptedResource>>(*copy_1);
        const ResourceHandler<ScriptedResource> copy_3(handle);
        EXPECT_EQ(resource.references(), 4);
        copy_1.reset();
        copy_2.reset();
        EXPECT_EQ(resource.references(), 2);
        EXPECT_EQ(copy_3.get(), &resource);
        EXPECT_EQ(copy_3->m_name, "a.png");
    }
    EXPECT_EQ(resource.references(), 0);

    const ResourceHandler<ScriptedResource> null_handle;
    const ResourceHandler<ScriptedResource> null_copy(null_handle);
    EXPECT_FALSE(null_copy);
    EXPECT_EQ(null_copy.get(), nullptr);
}

TEST(ResourceHandler, AssignmentMovesOneReference)
{
    ScriptedResource a = make_resource("a.png");
    ScriptedResource b = make_resource("b.png");
    ResourceHandler<ScriptedResource> to_a(&a);
    ResourceHandler<ScriptedResource> to_b(&b);
    ResourceHandler<ScriptedResource> other_to_b(&b);
    // to_b gives up b and joins a: a goes from 1 to 2, b from 2 to 1, which other_to_b still
    // holds.
    to_b = to_a;
    EXPECT_EQ(a.references(), 2);
    EXPECT_EQ(b.references(), 1);

    // Itself, or another handle of the same resource: no change.
    to_a = *&to_a;
    to_a = to_b;
    EXPECT_EQ(a.references(), 2);

    to_a = ResourceHandler<ScriptedResource>();
    EXPECT_EQ(a.references(), 1);
    EXPECT_FALSE(to_a);

    other_to_b.clear();
    EXPECT_EQ(b.references(), 0);
    EXPECT_FALSE(other_to_b);
    // Clearing an empty handle must not count down again, or b would end at -1.
    other_to_b.clear();
    EXPECT_EQ(b.references(), 0);
}

TEST(ResourceHandler, MovesTransferTheReference)
{
    ScriptedResource a = make_resource("a.png");
    ScriptedResource b = make_resource("b.png");
    ResourceHandler<ScriptedResource> first(&a);
    ResourceHandler<ScriptedResource> moved(std::move(first));
    EXPECT_EQ(a.references(), 1);
    EXPECT_FALSE(first);
    ResourceHandler<ScriptedResource> to_b(&b);
    // The target releases what it held, so b drops to 0, while a stays at 1 because its reference
    // changes hands instead of being added.
    to_b = std::move(moved);
    EXPECT_EQ(a.references(), 1);
    EXPECT_EQ(b.references(), 0);
    EXPECT_FALSE(moved);
    EXPECT_EQ(to_b.get(), &a);

    // Three copies in the vector and to_b itself make 4.
    std::vector<ResourceHandler<ScriptedResource>> handles(3, to_b);
    handles.reserve(100); // reallocation moves: no count change
    EXPECT_EQ(a.references(), 4);
    handles.clear();
    EXPECT_EQ(a.references(), 1);
}

// A handle that outlives its manager (one in a static destroyed after the engine) must not touch
// the destroyed resource: the sanitizer build fails this test on any such access.
TEST(ResourceHandler, HandlesOutlivingTheManagerDoNothing)
{
    TempTree tree;
    tree.touch({"textures/a.png"});
    auto manager = std::make_unique<ResourceManager>(tree.path());
    manager->scan_resources();
    ResourceHandler<TextureDummy> handle = manager->get<TextureDummy>("a.png");
    auto kept = std::make_unique<ResourceHandler<TextureDummy>>(handle);
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->references(), 2);

    // Two handles still point into the manager here. Below, the stale ones are copied, assigned,
    // destroyed and cleared in turn, since each of these would normally touch the count.
    manager.reset();
    EXPECT_FALSE(handle);
    EXPECT_EQ(handle.get(), nullptr);
    ResourceHandler<TextureDummy> copy(handle);
    copy = *kept;
    kept.reset();
    handle.clear();

    // A new manager at the same place gives live handles again.
    ResourceManager next(tree.path());
    next.scan_resources();
    copy = next.get<TextureDummy>("a.png");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->references(), 1);
}

TEST(ResourceReference, WritesTheNameOrNull)
{
    ScriptedResource resource = make_resource("white.png");
    Json::Value json;
    write_resource_name(ResourceHandler<ScriptedResource>(&resource), json);
    Json::Value named(Json::objectValue);
    named["Resource Name"] = "white.png";
    EXPECT_EQ(json, named);

    // Starts as an array to show that the writer replaces whatever the value held with an object.
    // An empty handle still writes the key, with null as its value.
    Json::Value null_json(Json::arrayValue);
    write_resource_name(ResourceHandler<ScriptedResource>(), null_json);
    Json::Value expected(Json::objectValue);
    expected["Resource Name"] = Json::Value();
    EXPECT_EQ(null_json, expected);
}

class ResourceReferenceRead : public testing::Test
{
protected:
    // The files are made before the scan, which is what finds them. Tests start with m_handle as
    // the one reference to a.png.
    void SetUp() override
    {
        m_tree.touch({"textures/a.png", "textures/b.png"});
        m_manager.scan_resources();
        m_handle = m_manager.get<TextureDummy>("a.png");
    }
    static Json::Value parse(const char* text)
    {
        Json::Value value;
        parse_json(text, value, "test");
        return value;
    }
    // Goes through the table instead of a handle, so looking at a count does not change it. The
    // result of find is dereferenced unchecked: the name has to be one that SetUp created.
    TextureDummy& dummy(const char* name) { return *m_manager.table<TextureDummy>().find(name); }

    TempTree m_tree;
    // Declared after m_tree, whose path it is built from, and before m_handle, so that the handle
    // is destroyed first, then the manager, then the folder.
    ResourceManager m_manager{m_tree.path()};
    ResourceHandler<TextureDummy> m_handle;
};

TEST_F(ResourceReferenceRead, ANameTakesThatResourceAndAnUnknownOneEmptiesTheHandle)
{
    read_resource_name(m_manager, m_handle, parse(R"({"Resource Name": "b.png"})"));
    EXPECT_EQ(m_handle.get(), &dummy("b.png"));
    EXPECT_EQ(dummy("a.png").references(), 0);
    EXPECT_EQ(dummy("b.png").references(), 1);

    ReportCapture capture;
    read_resource_name(m_manager, m_handle, parse(R"({"Resource Name": "gone.png"})"));
    // An unknown name is taken as a real answer: the handle is emptied without a report, unlike a
    // missing name, which leaves it alone.
    EXPECT_FALSE(m_handle);
    EXPECT_EQ(dummy("b.png").references(), 0);
    EXPECT_EQ(capture.count(), 0u);
}

TEST_F(ResourceReferenceRead, NoNameLeavesTheHandleAndNothingThrows)
{
    // Not objects, or no usable "Resource Name": jsoncpp would throw on isMember or asString
    // for several of these.
    for (const char* text :
         {"null", "{}", R"({"Resource Name": null})", "[]", "[1, 2]", "3", R"("a.png")",
          R"({"Resource Name": []})", R"({"Resource Name": {}})", R"({"Resource Name": [1]})",
          R"({"Resource Name": {"a": 1}})", R"({"Other": "b.png"})"})
    {
        // The handle is shared by the whole loop, so a text that changed it would also fail the
        // ones after it.
        read_resource_name(m_manager, m_handle, parse(text));
        EXPECT_EQ(m_handle.get(), &dummy("a.png")) << text;
        EXPECT_EQ(dummy("a.png").references(), 1) << text;
    }
}

TEST_F(ResourceReferenceRead, NumbersAndBooleansAreReadAsTheirText)
{
    // The number becomes the text "5" and is looked up like any name, so the handle is emptied
    // instead of being left on a.png.
    read_resource_name(m_manager, m_handle, parse(R"({"Resource Name": 5})"));
    EXPECT_FALSE(m_handle); // no image is named "5"
    EXPECT_EQ(read_resource_reference(parse(R"({"Resource Name": true})")), "true");
    EXPECT_EQ(read_resource_reference(parse(R"({"Resource Name": 12})")), "12");
}

TEST_F(ResourceReferenceRead, TheCurrentManagerServesReadersWithoutOne)
{
    ReportCapture capture;
    // Without a manager argument the current one is used. None is set yet, so the name is reported
    // and the handle keeps a.png; this relies on no earlier test leaving a manager set.
    read_resource_name(m_handle, parse(R"({"Resource Name": "b.png"})"));
    EXPECT_EQ(m_handle.get(), &dummy("a.png"));
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"error: No resource manager to find resource b.png"});

    ResourceManager* previous = set_current_resource_manager(&m_manager);
    read_resource_name(m_handle, parse(R"({"Resource Name": "b.png"})"));
    EXPECT_EQ(m_handle.get(), &dummy("b.png"));
    // Puts the earlier manager back, so that m_manager is not left as the current one when the
    // fixture destroys it.
    set_current_resource_manager(previous);

    {
        ResourceManager other(m_tree.path());
        set_current_resource_manager(&other);
    }
    // The current manager was destroyed at the end of the block above and has to take itself out
    // of that place, or later readers would use a dangling pointer.
    EXPECT_EQ(current_resource_manager(), nullptr);
}
