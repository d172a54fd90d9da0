/*
 * Runs one screen with three faces: a fan of character buttons, the chosen character's ladder, and
 * the multi tower's ladder with its wish panel. Both ladders reuse a fixed set of level items: the
 * window functions map the current level to an item, and the refresh functions fill the items
 * around it and bound the scrolling. A face is entered either with a slide of the background,
 * whose end callback makes the ladder touchable, or directly through the SwitchTo methods. The
 * data lives in the two tower services, and Messenger events bring their changes back into the
 * refresh methods. The view object is reused, so CloseCompleted has to undo what the ladders and
 * panels changed.
 */
#include "game/towers/individual_tower_view.h"

#include "game/towers/tower_ui_parts.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "config/level_walk.h"
#include "config/tables/text_tables.h"
#include "config/tables/tower_tables.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/utils/cells.h"
#include "core/utils/time_text.h"
#include "engine/base/math.h"
#include "engine/anim/animator.h"
#include "engine/base/color.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/text.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/opening.h"
#include "frame/view/view_mgr.h"
#include "game/characters/character_service.h"
#include "game/items/tmp_static_data_save.h"
#include "game/models/live2_d_capture.h"
#include "game/stages/zhixian_manager.h"
#include "game/towers/individual_tower_manager.h"
#include "game/towers/individual_tower_service.h"
#include "game/towers/individual_week_rewards_view.h"
#include "game/towers/multi_tower_service.h"
#include "game/towers/multi_tower_side_views.h"
#include "ui/widgets/battle_tips_view.h"
#include "game/shop/shopping_mall_service.h"
#include "game/shop/simple_shop_view.h"
#include "proto/logic.pb.h"
#include "game/towers/tower_widgets.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/tailor_scroll_rect_snap.h"
#include "ui/widgets/ui_extension.h"
#include "ui/widgets/ui_game_item.h"
#include "ui/widgets/ui_position_effect.h"
#include "ui/widgets/ui_rotate_effect.h"
#include "ui/widgets/view_parts.h"
#include "config/texts.h"

ENGINE_REGISTER(varel::game::ui::IndividualTowerViewModel, varel::game::VModel) {
  using M = varel::game::ui::IndividualTowerViewModel;
  // The held-up level, closeOpenLevelView, is not registered with these ids, so reflection does
  // not see it.
  t.Field("CurRoleID", &M::CurRoleID);
  t.Field("SeletedNewBuffId", &M::SeletedNewBuffId);
  t.Field("SeletedOldBuffId", &M::SeletedOldBuffId);
}
ENGINE_REGISTER(varel::game::ui::IndividualTowerView, varel::game::View) {
  using V = varel::game::ui::IndividualTowerView;
  t.Field("model", &V::model, engine::Visibility::Private);
  // These strings are the names reflection goes by. Renaming a member in C++ leaves them as they
  // are, and changing a string breaks whatever looks it up by the old one.
  t.Field("startBgLevelCount", &V::startBgLevelCount);
  t.Field("viewReviewLevelCount", &V::viewReviewLevelCount);
  t.Method("AlphaSwitch", &V::AlphaSwitch);
}
ENGINE_REGISTER(varel::game::ui::IndividualTowerViewController, varel::game::IUIController) {}

