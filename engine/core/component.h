// Component: the base of every behaviour an object carries. A component lives in its class's
// pool, is held by its object's component list, and goes through the hooks below in a fixed
// order: created (initialize), entered into the scene (subscribe_events, enter_scene), level
// start and end (start, end), removed (terminate: leave_scene, then its connections dropped).
//
// Why dependencies are kept both ways: a class that requires others derives from
// Dependency<Required...>. Adding it adds the required components first and keeps pointers to
// them; each required component records, by the dependent class's type name, how to remove
// that dependent and how to make it forget its pointer. Removing a required component by type
// removes its dependents first (the cascade); removing it by name or pointer removes only it,
// and its dependents forget their pointers to it.
#pragma once

#include "engine/core/object.h"
#include "engine/reflection/type_name.h"

#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

// What a required component knows of one dependent class.
struct DependentHooks
{
    void (*m_remove)(Object* owner); // Object::remove_component of the dependent class
    void (*m_forget)(Object* owner, const Component* removed); // clears the dependent's pointers to removed
};

class Component : public Serializable, public Flags<StateFlags, int>
{
public:
    // Components are taken from their class's pool (engine_new, the factories).
    static constexpr bool lives_in_pool = true;

    // State 0, header open, no dependents, no connections.
    Component() = default;
    // Releases the disconnecters still listed, without disconnecting them (terminate has
    // disconnected those of a component that was ended).
    ~Component() override;

    // Writes and reads nothing; each class's own members come with its registration.
    void to_json(Json::Value& value) const override {}
    void from_json(const Json::Value& value) override {}

    // Level start and end, in id order of the objects (Scene::start, Scene::end).
    virtual void start() {}
    virtual void end() {}
    // Once, when the component is added by type or by name; never for one read from a document.
    virtual void initialize() {}
    // When the component's object is in a scene: after subscribe_events, on add and on set_scene.
    virtual void enter_scene() {}
    // The first step of terminate, for a component that entered its scene.
    virtual void leave_scene() {}
    // One connect per event handler of the class.
    virtual void subscribe_events() = 0;
    // The inspector; true when anything changed.
    virtual bool show_in_editor() = 0;
    // Adds the required components and links to them (link_class_dependencies).
    virtual void link_dependencies() = 0;
    // Links again after a document was read: every class only calls link_dependencies.
    virtual void relink() = 0;

    // The step every removal runs before the component's entry is destroyed: leave_scene,
    // then every connection is taken back and its disconnecter released.
    void terminate();

    // Subscribes method of this component (of class T) to E through the owner, and keeps a
    // disconnecter to take it back.
    template <class T, class E>
    void connect(void (T::*method)(const E&));
    // The same for a method known at compile time (the generated connections), which dispatch
    // calls straight from the handler's record.
    template <auto Method>
    void connect();

    Object* m_owner = nullptr; // the object whose list holds this component
    // The inspector header's close button; the object inspector removes the component when false.
    bool m_header_open = true;
    std::map<std::string, DependentHooks> m_dependents; // by dependent class type name; never erased
    std::vector<EventDisconnecter*> m_disconnecters;    // owned, one per connection made
};

// Takes back one connection of a component of class T to E.
template <class T, class E>
class SpecificEventDisconnecter final : public EventDisconnecter
{
public:
    using Method = void (T::*)(const E&);

    SpecificEventDisconnecter(Method method, T* component) : m_method(method), m_component(component) {}

    void disconnect() override { m_component->m_owner->template unsubscribe<T, E>(m_component, m_method); }

    Method m_method;
    T* m_component;
};

// The empty base that marks a class with dependencies.
class EnableDependency
{
};

// The base of a component class that requires components of the classes Required, in this
// order. It keeps one pointer per required class, null until linked.
template <class... Required>
class Dependency : public EnableDependency
{
public:
    // The linked component of class R.
    template <class R>
    R* dependency() const
    {
        return std::get<R*>(m_dependencies);
    }

    // For each required class, in order: the owner's component of that class (added when
    // missing, its own requirements first), kept here, and told how to remove a Dependent and
    // make it forget.
    template <class Dependent>
    void link(Object* owner);

