// Object: the entity of a scene. A named node of the transform tree that carries a list of
// components, has its own event dispatcher and belongs to one scene's ObjectManager, which
// gives it its id and deletes it at the end of the frame in which it was destroyed.
//
// Why both matrices are cached under two bits: world matrices are read many times a frame
// (rendering, physics, audio, cameras, gameplay) and change rarely. The local matrix is valid
// while ObjectFlags bit 1 is set, the world matrix while bit 2 is set. Every change clears the
// object's local bit and the world bits of its subtree; a query recomputes only what it needs,
// walking up through the parents' caches. Invariants: a world bit implies the local bit of the
// same object, and a child's world bit implies its parent's, so invalidation stops at the first
// descendant whose world bit is already clear.
//
// Why subscriptions are counted per event type: the scene raises the frame events once to each
// subscribed object, not to each component. An object's first subscriber of a type hooks the
// object's forwarder into the scene's dispatcher, its last one unhooks it; the forwarder passes
// the event on to the object's own handlers unless the object is inactive.
#pragma once

#include "engine/base/flags.h"
#include "engine/core/event_dispatcher.h"
#include "engine/reflection/serializable.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Blueprint;
class Component;
class Scene;

// The cache bits of an object's transform.
enum ObjectFlags : int
{
    object_local_matrix_valid = 1,
    object_world_matrix_valid = 2
};

// The id of an object that has none yet.
inline constexpr std::uint64_t no_object_id = ~std::uint64_t{0};

// The deleter of an entry's behaviour tree: engine_delete, held back while a dispatch runs
// (engine/behaviour_trees/source/blueprint.cpp).
struct BlueprintDeleter
{
    void operator()(Blueprint* blueprint) const;
};

// One element of an object's component list: a component or a behaviour tree.
struct ComponentEntry
{
    std::string m_type_name; // the component's type name, or the behaviour tree's name
    std::unique_ptr<Component, DispatchSafeDeleter> m_component;
    std::unique_ptr<Blueprint, BlueprintDeleter> m_blueprint = nullptr; // the tree of a behaviour-tree entry
};

// Aligned to a cache line, so that what a forwarded event reads (the state flags, then the
// dispatcher's first remembered entry and its copied records, which follow each other) fills
// the object's first lines.
class alignas(64) Object : public Serializable, public Flags<ObjectFlags, int>, public Flags<StateFlags, int>
{
public:
    using ObjectFlagWord = Flags<ObjectFlags, int>;
    using StateFlagWord = Flags<StateFlags, int>;

    // Objects are carved out of large blocks in the order they are made (BlockStorage), so
    // the objects of a scene lie side by side at a fixed stride for the walks over them.
    static void* operator new(std::size_t size, std::align_val_t alignment);
    static void* operator new(std::size_t size, std::align_val_t alignment, ZeroFilled);
    static void operator delete(void* storage, std::size_t size, std::align_val_t alignment);
    // Called only when the constructor throws.
    static void operator delete(void* storage, std::align_val_t alignment, ZeroFilled);

    // Named "object", no id, no scene, at the origin with unit scale and no rotation.
    Object();
    // Releases every component without ending it (ObjectManager::destroy_pending has ended
    // them), forgets the children without touching them, and releases the dispatcher.
    ~Object() override;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // ---- Identity and scene -----------------------------------------------------------

    std::string get_name() const { return m_name; }
    std::string type_name() const override { return "Object"; }
    // The document form (object_json.h).
    void to_json(Json::Value& value) const override;
    void from_json(const Json::Value& value) override;

    // Enters the object into the scene: every component subscribes its events and enters the
    // scene, and every behaviour tree is attached (loaded and subscribed), in list order. A null
    // scene is reported ("Null scene") and changes nothing.
    void set_scene(Scene* scene);
    // Asks the frame loop to flush this object's dispatcher this frame (once per frame).
    void queue_event_flush();
    // Sets the inactive bit on every component and on the object.
    void deactivate();
    bool is_active() const { return !StateFlagWord::has_flags(state_inactive); }

    // ---- Hierarchy ----------------------------------------------------------------------

    // Makes child a child of this object, keeping its world position, scale and rotation.
    // The child must not be this object or one of its ancestors.
    void attach_child(Object* child);
    // Removes child from the children, keeping its world transform; warns when it is not one.
    void detach_child(Object* child);
    // Whether this object is met walking o's parent chain from its parent upward.
    bool is_ancestor_of(const Object* o) const;
    // Queues the object and its whole subtree for destruction at the end of the frame.
    void destroy();
    // Queues every child's subtree for destruction and empties the children.
    void destroy_children();

    // ---- Components -----------------------------------------------------------------------