namespace varel::game::ui {
namespace {

constexpr const char* kScreen = "IndividualTowerView";
constexpr const char* kTowerCancel = "sound_effect_Cancel.ogg";
constexpr const char* kTowerClickLong = "sound_effect_ClickLong.ogg";
constexpr int kResetText = 2226, kRewardsTipText = 2485, kTowerTitleText = 193;

// Without the text row the bare time is shown, so the label does not go empty.
std::string TowerResetText(int seconds) {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(kResetText) : nullptr;
  return row ? row->ReplaceParms(Utils::SecondsToCN(seconds)) : Utils::SecondsToCN(seconds);
}

// One flag per role in the device's local data: role 3 uses "ChooseFirstShow3". FirstReveal sets
// it, and another spelling would replay the reveals already seen.
std::string FirstShowKey(int roleId) { return "ChooseFirstShow" + std::to_string(roleId); }

bool FirstShown(int roleId) {
  auto local = NativeDataManager::gi();
  return local && local->GetBool(FirstShowKey(roleId), false);
}

// Without the character service no role counts as able to fight, which leaves the fan's buttons
// locked.
bool TowerRoleCanBattle(int roleId) {
  auto characters = CharacterService::gi();
  return characters && characters->RoleCanBattle(roleId);
}

// Both ladders span the whole tower and cross each other: only the entered one may take touches, so the
// other (and both, while the fan is up) lets them through to what lies below.
void SetLadderLive(engine::CanvasGroup* ladder, bool live) {
  if (!ladder) return;
  ladder->interactable(live);
  ladder->blocksRaycasts(live);
}

}  // namespace

// ---- ladder window

int IndividualTowerView::GetItemCurIdx(int curLevelIdx) const {
  const int s = startBgLevelCount, r = viewReviewLevelCount;
  // C++ % truncates toward zero like the ladder's own remainder: levels 17 and 18 land on items 16 and 17.
  if (curLevelIdx > s + r) return 3 * s + (curLevelIdx - 1 - 3 * s) % 6;
  return std::max(1, curLevelIdx) - 1;
}

// The lowest item that may be scrolled to, r levels below the current one but not below level 1.
// With r = 10, level 3 gives item 0 and level 12 gives item 1. In the cycling part it is simply
// the current item minus r: 18 - 10 = 8.
int IndividualTowerView::GetItemStartIdx(int curLevelIdx, int itemCurIdx) const {
  const int s = startBgLevelCount, r = viewReviewLevelCount;
  if (curLevelIdx > s + r) return itemCurIdx - r;
  return std::max(1, level_walk::Plus(curLevelIdx, -r)) - 1;
}

// The highest item that may be scrolled to: r above the current one, or the last level if that is
// nearer. With r = 10 and 30 levels, level 28 on item 21 ends at 21 + 30 - 28 = 23. The sums are
// made in 64 bits because the total and the level come from data.
int IndividualTowerView::GetItemEndIdx(int totalLevelCount, int curLevelIdx, int itemCurIdx) const {
  if (int64_t{totalLevelCount} - viewReviewLevelCount < curLevelIdx)
    return level_walk::ToInt(int64_t{itemCurIdx} + totalLevelCount - curLevelIdx);
  return itemCurIdx + viewReviewLevelCount;
}

engine::Vector3 IndividualTowerView::GetIndividualLevelPos(int levelIndex) const {
  const float hb = TowerRectHeight(bgBottom.get());
  // The port's height in the layout units the tower is placed in: the screen's pixels differ once the canvas
  // scales to a lower resolution.
  const float port = bgRect ? TowerRectHeight(dynamic_cast<const engine::RectTransform*>(bgRect->parent())) : 0.0f;
  // The first three items share one position, since the ladder cannot go lower than its foot. From
  // item 3 on, each item moves the background down one more step: item 5 lies three steps below
  // the start.
  return {0, hb - port - kItemStep * std::max(0, levelIndex - 2), 0};
}

// ---- building

void IndividualTowerView::Init() {
  View::Init();
  FindWidgets();
  auto wire = [](const engine::Ref<engine::Button>& button, const char* sound, std::function<void()> action) {
    if (button) UIExtension::AddSound(button.get(), sound)->onClick.AddListener(std::move(action));
  };
  wire(btnBack, kTowerCancel, [this] { OnClickBack(); });
  wire(btnRewards, kTowerClickLong, [] { PopupMessageManager::ShowInfo(ReturnTextById(kRewardsTipText)); });
  wire(btnRewardsCanGet, kTowerClickLong, [] { ViewMgr::ShowView<IndividualWeekRewardsView>(); });
  wire(bgBtn, kTowerCancel, [this] { CloseClothesPanel(); });
  wire(btnClothes, kTowerCancel, [this] { OpenClothesPanel(); });
  wire(btnTipsConfirm, kTowerClickLong, [this] { CloseTips(); });
  wire(btnTipsMask, kTowerCancel, [this] { CloseTips(); });
  if (stopShowTgl) UIExtension::AddSound(stopShowTgl.get(), "sound_effect_ClickShort.ogg", false);

  // The role id is copied for the lambdas, because the loop's reference is gone by the time a
  // button is pressed.
  for (auto& [roleId, button] : roleChooseBtn) {
    const int k = roleId;
    if (button.btn)
      UIExtension::AddSound(button.btn.get(), "sound_effect_ChooseMale.ogg")->onClick.AddListener([this, k] {
        OnClickRole(k);
      });
    if (!button.rotate) continue;
    // The first role's button stands for the whole fan: its turn start locks the fan against
    // touches, and its end unlocks it and tells the player guide that the animation is over.
    if (k == kFirstRole)
      button.rotate->OnStart.AddListener([this] {
        TowerSound("sound_effect_FanOpen.ogg");
        if (chooseGroup) chooseGroup->blocksRaycasts(false);
      });
    button.rotate->OnEnd.AddListener([this, k] {
      if (k == kFirstRole) {
        if (chooseGroup) chooseGroup->blocksRaycasts(true);
        Messenger::DispatchEvent("PLAYER_GUIDE_UI_ANIME_FINISH", 1);
      }
      // A role able to fight and not yet revealed on this device gets its reveal 0.3 seconds after
      // its button has turned into place. The view may be destroyed in that time, so the call
      // holds a checked reference.
      if (TowerRoleCanBattle(k) && !FirstShown(k)) {
        engine::Ref<IndividualTowerView> self(this);
        engine::Tweens::DelayedCall(0.3f, engine::TweenCallback([self, k] {
                                      if (self) self->FirstReveal(k);
                                    }));
      }
    });
  }
  if (roleSnap) roleSnap->onFocusChanged().AddListener([this](int roleId) { OnFocusRole(roleId); });
  BuildDrops();
  FindMultiWidgets();
  wire(multiEntryBtn, "sound_effect_ChooseMale.ogg", [this] { EnterMultiTower(); });
  wire(btnMultiTips, kTowerClickLong, [] { ViewMgr::ShowView<BattleTipsView>(); });
  wire(btnMultiRoles, kTowerClickLong,
       [] { ViewMgr::ShowView<MultiTowerRoleStateView>(std::any(VModel::New<MultiTowerRoleStateViewModel>())); });
  wire(btnMultiShop, kTowerClickLong, [this] { OpenMultiTowerShop(); });
  wire(btnMultiClothes, kTowerClickLong,
       [] { ViewMgr::ShowView<MultiTowerClothesView>(std::any(VModel::New<MultiTowerClothesViewModel>())); });
  wire(btnSelectConfirm, kTowerClickLong, [this] { OnClickSelectConfrim(); });
  wire(btnSelectCancle, kTowerCancel, [this] { OnClickSelectCancle(); });
  wire(btnSelectDrop, kTowerCancel, [this] { OnClickSelectDrop(); });
  // Taken before anything moves the background. CloseCompleted returns to this position, and
  // OnLateFrame keeps the content at this distance from the background.
  if (bgRect) fanBgPos = bgRect->anchoredPosition();
  if (content && bgRect) constraintOffset = content->anchoredPosition() - fanBgPos;
}

// Looks the widgets up by their path in the prefab. The paths and the child names read as numbers
// below are therefore part of the contract with the prefab: renaming a node there unhooks the
// widget here.
void IndividualTowerView::FindWidgets() {
  engine::Transform* root = transform();
  engine::Transform* port = root->Find("View/Port");
  auto at = [](engine::Transform* base, const std::string& path) { return parts::PartObject(base, path, kScreen); };
  auto button = [](engine::Transform* base, const std::string& path) {
    return parts::Part<engine::Button>(base, path, kScreen);
  };
  auto text = [](engine::Transform* base, const std::string& path) {
    return parts::Part<engine::Text>(base, path, kScreen);
  };
  auto rect = [&](engine::Transform* base, const std::string& path) -> engine::RectTransform* {
    auto* go = at(base, path);
    return go ? go->rectTransform() : nullptr;
  };
  rootGroup = gameObject()->GetComponent<engine::CanvasGroup>();
  if (auto* view = at(root, "View")) scroll = view->GetComponent<engine::ScrollRect>();
  tipsView = at(root, "TipsView");
  if (auto* tgl = at(root, "TipsView/Bg/StopShowTgl")) stopShowTgl = tgl->GetComponent<engine::Toggle>();
  btnTipsConfirm = button(root, "TipsView/Bg/BtnConfirm");
  btnTipsMask = button(root, "TipsView/Mask");

  btnBack = button(port, "UI/BtnBack");
  selectUI = at(port, "UI/SelectUI");
  btnRewards = button(port, "UI/SelectUI/BtnRewards/Icon");
  btnRewardsCanGet = button(port, "UI/SelectUI/BtnRewards/IconCanGet");
  redDot = at(port, "UI/SelectUI/BtnRewards/RedDot");
  selectNum = text(port, "UI/SelectUI/SelectNum/Num");
  title = text(port, "UI/Title/Cn");
  restDay = text(port, "UI/Title/RestDay");
  refreshTimeTips = at(port, "UI/RefreshTimeTips");
  bgRect = rect(port, "Bg");
  if (bgRect) {
    bgBtn = bgRect->gameObject()->GetComponent<engine::Button>();
    bgPosEff = bgRect->gameObject()->GetComponent<UIPositionEffect>();
  }
  bgBottom = rect(port, "Bg/Bottom");
  bgTop = rect(port, "Bg/Top");
  bottom = at(port, "UI/Bottom");
  content = rect(port, "UI/Mask/Content");
  engine::Transform* layer = content.get();
  choose = at(layer, "Choose");
  if (auto* btns = at(layer, "Choose/Btns")) chooseGroup = btns->GetComponent<engine::CanvasGroup>();
  centerEff = at(layer, "Choose/Btns/Center");
  for (int k = kFirstRole; k <= kLastRole; ++k) {
    RoleButton role;
    role.root = at(layer, "Choose/Btns/" + std::to_string(k));
    // A role without a node gets no entry in roleChooseBtn, so the loops over that map need not
    // test the root.
    if (!role.root) continue;
    engine::Transform* t = role.root->transform();
    role.btn = button(t, "Btn");
    if (auto* head = at(t, "Btn/Head")) role.head = head->GetComponent<engine::Image>();
    role.lizi = at(t, "Btn/Lizi");
    role.showEff = at(t, "Btn/ShowEff");
    role.passed = at(t, "Passed");
    role.selected = at(t, "Selected");
    role.rotate = role.root->GetComponent<UIRotateEffect>();
    roleChooseBtn[k] = role;
  }
  if (auto* levels = at(layer, "Level")) {
    levelGroup = levels->GetComponent<engine::CanvasGroup>();
    // An item's place in levelItems is the item index that GetItemCurIdx and the scroll bounds
    // compute. Reordering the children, or putting one without a TowerLevelView component between
    // them, changes which place an index means.
    for (int i = 0; i < levels->transform()->childCount(); ++i)
      if (auto* item = levels->transform()->GetChild(i)->gameObject()->GetComponent<TowerLevelView>())
        levelItems.emplace_back(item);
  }
  roleView = at(port, "UI/RoleView");
  if (roleView) {
    roleSnap = roleView->GetComponent<TailorScrollRectSnap>();
    rolePosEff = roleView->GetComponent<UIPositionEffect>();
  }
  rolePanel = rect(port, "UI/RoleView/Viewport/Content");
  for (int i = 0; rolePanel && i < rolePanel->childCount(); ++i) {
    engine::Transform* child = rolePanel->GetChild(i);
    // The carousel's buttons are matched to roles by name: a child called "3" is role 3. A name
    // that is not a number is logged and left out.
    auto id = Utils::TryParseInt(child->gameObject()->name());
    if (!id) {
      engine::console::Error("IndividualTowerView: carousel button \"" + child->gameObject()->name() + "\" names no role");
      continue;
    }
    BottomButton b;
    b.root = child->gameObject();
    b.passed = at(child, "Mask/Passed");
    b.seleted = at(child, "Mask/Seleted");
    bottomRoleBtns[*id] = b;
  }
  totalValue = text(port, "UI/RoleView/CurTotal/Value");
  if (totalValue) totalPanel = totalValue->transform()->parent()->gameObject();
  towerUI = at(port, "UI/TowerUI");
  engine::Transform* tower = towerUI ? towerUI->transform() : nullptr;
  if (auto* drops = at(tower, "Drops")) dropsPosEff = drops->GetComponent<UIPositionEffect>();
  if (auto* clothes = at(tower, "EnhancedClothes")) {
    clothesPanel = clothes->rectTransform();
    clothesPosEff = clothes->GetComponent<UIPositionEffect>();
  }
  // Slots are numbered from 1 in the prefab and from 0 in the vector. A missing slot still adds an
  // empty reference, so the following slots keep their place in the list.
  for (int i = 1; i <= 6; ++i) {
    auto* slot = at(tower, "EnhancedClothes/Content/Clothes (" + std::to_string(i) + ")");
    TowerClothes* cell = slot ? slot->GetComponent<TowerClothes>() : nullptr;
    if (slot && !cell) cell = slot->AddComponent<TowerClothes>();
    enhancedClothes.emplace_back(cell);
  }
  btnClothes = button(tower, "BtnClothes");
  dropsContent = at(tower, "Drops/Content");
  if (dropsContent) dropsPanel = dropsContent->transform()->parent()->gameObject();
}

// Reads the drop preview setting, with ';' between roles, '_' after the role and '|' between
// drops. "3_101|102;4_201" gives role 3 the drops 101 and 102, role 4 the drop 201, and asks for
// two cells. A bad entry or drop is logged and skipped and the rest is still read.
void IndividualTowerView::BuildDrops() {
  auto db = ConstantDB::gi();
  auto row = db ? db->GetDataById("SingleStageDropPreview") : nullptr;
  if (!row || row->ValueStr.empty()) return;
  size_t cellCount = 0;
  for (const auto& entry : engine::Split(row->ValueStr, ';')) {
    auto parts = engine::Split(entry, '_');
    auto role = parts.empty() ? std::nullopt : Utils::TryParseInt(parts[0]);
    if (!role || parts.size() < 2) {
      engine::console::Error("SingleStageDropPreview: bad entry \"" + entry + "\"");
      continue;
    }
    auto& drops = roleDropsDict[*role];
    size_t count = 0;
    for (const auto& piece : engine::Split(parts[1], '|')) {
      if (auto id = Utils::TryParseInt(piece)) {
        drops.push_back(*id);
        ++count;
      } else {
        engine::console::Error("SingleStageDropPreview: bad drop \"" + piece + "\"");
      }
    }
    cellCount = std::max(cellCount, count);
  }
  engine::Transform* cells = dropsContent ? dropsContent->transform() : nullptr;
  if (!cells || cells->childCount() == 0) {
    if (cellCount > 0) engine::console::Error("IndividualTowerView: no drop cell to copy");
    return;
  }
  engine::GameObject* first = cells->GetChild(0)->gameObject();
  // The layout's first cell is the pattern. With one cell present and three needed, the second and
  // third rounds each add a copy. A cell without a UIItem leaves an empty reference, so cell i
  // still stands for drop i.
  for (size_t i = 1; i <= cellCount; ++i) {
    if (cells->childCount() < static_cast<int>(i)) engine::Instantiate(first, cells);
    engine::Transform* item = cells->GetChild(static_cast<int>(i) - 1)->Find("UIItem");
    dropItems.emplace_back(item ? item->gameObject()->GetComponent<UIGameItem>() : nullptr);
  }
}

// The argument types of each callback have to match what the sender dispatches: the tower service
// sends REFRESH_TOWER_DATA with an int. The handlers are registered under this view, which lets
// RemoveListener drop them together.
void IndividualTowerView::InitListener() {
  Messenger::AddEventListener("REFRESH_TOWER_DATA", this, CallBack<int>([this](int roleId) { Refresh(roleId); }));
  Messenger::AddEventListener("UPDATE_TOWER_REWARDS", this, CallBack<>([this] { RefreshBtnShaking(); }));
  Messenger::AddEventListener("REFRESH_MULTI_TOWER_CUR_BUFFS", this, CallBack<>([this] { RrefreshMultiTowerCurBuffs(); }));
  Messenger::AddEventListener("OPEN_MULTI_TOWER_BUFF_SELECTION", this,
                              CallBack<std::shared_ptr<MultiTowerStageBuffInfo>, TowerLevelView*>(
                                  [this](std::shared_ptr<MultiTowerStageBuffInfo> info, TowerLevelView* level) {
                                    OpenSeletedPanel(std::move(info), level);
                                  }));
  Messenger::AddEventListener("SELECTED_NEW_BUFF", this, CallBack<bool, int>([this](bool on, int id) { OnTglNewBuff(on, id); }));
  Messenger::AddEventListener("SELECTED_OLD_BUFF", this, CallBack<bool, int>([this](bool on, int id) { OnTglOldBuff(on, id); }));
}

void IndividualTowerView::RemoveListener() { Messenger::ClearListener(this); }

// ---- data

void IndividualTowerView::OnSetData(std::any value) {
  // A value that yields no copy leaves the model of the previous opening in use. A new one is made
  // only when there is none.
  if (auto copy = VModel::CopyData<IndividualTowerViewModel>(this, value)) model = copy;
  if (!model) model = VModel::New<IndividualTowerViewModel>();
  if (auto capture = Live2DCapture::gi()) capture->OpenTheOnlyLive2D(0, Live2DCapture::BGType::empty, 1);
  // Role 0 stands for no role, so the overview is refreshed and the ladder is left alone.
  Refresh(0);
}

// A missing setting reads as 0 choices. The comparisons with ChosenCount then treat the week's
// choices as used up, and the carousel keeps only chosen roles.
int IndividualTowerView::ChooseNum() const {
  auto db = ConstantDB::gi();
  auto row = db ? db->GetDataById("SingleStageRoleChooseNum") : nullptr;
  return row ? row->Value : 0;
}

int IndividualTowerView::ChosenCount() const {
  auto towers = IndividualTowerService::gi();
  return towers ? static_cast<int>(towers->SelectRoleIds.size()) : 0;
}

bool IndividualTowerView::IsChosen(int roleId) const {
  auto towers = IndividualTowerService::gi();
  return towers && std::find(towers->SelectRoleIds.begin(), towers->SelectRoleIds.end(), roleId) !=
                       towers->SelectRoleIds.end();
}

// The common refresh after an opening or a server change. It also makes the screen visible again.
void IndividualTowerView::Refresh(int speRole) {
  AlphaSwitch(true);
  const int n = ChooseNum();
  // Shows the choices left out of the total: one role chosen of three reads "2/3".
  if (selectNum) selectNum->text(std::to_string(n - ChosenCount()) + "/" + std::to_string(n));
  RefreshResetTime();
  RefreshBtnShaking();
  RefreshChooseBtns();
  RefreshBottomRoleBtns();
  // The ladder is rebuilt only when the change concerns the role on show. It neither drops in nor
  // jumps, so the player's scroll position is not set anew.
  if (model && model->CurRoleID != 0 && model->CurRoleID == speRole) RefreshChoosedRoleUI(model->CurRoleID, false, false);
}

void IndividualTowerView::RefreshResetTime() {
  auto towers = IndividualTowerService::gi();
  const int s = towers ? towers->ResetSeconds() : 0;
  if (restDay) restDay->text(TowerResetText(s));
  // A refresh may come while the old countdown runs. Two tweens would write different times into
  // the same label.
  if (resetTimeTween) resetTimeTween->Kill();
  resetTimeTween = {};
  if (!restDay) return;
  engine::Ref<engine::Text> text = restDay;
  auto value = std::make_shared<float>(static_cast<float>(s));
  // Counted on the real clock: the service's end point is too, so a slowed game shows the same time left.
  resetTimeTween = engine::Tweens::To(
      restDay.get(), [value] { return *value; },
      [value, text](float v) {
        *value = v;
        if (text) text->text(TowerResetText(engine::mathf::FloorToInt(v)));
      },
      0.0f, static_cast<float>(s));
  // Running from s to 0 in s seconds at constant speed makes one unit equal one second: with 90
  // seconds, the label reads 60 after 30. An eased tween would show wrong times in between.
  resetTimeTween->SetEase(engine::Ease::Linear).SetUpdate(true);
}

void IndividualTowerView::RefreshBtnShaking() {
  auto towers = IndividualTowerService::gi();
  const bool c = towers && towers->CanGetRewards();
  parts::Show(redDot, c);
  // The two reward buttons take turns: one explains the rewards, the other opens the claim screen.
  parts::Show(btnRewards, !c);
  parts::Show(btnRewardsCanGet, c);
}

void IndividualTowerView::RefreshChooseBtns() {
  auto towers = IndividualTowerService::gi();
  const int chosen = ChosenCount();
  for (auto& [k, button] : roleChooseBtn) {
    // A role that can fight but has not had its reveal stays transparent and locked, so
    // FirstReveal has something to uncover.
    const bool revealed = TowerRoleCanBattle(k) && FirstShown(k);
    if (button.head) button.head->color(revealed ? engine::Color::white() : engine::Color(1, 1, 1, 0));
    if (button.btn) button.btn->interactable(revealed);
    parts::Show(button.lizi, revealed);
    const TowerRoleInfo* info = towers ? towers->RoleInfos.Find(k) : nullptr;
    // Without server data for the role, the state set above stands and the marks are left as they
    // were.
    if (!info) continue;
    // The fan's own bound, whatever the week's choice number says.
    if (button.btn) button.btn->interactable(revealed && (chosen >= 3 ? IsChosen(k) : true));
    parts::Show(button.passed, info->CurLevel && info->CurLevel->State == TowerLevelState::Win);
    parts::Show(button.selected, IsChosen(k));
  }
}

void IndividualTowerView::RefreshBottomRoleBtns() {
  auto towers = IndividualTowerService::gi();
  const int n = ChooseNum(), chosen = ChosenCount();
  std::vector<std::pair<int, engine::GameObject*>> kept;
  for (auto& [k, button] : bottomRoleBtns) {
    if (!button.root) continue;
    // While choices are left, the carousel offers the roles able to fight. Once they are used up,
    // it offers the chosen ones alone.
    const bool keep = chosen < n ? TowerRoleCanBattle(k) : IsChosen(k);
    if (keep) kept.emplace_back(k, button.root.get());
    else button.root->SetActive(false);
    const TowerRoleInfo* info = towers ? towers->RoleInfos.Find(k) : nullptr;
    if (!info) continue;
    const bool passed = info->CurLevel && info->CurLevel->State == TowerLevelState::Win;
    parts::Show(button.passed, passed);
    parts::Show(button.seleted, !passed && IsChosen(k));
  }
  // Sorted by role id, so the order of the snap's buttons does not depend on the map's order.
  std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  if (!roleSnap) return;
  roleSnap->bttn.clear();
  for (auto& [k, go] : kept) {
    go->SetActive(true);
    roleSnap->bttn.emplace_back(go);
  }
  roleSnap->refreshGapCount = kept.size() < 7 ? 0 : 3;
}

// ---- choosing and switching

void IndividualTowerView::OnClickRole(int roleID) {
  if (chooseGroup) chooseGroup->blocksRaycasts(false);
  SetLadderLive(levelGroup.get(), false);
  parts::Show(refreshTimeTips, false);
  parts::Show(selectUI, false);
  const int levelIndex = RefreshChoosedRoleUI(roleID, false, true);
  parts::Show(towerUI, true);
  parts::Show(dropsContent, true);
  parts::Show(roleView, true);
  CentreCarouselOn(roleID);
  for (auto* effect : {dropsPosEff.get(), clothesPosEff.get(), rolePosEff.get()})
    if (effect) effect->StartEffect();
  engine::Ref<IndividualTowerView> self(this);
  if (bgPosEff) {
    bgPosEff->StartEffect(engine::Vector3{0, 0, 0}, GetIndividualLevelPos(levelIndex), CallBack<>([self] {
                            if (!self) return;
                            SetLadderLive(self->levelGroup.get(), true);
                            parts::Show(self->choose, false);
                            self->SetScrolling(true);
                            Messenger::DispatchEvent("PLAYER_GUIDE_UI_ANIME_FINISH", 1);
                          }),
                          0.0f);
  }
  engine::Tweens::DelayedCall(1.0f, engine::TweenCallback([self] {
                                if (self) TowerSound("sound_effect_IndividualTowerDown.ogg");
                              }));
}

// The carousel's way of changing roles: the ladder drops in from above instead of the background
// sliding.
void IndividualTowerView::OnFocusRole(int roleID) {
  TowerSound(kTowerCancel);
  RefreshChoosedRoleUI(roleID, true, true);
}

// Shows a role's ladder, clothes and drops, and returns the item its current level is on, which
// callers turn into a position. toTowerTop puts the background at that item, and playAnim adds the
// drop.
int IndividualTowerView::RefreshChoosedRoleUI(int roleID, bool playAnim, bool toTowerTop) {
  const int levelIndex = RefreshLevelNew(roleID);
  if (toTowerTop && bgRect) {
    const auto pos = GetIndividualLevelPos(levelIndex);
    bgRect->anchoredPosition({pos.x, pos.y});
  }
  // Compares with the role shown until now, so CurRoleID may be set only further down. Focusing
  // the same role again plays no drop.
  if (playAnim && model && roleID != model->CurRoleID && content && bgRect) {
    // An unfinished drop is completed before the next one. Its end callback turns scrolling and
    // the constraint on, so the two calls that turn them off have to follow.
    if (ladderTween) ladderTween->Complete();
    SetScrolling(false);
    SetConstraint(false);
    const engine::Vector2 endPos = bgRect->anchoredPosition();
    auto* parent = dynamic_cast<engine::RectTransform*>(content->parent());
    // The layer starts one parent height up and falls to the background's place. The constraint is
    // off meanwhile, or OnLateFrame would pull the layer back in each frame.
    content->anchoredPosition({endPos.x, TowerRectHeight(parent)});
    engine::Ref<engine::RectTransform> layer = content;
    engine::Ref<IndividualTowerView> self(this);
    ladderTween = engine::Tweens::To(
        content.get(), [layer] { return layer ? layer->anchoredPosition().y : 0.0f; },
        [layer](float y) {
          if (layer) layer->anchoredPosition({layer->anchoredPosition().x, y});
        },
        endPos.y, 0.5f);
    // The drop waits 0.3 seconds and takes 0.5. Setting the end position once more here leaves no
    // rest from the last step before the constraint takes over.
    ladderTween->SetDelay(0.3f).OnComplete(engine::TweenCallback([self, layer, endPos] {
      if (layer) layer->anchoredPosition(endPos);
      if (!self) return;
      self->SetScrolling(true);
      self->SetConstraint(true);
    }));
  }
  if (model) model->CurRoleID = roleID;
  RefreshEnhancedEquips(roleID);
  RefreshDrops(roleID);
  return levelIndex;
}

// Fills the ladder around the role's current level, bounds the scrolling and returns the current
// level's item. A role that can no longer be chosen this week gets a cleared ladder and item 0.
int IndividualTowerView::RefreshLevelNew(int roleId) {
  const int n = ChooseNum();
  if (ChosenCount() >= n && !IsChosen(roleId)) {
    for (auto& item : levelItems)
      if (item) item->ResetUI();
    return 0;
  }
  std::vector<std::shared_ptr<SingleStageModel>> rows;
  if (auto stages = SingleStageDB::gi())
    for (const auto& row : stages->GetAllData())
      if (row && row->RoleId == roleId) rows.push_back(row);
  auto towers = IndividualTowerService::gi();
  const TowerRoleInfo* info = towers ? towers->RoleInfos.Find(roleId) : nullptr;
  std::shared_ptr<TowerLevelInfo> cur = info ? info->CurLevel : nullptr;
  // No tower data for the character: its ladder reads as level 1, locked.
  if (!cur) cur = std::make_shared<TowerLevelInfo>();
  // The ladder spans the character's levels: a level the server names past them is read at their edge.
  const int c = level_walk::Clamp(cur->StageIdx, static_cast<int>(rows.size()));
  const int itemCur = GetItemCurIdx(c);
  const int start = GetItemStartIdx(c, itemCur);
  const int end = GetItemEndIdx(static_cast<int>(rows.size()), c, itemCur);
  for (int i = 0; i < static_cast<int>(levelItems.size()); ++i) {
    if (!levelItems[i]) continue;
    if (i == itemCur) {
      // The current item gets the server's own record, with its state and stage details. Its
      // neighbours get records made up here.
      levelItems[i]->SetData(cur);
      continue;
    }
    auto level = std::make_shared<TowerLevelInfo>();
    // Neighbours are numbered by their distance to the current item: with level 25 on item 18,
    // item 16 is level 23 and item 20 is level 27. Those below are marked as won and get their
    // stage id from the table; those above keep the default state.
    level->StageIdx = c + (i - itemCur);
    if (i < itemCur) {
      auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r->StageNum == level->StageIdx; });
      if (row != rows.end()) level->StageID = (*row)->Id;
      else engine::console::Error("SingleStageDB: role " + std::to_string(roleId) + " has no level " +
                                  std::to_string(level->StageIdx));
      level->State = TowerLevelState::Win;
    }
    levelItems[i]->SetData(level);
  }
  // Turns items into scroll positions, growing from the ladder's foot. With a background 30 steps
  // high, start 8 and end 28 give 8 / 30 = 0.27 and (28 - 2) / 30 = 0.87. A height of 0 would
  // divide by zero, so both bounds become 0.
  const float h = TowerRectHeight(bgRect.get());
  minRatio = h != 0 ? static_cast<float>(start) * kItemStep / h : 0.0f;
  maxRatio = h != 0 ? (static_cast<float>(end) * kItemStep - 2 * kItemStep) / h : 0.0f;
  ClampScroll(minRatio, maxRatio);
  return itemCur;
}

