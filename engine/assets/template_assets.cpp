#include "engine/assets/resources_detail.h"
namespace engine::resources::detail {
void RegisterTemplateKinds() {}  // TEMP until templates land
}
