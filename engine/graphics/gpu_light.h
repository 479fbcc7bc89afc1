// GpuLight: the record of one light in the renderer's light storage buffer, as the lighting
// shader reads it (std430, 64 bytes). The three vectors are packed float triples, not vec3s,
// because std430 would pad a vec3 to 16 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

struct GpuLight
{
    // The values of a slot the renderer adds before a light fills it.
    float m_position[3] = {0.0f, 0.0f, 0.0f};   //  0: world position
    float m_direction[3] = {0.0f, -1.0f, 0.0f}; // 12: as the light gives it, not normalised
    float m_color[3] = {1.0f, 1.0f, 1.0f};      // 24: red, green, blue
    float m_linear = 0.0014f;                   // 36: linear attenuation factor
    float m_quadratic = 0.000007f;              // 40: quadratic attenuation factor
    float m_cut_off = 15.0f;                    // 44: spot inner cut-off, degrees
    float m_outer_cut_off = 30.0f;              // 48: spot outer cut-off, degrees
    std::int32_t m_type = 0;                    // 52: LightType value
    std::uint32_t m_reserved[2] = {0, 0};       // 56: not written by lights
};
static_assert(sizeof(GpuLight) == 64, "the lighting shader reads 64-byte light records");
static_assert(offsetof(GpuLight, m_direction) == 12 && offsetof(GpuLight, m_color) == 24 &&
                  offsetof(GpuLight, m_linear) == 36 && offsetof(GpuLight, m_cut_off) == 44 &&
                  offsetof(GpuLight, m_type) == 52,
              "the light record's layout is the lighting shader's");