    // The first component that is a T (or derived from T), or null.
    template <class T>
    T* get_component() const;
    // The object's T, made (from T's pool, after the components it requires) when missing.
    template <class T>
    T* add_component();
    // Removes the object's T: first the components that depend on it, then T itself.
    template <class T>
    void remove_component();

    // Adds the behaviour tree name + ".tree" when the resources hold one (a new Blueprint, attached
    // when the object is in a scene), otherwise the component class registered under name; nothing
    // when an entry of that name exists or there is neither.
    void add_component_by_name(const std::string& name);
    // Removes the first entry of that name (no dependency cascade): a component as
    // remove_component_entry does, a behaviour tree as remove_blueprint does; nothing when none.
    void remove_component_by_name(const std::string& name);
    // Removes the entry holding exactly c (no cascade); warns when no entry holds it.
    void remove_component_entry(Component* c);
    // Ends every component and destroys every entry.
    void clear_components();
    // Links every component's dependencies again, on this object and all its descendants.
    void relink_all();
    // The behaviour trees of the entries, in entry order; the object keeps them.
    std::vector<Blueprint*> get_blueprints() const;
    // The tree of the first behaviour-tree entry of that tree name, or null.
    Blueprint* find_blueprint(const std::string& name) const;
    // Ends the entry holding blueprint (its on_exit) and erases it, releasing the tree; warns when
    // no entry holds it.
    void remove_blueprint(Blueprint* blueprint);
    // Marks this object and every descendant as being written as an archetype.
    void set_saving_archetype(bool saving);

    // ---- Events -------------------------------------------------------------------------

    // Connects receiver's method to E on this object's dispatcher (the change applies at the
    // next flush). An object without a scene takes no subscriptions: its components subscribe
    // when it enters one.
    template <class T, class E>
    void subscribe(T* receiver, void (T::*method)(const E&));
    // The same for a method known at compile time (the component connections): dispatch then
    // calls it straight from the handler's record. Either way the handlers are equal.
    template <auto Method>
    void subscribe(typename HandlerMethodTraits<decltype(Method)>::Receiver* receiver);
    // Takes a subscription back (the change applies at the next flush).
    template <class T, class E>
    void unsubscribe(T* receiver, void (T::*method)(const E&));
    // The forwarder's method: passes a scene event to this object's handlers unless inactive.
    template <class E>
    void forward_event(const E& event);
    // The number of subscriptions this object holds for E.
    template <class E>
    std::int64_t subscriber_count() const;

    // ---- Transform ------------------------------------------------------------------------

    // T(position) * R(rotation) * S(scale), cached.
    glm::mat4 local_matrix();
    // The parent's world matrix times the local matrix, cached.
    glm::mat4 world_matrix();
    glm::mat4 inverse_local_matrix() const;
    glm::mat4 inverse_world_matrix() const;

    glm::vec3 get_world_position();
    // The parent's world scale times the local scale, component by component (rotations ignored).
    glm::vec3 get_world_scale() const;
    glm::quat get_world_rotation() const;
    // The world matrix applied to a unit axis, normalised.
    glm::vec3 get_world_x_axis();
    glm::vec3 get_world_y_axis();
    glm::vec3 get_world_z_axis();

    void set_world_position(const glm::vec3& position);
    void set_world_scale(const glm::vec3& scale);
    void set_world_rotation(const glm::quat& rotation);

    // Applies q before the current rotation (about the parent's axes) and normalises; the zero
    // quaternion gives the identity. Returns the new local rotation.
    glm::quat rotate(const glm::quat& q);
    // The same with q applied after the current rotation (about the object's own axes).
    void rotate_local(const glm::quat& q);
    // Turns +Z towards the target point; no roll correction.
    glm::quat turn_towards(const glm::vec3& target);
    // Turns -Z towards the target, with the rotated up vector in the plane of Z and up.
    glm::quat look_at(const glm::vec3& target, const glm::vec3& up);
    // Turns +Z towards the target within the parent's space, then rolls the rotated up vector onto up.
    glm::quat look_at_local(const glm::vec3& target, const glm::vec3& up);

    // To be called after every change of m_position, m_scale or m_rotation made from outside
    // (also set m_transform_changed when scale or rotation was written). A position whose x or y
    // is not a number is reported (report_error), once for the object.
    void invalidate_transform();
    // Clears the world bit of this object and its subtree.
    void invalidate_world();
    // Makes the local values the world values (used while detaching; needs the parent).
    void bake_world_transform();

    // ---- Data ---------------------------------------------------------------------------