void IndividualTowerView::ClampScroll(float lo, float hi) {
  if (!scroll) return;
  // The former ladder's bounds have to go first; with both listeners in place the narrower range
  // would win.
  scroll->onValueChanged.RemoveAllListeners();
  engine::Ref<engine::ScrollRect> view = scroll;
  // Not std::clamp: a ladder of one level gives lo above hi, where the lower bound wins.
  scroll->onValueChanged.AddListener([view, lo, hi](engine::Vector2) {
    if (!view) return;
    const float v = view->verticalNormalizedPosition();
    const float bounded = v < lo ? lo : v > hi ? hi : v;
    // Written only when out of bounds. If the write raises the event again, the position is
    // already inside and the exchange stops.
    if (bounded != v) view->verticalNormalizedPosition(bounded);
  });
}

void IndividualTowerView::RefreshEnhancedEquips(int roleID) {
  auto towers = IndividualTowerService::gi();
  const auto* equips = towers ? towers->RoleEnhancedEquipDict.Find(roleID) : nullptr;
  // The list is sorted by ratio, so when a role has more clothes than there are slots, the ones
  // left out are the lowest.
  const size_t count = equips ? equips->size() : 0;
  for (size_t i = 0; i < enhancedClothes.size(); ++i) {
    if (!enhancedClothes[i]) continue;
    // Slots past the character's list would show another character's clothes: hidden.
    enhancedClothes[i]->gameObject()->SetActive(i < count);
    if (i < count) enhancedClothes[i]->SetData((*equips)[i]);
  }
  auto manager = IndividualTowerManager::gi();
  const int total = manager ? manager->GetRoleTotalAddRatio(roleID) : 0;
  // The total is in hundredths of a percent and the division cuts the rest off: 1250 shows as 12%.
  if (totalValue) totalValue->text("<size=32>+</size>" + std::to_string(total / 100) + "<size=32>%</size>");
}

