// Fixture for the serialization tests: small reflected classes that stand for the engine's object
// graphs, with live counts so a test can see that every object made by a read is released once.
//
//   SerNode      a graph node (heap, "SerNode"): a number, a label and two references
//   SerLeaf      another class ("SerLeaf"), to put behind a SerNode reference
//   SerTree      owns nodes: one by unique_ptr, a list, a map by name ("SerTree")
//   SerSettings  a nested value: two members, read in place
//   SerMotor     a pooled component ("SerMotor") with an object reference and a nested value
//   SerLamp      a pooled component ("SerLamp") with a list, a resource handle and a camera reference
//   SerCamera    a pooled component ("SerCamera"), the stand-in behind the managers' camera slots
#pragma once

#include "engine/core/component.h"
#include "engine/resources/json_resources.h"
#include "engine/serialization/json_properties.h"
#include "engine/serialization/pointer_document.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Counts the live objects of a class: made +1, destroyed -1.
template <class T>
struct LiveCount
{
    LiveCount() { ++count(); }
    LiveCount(const LiveCount&) { ++count(); }
    ~LiveCount() { --count(); }
    static int& count()
    {
        static int live = 0;
        return live;
    }
};

class SerNode : public Serializable, public LiveCount<SerNode>
{
public:
    void to_json(Json::Value& json) const override
    {
        WRITE_PROPERTIES(false, json, m_value, m_label, m_next, m_other);
    }
    void from_json(const Json::Value& json) override
    {
        READ_PROPERTIES(false, json, m_value, m_label, m_next, m_other);
    }
    std::string type_name() const override { return "SerNode"; }

    int m_value = 0;
    std::string m_label;
    SerNode* m_next = nullptr;
    SerNode* m_other = nullptr;
};

class SerLeaf : public Serializable, public LiveCount<SerLeaf>
{
public:
    void to_json(Json::Value& json) const override { WRITE_PROPERTIES(false, json, m_weight); }
    void from_json(const Json::Value& json) override { READ_PROPERTIES(false, json, m_weight); }
    std::string type_name() const override { return "SerLeaf"; }

    float m_weight = 1.0f;
};

using NodePtr = std::unique_ptr<SerNode, ZelkDeleter>;

class SerTree : public Serializable, public LiveCount<SerTree>
{
public:
    void to_json(Json::Value& json) const override
    {
        WRITE_PROPERTIES(false, json, m_first, m_rest, m_named);
    }
    void from_json(const Json::Value& json) override
    {
        READ_PROPERTIES(false, json, m_first, m_rest, m_named);
    }
    std::string type_name() const override { return "SerTree"; }

    NodePtr m_first;
    std::vector<NodePtr> m_rest;
    std::map<std::string, NodePtr> m_named;
};

class SerSettings : public Serializable
{
public:
    void to_json(Json::Value& json) const override { WRITE_PROPERTIES(false, json, m_gain, m_tag); }
    void from_json(const Json::Value& json) override { READ_PROPERTIES(false, json, m_gain, m_tag); }
    std::string type_name() const override { return "SerSettings"; }
    bool operator==(const SerSettings& other) const { return m_gain == other.m_gain && m_tag == other.m_tag; }

    float m_gain = 0.5f;
    std::string m_tag = "default";
};

// The component document form the generated operations will write: {"Dependencies": null,
// "Properties": {"owner": reference, members...}}, the walks skipping object references while the
// owner is written as an archetype.
#define SER_COMPONENT(Class, ...)                                                                            \
    static constexpr const char* fixture_name = #Class;                                                      \
    std::string type_name() const override                                                                   \
    {                                                                                                        \
        return fixture_name;                                                                                 \
    }                                                                                                        \
    void to_json(Json::Value& json) const override                                                           \
    {                                                                                                        \
        json_member_to_write(json, "Dependencies") = Json::Value();                                          \
        Json::Value& properties = json_member_to_write(json, "Properties");                                  \
        write_pointer(m_owner, json_member_to_write(properties, "owner"));                                   \
        WRITE_PROPERTIES(saving_archetype(m_owner), properties, __VA_ARGS__);                                \
    }                                                                                                        \
    void from_json(const Json::Value& json) override                                                         \
    {                                                                                                        \
        const Json::Value& properties = json_member(json, "Properties");                                     \
        read_member(m_owner, json_member(properties, "owner"));                                              \
        READ_PROPERTIES(saving_archetype(m_owner), properties, __VA_ARGS__);                                 \
    }                                                                                                        \
    void subscribe_events() override {}                                                                      \
    bool show_in_editor() override                                                                           \
    {                                                                                                        \
        return false;                                                                                        \
    }                                                                                                        \
    void link_dependencies() override {}                                                                     \
    void relink() override                                                                                   \
    {                                                                                                        \
        ++m_relinks;                                                                                         \
    }                                                                                                        \
    int m_relinks = 0;

class SerMotor : public Component, public LiveCount<SerMotor>
{
public:
    SER_COMPONENT(SerMotor, m_speed, m_target, m_settings)

    float m_speed = 2.0f;
    Object* m_target = nullptr;
    SerSettings m_settings;
};

class SerCamera : public Component, public LiveCount<SerCamera>
{
public:
    SER_COMPONENT(SerCamera, m_fov)

    float m_fov = 60.0f;
};

class SerLamp : public Component, public LiveCount<SerLamp>
{
public:
    SER_COMPONENT(SerLamp, m_levels, m_color, m_level, m_camera)

    std::vector<int> m_levels;
    Color m_color{1.0f, 1.0f, 1.0f, 1.0f};
    ResourceHandler<Level> m_level;
    SerCamera* m_camera = nullptr;
};

// An object with the given components, made on the heap as a document read makes one; the caller
// releases it (release_tree).
Object* make_object(const std::string& name);
template <class T>
T* add_fixture_component(Object* object)
{
    T* component = pool_of<T>().allocate();
    component->m_owner = object;
    object->m_components.push_back(
        {T::fixture_name, std::unique_ptr<Component, DispatchSafeDeleter>(component)});
    return component;
}
// Makes child a child of parent by the links alone (no transform arithmetic).
void link_child(Object* parent, Object* child);
// Releases an object and its whole subtree.
void release_tree(Object* root);
