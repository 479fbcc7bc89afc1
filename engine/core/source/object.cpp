/*
 * Implements the scene object: its storage, its components and blueprints, its place in a tree of
 * parents and children, and its transform. Position, rotation and scale are kept relative to the
 * parent; the local and world matrices are caches built on request and marked stale by
 * invalidate_transform, which must accompany a change to those fields. A valid world matrix means
 * that the object's local matrix and its parent's world matrix are valid too. A component added by
 * name is linked, listed and initialised at once, and subscribes and enters when the object has a
 * scene.
 */
#include "engine/core/object.h"

#include "engine/base/report.h"
#include "engine/core/block_storage.h"
#include "engine/core/component.h"
#include "engine/core/hooks.h"
#include "engine/core/object_json.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/reflection/factory_manager.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource_manager.h"
#include "engine/serialization/json_properties.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

REGISTER_FACTORY_AS(Serializable, Object, "Object")

namespace
{
// The run-time name of an entry's owning-pointer type, as the engine has always shown it.
constexpr const char* owning_pointer_type_name = "class std::unique_ptr<class Component,struct ZelkDeleter>";
} // namespace

namespace
{
// Never destroyed: objects may be released during static destruction.
BlockStorage& object_storage()
{
    static BlockStorage* const storage = new BlockStorage(sizeof(Object), alignof(Object), 256);
    return *storage;
}
} // namespace

void* Object::operator new(std::size_t size, std::align_val_t alignment)
{
    // A class derived from Object is larger and takes the ordinary allocator.
    if (size == sizeof(Object))
        return object_storage().allocate();
    return ::operator new(size, alignment);
}

void* Object::operator new(std::size_t size, std::align_val_t alignment, ZeroFilled)
{
    void* storage = Object::operator new(size, alignment);
    zero_storage(storage, size);
    return storage;
}

void Object::operator delete(void* storage, std::size_t size, std::align_val_t alignment)
{
    // Must test the same size as operator new, so that a block goes back to the allocator it came
    // from.
    if (size == sizeof(Object))
        object_storage().release(storage);
    else
        ::operator delete(storage, alignment);
}

// The language calls this form when a constructor throws during a zero-filled new. It receives no
// size, so it passes that of a plain Object.
void Object::operator delete(void* storage, std::align_val_t alignment, ZeroFilled)
{
    Object::operator delete(storage, sizeof(Object), alignment);
}

Object::Object() = default;
Object::~Object() = default;

// ---- Identity and scene -----------------------------------------------------------------

void Object::to_json(Json::Value& value) const
{
    write_object_json(*this, value);
}
void Object::from_json(const Json::Value& value)
{
    read_object_json(*this, value);
}

void Object::set_scene(Scene* scene)
{
    if (scene == nullptr)
    {
        report_error("Null scene");
        return;
    }
    // Set before the loop, so scene_dispatcher already works while the components subscribe and
    // enter.
    m_scene = scene;
    // The count is read again before each step: entering may add components.
    for (std::size_t i = 0; i < m_components.size(); ++i)
    {
        if (Blueprint* blueprint = m_components[i].m_blueprint.get())
        {
            core_hooks().attach_blueprint(*blueprint, *this);
            continue;
        }
        Component* component = m_components[i].m_component.get();
        if (component == nullptr)
            continue;
        component->subscribe_events();
        component->enter_scene();
    }
}

void Object::queue_event_flush()
{
    if (m_scene != nullptr)
        m_scene->m_object_manager->queue_event_flush(this);
}

// Blueprints and child objects keep their state; only the components and this object are marked.
void Object::deactivate()
{
    for (ComponentEntry& entry : m_components)
    {
        if (entry.m_component != nullptr)
            entry.m_component->set_flags(state_inactive);
    }
    StateFlagWord::set_flags(state_inactive);
}

EventDispatcher& Object::scene_dispatcher() const
{
    // The object must be in a scene: m_scene is not tested here.
    return *m_scene->m_dispatcher;
}

// ---- Hierarchy ----------------------------------------------------------------------------

void Object::attach_child(Object* child)
{
    // Read before the parent changes and written back after, so the child stays put in the world.
    // A child at world (5,0,0) given an unrotated, unscaled parent at (2,0,0) ends with m_position
    // (3,0,0). The child must not be this object or its ancestor, or walks up m_parent would never
    // end.
    const glm::vec3 position = child->get_world_position();
    const glm::vec3 scale = child->get_world_scale();
    const glm::quat rotation = child->get_world_rotation();
    if (child->m_parent != nullptr)
        child->m_parent->detach_child(child);
    child->m_parent = this;
    child->invalidate_world();
    child->set_world_position(position);
    child->set_world_scale(scale);
    child->set_world_rotation(rotation);
    m_children.push_back(child);
}