void IndividualTowerView::RefreshDrops(int roleID) {
  auto it = roleDropsDict.find(roleID);
  // A role without an entry in the drop setting has the whole panel hidden, so the previous role's
  // drops do not stay on show.
  if (it == roleDropsDict.end()) {
    parts::Show(dropsPanel, false);
    return;
  }
  parts::Show(dropsPanel, true);
  for (size_t i = 0; i < dropItems.size(); ++i) {
    UIGameItem* cell = dropItems[i].get();
    if (!cell) continue;
    // The parent is switched because it is the whole cell; the item is one child inside it.
    cell->transform()->parent()->gameObject()->SetActive(i < it->second.size());
    if (i >= it->second.size()) continue;
    cell->Init();
    cell->WithDropId(it->second[i]);
  }
}

// Reaches the same state as OnClickRole without the slide, for an opening that starts on a ladder.
// Role 0 shows the ladder's panels and fills nothing.
void IndividualTowerView::SwitchToLevels(int roleID) {
  parts::Show(selectUI, false);
  parts::Show(choose, false);
  SetScrolling(true);
  parts::Show(towerUI, true);
  parts::Show(dropsContent, true);
  parts::Show(roleView, true);
  // The effects are put at their end first, because the background's end position has to give way
  // to the one computed for the current level below.
  for (auto* effect : {bgPosEff.get(), dropsPosEff.get(), clothesPosEff.get(), rolePosEff.get()})
    if (effect) effect->SetEndPostion();
  parts::Show(btnClothes, false);
  SetLadderLive(levelGroup.get(), true);
  if (roleID == 0) return;
  const int levelIndex = RefreshChoosedRoleUI(roleID, false, true);
  if (bgRect) {
    const auto pos = GetIndividualLevelPos(levelIndex);
    bgRect->anchoredPosition({pos.x, pos.y});
  }
  CentreCarouselOn(roleID);
}

