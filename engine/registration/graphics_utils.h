// graphics_utils.h: what the generated engine/data/renderables_data.h expands into. The file is
// included by its bare name; the engine's build puts this folder on the include path.
//
//   ALL_RENDERABLES(Model)   ->   using AllRenderables = RenderableList<Model>;
//
// The renderer walks the list to draw every renderable class; until it exists the list's names
// are what it offers (renderable_type_names).
#pragma once

#include "engine/graphics/renderable.h"
#include "engine/reflection/type_name.h"

#include <string>
#include <type_traits>
#include <vector>

// The renderable component classes, in the generated order.
template <class... Renderables>
struct RenderableList
{
    static_assert((std::is_base_of_v<Renderable, Renderables> && ...),
                  "a renderable derives from Renderable");

    // Their type names, in list order.
    static std::vector<std::string> type_names() { return {get_type_name<Renderables>()...}; }
};

#define ALL_RENDERABLES(...) using AllRenderables = RenderableList<__VA_ARGS__>;

// The type names of AllRenderables (engine/graphics/source/renderables.cpp).
std::vector<std::string> renderable_type_names();
