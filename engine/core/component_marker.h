// The marker every component class carries in its body, and what a component header needs to
// include. A component class is written in the generator's layout: the
// tags stand in block comments, each "/*", tag and "*/" a token of its own (a "//" comment
// hides the rest of its line from the generator, so prose inside a class body goes in "//"
// comments and tags never do), and a member keeps blanks around its "=":
//
//   #pragma once
//   #include "engine/core/component_marker.h"
//
//   class Light : public Component
//   {
//   public:
//       /* [link] */ void on_logic_update(const LogicUpdate& event);
//       // An own show function: no argument, true when it changed something.
//       bool show_m_type();
//
//       /* [property] [custom] */ int m_type = 0;
//       /* [property] */ float m_cut_off = 0.0f;
//       /* [hold] */ float m_linear = 0.0f;
//
//       COMPONENT
//   };
//   SPELL_CLASS(Light)
//
// A class that requires other components also derives from Dependency<Required...>
// (engine/core/component.h): `class CameraLogic : public Component,
// public Dependency<Camera, Collider>`. The spelling line after the class gives the type name
// ("Light"); the component generator (brannoc) writes the class's registration lines into
// engine/data, and the macros of "properties.h" (engine/registration/properties.h) turn those lines
// into the operations COMPONENT declares (REGISTER_COMPONENT comes with this header, since the
// generated source meets it first). Nothing per class is written by hand.
#pragma once

#include "engine/core/component.h"
#include "engine/core/events.h"
#include "engine/core/register_component.h"
#include "engine/reflection/type_name.h"

#include <string>

// The registration data of component class X, specialised by the generated lines (one
// specialisation per class, in components_data.cpp). COMPONENT befriends it, so the generated
// code reaches members whatever their access.
template <class X>
struct ComponentReflection;

// The show-function entry of a row drawn by the default editor of its member's value type.
struct ShowAsDefault_t
{
    constexpr bool operator==(const ShowAsDefault_t&) const = default;
};
inline constexpr ShowAsDefault_t ShowAsDefault{};

// Stands in the body of every component class. It declares the operations the generated
// registration defines for the class:
//   type_name          the class name, by REGISTER_COMPONENT;
//   to_json/from_json  {"Dependencies", "Properties"}, by SERIALIZE_COMPONENTS;
//   subscribe_events   one connect per "[link]" handler, in order, by CONNECT_EVENTS;
//   show_in_editor     the inspector over the shown rows, by SHOW_PROPERTIES;
//   link_dependencies  the Dependency links (none for most classes), by ADD_DEPENDENCIES;
//   relink             link_dependencies again after a document was read, by ADD_DEPENDENCIES.
// It leaves the class body in public access.
#define COMPONENT                                                                                            \
public:                                                                                                      \
    template <class>                                                                                         \
    friend struct ComponentReflection;                                                                       \
    std::string type_name() const override;                                                                  \
    void to_json(Json::Value& value) const override;                                                         \
    void from_json(const Json::Value& value) override;                                                       \
    void subscribe_events() override;                                                                        \
    bool show_in_editor() override;                                                                          \
    void link_dependencies() override;                                                                       \
    void relink() override;