void IndividualTowerView::CentreCarouselOn(int roleID) {
  auto it = bottomRoleBtns.find(roleID);
  if (!rolePanel || it == bottomRoleBtns.end() || !it->second.root) return;
  const float x = it->second.root->rectTransform() ? it->second.root->rectTransform()->anchoredPosition().x : 0.0f;
  // Moving the strip by the button's negative x brings that button to the strip's origin: a button
  // at 600 moves the strip to -600. The height is kept.
  rolePanel->anchoredPosition({-x, rolePanel->anchoredPosition().y});
}

// Uncovers a role's button once per device. Storing the flag makes later calls of
// RefreshChooseBtns show the button as revealed and keeps Init's handler from starting it again.
void IndividualTowerView::FirstReveal(int roleId) {
  auto it = roleChooseBtn.find(roleId);
  if (it == roleChooseBtn.end()) return;
  RoleButton& button = it->second;
  if (button.btn) button.btn->interactable(true);
  if (centerEff) {
    // Switched off and on so that the shared centre effect starts over when several roles are
    // revealed one after another.
    centerEff->SetActive(false);
    centerEff->SetActive(true);
  }
  parts::Show(button.lizi, true);
  parts::Show(button.showEff, true);
  if (button.head) {
    // The head is made transparent before its animator is rebound, so the reveal begins from an
    // unseen picture.
    button.head->color(engine::Color(1, 1, 1, 0));
    if (auto* animator = button.head->gameObject()->GetComponent<engine::Animator>()) animator->Rebind();
  }
  if (auto local = NativeDataManager::gi()) local->SetBool(FirstShowKey(roleId), true);
  TowerSound("sound_effect_Result.ogg");
}

// ---- panels

// Hidden, the screen takes no touch either: under the wardrobe and its photo mode, which leave parts of the
// screen bare, its invisible buttons would still be pressed.
void IndividualTowerView::AlphaSwitch(bool isOpen) {
  if (!rootGroup) return;
  rootGroup->alpha(isOpen ? 1.0f : 0.0f);
  rootGroup->blocksRaycasts(isOpen);
  rootGroup->interactable(isOpen);
}

// Asks before a choice of the week is used: the tip appears for a role not yet chosen while
// choices are left and the player has not turned the tip off. Then onClose waits until the tip is
// closed; in the other cases it runs at once.
void IndividualTowerView::TryShowConfirmTips(int roleID, CallBack<> onClose) {
  auto towers = IndividualTowerService::gi();
  if (towers && towers->ShowConfirmTips && !IsChosen(roleID) && ChosenCount() < ChooseNum() && tipsView) {
    tipsView->SetActive(true);
    tipsViewCloseAction = std::move(onClose);
    return;
  }
  if (onClose) onClose();
}

