#include "core/table_source.h"

namespace varel::game {

TableSource& TableSource::Get() {
  static TableSource source;
  return source;
}

}  // namespace varel::game
