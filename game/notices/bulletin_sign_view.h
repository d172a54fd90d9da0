#pragma once
// The bulletin and sign-in screen: a strip of tabs, one per page (notices, activity sign-ins, the 7-day
// reward, the calendar, the month card). Opened by itself it walks through every page with something new:
// a tap outside the panels moves on, and the screen closes when nothing new is left.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/routine.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/view_component.h"
#include "frame/view/vmodel.h"

class NoticeInfo;

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
class Text;
class Toggle;
class Tween;
class VerticalLayoutGroup;
}  // namespace engine

class UIPositionEffect;
class UIScaleEffect;

namespace varel::game {

class LinkImageText;
struct ContinuityActivityModel;
namespace ui {
class UIGameItem;
}

class BulletinSignViewModel : public VModel {
 public:
  // Also the argument of "NEW_BULLETIN_DATA".
  enum class BulletinTabType {
    Bulletin = 0,
    ActivitySign = 1,
    InitSign = 2,
    DailySign = 3,
    MonthCard = 4,
    Reserved_0 = 5,
    Reserved_1 = 6,
    Reserved_2 = 7
  };
  struct Page {
    Page(BulletinTabType type, int pageId, bool mustShow) : pageType(type), id(pageId), isMustShow(mustShow) {}
    BulletinTabType pageType;
    int id;  // the activity of an activity page; 0 notices, -1 7-day, -2 calendar, -3 month card
    bool isMustShow;
  };

  std::vector<Page> pageList;

  // The pages from the service's state, in tab order.
  void Init();
  // The first page of that type has something new again; nothing for a type without a page.
  void Refresh(int type);

  void InitListener() override;
  void RemoveListener() override;
};

class BulletinItem : public ViewComponent {
  ENGINE_REFLECT(BulletinItem)

 public:
  static constexpr const char* titleImgPath = "Atlas/UI/BulletinSignView/NoticeImg/";
  static constexpr float timeRate = 5000;  // fold and unfold speed, layout units per second

  engine::Ref<engine::RectTransform> container;
  std::shared_ptr<NoticeInfo> notice;
  engine::Ref<engine::GameObject> frame1, frame2, listImgGo, goSummary, listTitleGo, unfoldTitleGo, unfoldGo;
  engine::Ref<engine::Button> listBtn;
  engine::Ref<engine::Image> listImg;
  engine::Ref<engine::Text> summary, listTitle, unfoldTitle;
  engine::Ref<engine::VerticalLayoutGroup> unfoldLayout;
  engine::Ref<LinkImageText> unfoldContent;
  bool unfold = false;

  // The body as laid out: spaces become no-break spaces, except inside the anchor tags; anchors to anything
  // but an http(s) address lose their tags and stay as plain text.
  static std::string BodyText(const std::string& content);

  void Init() override;
  void SetData(std::any value) override;
  void Unfold();
  void OnDisabled() override;

 private:
  void ResetUI();
  void ContentAnim(float inset);
  std::vector<std::shared_ptr<engine::Tween>> tweens;
};

class BulletinSignView : public View {
  ENGINE_REFLECT(BulletinSignView)

 public:
  using TabType = BulletinSignViewModel::BulletinTabType;

  engine::Ref<engine::GameObject> maskBG;
  engine::Ref<engine::ScrollRect> toggleScroll;
  std::vector<engine::Ref<engine::Toggle>> toggles;
  std::vector<engine::Ref<BulletinItem>> noticeItems;
  bool isFirstToggle = false;
  bool toggleLock = false;

  // One cell of the 7-day row.
  struct SignItem {
    engine::Ref<engine::Text> state;
    engine::Ref<engine::GameObject> iconGot, bgCur, curGotImage;
    std::vector<engine::Ref<ui::UIGameItem>> awards;
  };
  engine::Ref<engine::GameObject> activityRoot;
  engine::Ref<engine::ScrollRect> activityScroll;
  engine::Ref<UIScaleEffect> activityFlag, markAnim, monthFlag, dayFlag;
  engine::Ref<UIPositionEffect> signContentAnim, calenderRoot;
  std::vector<SignItem> signItems;
  engine::Ref<engine::GameObject> monthCardRoot;

  // The panel each page type opens, by type; empty for the reserved types.
  static std::string PanelName(TabType type);

  void OnSetData(std::any data) override;
  void ToggleOnClick(int index, bool isOn);
  // A tap outside the panels: the next page with something new, else close.
  void TryClse();
  // New data while the screen exists: close; the home screen reopens it with fresh pages.
  void NewDataClose();
  void RefreshBulletin(int idx);

  // The sign-in pages.
  void OpenActivitySign(int pageIndex);
  void OpenInitSignPanel();
  void OpenCalender();
  void OpenBuyMonthCard();
  void SetMonthCardDate();
  void BuyMonthCard();

  // 2 for a day after today, 1 today, 0 before (days count from 1).
  static int FindState(int today, int index);
  // The first reward of a calendar day's reward group; 0 (logged) when it is not a number.
  static int GetReward(int rewardGroupId);
  // Seconds since 1970 as local time: year, month, day and hour with the table's words between.
  static std::string DateText(int64_t seconds);

  void Init() override;
  void InitListener() override;
  void RemoveListener() override;
  void OnEnabled() override;
  void OnDisabled() override;

  std::shared_ptr<BulletinSignViewModel> pages() const { return model; }

 private:
  void BuildToggles();
  void SetToggle(int index, bool isOn);
  void LoadPrefab(TabType type);
  // Every tab off, the strip emptied, the screen closed: the next opening builds its tabs anew.
  void Shut();
  void ClearTabs();
  void OnMask();
  void OnNewBulletin(int type);
  void SetActivitySignItem(engine::GameObject* cell, int index, const ContinuityActivityModel& row, int state);
  void PlayMarkAnim(UIScaleEffect* mark, engine::GameObject* icon, CallBack<> callback);
  engine::Routine ShowCalenderInfo();
  bool monthCardOpened_ = false;
  engine::Ref<engine::GameObject> signItemPrefab_;

  std::shared_ptr<BulletinSignViewModel> model;
};

class BulletinSignViewController : public UIController<BulletinSignView, BulletinSignViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
