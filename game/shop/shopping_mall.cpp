/*
 * Runs the frame of the shop screen: its big tabs, the shortcut bar of sub-tabs, the
 * recommendation page, the purchase tips and the red dots. Init finds the parts and wires the big
 * tabs; OnEnabled then subscribes to the shop messages, requests the activity goods and opens the
 * recommendation page. RefreshShorcutBar rebuilds the sub-tabs for a page, and on the
 * recommendation page a chosen tab leads to SelectRecommend, which picks a panel by the tab's
 * caption. Shop data comes from ShoppingMallManager, which is tested for null before use. Messages
 * from elsewhere open and close the tips and refresh the dots while the screen is enabled.
 */
#include "game/shop/shopping_mall.h"

#include <algorithm>

#include "config/tables/store_tables.h"
#include "config/texts.h"
#include "core/audio_manager.h"
#include "core/guide_signal.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/reflect/register.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/object/transform.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/function/function_service.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/guide/player_guide_manager.h"
#include "game/recharge/fund_view_ui.h"
#include "game/recharge/month_card.h"
#include "game/shop/shop_entries.h"
#include "game/shop/shop_joins.h"
#include "game/shop/shop_text.h"
#include "game/shop/shopping_common_tip.h"
#include "game/shop/shopping_mall_manager.h"
#include "game/stages/stage_map_manager.h"
#include "ui/popup/popup_message_manager.h"
#include "game/outfits/clothing_tips_view.h"
#include "ui/widgets/scroll_view_util.h"
#include "ui/widgets/toggel_extend.h"
#include "ui/widgets/ui_center_on_child.h"

