#include "components_data.h"
#include "properties.h"
#include "events.h"

