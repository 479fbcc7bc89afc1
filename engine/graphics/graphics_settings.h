// The renderer's settings that a session saves under "Graphics". The renderer itself (programs,
// render targets, passes) joins this class with the rendering subsystem; these four fields are the
// ones a session document carries.
#pragma once

#include "engine/reflection/serializable.h"

#include <cstdint>

class Graphics : public Serializable
{
public:
    // Writes "m_percentage_close_filtering" (unsigned), "m_ssao_kernel_size" (signed),
    // "m_ssao_radius" and "m_ssao_bias" (reals), in this order.
    void to_json(Json::Value& value) const override;
    // Reads each key that holds a scalar; a key that is absent, null, an array or an object keeps
    // its field.
    void from_json(const Json::Value& value) override;
    std::string type_name() const override { return "Graphics"; }

    uint32_t m_percentage_close_filtering = 3; // shadow filter taps per side
    int32_t m_ssao_kernel_size = 64;           // SSAO samples (the kernel is generated once, at start-up)
    float m_ssao_radius = 0.5f;                // SSAO sample radius, world units
    float m_ssao_bias = 0.025f;                // SSAO depth bias, world units
};

// The "Graphics" member of a session: [{"Value": the settings, "ID": "Graphics"}, null].
Json::Value write_session_graphics(const Graphics& graphics);
// Reads the settings from such a member; a missing "Value" keeps every setting.
void read_session_graphics(Graphics& graphics, const Json::Value& member);
