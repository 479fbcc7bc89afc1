/*
 * Lets a load stop early when no OpenGL context is current.
 */
#include "engine/resources/unavailable_load.h"

#include "engine/base/report.h"
#include "engine/platform/gl_context.h"
#include "engine/resources/resource.h"

bool gl_context_ready_for(const Resource& resource)
{
    if (gl_context_current())
        return true;
    if (!headless())
        report_warning("Resource " + resource.m_name + " could not be loaded: no OpenGL context is current");
    // Texture::do_load passes this on before generating a texture name.
    return false;
}
