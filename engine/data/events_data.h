/*
 * Gives the ALL_EVENTS macro its six event names in one list.
 */
#pragma once
#include "events.h"

ALL_EVENTS(OnCollision, ToggleSet, WindowResized, LogicUpdateEditor, LogicUpdateAlways, LogicUpdate)
