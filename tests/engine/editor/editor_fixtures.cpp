/*
 * Registers the two components with the factory and the inspector; the lists for FxTuning run in
 * parallel, so the third function, name and member pointer all belong to m_custom.
 */
#include "editor_fixtures.h"

#include "engine/reflection/factory_manager.h"

REGISTER_FACTORY(Component, FxTuning)
REGISTER_FACTORY(Component, FxPlain)

SHOW_FUNCTIONS(FxTuning, ShowAsDefault, ShowAsDefault, &FxTuning::show_m_custom, ShowAsDefault, ShowAsDefault)
SHOW_PROPERTIES_NAMES(FxTuning, m_time_between_jumps, m_count, m_custom, m_label, m_groups)
SHOW_PROPERTIES(FxTuning, &FxTuning::m_time_between_jumps, &FxTuning::m_count, &FxTuning::m_custom,
                &FxTuning::m_label, &FxTuning::m_groups)

SHOW_FUNCTIONS(FxPlain)
SHOW_PROPERTIES_NAMES(FxPlain)
SHOW_PROPERTIES(FxPlain)
