#include "engine/editor/startup.h"

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/report.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/resources/resource_manager.h"
#include "engine/utils/json_io.h"

#include <json/value.h>

#include <glm/vec3.hpp>

void editor_init(EngineState& engine, Scene& scene, const std::string& config_path)
{
    // The theme, the fonts and the editor spaces are set up here with the editor's windows.
    const std::optional<std::string> name = read_zelk_config(config_path);
    if (!name)
    {
        create_default_level(engine.m_resources, scene);
        return;
    }
    ResourceHandler<SessionDataResource> session = name->empty()
                                                       ? ResourceHandler<SessionDataResource>()
                                                       : engine.m_resources.get<SessionDataResource>(*name);
    if (!session)
    {
        report_warning("Session on config file could not be loaded, opening default level");
        create_default_level(engine.m_resources, scene);
        return;
    }
    engine.m_pending_session = session;
    engine.m_run_state = run_state_load_session;
}

namespace
{
Object* add_object(ObjectManager& manager, const char* name, glm::vec3 position, glm::vec3 scale)
{
    Object* object = manager.create_object();
    if (name != nullptr)
        object->m_name = name;
    object->m_position = position;
    object->m_scale = scale;
    object->invalidate_transform();
    return object;
}

// Adds the component registered under type and, when it exists, sets the members that settings
// names: they are read as the "Properties" of the component's JSON form, through the resource
// manager installed for the engine; members settings does not name keep their values.
void add_component(Object* object, const char* type, const char* settings = nullptr)
{
    object->add_component_by_name(type);
    if (settings == nullptr)
        return;
    for (ComponentEntry& entry : object->m_components)
    {
        if (entry.m_type_name != type || !entry.m_component)
            continue;
        Json::Value properties;
        if (!parse_json(settings, properties, std::string("default ") + type))
            continue;
        Json::Value json(Json::objectValue);
        json["Properties"] = properties;
        entry.m_component->from_json(json);
    }
}
} // namespace

void create_default_level(ResourceManager& resources, Scene& scene)
{
    ResourceManager* previous = set_current_resource_manager(&resources);
    ObjectManager& manager = *scene.m_object_manager;
    const glm::vec3 one(1.0f);

    Object* settings = add_object(manager, "level settings", glm::vec3(0.0f), one);
    add_component(settings, "GraphicsSettings");
    add_component(settings, "PhysicsSettings");
    add_component(settings, "GameSettings");
    add_component(
        settings, "IconHierarchy",
        R"({"m_icon": {"Resource Name": "settings.png"}, "m_color": [0.45098039, 0.37254902, 0.38823529, 1.0]})");

    Object* cameras = add_object(manager, "cameras", glm::vec3(0.0f), one);
    add_component(
        cameras, "IconHierarchy",
        R"({"m_icon": {"Resource Name": "cameras.png"}, "m_color": [0.37254902, 0.40392157, 0.45098039, 1.0]})");

    Object* light = add_object(manager, "global illumination", glm::vec3(5.0f, 10.0f, 5.0f), one);
    add_component(light, "Light", R"({"m_type": 0, "m_direction": [-0.3, -1.0, -0.5]})");
    add_component(
        light, "IconHierarchy",
        R"({"m_icon": {"Resource Name": "light.png"}, "m_color": [0.45098039, 0.44313725, 0.37254902, 1.0]})");

    // The two Camera components become the manager's play and editor cameras as they enter the
    // scene once the camera class exists.
    for (const char* name : {"camera play", "camera editor"})
    {
        Object* camera = add_object(manager, name, glm::vec3(0.0f, 3.0f, 7.0f), one);
        add_component(camera, "Camera");
        add_component(camera, "CameraMovementFree");
        cameras->attach_child(camera);
    }

    Object* cube = add_object(manager, "cube", glm::vec3(0.0f, 3.0f, 2.0f), one);
    add_component(cube, "Model");
    add_component(cube, "Rigidbody");
    Object* plane = add_object(manager, "plane", glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(10.0f, 0.1f, 10.0f));
    add_component(plane, "Model");
    Object* showroom = add_object(manager, "showroom", glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(10.0f));
    add_component(showroom, "Model", R"({"m_mesh": {"Resource Name": "showroom.obj"}})");
    Object* sphere = add_object(manager, "sphere", glm::vec3(0.0f), one);
    add_component(sphere, "Model", R"({"m_mesh": {"Resource Name": "sphere.obj"}})");

    // The sky box reads its faces from the texture-dummy table; its face update runs with the
    // renderer's sky box.
    Object* sky = add_object(manager, nullptr, glm::vec3(0.0f), one);
    add_component(sky, "SkyBoxComp",
                  R"({"m_back": {"Resource Name": "sky_back.png"}, "m_top": {"Resource Name": "sky_top.png"},
                      "m_front": {"Resource Name": "sky_front.png"}, "m_bottom": {"Resource Name": "sky_bot.png"},
                      "m_left": {"Resource Name": "sky_left.png"}, "m_right": {"Resource Name": "sky_right.png"}})");
    set_current_resource_manager(previous);
}

bool reload_from_archetype(ResourceManager& resources, Object*& object)
{
    if (object == nullptr || object->m_scene == nullptr)
        return false;
    ResourceHandler<Archetype> archetype = resources.get<Archetype>(object->m_archetype_name + ".arch");
    if (!archetype)
        return false;
    const glm::vec3 position = object->get_world_position();
    const glm::quat rotation = object->get_world_rotation();
    Object* parent = object->m_parent;
    if (parent != nullptr)
        parent->detach_child(object);
    // The behaviour-tree editor's open tree is saved and reopened on the new object here once
    // the behaviour-tree editor exists; so is the archetype preview pointer with the editor's
    // windows.
    ObjectManager& manager = *object->m_scene->m_object_manager;
    object->destroy();
    ResourceManager* previous = set_current_resource_manager(&resources);
    object = instantiate(manager, archetype);
    set_current_resource_manager(previous);
    if (object == nullptr)
        return true;
    if (parent != nullptr)
        parent->attach_child(object);
    object->set_world_position(position);
    object->set_world_rotation(rotation);
    object->invalidate_transform();
    return true;
}