// The confirm button and the mask both end here, so the waiting action runs whichever of them is
// pressed.
void IndividualTowerView::CloseTips() {
  parts::Show(tipsView, false);
  if (auto towers = IndividualTowerService::gi()) towers->ShowConfirmTips = !(stopShowTgl && stopShowTgl->isOn());
  // Taken out and cleared before it runs. An action that shows the tip again stores a new one,
  // which clearing afterwards would erase.
  CallBack<> action = std::move(tipsViewCloseAction);
  tipsViewCloseAction = {};
  if (action) action();
}

void IndividualTowerView::OpenClothesPanel() {
  parts::Show(btnClothes, false);
  if (!clothesPanel) return;
  // Opening and closing share one tween, so a press in mid-slide turns the panel round from where
  // it is instead of having two tweens pull at it.
  if (clothesTween) clothesTween->Kill();
  engine::Ref<engine::RectTransform> panel = clothesPanel;
  clothesTween = engine::Tweens::To(
      clothesPanel.get(), [panel] { return panel ? panel->anchoredPosition() : engine::Vector2{0, 0}; },
      [panel](engine::Vector2 v) {
        if (panel) panel->anchoredPosition(v);
      },
      engine::Vector2{0, 0}, 0.5f);
}

void IndividualTowerView::CloseClothesPanel() {
  if (!clothesPanel) return;
  if (clothesTween) clothesTween->Kill();
  engine::Ref<engine::RectTransform> panel = clothesPanel;
  engine::Ref<engine::Button> reopen = btnClothes;
  // The panel leaves by its own width, whatever its size, and its open position is 0. The button
  // that reopens it returns when the slide is done.
  const float width = engine::RectTransformUtil::GetRect(clothesPanel.get()).width;
  clothesTween = engine::Tweens::To(
      clothesPanel.get(), [panel] { return panel ? panel->anchoredPosition() : engine::Vector2{0, 0}; },
      [panel](engine::Vector2 v) {
        if (panel) panel->anchoredPosition(v);
      },
      engine::Vector2{width, 0}, 0.5f);
  clothesTween->OnComplete(engine::TweenCallback([reopen] { parts::Show(reopen, true); }));
}

// A pending jump set by another screen takes precedence over the usual way back to the hub.
void IndividualTowerView::OnClickBack() {
  Close();
  if (TmpStaticDataSave::needJump()) TmpStaticDataSave::GoJump();
  else if (auto hub = ZhixianManager::gi()) hub->OpenZhixian(false);
}

void IndividualTowerView::SetScrolling(bool on) {
  if (scroll) scroll->enabled(on);
}

void IndividualTowerView::SetConstraint(bool on) { constraintOn = on; }

// Done late in the frame, after scrolling may have moved the background, so the content follows in
// the same frame. The position is written only when it differs.
void IndividualTowerView::OnLateFrame() {
  View::OnLateFrame();
  if (constraintOn && content && bgRect) {
    const engine::Vector2 target = bgRect->anchoredPosition() + constraintOffset;
    if (!(content->anchoredPosition() == target)) content->anchoredPosition(target);
  }
}

void IndividualTowerView::CloseCompleted() {
  View::CloseCompleted();
  // The screen is kept for the next opening: a ladder's drop must not finish on it later (turning scrolling
  // on under the fan), and the background, moved or scrolled to a level, goes back under the fan, which
  // rides on the ladder layer.
  if (ladderTween) ladderTween->Kill();
  ladderTween = {};
  if (bgPosEff) bgPosEff->StopEffect();
  if (bgRect) bgRect->anchoredPosition(fanBgPos);
  // Set here directly, since OnLateFrame may not run again before the next opening shows the
  // layer.
  if (content) content->anchoredPosition(fanBgPos + constraintOffset);
  parts::Show(bottom, true);
  parts::Show(choose, true);
  parts::Show(restDay, true);
  parts::Show(refreshTimeTips, true);
  parts::Show(selectUI, true);
  if (title) title->text(ReturnTextById(kTowerTitleText));
  SetScrolling(false);
  for (auto& item : levelItems)
    if (item) item->ResetUI();
  SetLadderLive(levelGroup.get(), false);
  SetLadderLive(topLevelGroup.get(), false);
  parts::Show(centerEff, false);
  for (auto& [k, button] : roleChooseBtn) {
    // Locked until the next opening's RefreshChooseBtns decides which roles may be pressed.
    if (button.btn) button.btn->interactable(false);
    if (button.head) button.head->color(engine::Color::white());
    parts::Show(button.showEff, false);
    parts::Show(button.lizi, false);
  }
  for (auto& cell : dropItems)
    if (cell) cell->transform()->parent()->gameObject()->SetActive(false);
  parts::Show(towerUI, false);
  parts::Show(dropsContent, false);
  parts::Show(roleView, false);
  parts::Show(totalPanel, false);
  // The toggle is only the tip's input. CloseTips has already stored the player's answer in the
  // service, so clearing it here does not bring the tip back.
  if (stopShowTgl) stopShowTgl->isOn(false);
  // Killing a drop skips its end callback, which would have turned the constraint on again.
  SetConstraint(true);
  if (resetTimeTween) resetTimeTween->Kill();
  resetTimeTween = {};
  parts::Show(multiUI, false);
  parts::Show(selectBuffPanel, false);
  ShowSelectButtons(false);
  parts::Show(btnSelectDrop, false);
}

// ---- the multi tower

void IndividualTowerView::FindMultiWidgets() {
  auto at = [](engine::Transform* base, const std::string& path) { return parts::PartObject(base, path, kScreen); };
  auto button = [](engine::Transform* base, const std::string& path) {
    return parts::Part<engine::Button>(base, path, kScreen);
  };
  engine::Transform* layer = content.get();
  multiEntryBtn = button(layer, "Choose/Btns/1/Btn");
  if (auto* top = at(layer, "TopLevel")) {
    topLevelGroup = top->GetComponent<engine::CanvasGroup>();
    for (int i = 0; i < top->transform()->childCount(); ++i)
      if (auto* item = top->transform()->GetChild(i)->gameObject()->GetComponent<TowerLevelView>())
        topLevelItems.emplace_back(item);
  }
  multiUI = at(transform(), "View/Port/UI/MultiUI");
  engine::Transform* panel = multiUI ? multiUI->transform() : nullptr;
  btnMultiTips = button(panel, "LeftBtns/BtnTips");
  btnMultiRoles = button(panel, "LeftBtns/BtnRoles");
  btnMultiShop = button(panel, "ShopBtn");
  btnMultiClothes = button(panel, "BtnClothes");
  curBuffsPanel = at(panel, "CurBuffs");
  curBuffsTips = at(panel, "CurBuffs/Tips");
  selectBuffPanel = at(panel, "SelectBuff");
  titleSeleted = at(panel, "SelectBuff/Title/Seleted");
  titleSeleting = at(panel, "SelectBuff/Title/Seleting");
  btnSelectConfirm = button(panel, "SelectBuff/BtnConfirm");
  btnSelectCancle = button(panel, "SelectBuff/BtnCancle");
  btnSelectDrop = button(panel, "SelectBuff/BtnDrop");
  auto items = [&](const char* path, std::vector<engine::Ref<MultiTowerBuff>>& out) {
    auto* row = at(panel, path);
    for (int i = 0; row && i < row->transform()->childCount(); ++i)
      if (auto* item = row->transform()->GetChild(i)->gameObject()->GetComponent<MultiTowerBuff>()) out.emplace_back(item);
  };
  items("CurBuffs/Buffs", curBuffItems);
  items("SelectBuff/Buffs", newBuffItems);
}

engine::Vector3 IndividualTowerView::GetMultiLevelPos(int levelIndex) const {
  // This tower is placed from its top, so the signs are opposite to GetIndividualLevelPos: deeper
  // items move the background up. Items 0 to 2 share the top position, and item 5 lies three steps
  // further.
  return {0, kItemStep * std::max(0, levelIndex - 2) - TowerRectHeight(bgTop.get()), 0};
}

