#include "properties.h"

