#include "engine/reflection/serializable.h"

Serializable::~Serializable() = default;
