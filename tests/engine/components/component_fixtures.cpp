/*
 * Creates a tree of resource files, scans it and makes the resulting manager current while the
 * fixture lives, so components can be added by name to objects of its scene. The lookups return
 * null or an empty value on a miss, so a test has to check the result before using it.
 */
#include "component_fixtures.h"

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <algorithm>
#include <map>

CatalogueFixture::CatalogueFixture() : m_scene(new Scene)
{
    m_tree.touch({"res.png", "res.obj", "cube.obj", "res.wav", "res.level", "res.arch", "res.session_data",
                  "res.ttf", "res.animtr"});
    m_resources = std::make_unique<ResourceManager>(m_tree.path());
    m_resources->scan_resources();
    m_previous = set_current_resource_manager(m_resources.get());
}

CatalogueFixture::~CatalogueFixture()
{
    // The scene goes first, while the manager its components may use is still current. The
    // previous manager is put back before m_resources is destroyed with the members, so the
    // current pointer is not left dangling.
    m_scene.reset();
    set_current_resource_manager(m_previous);
}

Object* CatalogueFixture::object_with(const std::string& type_name)
{
    Object* object = m_scene->m_object_manager->create_object();
    object->add_component_by_name(type_name);
    return object;
}

Component* CatalogueFixture::component_named(Object& object, const std::string& type_name)
{
    for (ComponentEntry& entry : object.m_components)
    {
        if (entry.m_type_name == type_name)
            return entry.m_component.get();
    }
    return nullptr;
}

std::string CatalogueFixture::resource_of_form(const std::string& form)
{
    static const std::map<std::string, std::string> resources = {
        {"Archetype", "res.arch"},
        {"Font", "res.ttf"},
        {"Level", "res.level"},
        {"Mesh", "res.obj"},
        {"SessionDataResource", "res.session_data"},
        {"Sound", "res.wav"},
        {"Texture", "res.png"},
        {"TextureDummy", "res.png"},
        {"TransformAnimationResource", "res.animtr"},
    };
    const auto found = resources.find(form);
    return found == resources.end() ? std::string() : found->second;
}

const CatalogueRow* catalogue_row(const std::string& type_name)
{
    for (const CatalogueRow& row : catalogue())
    {
        if (row.m_name == type_name)
            return &row;
    }
    return nullptr;
}

std::vector<std::string> list_names(const std::string& list)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < list.size())
    {
        // With no further separator find gives npos, which min turns into the list's size. For "A,
        // B" the cuts are 0 to 1 and 3 to 4; start is then 6 and the loop ends.
        const std::size_t end = std::min(list.find(", ", start), list.size());
        names.push_back(list.substr(start, end - start));
        start = end + 2;
    }
    return names;
}

std::vector<std::string> member_names(const Json::Value& object)
{
    // jsoncpp accepts getMemberNames only on an object or a null value, so an array or a string is
    // answered here.
    if (!object.isObject())
        return {};
    return object.getMemberNames();
}
