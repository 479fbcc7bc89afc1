#include "engine/resources/unavailable_load.h"

#include "engine/core/report.h"
#include "engine/resources/resource.h"

bool load_not_available(const Resource& resource, const char* kind)
{
    report_warning("Resource " + resource.m_name + " could not be loaded: " + kind +
                   " loading is not available yet");
    return false;
}