void Object::detach_child(Object* child)
{
    const auto found = std::find(m_children.begin(), m_children.end(), child);
    if (child->m_parent != this || found == m_children.end())
    {
        report_warning("Trying to detach to " + m_name + " the child " + child->m_name +
                       " but is not one of its childs ");
        return;
    }
    // Baking reads the transform through m_parent, so it has to come before the link is cleared.
    child->bake_world_transform();
    child->m_parent = nullptr;
    m_children.erase(found);
}

// An object is not its own ancestor, and o must not be null.
bool Object::is_ancestor_of(const Object* o) const
{
    for (const Object* up = o->m_parent; up != nullptr; up = up->m_parent)
    {
        if (up == this)
            return true;
    }
    return false;
}

void Object::destroy()
{
    if (m_parent != nullptr)
        m_parent->detach_child(this);
    // An object outside any scene belongs to no manager that could delete it.
    if (m_scene != nullptr)
        m_scene->m_object_manager->queue_destroy(this);
    destroy_children();
}

void Object::destroy_children()
{
    // The list is moved out and each child unlinked before its destroy. With m_parent still set,
    // destroy would call detach_child, which would no longer find the child in the emptied list
    // and would warn.
    const std::vector<Object*> children = std::move(m_children);
    m_children.clear();
    for (Object* child : children)
    {
        child->m_parent = nullptr;
        child->destroy();
    }
}

// ---- Components ---------------------------------------------------------------------------

void Object::add_component_by_name(const std::string& name)
{
    // An object holds one entry per type name here; adding a name again does nothing.
    for (const ComponentEntry& entry : m_components)
    {
        if (entry.m_type_name == name)
            return;
    }
    ResourceManager* manager = current_resource_manager();
    // A behaviour tree wins over a component class of the same name: "Door" is first looked up as
    // "Door.tree".
    if (manager != nullptr && manager->table<BehaviourTree>().find(name + ".tree") != nullptr)
    {
        Blueprint* blueprint = core_hooks().make_blueprint(name, *this);
        ComponentEntry entry;
        entry.m_type_name = name;
        entry.m_blueprint.reset(blueprint);
        m_components.push_back(std::move(entry));
        // Outside a scene the tree is attached when the object enters one (set_scene).
        if (m_scene != nullptr)
            core_hooks().attach_blueprint(*blueprint, *this);
        return;
    }
    Component* component = FactoryManager<Component>::create(name);
    if (component == nullptr)
        return; // neither a registered class nor a tree: nothing is added
    component->m_owner = this;
    // Linking runs before the component joins the list, initialize after it, so initialize can
    // find its own entry. The raw pointer stays good when the list grows, because entries own
    // components by pointer.
    component->link_dependencies();
    m_components.push_back({name, std::unique_ptr<Component, DispatchSafeDeleter>(component)});
    component->initialize();
    if (m_scene != nullptr)
    {
        component->subscribe_events();
        component->enter_scene();
    }
}

void Object::remove_component_by_name(const std::string& name)
{
    for (const ComponentEntry& entry : m_components)
    {
        if (entry.m_type_name != name)
            continue;
        if (entry.m_component != nullptr)
            remove_component_entry(entry.m_component.get());
        else if (entry.m_blueprint != nullptr)
            remove_blueprint(entry.m_blueprint.get());
        // The loop must end here: the removal has changed the list that it iterates over.
        return;
    }
}

void Object::remove_component_entry(Component* c)
{
    for (std::size_t i = 0; i < m_components.size(); ++i)
    {
        if (m_components[i].m_component.get() != c)
            continue;
        c->terminate();
        // This walks the component's own m_dependents, so it must run before the entry that owns
        // the component is erased.
        forget_dependency_on(c);
        // terminate may have changed the list; erase the entry where it is now.
        for (std::size_t k = 0; k < m_components.size(); ++k)
        {
            if (m_components[k].m_component.get() == c)
            {
                erase_entry(k);
                break;
            }
        }
        return;
    }
    report_warning("Trying to remove the component" + std::string(owning_pointer_type_name) +
                   " to the object " + m_name + " but is not one of its components ");
}