namespace varel::game {

namespace {

using ui::ToggelExtend;

constexpr int kGachaFunction = 900;
constexpr const char* kMonthBagCaption = "月卡礼包";
constexpr const char* kFundTemplate = "Prefabs/UI/Common/Fund.prefab";

// A missing part is logged and given back as null, so the screen goes on without it and later
// users must test the reference.
engine::GameObject* MallPart(engine::Transform* root, const std::string& path) {
  engine::Transform* found = root ? root->Find(path) : nullptr;
  if (!found) engine::console::Error("ShoppingMall: no part \"" + path + "\"");
  return found ? found->gameObject() : nullptr;
}

// Null has two causes: the object is missing, which MallPart logs, or it lacks the component,
// which is not logged.
template <class T>
T* MallPartOf(engine::Transform* root, const std::string& path) {
  engine::GameObject* go = MallPart(root, path);
  return go ? go->GetComponent<T>() : nullptr;
}

void MallShow(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

// Unlike MallPart, a missing child is passed over silently, so a tab may lack a "RedDot" or a
// label.
void MallChildActive(engine::Component* owner, const std::string& child, bool on) {
  if (!owner) return;
  if (engine::Transform* t = owner->transform()->Find(child)) t->gameObject()->SetActive(on);
}

void MallChildText(engine::Component* owner, const std::string& child, const std::string& text) {
  if (!owner) return;
  if (engine::Transform* t = owner->transform()->Find(child))
    if (auto* label = t->GetComponent<engine::Text>()) label->text(text);
}

// The same caption whatever the comparison; a missing text row compares as no text.
bool MallCaption(const std::string& caption, int textId) {
  const std::string text = TextById(textId);
  return !text.empty() && caption == text;
}

bool MallFunctionOpen(int id) {
  auto functions = FunctionService::gi();
  return functions && functions->IsFunctionAllOpen(id);
}

// An empty name gives -1 even if the list holds an empty entry, so a missing text row matches
// nothing. Callers compare the result with tab positions, where -1 fits no tab.
int MallIndexOf(const std::vector<std::string>& names, const std::string& name) {
  if (name.empty()) return -1;
  auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

// The screen's show hook runs before its toggles' own enable hooks: a toggle switched then joins its
// group first, or the group would refuse it.
void MallSwitchOn(ToggelExtend* toggle, bool notify) {
  if (!toggle) return;
  if (engine::ToggleGroup* group = toggle->group(); group && toggle->IsActive()) group->RegisterToggle(toggle);
  if (notify) toggle->isOn(true);
  else toggle->SetIsOnWithoutNotify(true);
}

}  // namespace


void ShoppingMall::OnSetData(std::any data) {
  View::OnSetData(data);
  model = VModel::CopyData<ShoppingMallModel>(this, data);
}

// Has to run once per screen: another run would append the big tabs to togglesBig again, add their
// listeners twice and create a second fund panel.
void ShoppingMall::Init() {
  engine::Transform* root = transform();
  npcPicture = MallPart(root, "Canvas/bg/RawImage");
  commonTip = MallPart(root, "Canvas/Tip/CommonTip");
  playerProperty = MallPart(root, "Canvas/Top/PlayerProperty");
  if (engine::GameObject* row = MallPart(root, "Canvas/ShorcutBar_BigLabel/Scroll View/Viewport/Content")) {
    bigTabGroup = row->GetComponent<engine::ToggleGroup>();
    engine::Ref<ShoppingMall> self(this);
    for (int i = 0; i < row->transform()->childCount(); ++i) {
      auto* toggle = row->transform()->GetChild(i)->GetComponent<ToggelExtend>();
      // Children without the toggle component are skipped, so positions in togglesBig count
      // toggles, not children. Other methods rely on these positions, such as 0 for the
      // recommendation tab.
      if (!toggle) continue;
      toggle->AddListenerExtend(ToggelExtend::CallBack<ToggelExtend*>([self](ToggelExtend* t) {
        if (self) self->SetLabel_togglesBig(t);
      }));
      togglesBig.emplace_back(toggle);
    }
  }
  FindPageParts();
  FindActivityParts();
  shorcutBar = MallPart(root, "Canvas/ShorcutBar");
  shorcutScroll = MallPartOf<engine::ScrollRect>(root, "Canvas/ShorcutBar/Scroll View");
  shorcutContent = MallPartOf<engine::HorizontalLayoutGroup>(root, "Canvas/ShorcutBar/Scroll View/Viewport/Content");
  shorcutGroup = MallPartOf<engine::ToggleGroup>(root, "Canvas/ShorcutBar/Scroll View/Viewport/Content");
  shorcutItem = MallPart(root, "Canvas/ShorcutBar/Scroll View/Viewport/Item");
  recommendPage = MallPart(root, "Canvas/Recommend");
  supplyPage = MallPart(root, "Canvas/Supply");
  libaoPage = MallPart(root, "Canvas/LiBao");
  activityPage = MallPart(root, "Canvas/Activity");
  rmbPage = MallPart(root, "Canvas/Rmb");
  exchangePage = MallPart(root, "Canvas/Exchange");
  recoveryPage = MallPart(root, "Canvas/Recovery");
  // Both picture lists have the same child layout, so one loop fills them; the first template
  // path, for example, is "Canvas/Recommend/Current/Scroll View/Viewport/Item".
  for (auto [list, name] : {std::pair{&current, "Current"}, std::pair{&activity, "Activity"}}) {
    const std::string base = std::string("Canvas/Recommend/") + name;
    list->root = MallPart(root, base);
    list->scroll = MallPartOf<engine::ScrollRect>(root, base + "/Scroll View");
    list->content = MallPartOf<engine::VerticalLayoutGroup>(root, base + "/Scroll View/Viewport/Content");
    list->item = MallPart(root, base + "/Scroll View/Viewport/Item");
  }
  monthPanel = MallPart(root, "Canvas/Recommend/Month");
  monthBagPanel = MallPart(root, "Canvas/Recommend/MonthBag");
  monthBagContent = MallPartOf<engine::GridLayoutGroup>(root, "Canvas/Recommend/MonthBag/Scroll View/Viewport/Content");
  // The extension is cut off for loading: of the 29 characters of the constant, the last 7 go and
  // "Prefabs/UI/Common/Fund" is left.
  const std::string fundPath(kFundTemplate, std::string_view(kFundTemplate).size() - std::string_view(".prefab").size());
  if (auto* fund = engine::resources::Load<engine::GameObject>(fundPath)) {
    engine::GameObject* copy = engine::Instantiate(fund);
    if (recommendPage) copy->transform()->SetParent(recommendPage->transform(), false);
    fundPanel = copy;
    // The copy is handed to the fund page object here; SelectRecommend later only activates the
    // panel and calls OnShow on that object.
    if (auto page = FundViewUI::gi()) page->AttachPage(copy->transform());
  } else {
    engine::console::Error(std::string("ShoppingMall: no fund panel \"") + kFundTemplate + "\"");
  }

  auto mall = ShoppingMallManager::gi();
  if (mall) activityStoreIDs = mall->ShopIDs(ShoppingMallManager::ACTIVITY_GROUP);
  if (activityArea.center) activityArea.center->isCentered = ENGINE_BIND(this, ShoppingMall::UICenterIsCenter);
}

// One list serves both directions, so a message added here is also removed on disable. The
// handlers are bound anew on each call, so removal depends on the messenger matching equal
// bindings, not the same object.
void ShoppingMall::Listen(bool on) {
  const auto each = [on](const std::string& name, auto handler, ShoppingMall* owner) {
    if (on) Messenger::AddEventListener(name, owner, handler);
    else Messenger::RemoveEventListener(name, handler);
  };
  each(Notif::SHOPPINGMALL_CLOTHINGTIP, ENGINE_BIND(this, ShoppingMall::ClothingTip), this);
  each(Notif::SHOPPINGMALL_COMMONTIP, ENGINE_BIND(this, ShoppingMall::CommonTip), this);
  each(Notif::SHOPPINGMALL_BUYONESUPPLYITEM_SUCCESS, ENGINE_BIND(this, ShoppingMall::AfterBuyOneSupplyItem), this);
  each(Notif::SHOPPINGMALL_CLICKMONTHGIFTBAGITEM, ENGINE_BIND(this, ShoppingMall::SetRecommendToggelMonthCardRedTip),
       this);
  each("SHOPPINGMALL_FUNDREDDOT", ENGINE_BIND(this, ShoppingMall::SetRecommendToggelRedTip), this);
  // Two handlers share this message, one for the red dot and one for a pending entry to the
  // gift-bag page; each needs its own removal.
  each(Notif::SHOPPINGMALL_GIFTBAG_INIT, ENGINE_BIND(this, ShoppingMall::RefreshLiBaoHomeRedDot), this);
  each(Notif::SHOPPINGMALL_GIFTBAG_INIT, ENGINE_BIND(this, ShoppingMall::JugeEnterLibaoAfterServerData), this);
  each("SHOPPINGMALL_CLICKGIFTBAGITEM", ENGINE_BIND(this, ShoppingMall::GiftBagTip), this);
  // AfterGetSupplyData is overloaded, so the cast names the version without arguments and the
  // delegate is built by hand.
  each("SHOPPINGMALL_REQUESTSHOPPINGSUPPLYITEMS",
       engine::Delegate<>::Bind(this, static_cast<void (ShoppingMall::*)()>(&ShoppingMall::AfterGetSupplyData),
                                "AfterGetSupplyData"),
       this);
  each(Notif::SHOPPINGMALL_REQUESTSHOPPINGACTIVITYITEMS, ENGINE_BIND(this, ShoppingMall::AfterGetActivityItems), this);
}

void ShoppingMall::OnEnabled() {
  View::OnEnabled();
  // Listening starts before the request below, so that even an answer delivered at once finds its
  // handler.
  Listen(true);
  if (auto mall = ShoppingMallManager::gi()) {
    const std::vector<int> ids = mall->ShopIDs(ShoppingMallManager::ACTIVITY_GROUP);
    mall->RequestShoppingActivityItems(ids);
  }
  // Everything is cleared before the first page is entered; HideAll also hides the player property
  // bar, which is why it is shown again afterwards.
  HideAll();
  MallShow(playerProperty, true);
  RefreshLiBaoHomeRedDot();
  EnterRecommendFirst();
  InitTogglesBigStage();
}

void ShoppingMall::OnDisabled() {
  // Must mirror the call in OnEnabled; otherwise a hidden screen would go on reacting to messages
  // and the next enable would subscribe it twice.
  Listen(false);
  View::OnDisabled();
}

// ---- frame

void ShoppingMall::HideAll() {
  // The shortcut bar and the common tip are not in this list and keep their state.
  for (auto* go : {&playerProperty, &libaoPage, &supplyPage, &rmbPage, &exchangePage, &recoveryPage, &activityPage,
                   &recommendPage})
    MallShow(*go, false);
  // Clears the chosen sub-tab as well, so that a page entered next does not start with the
  // previous page's selection.
  if (shorcutGroup) shorcutGroup->SetAllTogglesOff();
}

// Rebuilds the sub-tabs for a page and replaces the toggles list. A single action is shared by all
// tabs; otherwise actions pair with names by position, and a tab without a partner gets none. With
// four names and three actions, the fourth tab only changes its look.
void ShoppingMall::RefreshShorcutBar(const std::vector<std::string>& names,
                                     const std::vector<std::function<void(std::string)>>& actions) {
  if (!shorcutContent) return;
  auto cells = ScrollViewUtil::CreatePrefabInHorizontalLayoutGroup<ToggelExtend>(
      shorcutScroll.get(), shorcutContent.get(), shorcutItem.get(), static_cast<int>(names.size()));
  toggles.assign(cells.begin(), cells.end());
  engine::Ref<ShoppingMall> self(this);
  for (size_t i = 0; i < cells.size(); ++i) {
    ToggelExtend* toggle = cells[i];
    toggle->gameObject()->SetActive(true);
    // The object name becomes the position, "0", "1" and so on, which is the form SelectRecommend
    // parses.
    toggle->gameObject()->name(std::to_string(i));
    // Both labels get the caption because SetLabel shows one or the other depending on whether the
    // tab is chosen.
    MallChildText(toggle, "Label", names[i]);
    MallChildText(toggle, "LabelGray", names[i]);
    if (shorcutGroup) toggle->group(shorcutGroup.get());
    // Cells may come back from an earlier page with its listeners still attached; without this, a
    // tap would also run the old page's action.
    toggle->RemoveAllListenerExtend();
    std::function<void(std::string)> action;
    if (actions.size() == 1) action = actions[0];
    else if (i < actions.size()) action = actions[i];
    // The action is captured by value, since the local variable is gone by the time the tab is
    // tapped.
    if (action) toggle->AddListenerExtend(ToggelExtend::CallBack<std::string>([action](std::string name) { action(name); }));
    toggle->AddListenerExtend(ToggelExtend::CallBack<ToggelExtend*, bool>([self](ToggelExtend* t, bool on) {
      if (self) self->RefreshToggelPressSprite(t, on);
    }));
    toggle->AddListenerExtend(ToggelExtend::CallBack<ToggelExtend*>([self](ToggelExtend* t) {
      if (self) self->RefreshToggelCheckMark(t);
    }));
  }
  if (shorcutScroll) shorcutScroll->horizontalNormalizedPosition(0);
}

void ShoppingMall::RefreshToggelPressSprite(ToggelExtend* toggle, bool isOn) {
  // The state is taken as a copy, changed and written back, so the sprites of the other states are
  // kept. Slot 0 of pressSprite is for a tab that is on and slot 1 for one that is off; a missing
  // slot clears the pressed sprite.
  engine::SpriteState state = toggle->spriteState();
  const size_t slot = isOn ? 0 : 1;
  state.pressedSprite = slot < pressSprite.size() ? pressSprite[slot] : engine::Ref<engine::Sprite>();
  toggle->spriteState(state);
  if (auto audio = AudioManager::gi()) audio->PlayUISound("sound_effect_Cancel.ogg");
}

void ShoppingMall::RefreshToggelCheckMark(ToggelExtend* toggle) {
  // A tab that is off is left alone. For the chosen tab the check mark gives way while the tab is
  // pressed, so that it does not cover the pressed sprite, and returns on release.
  if (!toggle->isOn()) return;
  if (engine::Graphic* mark = toggle->graphic()) mark->gameObject()->SetActive(!toggle->isPress());
}

// At most one tab shows its bright label; an index outside the list, such as -1, leaves every tab
// gray.
void ShoppingMall::SetLabel(int index) {
  for (size_t i = 0; i < toggles.size(); ++i) {
    MallChildActive(toggles[i].get(), "Label", static_cast<int>(i) == index);
    MallChildActive(toggles[i].get(), "LabelGray", static_cast<int>(i) != index);
  }
}

void ShoppingMall::HideALLToggelLable() {
  for (auto& toggle : toggles) {
    MallChildActive(toggle.get(), "Label", false);
    MallChildActive(toggle.get(), "LabelGray", true);
  }
}

void ShoppingMall::HideRedDot() {
  for (auto& toggle : toggles)
    if (toggle && toggle->gameObject()->activeSelf()) MallChildActive(toggle.get(), "RedDot", false);
}

void ShoppingMall::SetLabel_togglesBig(int index) {
  for (size_t i = 0; i < togglesBig.size(); ++i) {
    MallChildActive(togglesBig[i].get(), "Label", static_cast<int>(i) == index);
    MallChildActive(togglesBig[i].get(), "LabelGray", static_cast<int>(i) != index);
  }
}

void ShoppingMall::SetLabel_togglesBig(ToggelExtend* toggle) {
  if (!toggle) return;
  // Big tabs are named from 1 while the list counts from 0, so the tab named "3" lights position
  // 2. A name that is no number leaves the labels as they were.
  auto number = shop::ParseInt(toggle->gameObject()->name(), "a big tab's name");
  if (number) SetLabel_togglesBig(*number - 1);
}

void ShoppingMall::InitTogglesBigStage() {
  // Every big tab, also one the group dropped while the screen was hidden.
  if (bigTabGroup) bigTabGroup->SetAllTogglesOff(false);
  for (auto& toggle : togglesBig)
    if (toggle) toggle->SetIsOnWithoutNotify(false);
  if (!togglesBig.empty()) MallSwitchOn(togglesBig[0].get(), false);
  // The silent switch above notifies no listener, so the labels are set by hand.
  SetLabel_togglesBig(0);
}

// Leaves the shop for the place named by the manager's advanceView. The two map names go through
// StageMapManager instead of the view manager, and an empty name, or no manager, leads to the main
// view.
void ShoppingMall::Back() {
  InitTogglesBigStage();
  Close();
  auto mall = ShoppingMallManager::gi();
  const std::string next = mall ? mall->advanceView : std::string();
  auto maps = StageMapManager::gi();
  if (next == "StageMapView") {
    if (maps) maps->EnterMainStage(false);
  } else if (next == "ActivityMapView") {
    if (maps) maps->EnterActivityStage(false);
  } else {
    ViewMgr::ShowView(next.empty() ? std::string(ViewMap::MainView) : next);
  }
}

// ---- purchase tips

void ShoppingMall::CommonTip(std::shared_ptr<SupplyItemInfo> data) {
  // The goods stay in tipGoods until AfterBuyOneSupplyItem drops them. The tip is activated before
  // it is filled.
  tipGoods = std::move(data);
  MallShow(commonTip, true);
  if (auto* tip = commonTip ? commonTip->GetComponent<ShoppingCommonTip>() : nullptr) tip->Data(tipGoods);
}

// Clothing has a view of its own, opened through the view manager, but shares tipGoods with the
// common tip; the later call replaces the goods.
void ShoppingMall::ClothingTip(std::shared_ptr<SupplyItemInfo> data) {
  tipGoods = std::move(data);
  if (auto* tips = ViewMgr::ShowView<ClothingTipsView>()) tips->Init(tipGoods);
}

// The message does not say which tip made the purchase, so both are closed.
void ShoppingMall::AfterBuyOneSupplyItem() {
  ViewMgr::CloseView("ClothingTipsView");
  MallShow(commonTip, false);
  tipGoods.reset();
}

// ---- bound handlers

namespace {
// A toggle can report being switched off as well as on, so the handlers below ask for its state
// and act only for the tab just chosen. A missing object or component counts as off.
bool MallToggleOn(engine::GameObject* go) {
  auto* toggle = go ? go->GetComponent<engine::Toggle>() : nullptr;
  return toggle && toggle->isOn();
}
}  // namespace

void ShoppingMall::EnterRecommendToggle(engine::GameObject* toggle) {
  if (MallToggleOn(toggle)) EnterRecommend();
}
void ShoppingMall::EnterRmbToggle(engine::GameObject* toggle) {
  if (MallToggleOn(toggle)) ViewMgr::ShowView("PurchaseView");
}
void ShoppingMall::EnterExchangeToggle(engine::GameObject* toggle) {
  if (MallToggleOn(toggle)) PopupMessageManager::ShowInfo(148);
}
void ShoppingMall::EnterRecoveryToggle(engine::GameObject* toggle) {
  if (MallToggleOn(toggle)) PopupMessageManager::ShowInfo(148);
}
void ShoppingMall::NotBuyTip() { PopupMessageManager::ShowInfo(2520); }

void ShoppingMall::ClickButtonDown(engine::GameObject* button) {
  auto* image = button ? button->GetComponent<engine::Image>() : nullptr;
  auto* control = button ? button->GetComponent<engine::Button>() : nullptr;
  if (image && control) image->sprite(control->spriteState().pressedSprite.get());
}
void ShoppingMall::ClickButtonUp(engine::GameObject* button) {
  auto* image = button ? button->GetComponent<engine::Image>() : nullptr;
  auto* control = button ? button->GetComponent<engine::Button>() : nullptr;
  // Release sets the highlighted sprite, not the one the image had before the press, so the two
  // states must be given on the button.
  if (image && control) image->sprite(control->spriteState().highlightedSprite.get());
}

void ShoppingMall::RecoveryEffectEnd() { GuideAnimationFinished(1); }

// The name carries the jump to OpenOtherFunction: Id 12 with Jump "2_305" gives "12_2_305". A row
// without a jump gives "-1", which makes a tap do nothing.
std::string ShoppingMall::PictureName(const StoreActivityDisplayModel& row) {
  if (row.Jump.empty()) return "-1";
  return std::to_string(row.Id) + "_" + row.Jump;
}

// Reads the target back out of the picture's name: "12_2_305" splits into the row id 12, the jump
// type 2 and the parameter "305". Fewer than three parts is ignored, so a jump needs a parameter
// even for type 3, which does not read it.
void ShoppingMall::OpenOtherFunction(engine::GameObject* button) {
  if (!button || button->name() == "-1") return;
  const auto parts = engine::Split(button->name(), '_');
  if (parts.size() < 3) return;
  const auto id = shop::ParseInt(parts[0], "a recommendation's id");
  const auto type = shop::ParseInt(parts[1], "a recommendation's jump");
  if (!id || !type) return;
  auto rows = StoreActivityDisplayDB::gi();
  auto row = rows ? rows->GetDataById(*id) : nullptr;
  // An EndTime of 0 means no end. The end moment itself already counts as over, and a row no
  // longer found is not checked.
  if (row && row->EndTime > 0 && ServerNow() >= row->EndTime) {
    PopupMessageManager::ShowInfo(2620);
    return;
  }
  const std::string& parameter = parts[2];
  if (*type == 3) {
    if (auto maps = StageMapManager::gi()) maps->EnterActivityStage(false);
  } else if (*type == 2) {
    auto mall = ShoppingMallManager::gi();
    const auto packageID = shop::ParseInt(parameter, "a recommendation's gift bag");
    // The bag is looked up before switching pages, so an unknown id is logged and the player stays
    // on the current page.
    if (!mall || !packageID || !mall->GetGiftBagInfo(*packageID)) {
      engine::console::Error("找不到礼包ID：" + parameter);
      return;
    }
    RefreshLiBaoWithPackageID(*packageID);
  } else if (*type == 1) {
    auto functions = FunctionService::gi();
    // Checked before Close, so the shop stays open when the function is locked.
    if (!functions || !functions->CheckFunctionWithPopupMessage(kGachaFunction)) return;
    Close();
    auto pool = shop::ParseInt(parameter, "a recommendation's pool");
    auto guide = PlayerGuideManager::gi();
    // While a guide is in progress the pool is 1 whatever the parameter says, even if it is no
    // number.
    if (guide && guide->isInGuideProgressing()) pool = 1;
    if (!pool) return;
    // The pool is opened through a hook that other code fills in; an empty hook is logged, not
    // called.
    if (auto& open = ShopJoins::Get().openGachaPool) open(*pool);
    else engine::console::Error("ShoppingMall: no gacha to open pool " + parameter);
  }
}

// ---- recommendation page

void ShoppingMall::EnterRecommendFirst() {
  // Switched silently because EnterRecommend is called directly below; a notified toggle could
  // enter the page a second time.
  if (!togglesBig.empty()) MallSwitchOn(togglesBig[0].get(), false);
  EnterRecommend();
}

// HideAll comes first because it clears the sub-tab group as well as the pages. The names are
// stored before the bar is built, since SelectRecommend resolves a tab's position through
// recommendName.
void ShoppingMall::EnterRecommend() {
  HideAll();
  auto mall = ShoppingMallManager::gi();
  recommendName = mall ? mall->recommendName() : std::vector<std::string>{};
  engine::Ref<ShoppingMall> self(this);
  // One action is passed for all tabs, and it tells them apart by the index string it receives.
  RefreshShorcutBar(recommendName, {[self](std::string index) {
                      if (self) self->SelectRecommend(index);
                    }});
  // The direct call fills the first tab without depending on the toggle below to notify. With no
  // names it still shows the page and updates the dots, then stops at the range check.
  SelectRecommend("0");
  if (!toggles.empty()) MallSwitchOn(toggles[0].get(), true);
  MallShow(playerProperty, true);
  MallShow(shorcutBar, true);
}

void ShoppingMall::HideAllRecommend() {
  for (auto* go : {&current.root, &activity.root, &monthPanel, &fundPanel, &monthBagPanel}) MallShow(*go, false);
}

// Shows the panel of one recommendation tab; the index arrives as text from the tab. The panel is
// chosen by caption, not by position, so the manager may reorder or leave out tabs without a
// change here.
void ShoppingMall::SelectRecommend(const std::string& index) {
  MallShow(recommendPage, true);
  auto mall = ShoppingMallManager::gi();
  if (mall) {
    const auto& bags = mall->GetMonthGiftBag(3);
    // Refilled before the red dots below, which are worked out from this list.
    recommendMonthGiftBagList.assign(bags.begin(), bags.end());
  } else {
    recommendMonthGiftBagList.clear();
  }
  HideRedDot();
  SetRecommendToggelRedTip();
  const auto position = shop::ParseInt(index, "a recommendation tab");
  // Text that is no number, or a position outside the names, leaves the panels and labels as they
  // are; the dots are already up to date by then.
  if (!position || *position < 0 || *position >= static_cast<int>(recommendName.size())) return;
  const std::string caption = recommendName[*position];
  SetLabel(*position);
  HideAllRecommend();
  if (MallCaption(caption, 2788)) {
    MallShow(current.root, true);
    if (mall) RefreshCommendPic(mall->GetDisPlayList(1), current);
  } else if (MallCaption(caption, 2789)) {
    MallShow(activity.root, true);
    if (mall) RefreshCommendPic(mall->GetDisPlayList(2), activity);
  } else if (MallCaption(caption, 2372)) {
    MallShow(monthPanel, true);
    if (auto* card = monthPanel ? monthPanel->GetComponentInChildren<MonthCard>(true) : nullptr) card->Refresh();
  } else if (caption == kMonthBagCaption) {
    MallShow(monthBagPanel, true);
    MallShow(npcPicture, false);
    // Returns early so that the NPC picture stays hidden behind the month bags; the other known
    // panels go on to the last line, which shows it.
    return;
  } else if (MallCaption(caption, 2783)) {
    MallShow(fundPanel, true);
    if (auto fund = FundViewUI::gi()) fund->OnShow();
  } else {
    // An unknown caption leaves every panel hidden and the NPC picture as it was.
    return;
  }
  MallShow(npcPicture, true);
}

void ShoppingMall::RefreshCommendPic(const std::vector<std::shared_ptr<StoreActivityDisplayModel>>& rows,
                                     PictureList& list) {
  if (!list.content) return;
  auto pictures = ScrollViewUtil::CreatePrefabInVerticalLayoutGroup<engine::Image>(
      list.scroll.get(), list.content.get(), list.item.get(), static_cast<int>(rows.size()));
  for (size_t i = 0; i < pictures.size() && i < rows.size(); ++i) {
    engine::Image* image = pictures[i];
    image->sprite(engine::resources::Load<engine::Sprite>(rows[i]->Pic));
    // Comes after the sprite is set, since the native size is taken from the sprite.
    image->SetNativeSize();
    // OpenOtherFunction reads the jump from this name on a tap, so nothing else may rename the
    // picture.
    image->gameObject()->name(PictureName(*rows[i]));
  }
}

// Reads the dot's own active flag, so the answer does not depend on whether the bar itself is
// visible. A bad index, an empty slot or a tab without a dot counts as no dot.
bool ShoppingMall::SubTabRedDot(int index) const {
  if (index < 0 || index >= static_cast<int>(toggles.size()) || !toggles[index]) return false;
  engine::Transform* dot = toggles[index]->transform()->Find("RedDot");
  return dot && dot->gameObject()->activeSelf();
}

void ShoppingMall::RefreshRecommendRedDot() {
  auto mall = ShoppingMallManager::gi();
  if (togglesBig.empty() || !togglesBig[0] || !mall) return;
  // The fund counts only once its function is open, while the month bags count regardless of it.
  const bool dot = (mall->haveFundRedDot && MallFunctionOpen(ShoppingMallManager::kFundFunction)) ||
                   mall->HaveMonthLiBaoGiftRedDot(recommendMonthGiftBagList);
  MallChildActive(togglesBig[0].get(), "RedDot", dot);
}

void ShoppingMall::SetRecommendToggelRedTip() {
  auto mall = ShoppingMallManager::gi();
  if (!mall) return;
  const auto names = mall->recommendName();
  // Tabs are found by caption in the manager's list, whose order the toggles follow; a caption not
  // in the list gives -1 and marks no tab.
  const int fund = MallIndexOf(names, TextById(2783));
  const int month = MallIndexOf(names, kMonthBagCaption);
  const bool monthDot = mall->HaveMonthLiBaoGiftRedDot(recommendMonthGiftBagList);
  for (size_t i = 0; i < toggles.size(); ++i) {
    ToggelExtend* toggle = toggles[i].get();
    if (!toggle) continue;
    // The dot is cleared before the active check, so a tab that is switched off does not keep an
    // old one.
    MallChildActive(toggle, "RedDot", false);
    if (!toggle->gameObject()->activeSelf()) continue;
    if (static_cast<int>(i) == fund) MallChildActive(toggle, "RedDot", mall->haveFundRedDot || monthDot);
    if (static_cast<int>(i) == month) MallChildActive(toggle, "RedDot", monthDot);
  }
  RefreshRecommendRedDot();
}

void ShoppingMall::SetRecommendToggelMonthCardRedTip() {
  auto mall = ShoppingMallManager::gi();
  if (!mall) return;
  const int month = MallIndexOf(mall->recommendName(), kMonthBagCaption);
  const bool monthDot = mall->HaveMonthLiBaoGiftRedDot(recommendMonthGiftBagList);
  for (size_t i = 0; i < toggles.size(); ++i) {
    ToggelExtend* toggle = toggles[i].get();
    if (!toggle) continue;
    MallChildActive(toggle, "RedDot", false);
    if (toggle->gameObject()->activeSelf() && static_cast<int>(i) == month) MallChildActive(toggle, "RedDot", monthDot);
  }
  RefreshRecommendRedDot();
}

void ShoppingMall::RefreshLiBaoHomeRedDot() {
  auto mall = ShoppingMallManager::gi();
  // The gift-bag tab is the third big tab, position 2, so nothing happens while fewer than three
  // were found. Without a manager the dot is turned off.
  if (togglesBig.size() >= 3 && togglesBig[2]) MallChildActive(togglesBig[2].get(), "RedDot", mall && mall->HaveLibaoNeedTip());
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ShoppingMallModel, varel::game::VModel) {}
// The strings are the names under which the handlers are known outside the C++ code, so renaming a
// method here must not change its string unless its users change too.
ENGINE_REGISTER(varel::game::ShoppingMall, varel::game::View) {
  using V = varel::game::ShoppingMall;
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("pressSprite", &V::pressSprite);
  t.Method("Back", &V::Back);
  t.Method("EnterRecommendFirst", &V::EnterRecommendFirst);
  t.Method("EnterRecommendToggle", &V::EnterRecommendToggle);
  t.Method("EnterRmbToggle", &V::EnterRmbToggle);
  t.Method("EnterExchangeToggle", &V::EnterExchangeToggle);
  t.Method("EnterRecoveryToggle", &V::EnterRecoveryToggle);
  t.Method("NotBuyTip", &V::NotBuyTip);
  t.Method("ClickButtonDown", &V::ClickButtonDown);
  t.Method("ClickButtonUp", &V::ClickButtonUp);
  t.Method("RecoveryEffectEnd", &V::RecoveryEffectEnd);
  t.Method("OpenOtherFunction", &V::OpenOtherFunction);
  t.Method("EnterActivityToggle", &V::EnterActivityToggle);
  t.Method("ExitActivityShopping", &V::ExitActivityShopping);
  t.Method("ExitActivityHome", &V::ExitActivityHome);
  t.Method("ClickActivityShoppingLeftBtn", &V::ClickActivityShoppingLeftBtn);
  t.Method("ClickActivityShoppingRightBtn", &V::ClickActivityShoppingRightBtn);
  // EnterSupply and EnterLibao are overloaded; the casts pick the versions that take the toggle's
  // object, like the other tab handlers.
  t.Method("EnterSupply", static_cast<void (V::*)(engine::GameObject*)>(&V::EnterSupply));
  t.Method("EnterLibao", static_cast<void (V::*)(engine::GameObject*)>(&V::EnterLibao));
}
ENGINE_REGISTER(varel::game::ShoppingMallController, varel::game::IUIController) {}