// A wish of skill type 4 is one that occupies a slot. Id 0 means no wish and is answered without a
// table lookup.
bool IndividualTowerView::MultiTowerStageBuffIsConst(int buffId) {
  if (buffId == 0) return false;
  auto wishes = DeepDreamWishBuffDB::gi();
  auto row = wishes ? wishes->GetDataById(buffId) : nullptr;
  return row && row->SkillType == 4;
}

// Full means three slots with no 0 among them: {5, 7, 0} still has room. Before the service has
// its slots the answer is no.
bool IndividualTowerView::SlotsFull() const {
  auto multi = MultiTowerService::gi();
  if (!multi || multi->CurBuffs.size() != 3) return false;
  return std::none_of(multi->CurBuffs.begin(), multi->CurBuffs.end(), [](int id) { return id == 0; });
}

// Reads the toggles themselves and not the model, so it also counts a mark set by an offer already
// settled.
bool IndividualTowerView::AnyOfferOn() const {
  return std::any_of(newBuffItems.begin(), newBuffItems.end(),
                     [](const auto& item) { return item && item->tgl && item->tgl->isOn(); });
}

void IndividualTowerView::ShowSelectButtons(bool on) {
  parts::Show(btnSelectConfirm, on);
  parts::Show(btnSelectCancle, on);
}

// The multi tower's counterpart to OnClickRole, with the same locking and slide. When entry is
// refused, a message names the required number and the fan stays as it was.
void IndividualTowerView::EnterMultiTower() {
  auto multi = MultiTowerService::gi();
  if (!multi || !multi->CanEnter()) {
    auto db = ConstantDB::gi();
    auto limit = db ? db->GetDataById("DeepDreamStageOpenLimitNum") : nullptr;
    auto texts = TextDB::gi();
    auto tip = texts ? texts->GetDataById(2858) : nullptr;
    const std::string value = std::to_string(limit ? limit->Value : 0);
    PopupMessageManager::ShowInfo(tip ? tip->ReplaceParms(value) : value);
    return;
  }
  if (title) title->text(ReturnTextById(2842));
  parts::Show(restDay, false);
  parts::Show(bottom, false);
  parts::Show(refreshTimeTips, false);
  parts::Show(selectUI, false);
  if (chooseGroup) chooseGroup->blocksRaycasts(false);
  SetLadderLive(topLevelGroup.get(), false);
  const int levelIndex = RefreshMultiTowerLevels();
  // Shown before it is filled: its wish items set themselves up when first shown.
  parts::Show(multiUI, true);
  RrefreshMultiTowerCurBuffs();
  engine::Ref<IndividualTowerView> self(this);
  if (bgPosEff)
    bgPosEff->StartEffect(engine::Vector3{0, 0, 0}, GetMultiLevelPos(levelIndex), CallBack<>([self] {
                            if (!self) return;
                            parts::Show(self->choose, false);
                            self->SetScrolling(true);
                            SetLadderLive(self->topLevelGroup.get(), true);
                            // The wish panel waits for the slide's end, so it does not open over a
                            // moving tower.
                            self->CheckOpenSelectBuffPanel();
                          }),
                          0.0f);
  engine::Tweens::DelayedCall(1.0f, engine::TweenCallback([self] {
                                if (self) TowerSound("sound_effect_IndividualTowerDown.ogg");
                              }));
}

// Shows the multi tower at once, for openings that go straight there. The background effect is put
// at its end before the position is set, or it would override the current level's place.
void IndividualTowerView::SwitchToCurMultiLevel() {
  parts::Show(bottom, false);
  parts::Show(refreshTimeTips, false);
  parts::Show(selectUI, false);
  parts::Show(choose, false);
  SetScrolling(true);
  parts::Show(multiUI, true);
  RrefreshMultiTowerCurBuffs();
  if (bgPosEff) bgPosEff->SetEndPostion();
  SetLadderLive(topLevelGroup.get(), true);
  const int levelIndex = RefreshMultiTowerLevels();
  if (bgRect) {
    const auto pos = GetMultiLevelPos(levelIndex);
    bgRect->anchoredPosition({pos.x, pos.y});
  }
  CheckOpenSelectBuffPanel();
}

// Works like RefreshLevelNew but over the whole stage table, and returns the current item. Without
// a current level it logs, returns 0 and leaves the items as they are.
int IndividualTowerView::RefreshMultiTowerLevels() {
  auto multi = MultiTowerService::gi();
  std::shared_ptr<TowerLevelInfo> cur = multi ? multi->CurLevelInfo : nullptr;
  if (!cur) {
    engine::console::Error("IndividualTowerView: no multi-tower level");
    return 0;
  }
  auto stages = DeepDreamStageDataDB::gi();
  const int total = stages ? static_cast<int>(stages->GetAllData().size()) : 0;
  // As on a character's ladder, a level past the tower's is read at its edge.
  const int c = level_walk::Clamp(cur->StageIdx, total);
  const int itemCur = GetItemCurIdx(c);
  const int start = GetItemStartIdx(c, itemCur);
  const int end = GetItemEndIdx(total, c, itemCur);
  for (int i = 0; i < static_cast<int>(topLevelItems.size()); ++i) {
    if (!topLevelItems[i]) continue;
    if (i == itemCur) {
      topLevelItems[i]->SetData(cur);
      continue;
    }
    auto level = std::make_shared<TowerLevelInfo>();
    level->IsIndividual = false;
    // Stage id and level number are one and the same here: with stage 12 on item 11, item 9
    // becomes stage 10. A won level also carries the wish offer recorded for it, if there is one.
    level->StageID = level->StageIdx = level_walk::Plus(cur->StageID, i - itemCur);
    if (i < itemCur) {
      level->State = TowerLevelState::Win;
      auto offer = multi->StageBuffInfoDict.find(level->StageID);
      if (offer != multi->StageBuffInfoDict.end()) level->BuffInfo = offer->second;
    }
    topLevelItems[i]->SetData(level);
  }
  const float h = TowerRectHeight(bgRect.get());
  // Counted from the top, so the bounds change places: with a background 30 steps high, start 8
  // gives the upper bound 1 - 8 / 30 = 0.73 and end 28 the lower bound 0.07.
  maxRatio = h != 0 ? 1 - static_cast<float>(start) * kItemStep / h : 1.0f;
  minRatio = h != 0 ? 1 - static_cast<float>(end) * kItemStep / h : 1.0f;
  ClampScroll(minRatio, maxRatio);
  return itemCur;
}

void IndividualTowerView::RrefreshMultiTowerCurBuffs() {
  auto multi = MultiTowerService::gi();
  if (!multi) return;
  for (size_t i = 0; i < multi->CurBuffs.size() && i < curBuffItems.size(); ++i) {
    if (!curBuffItems[i]) continue;
    const int b = multi->CurBuffs[i];
    // A 0 is an empty slot: its item is cleared, or it would go on showing a wish that was given
    // up or replaced.
    if (b == 0) {
      curBuffItems[i]->ResetUI();
      continue;
    }
    auto held = std::make_shared<MultiTowerBuffModel>();
    held->UIType = MultiBuffUIType::Cur;
    held->BuffId = b;
    held->Pos = static_cast<int>(i);
    curBuffItems[i]->SetData(held);
  }
}

void IndividualTowerView::CheckOpenSelectBuffPanel() {
  auto multi = MultiTowerService::gi();
  auto offer = multi ? multi->NeedSeleteBuff() : nullptr;
  if (!offer) return;
  // Sent without a level, so that no entry is resumed after the choice. The cast gives the null
  // pointer the type the listener is registered with.
  Messenger::DispatchEvent("OPEN_MULTI_TOWER_BUFF_SELECTION", offer, static_cast<TowerLevelView*>(nullptr));
  PopupMessageManager::ShowInfo(ReturnTextById(TowerLevelView::kPendingWishText));
}