    // The pointers, one per required class in the order of Required: what a component's JSON
    // writes and reads as its "Dependencies".
    const std::tuple<Required*...>& dependency_pointers() const { return m_dependencies; }
    std::tuple<Required*...>& dependency_pointers() { return m_dependencies; }

    // Clears every pointer to removed.
    void forget(const Component* removed)
    {
        std::apply([removed](auto*&... linked) { ((linked = linked == removed ? nullptr : linked), ...); },
                   m_dependencies);
    }

private:
    template <class R, class Dependent>
    void link_one(Object* owner);

    std::tuple<Required*...> m_dependencies{};
};

// Whether T derives from a Dependency.
template <class T>
inline constexpr bool has_dependencies = std::is_base_of_v<EnableDependency, T>;

// The body of link_dependencies for class T: links T's Dependency base with the owner, or
// does nothing for a class without one.
template <class T>
void link_class_dependencies(T& component)
{
    if constexpr (has_dependencies<T>)
        component.template link<T>(component.m_owner);
}

// The removal hooks a required component keeps for the dependent class D.
template <class D>
void remove_dependent(Object* owner)
{
    owner->remove_component<D>();
}
template <class D>
void forget_dependency(Object* owner, const Component* removed)
{
    if (D* dependent = owner->get_component<D>())
        dependent->forget(removed);
}

// ---- Definitions ---------------------------------------------------------------------------

template <class T, class E>
void Component::connect(void (T::*method)(const E&))
{
    T* self = static_cast<T*>(this);
    m_owner->subscribe<T, E>(self, method);
    // Kept also when the subscription was refused as a duplicate: counts and disconnecters stay paired.
    m_disconnecters.push_back(new SpecificEventDisconnecter<T, E>(method, self));
}

template <auto Method>
void Component::connect()
{
    using T = typename HandlerMethodTraits<decltype(Method)>::Receiver;
    using E = typename HandlerMethodTraits<decltype(Method)>::EventType;
    T* self = static_cast<T*>(this);
    m_owner->template subscribe<Method>(self);
    m_disconnecters.push_back(new SpecificEventDisconnecter<T, E>(Method, self));
}

template <class... Required>
template <class Dependent>
void Dependency<Required...>::link(Object* owner)
{
    (link_one<Required, Dependent>(owner), ...);
}

template <class... Required>
template <class R, class Dependent>
void Dependency<Required...>::link_one(Object* owner)
{
    R* required = owner->add_component<R>();
    std::get<R*>(m_dependencies) = required;
    required->m_dependents[get_type_name<Dependent>()] = {&remove_dependent<Dependent>,
                                                          &forget_dependency<Dependent>};
}

template <class T>
T* Object::get_component() const
{
    for (const ComponentEntry& entry : m_components)
    {
        if (T* found = dynamic_cast<T*>(entry.m_component.get()))
            return found;
    }
    return nullptr;
}

template <class T>
T* Object::add_component()
{
    if (T* existing = get_component<T>())
        return existing;
    T* component = pool_of<T>().allocate();
    // The required components are added, and their entries appended, before this one has an
    // owner or an entry.
    if constexpr (has_dependencies<T>)
        component->template link<T>(this);
    component->m_owner = this;
    m_components.push_back({get_type_name<T>(), std::unique_ptr<Component, DispatchSafeDeleter>(component)});
    component->initialize();
    if (m_scene != nullptr)
    {
        component->subscribe_events();
        component->enter_scene();
    }
    return component;
}

template <class T>
void Object::remove_component()
{
    T* component = get_component<T>();
    if (component == nullptr)
        return;
    // Dependents first, in ascending order of their type names; a copy, since a dependent's
    // removal may reach this map again.
    const std::map<std::string, DependentHooks> dependents = component->m_dependents;
    for (const auto& [name, hooks] : dependents)
        hooks.m_remove(this);
    component->terminate();
    for (std::size_t i = 0; i < m_components.size(); ++i)
    {
        if (dynamic_cast<T*>(m_components[i].m_component.get()) != nullptr)
        {
            erase_entry(i);
            return;
        }
    }
}
