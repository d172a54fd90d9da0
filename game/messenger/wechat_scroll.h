#pragma once
// The chat panel's bubble column: a scroll over the chat model's rows shown through a fixed pool of row
// views, moved one at a time from one end to the other as the player scrolls, with a pull-down hint that
// asks for an older chat; and the row view, which shows a date, a closing line or a speaker's bubble after a
// short typing indicator.
#include <functional>

#include "engine/loop/routine.h"
#include "engine/reflect/reflect.h"
#include "engine/ui/controls/scroll_rect.h"
#include "game/messenger/msg_detailed_rows.h"

namespace engine {
class CanvasGroup;
class VerticalLayoutGroup;
}  // namespace engine

namespace varel::game {

class MsgDetailedModel;

class MsgDetailedItemRender : public engine::Component {
  ENGINE_REFLECT(MsgDetailedItemRender)

 public:
  static constexpr float width = 960;

  MsgRow model;
  engine::Ref<engine::GameObject> queen, master, line, date;
  engine::Ref<engine::GameObject> currentHolder;

  // None hides the view and takes no height.
  void SetData(MsgRow row);
  void Height(float h);
  engine::RectTransform* rect();
  float pos();
  void SetHead();
  void SetMsgText();
  void SetMsgImage();

 private:
  engine::Routine PlayTextAnimation();
  void FinalLayout();
  engine::RectTransform* Body();
  engine::RoutineHandle typing_;
};

class WechatScroll : public engine::ScrollRect {
  ENGINE_REFLECT(WechatScroll)

 public:
  static constexpr int itemCount = 20;
  static constexpr const char* renderPath = "Prefabs/UI/WeChat/MsgDetailedRender";

  engine::Ref<engine::GameObject> more;
  std::function<void()> requestLoad;
  bool EnableScrollHistory = false;
  MsgDetailedModel* model = nullptr;  // the chat panel's, which outlives the binding
  float rootHeight = 0;
  float disToTop = 0;
  int firstIndex = 0;
  bool canLoadmore = false;
  bool isDraging = false;
  bool spinning = false;

  void BindModel(MsgDetailedModel* m) { model = m; }
  void ClearAll();
  void ScrollToButtom();
  void ScrollOneItemAtBtm();
  void ScrollToIndex(int index);
  void RefreashFromBtm();
  void RefreashFromIndex(int startIndex);
  void RefreashFromTop();
  void SetToBtm();
  void SetToTop();
  bool ScrollUp();
  void ScrollDown();
  void SetItemData(int index, MsgRow row);
  void BuildAllItems();
  bool isFull() const;
  void SetVisible();
  void SetSpin();
  void SetInVisible();
  MsgDetailedItemRender* Item(int index) const;
  engine::VerticalLayoutGroup* vgroup() const;

  void OnCreated() override;
  void OnFrame() override;
  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;

 private:
  engine::Routine Spin();
  void TopPadding(int top);
  float RowHeight(int index) const;
  int displayCount() const;
  engine::GameObject* _itemRender = nullptr;
  engine::RoutineHandle spin_;
};

}  // namespace varel::game
