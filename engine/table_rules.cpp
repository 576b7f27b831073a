#include "engine/table_rules.h"

namespace engine {

TableRules tableRules;

}  // namespace engine
