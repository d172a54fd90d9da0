#pragma once
// Every way into the phone from outside: a chat or an article opens the phone on it at once; a voice call
// first has what its script shows (backgrounds, the models of other characters) checked and, where
// missing, downloaded after the player confirms.
#include <optional>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "frame/view/opening.h"
#include "game/story/graph/wechat_item.h"

namespace varel::game {

class StoryActions;

class WeChatManager : public SingleMonoBehaviour<WeChatManager> {
 public:
  enum class EnterMode { Wechat = 0, Story = 1, Mainview = 2 };

  // A voice call whose check answers after `askedFrom`'s opening ended opens nothing (none: it opens on its
  // own).
  void OpenWithResCheck(WechatItem itemType, int id, EnterMode mode,
                        Opening<engine::Component> askedFrom = {});
  void Open(WechatItem itemType, int id, EnterMode mode);
  // The paths a call's script needs; none (logged) without the call row, its story row or the script.
  std::optional<std::vector<std::string>> FindRes_voice(int id);
  std::optional<std::vector<std::string>> FindRes_message(int id);
  // In stored order, repeats kept: the model templates of the NPCs speaking (when `needModel`) and the
  // background pictures.
  static std::vector<std::string> FindResInStory(const StoryActions& story, bool needModel);
};

}  // namespace varel::game
