// The renderer's settings as a session saves them under "Graphics": the four fields that
// Graphics::to_json writes ("m_percentage_close_filtering", "m_ssao_kernel_size",
// "m_ssao_radius", "m_ssao_bias").
#pragma once

#include "engine/graphics/graphics.h"

#include <json/value.h>

// The "Graphics" member of a session: [{"Value": the settings, "ID": "Graphics"}, null].
Json::Value write_session_graphics(const Graphics& graphics);
// Reads the settings from such a member; a missing "Value" or a broken document keeps every
// setting. An initialised renderer then has the SSAO program of its kernel size
// (Graphics::build_ssao_kernel_program).
void read_session_graphics(Graphics& graphics, const Json::Value& member);
