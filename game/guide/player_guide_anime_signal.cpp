/*
 * Passes the number an animation event carries on to PlayerGuideManager::AnimationFinishSignal;
 * the method is registered by name so that it can be called from a clip.
 */
#include "game/guide/player_guide_anime_signal.h"

#include <string>

#include "engine/base/log.h"
#include "engine/reflect/register.h"
#include "game/guide/player_guide_manager.h"

namespace varel::game {

void PlayerGuideAnimeSignal::SendPlayerGuideAnimeSignal(int signal) {
  PlayerGuideManager::AnimationFinishSignal(signal);
  engine::console::Log("发消息！！" + std::string(35, '~'));
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::PlayerGuideAnimeSignal, engine::Component) {
  t.Method("SendPlayerGuideAnimeSignal", &varel::game::PlayerGuideAnimeSignal::SendPlayerGuideAnimeSignal);
}
