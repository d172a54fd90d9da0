/*
 * Declares one entry of the mail list, the view that lists entries and opens a mail in the popup,
 * and the controller that ties that view to its model. Entry and view share mails through shared
 * pointers, so a mail stays alive while either still shows it. loadMailDetail receives both the
 * mail and the entry it belongs to, and the view has a field for each.
 */
#pragma once
// The mail screen: the mailbox in two tabs (all mail, favourites), one mail in a detail popup with its body,
// expiry, favourite mark and attachments, and taking one mail's or every mail's attachments.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/delegate.h"
#include "engine/loop/routine.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"
#include "game/notices/mail_service.h"

// Declared at global scope on purpose of lookup: the same line inside varel::game would name a
// different type.
class PTGameElement;

namespace engine {
// Names are enough for these types, as they appear below just as Ref arguments or behind a
// pointer; code that uses their members needs the full headers.
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
class Sprite;
class Text;
class TimelinePlayer;
class Transform;
}  // namespace engine

namespace varel::game {

class LinkImageText;
class PanelController;
class UpgradeBottomBtnHighlight;
namespace ui {
class EmptyDUVEHelper;
}

// Adds nothing to VModel; it gives the view and the controller template a model type of their own.
class MailViewModel : public VModel {};

class MailItemPrefabControl : public engine::Component {
  ENGINE_REFLECT(MailItemPrefabControl)

 public:
  // Seconds in a day and in an hour, for splitting a remaining time: 90000 seconds is 1 day
  // (86400) and 1 hour (3600).
  static constexpr int SECDAY = 86400, SECHOUR = 3600;
  static constexpr float ReadAlpha = 0.27f;

  engine::Ref<engine::Image> Icon;
  engine::Ref<engine::Transform> iconloadTarget;
  engine::Ref<engine::Text> MailTitleText, MailContentText, DateText, ExpireTimeText, TextUnderIcon;
  engine::Ref<engine::Sprite> TextMailIcon, AlreadyGotMailIcon;
  engine::Ref<engine::GameObject> UIGameItemPrefab;
  engine::Ref<engine::CanvasGroup> canvasG;
  int m_mailid = 0;
  // PTGameElement is incomplete here, which is fine for naming the vector; creating it or reading
  // its elements needs the full type.
  std::shared_ptr<std::vector<PTGameElement>> m_mailAttachmentObjs;
  std::shared_ptr<MailObject> m_mailObject;

  // The list's expiry text of a mail, by the device clock.
  static std::string ExpiryText(const MailObject& mail, int64_t now);
  // One part of a "|"-split title or body: the second on an overseas build, else the first.
  static std::string ShownPart(const std::string& text, bool oversea);

  void InitMailPrefab(std::shared_ptr<MailObject> mail);
  void RefreshSelf(int mailId);
  void RefreshThis();
  void OnMailClick();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
};

class MailView : public View {
  ENGINE_REFLECT(MailView)

 public:
  enum class MailState { WholeText = 0, Uncollected = 1, Collected = 2 };
  // A second pair with the same values as in MailItemPrefabControl; changing one pair leaves the
  // other as it was.
  static constexpr int SECDAY = 86400, SECHOUR = 3600;

  engine::Ref<engine::Transform> MailObjLoadTarget;
  engine::Ref<engine::GameObject> MailPrefabObj;
  engine::Ref<engine::Text> MailCountText;
  engine::Ref<UpgradeBottomBtnHighlight> defaultMailBtn, collectMailBtn;
  engine::Ref<ui::EmptyDUVEHelper> tips;
  engine::Ref<engine::TimelinePlayer> InitTimeline;
  engine::Ref<PanelController> PopUpMailDetailWindowPanel, MaterialGotPanel;
  engine::Ref<engine::RectTransform> PopUpWindow, ContentRect, ContentScrollRect;
  engine::Ref<engine::Text> PopUpMailTitleText, PopUpExpireTimeText;
  engine::Ref<LinkImageText> PopUpMailContent;
  engine::Ref<engine::GameObject> PopUpCollectOn, PopUpCollectOff, GetThisMailBtn, AlreadyGotMailBtn;
  engine::Ref<engine::Transform> PopUpAssetLoadTarget, PopUpMaterialLoadTarget, MaterialGotLoadTarget;
  engine::Ref<engine::GameObject> UIItemPrefab;

  std::shared_ptr<MailObject> current_mailObject;
  engine::Ref<MailItemPrefabControl> CurrEdittingMailItemPrefabControl;
  std::string dstr, hstr, mstr;
  std::vector<int> tipsIds{2580, 2581, 2582};

  // The popup's expiry text: days, hours and minutes down to the minute.
  std::string DetailExpiryText(const MailObject& mail, int64_t now) const;

  void loadMailList();
  void loadCollectList();
  // The mail comes with shared ownership, the entry as a bare pointer, so the call does not keep
  // the entry alive.
  void loadMailDetail(std::shared_ptr<MailObject> mail, MailItemPrefabControl* entry);
  void OnGetAllMailItemBtnClicked();
  void OnGetThisMailItemBtnClicked();
  void OnCollectPopupMail();
  void OnUncollectPopupMail();
  void ClickChangeTipsText();

  void Init() override;
  void InitListener() override;
  void RemoveListener() override;
  void OnEnabled() override;
  // std::any does not convert, so sender and receiver must agree on the exact stored type: an int
  // put in cannot be read back as a long.
  void OnSetData(std::any data) override;

 private:
  void showMailDetailGetBtn(MailState state);
  void getItemSuccesscallBack();
  // The vector is taken by value, so reordering or filtering it leaves the caller's list alone;
  // its elements still point to the same mails.
  void List(std::vector<std::shared_ptr<MailObject>> mails, const char* limitKey, int count, bool favourites);
  void ShowTips(bool empty);
  // Static, so the coroutine frame holds no view pointer across its waits.
  static engine::Routine waitAbitAndSendSignal();
  std::shared_ptr<MailViewModel> model;
  engine::Delegate<engine::TimelinePlayer*> timelineDone_;
};

class MailViewController : public UIController<MailView, MailViewModel> {
 public:
  // The list is empty and the handler does nothing; reacting to a notification takes a change in
  // both.
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
