#pragma once
#include "events.h"

ALL_EVENTS()
