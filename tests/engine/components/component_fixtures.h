// Fixture for the component catalogue tests: a scene with a resource tree holding one resource
// of every class the catalogue's members name, objects that carry one component added by name,
// and the JSON of a component read out of a document.
#pragma once

#include "catalogue_table.h"

#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/temp_tree.h"
#include "support/report_capture.h"

#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

class CatalogueFixture
{
public:
    // A resource tree with "res.png", "res.obj", "cube.obj", "res.wav", "res.level", "res.arch",
    // "res.session_data", "res.ttf" and "res.animtr", installed as the current resource manager;
    // reports are captured.
    CatalogueFixture();
    ~CatalogueFixture();

    // A new object of the scene with the class added by name (its required components first).
    Object* object_with(const std::string& type_name);
    // The component of that class on the object, found by its entry's name.
    static Component* component_named(Object& object, const std::string& type_name);

    // The resource name of the tree's resource of a value form ("Texture" gives "res.png");
    // empty for a form that is no resource class.
    static std::string resource_of_form(const std::string& form);

    std::unique_ptr<Scene, ZelkDeleter> m_scene;
    TempTree m_tree;
    ReportCapture m_reports;

private:
    std::unique_ptr<ResourceManager> m_resources;
    ResourceManager* m_previous = nullptr;
};

// The catalogue row of a class, or null.
const CatalogueRow* catalogue_row(const std::string& type_name);

// The names of a list, cut at ", ".
std::vector<std::string> list_names(const std::string& list);

// The member names of a JSON object, in jsoncpp's order (sorted).
std::vector<std::string> member_names(const Json::Value& object);
