// ParticleID: the handle of one emitter of a scene's particle system. Kept apart from the
// emitter data so that the scene can hold its particle system without the resource headers.
#pragma once

#include "engine/reflection/serializable.h"
#include "engine/reflection/type_name.h"

#include <cstdint>
#include <string>

// Never saved: writing and reading touch nothing.
struct ParticleID : public Serializable
{
    void to_json(Json::Value& value) const override {}
    void from_json(const Json::Value& value) override {}
    std::string type_name() const override { return "ParticleID"; }

    bool operator==(const ParticleID& other) const { return m_id == other.m_id; }

    std::int32_t m_id = -1; // -1: the null handle
};
SPELL_STRUCT(ParticleID)

// The order of the particle system's id map: ids compared as unsigned 32-bit values.
struct ParticleIdLess
{
    bool operator()(const ParticleID& a, const ParticleID& b) const
    {
        return static_cast<std::uint32_t>(a.m_id) < static_cast<std::uint32_t>(b.m_id);
    }
};
