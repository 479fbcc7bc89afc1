/*
 * Sets an object's collision and visibility by writing the ghost flag of its collider meshes and
 * the visible flag of its model; null objects and objects without those components are left alone.
 */
#include "game/gameplay/event_action.h"

#include "engine/components/collider.h"
#include "engine/components/model.h"
#include "engine/core/object.h"

void set_shapes_ghost(Object* object, bool ghost)
{
    if (object == nullptr)
        return;
    if (Collider* collider = object->get_component<Collider>())
        for (Collider_Mesh& shape : collider->m_colliders)
            shape.m_ghost = ghost;
}

void make_solid_and_visible(Object* object)
{
    if (object == nullptr)
        return;
    set_shapes_ghost(object, false);
    if (Model* model = object->get_component<Model>())
        model->m_visible = true;
}