void Object::clear_components()
{
    // Every component ends before any entry is destroyed. An end hook may remove a sibling,
    // so each is looked up again before it is ended.
    std::vector<Component*> components;
    std::vector<Blueprint*> blueprints = get_blueprints();
    for (const ComponentEntry& entry : m_components)
        components.push_back(entry.m_component.get());
    for (Component* component : components)
    {
        // Blueprint entries gave null pointers above. holds_component compares addresses only, so
        // a component already removed by a sibling is skipped without being read.
        if (component != nullptr && holds_component(component))
            component->terminate();
    }
    for (Blueprint* blueprint : blueprints)
    {
        if (find_entry_of(blueprint) != m_components.size())
            core_hooks().exit_blueprint(*blueprint);
    }
    m_components.clear();
}

void Object::relink_all()
{
    for (ComponentEntry& entry : m_components)
    {
        if (entry.m_component != nullptr)
            entry.m_component->relink();
    }
    for (Object* child : m_children)
        child->relink_all();
}

std::vector<Blueprint*> Object::get_blueprints() const
{
    std::vector<Blueprint*> blueprints;
    for (const ComponentEntry& entry : m_components)
    {
        if (entry.m_blueprint != nullptr)
            blueprints.push_back(entry.m_blueprint.get());
    }
    return blueprints;
}

Blueprint* Object::find_blueprint(const std::string& name) const
{
    for (const ComponentEntry& entry : m_components)
    {
        if (entry.m_blueprint != nullptr && core_hooks().blueprint_name(*entry.m_blueprint) == name)
            return entry.m_blueprint.get();
    }
    return nullptr;
}

void Object::remove_blueprint(Blueprint* blueprint)
{
    if (find_entry_of(blueprint) == m_components.size())
    {
        report_warning("Trying to remove the component" + core_hooks().blueprint_type_name() +
                       " to the object " + m_name + " but is not one of its components ");
        return;
    }
    core_hooks().exit_blueprint(*blueprint);
    // on_exit may have changed the list; erase the entry where it is now.
    const std::size_t index = find_entry_of(blueprint);
    if (index != m_components.size())
        erase_entry(index);
}

std::size_t Object::find_entry_of(const Blueprint* blueprint) const
{
    for (std::size_t i = 0; i < m_components.size(); ++i)
    {
        // Component entries hold a null blueprint, so without the null test a null argument would
        // match one of them. The list size as result means not found.
        if (blueprint != nullptr && m_components[i].m_blueprint.get() == blueprint)
            return i;
    }
    return m_components.size();
}

// The whole subtree is marked because saving_archetype looks only at the flag of the owner it is
// given.
void Object::set_saving_archetype(bool saving)
{
    m_saving_archetype = saving;
    for (Object* child : m_children)
        child->set_saving_archetype(saving);
}

void Object::erase_entry(std::size_t index)
{
    // The entry moves out first, so the list is consistent before the component is released.
    ComponentEntry entry = std::move(m_components[index]);
    m_components.erase(m_components.begin() + static_cast<std::ptrdiff_t>(index));
}

void Object::forget_dependency_on(const Component* c)
{
    for (const auto& [name, hooks] : c->m_dependents)
        hooks.m_forget(this, c);
}

bool Object::holds_component(const Component* c) const
{
    for (const ComponentEntry& entry : m_components)
    {
        if (entry.m_component.get() == c)
            return true;
    }
    return false;
}

// ---- Transform ------------------------------------------------------------------------------

namespace
{
// The inverse of a local transform built from its fields: S(1/scale) * R(q^-1) * T(-position),
// with q^-1 the conjugate divided by the squared length.
glm::mat4 inverse_from_fields(const Object& o)
{
    const glm::mat4 identity(1.0f);
    return glm::scale(identity, 1.0f / o.m_scale) * glm::mat4_cast(glm::inverse(o.m_rotation)) *
           glm::translate(identity, -o.m_position);
}

// The rotation normalised, or the identity when its length is not above 0.
glm::quat normalised_or_identity(const glm::quat& r)
{
    const float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    if (length <= 0.0f)
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return glm::quat(r.w / length, r.x / length, r.y / length, r.z / length);
}

glm::vec3 direction(const glm::mat4& m, const glm::vec4& axis)
{
    // The axes come in with w = 0, which drops the translation; normalising then removes the
    // scale.
    return glm::normalize(glm::vec3(m * axis));
}
} // namespace

