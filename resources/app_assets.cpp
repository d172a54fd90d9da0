/*
 * On the first frame, exempts the component's object from scene unloading, in play mode only, and
 * registers animCurve by name.
 */
#include "resources/app_assets.h"

#include "engine/platform/app.h"
#include "engine/reflect/register.h"
#include "engine/object/game_object.h"

namespace varel::game {

void AppAssets::OnFirstFrame() {
  if (engine::app::IsPlayMode()) engine::DontDestroyOnLoad(gameObject());
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::AppAssets, engine::Component) {
  t.Field("animCurve", &varel::game::AppAssets::animCurve);
}
