#include "engine/graphics/graphics_settings.h"

#include "engine/serialization/pointer_document.h"

#include <json/value.h>

Json::Value write_session_graphics(const Graphics& graphics)
{
    return write_pointer_document_with([&](Json::Value& root) { write_tagged(graphics, root); });
}

void read_session_graphics(Graphics& graphics, const Json::Value& member)
{
    // A session load is when the frame's resources that failed to load are tried again.
    graphics.retry_failed_loads();
    // Read into a scratch renderer so that a broken document keeps every setting; only the saved
    // fields travel between the two.
    Graphics read;
    Json::Value saved;
    graphics.to_json(saved);
    read.from_json(saved);
    if (read_pointer_document_with(member, "session graphics",
                                   [&](const Json::Value& root) { read_tagged(read, root); }))
    {
        Json::Value settings;
        read.to_json(settings);
        graphics.from_json(settings);
    }
    // The SSAO program of the session's kernel size, made behind the loading screen rather than
    // in the first frame.
    graphics.build_ssao_kernel_program();
}