    EventDispatcher m_dispatcher; // this object's handlers; first, next to the state flags
    Scene* m_scene = nullptr;     // not owned
    // Subscriptions per event type, keyed by the hash of the event type's identity. Never
    // below 0: an unsubscription without a subscription leaves it at 0.
    std::map<std::uint64_t, std::int64_t> m_subscriber_counts;
    std::uint64_t m_id = no_object_id;
    std::string m_name = "object";
    std::string m_archetype_name;    // without ".arch"
    bool m_archetype_linked = false; // replaced by new instances when its archetype is saved
    std::vector<ComponentEntry> m_components;
    Object* m_parent = nullptr;       // not owned
    std::vector<Object*> m_children;  // not owned, in the order they were attached
    bool m_transform_changed = false; // set by every change of scale or rotation, never cleared
    glm::vec3 m_position{0.0f, 0.0f, 0.0f};
    glm::vec3 m_scale{1.0f, 1.0f, 1.0f};
    glm::quat m_rotation{1.0f, 0.0f, 0.0f, 0.0f}; // w, x, y, z: the identity
    glm::mat4 m_local_matrix{1.0f};
    glm::mat4 m_world_matrix{1.0f};
    bool m_saving_archetype = false;
    // Set once a position that is not a number has been reported for this object: such a
    // position is usually recomputed from itself every frame, and a report every frame would bury
    // every other report.
    bool m_reported_nan_position = false;

private:
    friend class ObjectManager;

    // The dispatcher of the object's scene, which holds the forwarders.
    EventDispatcher& scene_dispatcher() const;
    // Hands the handler to this object's dispatcher, counts the subscription and hooks the
    // forwarder on the first one.
    template <class T, class E>
    void subscribe_handler(MethodHandler<T, E>* handler);
    // Erases entry i and releases what it held.
    void erase_entry(std::size_t index);
    // Tells the siblings that depend on c to forget their pointers to it.
    void forget_dependency_on(const Component* c);
    // Whether c is held by one of the entries.
    bool holds_component(const Component* c) const;
    // The index of the entry holding blueprint, or the number of entries when none does.
    std::size_t find_entry_of(const Blueprint* blueprint) const;

    // Membership of the manager's flush and destroy lists, so that appending stays O(1), and
    // the place in each while listed, so that taking the object off stays O(1) too.
    bool m_queued_for_flush = false;
    bool m_queued_for_destroy = false;
    std::uint32_t m_flush_place = 0;
    std::uint32_t m_destroy_place = 0;
};

// ---- Event templates ---------------------------------------------------------------------

template <class T, class E>
void Object::subscribe(T* receiver, void (T::*method)(const E&))
{
    if (m_scene != nullptr)
        subscribe_handler(new MethodHandler<T, E>(receiver, method));
}

template <auto Method>
void Object::subscribe(typename HandlerMethodTraits<decltype(Method)>::Receiver* receiver)
{
    using T = typename HandlerMethodTraits<decltype(Method)>::Receiver;
    using E = typename HandlerMethodTraits<decltype(Method)>::EventType;
    if (m_scene != nullptr)
        subscribe_handler(new MethodHandler<T, E>(receiver, Method, &call_bound_method<T, E, Method>));
}

template <class T, class E>
void Object::subscribe_handler(MethodHandler<T, E>* handler)
{
    m_dispatcher.subscribe<E>(handler);
    // Counted also when the dispatcher refused a duplicate, so that counts and disconnecters
    // stay paired.
    std::int64_t& count = m_subscriber_counts[typeid(E).hash_code()];
    if (count++ == 0)
        scene_dispatcher().subscribe<E>(new MethodHandler<Object, E>(
            this, &Object::forward_event<E>, &call_bound_method<Object, E, &Object::forward_event<E>>));
    queue_event_flush();
}

template <class T, class E>
void Object::unsubscribe(T* receiver, void (T::*method)(const E&))
{
    if (m_scene == nullptr)
        return;
    const MethodHandler<T, E> probe(receiver, method);
    m_dispatcher.unsubscribe<E>(probe);
    std::int64_t& count = m_subscriber_counts[typeid(E).hash_code()];
    if (count > 0 && --count == 0)
    {
        const MethodHandler<Object, E> forwarder(this, &Object::forward_event<E>);
        scene_dispatcher().unsubscribe<E>(forwarder);
    }
    queue_event_flush();
}

template <class E>
[[gnu::always_inline]] inline void Object::forward_event(const E& event)
{
    if (!is_active())
        return;
    // Only the scene's walk calls a forwarder, so releases are held already.
    m_dispatcher.dispatch_nested<E>(event);
}

template <class E>
std::int64_t Object::subscriber_count() const
{
    const auto found = m_subscriber_counts.find(typeid(E).hash_code());
    return found == m_subscriber_counts.end() ? 0 : found->second;
}