// Shows an offer, either to choose from or, once settled, to look at. The level whose entry was
// stopped by the open choice is remembered, and OnClickSelectClose lets it go on. An offer without
// wishes opens nothing.
void IndividualTowerView::OpenSeletedPanel(std::shared_ptr<MultiTowerStageBuffInfo> buffInfo,
                                           TowerLevelView* closeOpenLevelView) {
  if (!buffInfo || buffInfo->buff_info_size() == 0) return;
  SetCurBuffItemOnSeleting();
  parts::Show(selectBuffPanel, true);
  if (model) model->closeOpenLevelView = closeOpenLevelView;
  const bool settled = buffInfo->choose_state();
  parts::Show(titleSeleted, settled);
  parts::Show(titleSeleting, !settled);
  if (auto& front = settled ? curBuffsPanel : selectBuffPanel) front->transform()->SetSiblingIndex(4);
  for (size_t i = 0; i < newBuffItems.size(); ++i) {
    MultiTowerBuff* item = newBuffItems[i].get();
    if (!item) continue;
    // More items than offers: the rest stay empty.
    const bool offered = static_cast<int>(i) < buffInfo->buff_info_size();
    item->gameObject()->SetActive(offered);
    if (!offered) continue;
    const auto& wish = buffInfo->buff_info(static_cast<int>(i));
    auto shown = std::make_shared<MultiTowerBuffModel>();
    shown->UIType = MultiBuffUIType::Selecting;
    shown->BuffId = wish.buff_id();
    shown->IsSeleted = wish.if_choose();
    // The marks the offer carries are not picks of this choice.
    item->SetSeletingState(false);
    item->SetData(shown);
    item->SetSeletingState(!settled);
  }
  parts::Show(btnSelectDrop, !AnyOfferOn());
}

void IndividualTowerView::SetCurBuffItemOnSeleting() {
  // A held wish can be picked for replacement only when the new wish needs a slot and there is
  // none free.
  const bool open = model && MultiTowerStageBuffIsConst(model->SeletedNewBuffId) && SlotsFull();
  for (auto& item : curBuffItems)
    if (item) item->SetSeletingState(open);
}

// Handles a tick on an offered wish. A lasting wish with three slots taken and no old one picked
// shows the hint and waits: OnTglOldBuff brings up the buttons. With a free slot, or a wish that
// takes none, the buttons appear at once and an earlier pick among the held wishes is dropped.
void IndividualTowerView::OnTglNewBuff(bool isOn, int buffId) {
  if (!model) return;
  if (isOn) {
    model->SeletedNewBuffId = buffId;
    SetCurBuffItemOnSeleting();
    const bool full = SlotsFull(), lasting = MultiTowerStageBuffIsConst(buffId);
    const bool oldPicked = model->SeletedOldBuffId != 0;
    const bool mustReplace = lasting && full && !oldPicked;
    parts::Show(curBuffsTips, mustReplace);
    if (!mustReplace) ResetSelectCurBuffItems();
    if (!full || !lasting || oldPicked) ShowSelectButtons(true);
  } else if (buffId == model->SeletedNewBuffId) {
    model->SeletedNewBuffId = 0;
    ResetSelectCurBuffItems();
    ShowSelectButtons(false);
  }
  parts::Show(btnSelectDrop, !AnyOfferOn());
}

void IndividualTowerView::OnTglOldBuff(bool isOn, int buffId) {
  if (!model) return;
  if (isOn) {
    model->SeletedOldBuffId = buffId;
    // An old wish alone is not a choice, so the buttons wait for a new one.
    if (model->SeletedNewBuffId != 0) ShowSelectButtons(true);
  } else if (buffId == model->SeletedOldBuffId) {
    model->SeletedOldBuffId = 0;
    ShowSelectButtons(false);
  }
}

void IndividualTowerView::ResetSelectCurBuffItems() {
  // Cleared before the toggles go off: their "off" events then match no pick in OnTglOldBuff and
  // do not hide the confirm buttons.
  if (model) model->SeletedOldBuffId = 0;
  SetCurBuffItemOnSeleting();
  parts::Show(curBuffsTips, false);
  for (auto& item : curBuffItems)
    if (item && item->tgl) item->tgl->isOn(false);
  for (auto& item : curBuffItems)
    if (item) item->ReInvokeTgl();
}

void IndividualTowerView::ResetSelectNewBuffItems() {
  // Cleared first for the same reason as with the held wishes: the "off" events find no pick to
  // undo in OnTglNewBuff.
  if (model) model->SeletedNewBuffId = 0;
  for (auto& item : newBuffItems)
    if (item && item->tgl) item->tgl->isOn(false);
  for (auto& item : newBuffItems)
    if (item) item->ReInvokeTgl();
}

void IndividualTowerView::OnClickSelectCancle() {
  ShowSelectButtons(false);
  ResetSelectCurBuffItems();
  ResetSelectNewBuffItems();
}

// Sends the picked wish, together with the held one it replaces or 0 for none. A wish aimed at a
// single role is not sent from here: the role screen opens first and is given the wish's id.
void IndividualTowerView::OnClickSelectConfrim() {
  if (!model || model->SeletedNewBuffId == 0) return;
  auto wishes = DeepDreamWishBuffDB::gi();
  auto row = wishes ? wishes->GetDataById(model->SeletedNewBuffId) : nullptr;
  if (row && (row->SkillType == 1 || row->SkillType == 2) && TowerTargetsOneRole(row->SkillParm)) {
    auto pick = VModel::New<MultiTowerRoleStateViewModel>();
    pick->selectBuffId = model->SeletedNewBuffId;
    ViewMgr::ShowView<MultiTowerRoleStateView>(std::any(pick));
    return;
  }
  auto multi = MultiTowerService::gi();
  if (!multi) return;
  // The choice's answer closes the panel and resumes the stopped entry of this opening only: a screen closed or
  // opened again meanwhile neither loses its panel nor enters a level it did not ask for.
  Opening<IndividualTowerView> self = this;
  multi->RequestSelectNewBuff(model->SeletedNewBuffId, model->SeletedOldBuffId, 0, CallBack<>([self] {
                                if (self) self->OnClickSelectClose(true);
                              }));
}

void IndividualTowerView::OnClickSelectDrop() {
  Opening<IndividualTowerView> self = this;
  PopupMessageManager::ShowSmallTip("确认放弃此次愿望？", CallBack<>(), CallBack<>([self] {
                                      auto multi = MultiTowerService::gi();
                                      if (!multi) return;
                                      // Zeros in place of the ids tell the server that the offer
                                      // is declined. It closes the panel and resumes the stopped
                                      // level just as a choice does.
                                      multi->RequestSelectNewBuff(0, 0, 0, CallBack<>([self] {
                                                                    if (self) self->OnClickSelectClose(true);
                                                                  }));
                                    }));
}

// Puts the panel back to an unpicked state and hides it. Only a finished choice lets the
// remembered level continue.
void IndividualTowerView::OnClickSelectClose(bool seleted) {
  OnClickSelectCancle();
  parts::Show(selectBuffPanel, false);
  if (!model) return;
  engine::Ref<TowerLevelView> resumed = model->closeOpenLevelView;
  if (seleted && resumed) {
    // Forgotten before the level is asked to go on, so that a panel opened by that entry can store
    // its own level without losing it again.
    model->closeOpenLevelView = {};
    resumed->CheckResEnter();
  }
}

void IndividualTowerView::OpenMultiTowerShop() {
  auto db = ConstantDB::gi();
  auto store = db ? db->GetDataById("DeepDreamStoreId") : nullptr;
  auto shop = ShoppingMallService::gi();
  if (!store || !shop) {
    engine::console::Error("IndividualTowerView: no multi-tower store");
    return;
  }
  // The store opens over the opening that asked for it, not over whatever is shown when the answer comes.
  Opening<IndividualTowerView> self = this;
  shop->RequestStores({store->Value}, CallBack<>([self] {
                        if (!self) return;
                        auto mall = ShoppingMallService::gi();
                        if (!mall) return;
                        auto shown = VModel::New<SimpleShopViewModel>();
                        // The store list is read when the answer is in, because the request is
                        // what brings it up to date.
                        shown->StoreInfos = mall->MultiTowerStores;
                        ViewMgr::ShowView<SimpleShopView>(std::any(shown));
                      }));
}

}  // namespace varel::game::ui