glm::mat4 Object::local_matrix()
{
    if (!ObjectFlagWord::has_flags(object_local_matrix_valid))
    {
        ObjectFlagWord::set_flags(object_local_matrix_valid);
        const glm::mat4 identity(1.0f);
        m_local_matrix =
            glm::translate(identity, m_position) * glm::mat4_cast(m_rotation) * glm::scale(identity, m_scale);
        // Without a parent both matrices are equal, so the world one is filled in the same step.
        if (m_parent == nullptr)
        {
            ObjectFlagWord::set_flags(object_world_matrix_valid);
            m_world_matrix = m_local_matrix;
        }
    }
    return m_local_matrix;
}

glm::mat4 Object::world_matrix()
{
    if (!ObjectFlagWord::has_flags(object_world_matrix_valid))
    {
        ObjectFlagWord::set_flags(object_world_matrix_valid);
        if (m_parent != nullptr)
        {
            const glm::mat4 local =
                ObjectFlagWord::has_flags(object_local_matrix_valid) ? m_local_matrix : local_matrix();
            // The call goes up to the root and validates each ancestor on the way. That is why
            // invalidate_world may stop at an object whose flag is already clear.
            m_world_matrix = m_parent->world_matrix() * local;
        }
        else
        {
            m_world_matrix = local_matrix();
        }
    }
    return m_world_matrix;
}

// Works from the fields, not the caches. The transpose is the inverse only for a unit rotation,
// and no scale component may be 0. With position (3,0,0), scale 2 and no rotation, (5,0,0) becomes
// (2,0,0), then (1,0,0).
glm::mat4 Object::inverse_local_matrix() const
{
    const glm::mat4 identity(1.0f);
    return glm::scale(identity, 1.0f / m_scale) * glm::transpose(glm::mat4_cast(m_rotation)) *
           glm::translate(identity, -m_position);
}

glm::mat4 Object::inverse_world_matrix() const
{
    if (m_parent == nullptr)
        return inverse_local_matrix();
    // World is parent * local, so the inverse takes the factors in reverse order.
    return inverse_local_matrix() * m_parent->inverse_world_matrix();
}

