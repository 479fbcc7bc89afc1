#pragma once
#include "graphics_utils.h"

ALL_RENDERABLES()
