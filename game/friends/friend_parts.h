#pragma once
// What every friend screen part does alike: the UI sounds, text setting and the service's model.
#include <memory>
#include <string>

#include "core/audio_manager.h"
#include "engine/ui/text.h"
#include "game/friends/friend_service.h"

namespace varel::game::ui::friend_parts {

inline void Sound(const char* clip) {
  if (auto audio = AudioManager::gi()) audio->PlayUISound(clip);
}

inline void SetText(engine::Text* text, const std::string& value) {
  if (text) text->text(value);
}

inline std::shared_ptr<FriendViewModel> Model() {
  auto service = FriendService::gi();
  return service ? service->model : nullptr;
}

}  // namespace varel::game::ui::friend_parts
