/*
 * Gives the ALL_RENDERABLES macro its list, with Model as sole entry.
 */
#pragma once
#include "graphics_utils.h"
#include "model.h"

ALL_RENDERABLES(Model)
