/*
 * Loads six face textures into the renderer's sky box on entering a scene, with a default texture
 * for unset faces.
 */
#include "engine/components/sky_box_comp.h"

#include "engine/graphics/graphics.h"
#include "engine/resources/resource_manager.h"

void SkyBoxComp::enter_scene()
{
    fill_default_faces();
    // Releases the previous sky box before loading; reload by itself skips this release.
    if (Graphics* graphics = current_graphics())
        graphics->m_sky_box.release();
    reload();
}

void SkyBoxComp::reload()
{
    if (Graphics* graphics = current_graphics())
        graphics->m_sky_box.load({m_right, m_left, m_top, m_bottom, m_back, m_front});
}

void SkyBoxComp::fill_default_faces()
{
    ResourceManager* manager = current_resource_manager();
    if (manager == nullptr)
        return;
    for (ResourceHandler<TextureDummy>* face : {&m_right, &m_left, &m_top, &m_bottom, &m_back, &m_front})
    {
        if (!*face)
            *face = manager->get<TextureDummy>("default.png");
    }
}
