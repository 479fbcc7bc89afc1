// The inspector rows of the ray cast node.
#include "engine/nodes/physics_nodes.h"

#include "engine/editor/inspectors/link_editor.h"

#include <imgui.h>

// The own editors draw nothing in mouse mode, where only the cast type and the outputs matter.

bool RaycastNode::show_m_caster()
{
    // Hiding a row leaves its stored value alone, so it returns unchanged when the cast type is
    // switched back.
    if (m_cast_type.get() != RayCastType::mouse)
        show_link_in_editor(m_caster, "Caster Actor");
    return false;
}

bool RaycastNode::show_m_ray_start()
{
    // A start point is asked for only when the cast starts from a point in space.
    if (m_cast_type.get() != RayCastType::mouse && m_caster.get() == CastActor::space_point)
        show_link_in_editor(m_ray_start, "Start Point");
    return false;
}

bool RaycastNode::show_m_target()
{
    if (m_cast_type.get() != RayCastType::mouse)
        show_link_in_editor(m_target, "Target Actor");
    return false;
}

bool RaycastNode::show_m_ray_type()
{
    // The choice between a direction and an end point exists only for a target that is a point in
    // space.
    if (m_cast_type.get() != RayCastType::mouse && m_target.get() == CastActor::space_point)
        show_link_in_editor(m_ray_type, "Target Mode");
    return false;
}

bool RaycastNode::show_m_ray_dir()
{
    // At most one of this row and the end point's is drawn, since m_ray_type holds one value:
    // use_dir shows the direction, use_end the end point.
    if (m_cast_type.get() != RayCastType::mouse && m_target.get() == CastActor::space_point &&
        m_ray_type.get() == RayType::use_dir)
        show_link_in_editor(m_ray_dir, "Ray Direction");
    return false;
}

bool RaycastNode::show_m_ray_end()
{
    if (m_cast_type.get() != RayCastType::mouse && m_target.get() == CastActor::space_point &&
        m_ray_type.get() == RayType::use_end)
        show_link_in_editor(m_ray_end, "End Point");
    return false;
}

bool RaycastNode::show_m_filter_by_group()
{
    if (m_cast_type.get() != RayCastType::mouse)
        show_link_in_editor(m_filter_by_group, "Use Group Filter");
    return false;
}

// Has to be the last input row drawn, because it also prints the heading of the outputs. The
// heading stands outside the condition and so appears in mouse mode too.
bool RaycastNode::show_m_cast_filter()
{
    if (m_cast_type.get() != RayCastType::mouse && m_filter_by_group.get())
        show_link_in_editor(m_cast_filter, "Group Filter");
    // The outputs follow under their own heading.
    ImGui::Separator();
    ImGui::Separator();
    ImGui::TextUnformatted("OUTPUT VALUES:");
    ImGui::Separator();
    return false;
}
