#pragma once
// A contact's chats in the phone, ten per page: complete ones by kind and colour, unfinished and locked
// ones marked, a locked one telling why. A complete chat reopens in the chat panel at that point.
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/color.h"
#include "game/messenger/wechat_base_panel.h"

namespace engine {
class Button;
class RectTransform;
class Text;
}  // namespace engine

namespace varel::game {

struct WeChatMessageModel;

class HistoryPanel : public WechatBasePanel {
  ENGINE_REFLECT(HistoryPanel)

 public:
  static constexpr int pageCapacity = 10;
  static constexpr const char* itemPath = "Prefabs/UI/WeChat/WechatHistoryItem.prefab";

  engine::Ref<engine::Text> textPageInfo;
  engine::Ref<engine::RectTransform> grid;
  // Take a tap only where there is a page to go to.
  engine::Ref<engine::Button> previousBtn, nextBtn;
  int currentPhoneId = 0;
  int pageCount = 0;
  int currentPage = 0;
  // Each chat with its state: 0 complete, 1 unlocked and unfinished, 2 locked.
  std::vector<std::pair<std::shared_ptr<WeChatMessageModel>, int>> data;
  engine::Color mGray, mYellow, mBlue, mPurple, tYellow, tBlue, tPurple;

  HistoryPanel* SetData(int phoneId);
  void SetList(int pageIndex);
  void SetItem(engine::GameObject* cell, int contentIndex);
  void ItemCallback(int index);
  void popupLimit(const WeChatMessageModel& row);
  void NextPage();
  void PreviousPage();

 private:
  engine::GameObject* ItemPref();
  engine::Ref<engine::GameObject> _historyItemPref;
};

}  // namespace varel::game