glm::vec3 Object::get_world_position()
{
    if (m_parent == nullptr)
        return m_position;
    return glm::vec3(world_matrix() * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

// Multiplies component by component and leaves rotations out: a parent at (2,1,1) and a child at
// (3,1,1) give (6,1,1), however the child is turned.
glm::vec3 Object::get_world_scale() const
{
    if (m_parent == nullptr)
        return m_scale;
    return m_parent->get_world_scale() * m_scale;
}

glm::quat Object::get_world_rotation() const
{
    if (m_parent == nullptr)
        return m_rotation;
    return m_parent->get_world_rotation() * m_rotation;
}

glm::vec3 Object::get_world_x_axis()
{
    return direction(world_matrix(), glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
}
glm::vec3 Object::get_world_y_axis()
{
    return direction(world_matrix(), glm::vec4(0.0f, 1.0f, 0.0f, 0.0f));
}
glm::vec3 Object::get_world_z_axis()
{
    return direction(world_matrix(), glm::vec4(0.0f, 0.0f, 1.0f, 0.0f));
}

void Object::set_world_position(const glm::vec3& position)
{
    // The inverse of the parent's world transform, from the ancestors' fields.
    glm::mat4 to_parent(1.0f);
    // Going upwards and multiplying on the right makes the outermost ancestor's inverse act first.
    // With a parent at x = 2 and scale 2 under a grandparent at x = 10, world x = 16 becomes 6,
    // then 4, then 2.
    for (const Object* ancestor = m_parent; ancestor != nullptr; ancestor = ancestor->m_parent)
        to_parent = to_parent * inverse_from_fields(*ancestor);
    m_position = glm::vec3(to_parent * glm::vec4(position, 1.0f));
    invalidate_transform();
}

void Object::set_world_scale(const glm::vec3& scale)
{
    glm::mat4 to_parent(1.0f);
    // Divides by each ancestor's scale: under scales 2 and 3, a world scale of 12 is stored as 2.
    for (const Object* ancestor = m_parent; ancestor != nullptr; ancestor = ancestor->m_parent)
        to_parent = glm::scale(glm::mat4(1.0f), 1.0f / ancestor->m_scale) * to_parent;
    m_scale = glm::vec3(to_parent * glm::vec4(scale, 0.0f));
    m_transform_changed = true;
    invalidate_transform();
}

void Object::set_world_rotation(const glm::quat& rotation)
{
    glm::quat to_parent(1.0f, 0.0f, 0.0f, 0.0f);
    // World rotation is grandparent * parent * own, so the inverses line up as parent, then
    // grandparent, in front of the wanted rotation.
    for (const Object* ancestor = m_parent; ancestor != nullptr; ancestor = ancestor->m_parent)
        to_parent = to_parent * glm::inverse(ancestor->m_rotation);
    m_rotation = to_parent * rotation;
    m_transform_changed = true;
    invalidate_transform();
}

glm::quat Object::rotate(const glm::quat& q)
{
    invalidate_transform();
    // With q on the left the turn is about the parent's axes; rotate_local puts it on the right
    // and turns about the object's own. Normalising stops rounding errors from building up over
    // many turns.
    m_rotation = normalised_or_identity(q * m_rotation);
    m_transform_changed = true;
    return m_rotation;
}

void Object::rotate_local(const glm::quat& q)
{
    invalidate_transform();
    m_rotation = normalised_or_identity(m_rotation * q);
    m_transform_changed = true;
}

glm::quat Object::turn_towards(const glm::vec3& target)
{
    // The target must differ from m_position, since a zero vector has no direction.
    const glm::vec3 to_target = glm::normalize(target - m_position);
    return rotate(glm::rotation(get_world_z_axis(), to_target));
}

glm::quat Object::look_at(const glm::vec3& target, const glm::vec3& up)
{
    // Points from the target to the object, so +z ends up facing away and the object looks along
    // -z. From (0,0,5) towards the origin, z is (0,0,1).
    const glm::vec3 z = glm::normalize(m_position - target);
    rotate(glm::rotation(get_world_z_axis(), z));
    const glm::vec3 x = glm::normalize(glm::cross(z, up));
    // This is up without its part along z, so the second turn only rolls the object about its view
    // axis. An up parallel to z makes the first cross product zero and gives no usable axis.
    const glm::vec3 wanted_up = glm::normalize(glm::cross(x, z));
    const glm::vec3 rotated_up = glm::normalize(m_rotation * up);
    return rotate(glm::rotation(rotated_up, wanted_up));
}

glm::quat Object::look_at_local(const glm::vec3& target, const glm::vec3& up)
{
    // Taken from the local matrix, so ancestors play no part and target and up are in the parent's
    // space. Here -z is turned away from the target, where look_at turns +z.
    const glm::vec3 forward = direction(local_matrix(), glm::vec4(0.0f, 0.0f, -1.0f, 0.0f));
    const glm::vec3 away = glm::normalize(m_position - target);
    rotate(glm::rotation(forward, away));
    const glm::vec3 rotated_up = glm::normalize(m_rotation * up);
    return rotate(glm::rotation(rotated_up, up));
}

void Object::invalidate_transform()
{
    // Tested ahead of the early return, so a bad position is reported even when the matrices are
    // already stale; the flag stops repeats.
    if ((std::isnan(m_position.x) || std::isnan(m_position.y)) && !m_reported_nan_position)
    {
        m_reported_nan_position = true;
        report_error("Object " + m_name + " has a position that is not a number");
    }
    if (!ObjectFlagWord::has_flags(object_local_matrix_valid))
        return; // by the invariants the world bits below are clear already
    ObjectFlagWord::clear_flags_silently(object_local_matrix_valid);
    invalidate_world();
}

void Object::invalidate_world()
{
    // A clear flag here means that the descendants' flags are clear too. The hook below therefore
    // runs only when a valid matrix goes stale: several moves without a read in between notify
    // once.
    if (!ObjectFlagWord::has_flags(object_world_matrix_valid))
        return;
    ObjectFlagWord::clear_flags_silently(object_world_matrix_valid);
    for (Object* child : m_children)
        child->invalidate_world();
    // The object's first collider refreshes its bounds at the next physics pass (the collider
    // installs the hook).
    if (void (*invalidated)(Object&) = core_hooks().world_invalidated)
        invalidated(*this);
}

void Object::bake_world_transform()
{
    if (m_parent == nullptr)
        return;
    // Overwrites the local fields with world values while m_parent is still set, so the caller
    // must unlink the object straight after, as detach_child does. Scale and rotation below use
    // only the parent's values and their own old ones, so the new position does not affect them.
    m_position = glm::vec3(world_matrix() * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    invalidate_transform();
    m_scale = m_parent->get_world_scale() * m_scale;
    m_transform_changed = true;
    m_rotation = m_parent->get_world_rotation() * m_rotation;
    m_transform_changed = true;
    invalidate_transform();
}

bool saving_archetype(const Object* owner)
{
    // No owner counts as not saving.
    return owner != nullptr && owner->m_saving_archetype;
}
