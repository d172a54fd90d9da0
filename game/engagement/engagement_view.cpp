/*
 * Drives the dating screen of the selected role, with its tabs for fixed dates, scene dates and
 * branch dates. Creation binds the template's parts and wires the buttons; showing the view
 * subscribes it to messenger events and hiding it unsubscribes. The dates manager holds the
 * selected role, tab and chapter, and the view reads them again on each refresh. The manager
 * counts chapters from 1, while pages and dots count from 0, so code crossing between them shifts
 * by one. Moves between chapters go through the manager's loading call, and its callback checks
 * that the view and the manager still exist before it touches either.
 */
#include "game/engagement/engagement_view.h"

#include <algorithm>

#include "config/tables/engagement_tables.h"
#include "config/texts.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "frame/function/function_service.h"
#include "frame/items/materials.h"
#include "frame/view/opening.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/engagement/engagement_cells.h"
#include "game/engagement/engagement_info.h"
#include "game/engagement/engagement_joins.h"
#include "game/engagement/engagement_manager.h"
#include "game/engagement/engagement_ui.h"
#include "game/engagement/jiban_entrance_view.h"
#include "game/guide/player_guide_manager.h"
#include "game/items/inventory_service.h"
#include "game/items/tmp_static_data_save.h"
#include "game/models/live2_d_capture.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/change_page.h"
#include "ui/widgets/scroll_view_util.h"
#include "ui/widgets/ui_center_on_child.h"
#include "ui/widgets/ui_position_effect.h"

namespace varel::game::ui {

using namespace dates_ui;

namespace {

// Ids of texts: the first two are shown as popups, the last two stand in for a missing chapter's
// title and time.
constexpr int kNoConstDates = 234, kNoClothConstDates = 2787, kNoChapterTitle = 141, kNoChapterTime = 316;
constexpr int kFatesFunction = 3701;
// Has to agree with the number of cells in the page template. EnterConstData works out the page
// count from this value but fills whatever children a page has, so with fewer cells the last dates
// would find no place.
constexpr int kDatesPerPage = 5;

// May return null, which callers test. Callbacks call it again when they run and do not keep a
// pointer from before the wait.
EngagementManager* Dates() { return EngagementManager::gi().get(); }

void OnClick(engine::Transform* part, CallBack<> action) {
  if (auto* button = parts::On<engine::Button>(part)) button->onClick.AddListener(std::move(action));
}

}  // namespace

// ---- creation

void EngagementView::OnCreated() {
  // The parts are bound first, so they are already in place when the base class does its own
  // creation work.
  Bind();
  View::OnCreated();
}

// Lookups depend on earlier ones: many paths are relative to a part found just above, so lines
// cannot be moved freely.
void EngagementView::Bind() {
  engine::Transform* root = transform();
  roleView = ChildAt(root, "RoleView");
  top = ChildAt(root, "RoleView/Top");
  itemFee = At<engine::Text>(top.get(), "UIInfoBar/FeeItem/TxtValue");
  constData = ChildAt(root, "RoleView/ConstData");
  sceneData = ChildAt(root, "RoleView/SceneData");
  branchData = ChildAt(root, "RoleView/BranchData");
  buttonRoot = ChildAt(root, "RoleView/Button");
  constButton = ChildAt(root, "RoleView/Button/Button/ConstButton");
  sceneButton = ChildAt(root, "RoleView/Button/Button/SceneButton");
  branchButton = ChildAt(root, "RoleView/Button/Button/BranchButton");
  constRedDot = ChildAt(constButton.get(), "redDot");
  sceneRedDot = ChildAt(sceneButton.get(), "redDot");
  branchRedDot = ChildAt(branchButton.get(), "redDot");
  unLockItemPrefab = ChildAt(roleView.get(), "RefItemRenderer");
  unLockTip = ChildAt(roleView.get(), "UIItemView_Engagement");
  clothingLockTip = ChildAt(roleView.get(), "ClothingLockTip");
  unLockTipListRoot = ChildAt(unLockTip.get(), "Holder/RefList/Viewport");
  unLockTipScrollRect = At<engine::ScrollRect>(unLockTip.get(), "");
  storyUnlockTip = ChildAt(roleView.get(), "StoryUnlockTip");

  // The handlers hold this reference and test it on each click, so a click that outlives the view
  // does nothing.
  engine::Ref<EngagementView> self = this;
  auto wire = [&](engine::Transform* part, void (EngagementView::*method)()) {
    OnClick(part, CallBack<>([self, method] {
              if (self) (self.get()->*method)();
            }));
  };
  wire(constButton.get(), &EngagementView::SelectConstData);
  wire(sceneButton.get(), &EngagementView::SelectSceneData);
  wire(branchButton.get(), &EngagementView::SelectBranchData);
  wire(ChildAt(top.get(), "ExitCurWindowBtn"), &EngagementView::CloseWindow);
  wire(ChildAt(unLockTip.get(), "ImgBackground"), &EngagementView::CloseUnLockTip);
  InitConstData();
  InitSceneData();
  // These four parts are found by InitSceneData, so they can be wired only after it has run.
  wire(leftBtn.get(), &EngagementView::ClickLeftBtn);
  wire(rightBtn.get(), &EngagementView::ClickRightBtn);
  wire(fastEnterBtn.get(), &EngagementView::ClickFastBtn);
  wire(fastEnterBg.get(), &EngagementView::ClickFastEnter);
  InitBranchDate();
}

// Assigns the pager's two handlers instead of adding to a list, so calling it again for the same
// pager replaces the earlier pair.
void EngagementView::Follow(UICenterOnChild* pager, void (EngagementView::*atRest)(), void (EngagementView::*dragged)()) {
  if (!pager) return;
  engine::Ref<EngagementView> self = this;
  pager->isCentered = CallBack<>([self, atRest] {
    if (self) (self.get()->*atRest)();
  });
  pager->startDrag = CallBack<>([self, dragged] {
    if (self) (self.get()->*dragged)();
  });
}

void EngagementView::InitConstData() {
  engine::Transform* panel = constData.get();
  constDataPrefab = ChildAt(panel, "Item");
  constScrollRect = At<engine::ScrollRect>(panel, "Scroll View");
  constDataCenter = At<UICenterOnChild>(panel, "Scroll View");
  constGridlayout = At<engine::HorizontalLayoutGroup>(panel, "Scroll View/Viewport/Content");
  changePage = At<ChangePage>(panel, "ChangePage");
  peopleImage = At<engine::Image>(panel, "People/people");
  peopleNameImage = At<engine::Image>(panel, "People/Name");
  constToggle = At<engine::Toggle>(panel, "ConstToggle");
  dataToggle = At<engine::Toggle>(panel, "DataToggle");
  Follow(constDataCenter.get(), &EngagementView::ConstIsCentered, &EngagementView::ConstStartDrag);
  engine::Ref<EngagementView> self = this;
  // The handler receives changes in both directions; ClickConstData and ClickDataToggle act only
  // when their own toggle goes on.
  if (constToggle) constToggle->onValueChanged.AddListener(CallBack<bool>([self](bool on) {
      if (self) self->ClickConstData(on);
    }));
  if (dataToggle) dataToggle->onValueChanged.AddListener(CallBack<bool>([self](bool on) {
      if (self) self->ClickDataToggle(on);
    }));
}

void EngagementView::InitSceneData() {
  engine::Transform* panel = sceneData.get();
  title = At<engine::Text>(panel, "Title/Root/Tile/Text");
  unlockTime = At<engine::Text>(panel, "Title/Root/Time");
  scrollRect = At<engine::ScrollRect>(panel, "Scroll View_Role");
  centerOnChild = At<UICenterOnChild>(panel, "Scroll View_Role");
  gridLayoutGroup = At<engine::GridLayoutGroup>(panel, "Scroll View_Role/Viewport/Content");
  rolePrefab = ChildAt(panel, "Scroll View_Role/RolePrefab");
  dotPrefab = ChildAt(panel, "Scroll View_Dot/Scroll View_Dot/Viewport/Dot");
  dotRoot = ChildAt(panel, "Scroll View_Dot/Scroll View_Dot/Viewport/Content");
  leftBtn = ChildAt(panel, "LeftBtn");
  rightBtn = ChildAt(panel, "RightBtn");
  fastEnterBtn = ChildAt(panel, "FastEnterBtn");
  fastEnter = ChildAt(panel, "FastEnter");
  fastEnterRoot = At<UIPositionEffect>(fastEnter.get(), "Root");
  // Everything from here to the background is looked up under the fastEnter part, which must
  // therefore be found first.
  fastEnterGridLayoutGroup = At<engine::GridLayoutGroup>(fastEnter.get(), "Root/Scroll View/Viewport/Content");
  fastEnterItem = ChildAt(fastEnter.get(), "Root/Scroll View/Viewport/Item_Root");
  fastEnterBg = ChildAt(fastEnter.get(), "Bg");
  Follow(centerOnChild.get(), &EngagementView::IsCentered, &EngagementView::StartDrag);
}

void EngagementView::InitListener() {
  View::InitListener();
  // Added at initialisation and not in OnEnabled, so unlike the listeners there it is not among
  // those removed by OnDisabled.
  Messenger::AddEventListener("ENGAGEMENT_SCENEDATALOCKTIP", this,
                              CallBack<std::shared_ptr<EngagementInfo>>::Bind(this, &EngagementView::OpenUnLockTip));
}

void EngagementView::OnSetData(std::any data) {
  View::OnSetData(data);
  model = VModel::CopyData<EngagementViewModel>(this, data);
}

// ---- shown and hidden

void EngagementView::OnEnabled() {
  View::OnEnabled();
  // The callbacks are kept in members because OnDisabled must hand the very same ones back to the
  // messenger to remove them.
  onItems = CallBack<std::shared_ptr<Materials>, std::shared_ptr<Materials>>::Bind(this, &EngagementView::RefreshNumHave);
  onAfterUnlock = CallBack<>::Bind(this, &EngagementView::GetUnLockList);
  onUpdate = CallBack<>::Bind(this, &EngagementView::RefreshRedDot);
  onConstItem = CallBack<std::shared_ptr<EngagementInfo>>::Bind(this, &EngagementView::OpenUnlockTip);
  onFastEnter = CallBack<int>::Bind(this, &EngagementView::EnterSceneDataWithFastEnter);
  Messenger::AddEventListener("ITEM_INFO_UPDATED", this, onItems);
  Messenger::AddEventListener("ENGAGEMENT_AFTERUNLOCK", this, onAfterUnlock);
  Messenger::AddEventListener("ENGAGEMENT_UPDATE", this, onUpdate);
  Messenger::AddEventListener("ENGAGEMENT_CLICKCONSTITEM", this, onConstItem);
  Messenger::AddEventListener("ENGAGEMENT_FASTENTER", this, onFastEnter);
  // Called with no material, it reads the current count from the inventory, which may have changed
  // while the view was hidden.
  RefreshNumHave(nullptr, nullptr);
  // Leaves no tab open; EnteRoleView picks the one to show.
  HideAllData();
  RefreshRedDot();
}

void EngagementView::OnDisabled() {
  View::OnDisabled();
  Messenger::RemoveEventListener("ITEM_INFO_UPDATED", onItems);
  Messenger::RemoveEventListener("ENGAGEMENT_AFTERUNLOCK", onAfterUnlock);
  Messenger::RemoveEventListener("ENGAGEMENT_UPDATE", onUpdate);
  Messenger::RemoveEventListener("ENGAGEMENT_CLICKCONSTITEM", onConstItem);
  Messenger::RemoveEventListener("ENGAGEMENT_FASTENTER", onFastEnter);
  if (scrollRect) scrollRect->horizontalNormalizedPosition(0);
  // Puts the quick chapter panel back to its closed state, so the next opening starts with its
  // button visible.
  ClickFastEnter();
  needUpdateRect = false;
}

void EngagementView::OnFrame() {
  View::OnFrame();
  // The clothing block's list starts at its top after each opening of the unlock tip.
  if (!needUpdateRect) return;
  if (!unLockTipRect || !Shown(unLockTip.get())) {
    needUpdateRect = false;
    return;
  }
  // The position is set in one frame and the flag cleared only in a later one that still reads 1,
  // so a layout pass that moves the list in between is corrected again.
  if (unLockTipRect->verticalNormalizedPosition() != 1.0f) unLockTipRect->verticalNormalizedPosition(1.0f);
  else needUpdateRect = false;
}

// Shows the role part, opens its last used tab and only then closes the entrance view, so the new
// content is in place before the old screen goes.
void EngagementView::EnteRoleView() {
  Show(roleView.get(), true);
  if (auto capture = Live2DCapture::gi()) capture->OpenTheOnlyLive2D(0, Live2DCapture::BGType::empty, 1);
  // A tab that throws is only logged. Without this the entrance view would not be closed below and
  // would stay over the screen.
  try {
    GetUnLockList();
  } catch (const std::exception& e) {
    engine::console::Error(std::string("EngagementView: the first tab failed: ") + e.what());
  }
  if (ViewMgr::GetShownView(ViewMap::JibanEntranceView)) ViewMgr::CloseView(ViewMap::JibanEntranceView);
}

void EngagementView::SetToggleStageWithCLoth(bool isClothData) {
  if (constToggle) constToggle->isOn(!isClothData);
  if (dataToggle) dataToggle->isOn(isClothData);
}

// Reopens the tab remembered for the selected role. Fixed dates are also the fallback for any type
// not listed here.
void EngagementView::GetUnLockList() {
  auto* dates = Dates();
  if (!dates) return;
  switch (dates->GetSelectType(dates->SelectRoleID)) {
    case EngagementType::BranchDate: SelectBranchData(); break;
    case EngagementType::SceneDate: SelectSceneData(); break;
    default: SelectConstData(); break;
  }
}

// Brings all three tabs to the unselected look. MarkTab changes only its own button, so this has
// to run first when moving from one tab to another.
void EngagementView::HideAllData() {
  Show(constData.get(), false);
  Show(sceneData.get(), false);
  Show(branchData.get(), false);
  for (engine::Transform* button : {constButton.get(), sceneButton.get(), branchButton.get()}) {
    Show(button, "Select", false);
    Show(button, "SelectNon", true);
  }
  if (constToggle)
    if (auto* group = constToggle->group()) group->SetAllTogglesOff(false);
}

void EngagementView::MarkTab(engine::Transform* button) {
  Show(button, "Select", true);
  Show(button, "SelectNon", false);
}

// ---- fixed dates

void EngagementView::SelectConstData() {
  auto* dates = Dates();
  if (!dates) return;
  // Both lists are fetched together, so the two toggles can later switch between them without
  // asking the manager again.
  constDataList = dates->GetCurConstData();
  constClothDataList = dates->GetCurConstClothData();
  if (constDataList.empty()) {
    // With no fixed dates only a message appears: the panel on show and the remembered tab stay as
    // they are.
    PopupMessageManager::ShowInfo(kNoConstDates);
  } else {
    dates->SetSelectType(dates->SelectRoleID, EngagementType::ConstDate);
    HideAllData();
    MarkTab(constButton.get());
    Show(constData.get(), true);
    EnterConstData(constDataList);
  }
  if (constToggle) constToggle->isOn(true);
}

void EngagementView::EnterConstData(const InfoList& lists) {
  const int n = static_cast<int>(lists.size());
  // Rounds up, with at least one page: 10 dates give 2 pages, 11 give 3, and none still gives 1
  // page of empty cells.
  const int pages = (n % kDatesPerPage != 0 || n == 0) ? n / kDatesPerPage + 1 : n / kDatesPerPage;
  const auto pageObjects = Pool(constGridlayout ? constGridlayout->transform() : nullptr, constDataPrefab.get(), pages);
  int p = 0;
  for (engine::Transform* page : pageObjects)
    for (int c = 0; c < page->childCount(); ++c, ++p) {
      engine::GameObject* child = page->GetChild(c)->gameObject();
      auto* cell = child->GetComponent<ConstDataItemUI>();
      // Pages are reused by Pool, so the component is added only the first time a cell is seen.
      if (!cell) cell = child->AddComponent<ConstDataItemUI>();
      cell->CurData(p < n ? lists[p] : nullptr);
    }
  if (changePage) {
    changePage->pageCount(pages);
    engine::Ref<EngagementView> self = this;
    changePage->pageDirect = CallBack<int>([self](int direct) {
      if (self) self->Click(direct);
    });
  }
  if (constDataCenter) {
    // The pager has to count its pages again after the pool has changed, before a page index is
    // set on it.
    constDataCenter->InitPageArray();
    constDataCenter->SetCurrentPageIndex(changePage ? changePage->pageIndex() : 0);
  }
  auto* dates = Dates();
  // Portraits are stored from 0 and roles counted from 1, so role 2 uses index 1. Outside either
  // list there is a warning, and the image without an entry keeps its previous sprite.
  const int at = dates ? dates->SelectRoleID - 1 : -1;
  if (at < 0 || at >= static_cast<int>(peopleHead.size()) || at >= static_cast<int>(peopleName.size()))
    engine::console::Warning("EngagementView: no portrait for character " + std::to_string(at + 1));
  if (at >= 0 && at < static_cast<int>(peopleHead.size()) && peopleImage) peopleImage->sprite(peopleHead[at].get());
  if (at >= 0 && at < static_cast<int>(peopleName.size()) && peopleNameImage) peopleNameImage->sprite(peopleName[at].get());
  if (auto guide = PlayerGuideManager::gi()) guide->AnimationFinishSignalAfterOneFrame(1);
}

void EngagementView::ClickConstData(bool on) {
  if (on) EnterConstData(constDataList);
}

void EngagementView::ClickDataToggle(bool on) {
  if (!on) return;
  if (!constClothDataList.empty()) {
    // Shows the clothing dates in the same pages and cells as the fixed ones; only the list
    // differs.
    EnterConstData(constClothDataList);
    return;
  }
  const std::string tip = TextById(kNoClothConstDates);
  if (!tip.empty()) PopupMessageManager::ShowInfo(tip);
  // There is nothing to show under this toggle, so the choice returns to the fixed dates.
  if (constToggle) constToggle->isOn(true);
}

// A direction of 0 or less moves left, 1 or more moves right. Only the pager is moved here; the
// page marks follow in ConstIsCentered once it has come to rest.
void EngagementView::Click(int direct) {
  if (!constDataCenter) return;
  if (direct < 1) constDataCenter->ToLeft();
  else constDataCenter->ToRight();
}

void EngagementView::ConstIsCentered() {
  if (changePage && constDataCenter) changePage->RefreshPageStage(constDataCenter->GetCurrentPageIndex());
}

// ---- scene dates

void EngagementView::SelectSceneData() {
  auto* dates = Dates();
  if (!dates) return;
  // The panels are hidden only when coming from another tab. Choosing this tab again leaves its
  // panel open, which the Shown test below relies on.
  if (dates->GetSelectType(dates->SelectRoleID) != EngagementType::SceneDate) HideAllData();
  dates->SetSelectType(dates->SelectRoleID, EngagementType::SceneDate);
  MarkTab(sceneButton.get());
  // Has to be tested before the Show call that follows, after which the panel would count as open
  // every time.
  if (Shown(sceneData.get()))
    if (auto guide = PlayerGuideManager::gi()) guide->OneFrameAnimationFinshSignal(1);
  Show(sceneData.get(), true);
  EnterSceneData();
}

void EngagementView::SelectBranchData() {
  auto functions = FunctionService::gi();
  // CheckFunctionWithPopupMessage decides whether the branch tab may open; if it refuses, the
  // current tab stays.
  if (functions && functions->CheckFunctionWithPopupMessage(kFatesFunction)) EnterBrandDate();
}

void EngagementView::EnterSceneData() {
  auto* dates = Dates();
  if (!dates) return;
  // Runs before the check for chapters because it is also what hides the panel when the role has
  // none.
  SetRole();
  if (!dates->CurRoleClothingData()) return;
  const int s = dates->SelectSceneClothingIndex();
  RefreshSceneDataChapter(s);
  RefreshDot(s - 1);
  ShowArrows(s);
  RefreshFastEnter();
}

// With three chapters, the first shows only the right arrow, the second both and the third only
// the left one. A single chapter shows neither.
void EngagementView::ShowArrows(int chosen) {
  auto* dates = Dates();
  const int c = dates ? dates->RoleClothingCount() : 0;
  Show(leftBtn.get(), chosen > 1);
  Show(rightBtn.get(), chosen < c);
}

void EngagementView::SetRole() {
  auto* dates = Dates();
  const auto* chapters = dates ? dates->CurRoleClothingData() : nullptr;
  Show(sceneData.get(), chapters != nullptr);
  if (!chapters) return;
  const int n = static_cast<int>(chapters->size());
  // Emptied first, so that pointers to earlier cards are not kept when the layout or the card
  // template is missing.
  list.clear();
  if (gridLayoutGroup && rolePrefab)
    list = ScrollViewUtil::CreatePrefabInGridLayoutGroup<EngageRoleItemUI>(scrollRect.get(), gridLayoutGroup.get(),
                                                                          rolePrefab->gameObject(), n);
  // Dots are only ever added, never destroyed. After a role with five chapters, one with three
  // reuses the first three and the loop below hides the other two.
  for (int i = static_cast<int>(dots.size()); i < n && dotPrefab && dotRoot; ++i) {
    engine::GameObject* dot = engine::Instantiate(dotPrefab->gameObject());
    dot->transform()->SetParent(dotRoot.get(), false);
    dot->transform()->localScale({1, 1, 1});
    dot->SetActive(true);
    dots.push_back(dot->transform());
  }
  for (int i = 0; i < static_cast<int>(dots.size()); ++i) Show(dots[i].get(), i < dates->RoleClothingCount());
  SetWidth(list, *chapters);
}

void EngagementView::SetWidth(const std::vector<EngageRoleItemUI*>& cards, const InfoList& objs) {
  const int n = static_cast<int>(objs.size());
  for (int i = 0; i < static_cast<int>(cards.size()); ++i) {
    // There may be more cards than chapters; the surplus ones are hidden and get no data.
    cards[i]->gameObject()->SetActive(i < n);
    if (i < n) cards[i]->SetData(objs[i], i + 1);
  }
  // The content is as wide as all cards plus the gaps between them: three cards of 400 with a
  // spacing of 20 need 1200 + 40 = 1240.
  if (gridLayoutGroup && n > 0)
    ScrollViewUtil::SetLayoutGroupWidth(gridLayoutGroup->cellSize().x * n + gridLayoutGroup->spacing().x * (n - 1),
                                        gridLayoutGroup.get());
  if (centerOnChild) {
    auto* dates = Dates();
    // The page array is rebuilt after the cards and the width are settled, and only then can the
    // chosen chapter's page be set.
    centerOnChild->InitPageArray();
    const int s = dates ? dates->SelectSceneClothingIndex() : 1;
    // Guards the shift to a page index: a selection of 0 would become page -1, and one past the
    // last page has no card to rest on.
    if (s >= 1 && s <= centerOnChild->GetTotalPages()) centerOnChild->SetCurrentPageIndex(s - 1);
  }
}

// Takes a position counted from 1, so 2 reads the entry at index 1. Both texts are written in
// either case, so none is left over from the chapter shown before.
void EngagementView::RefreshSceneDataChapter(int clothingIndex) {
  auto* dates = Dates();
  const auto* chapters = dates ? dates->CurRoleClothingData() : nullptr;
  const int count = chapters ? static_cast<int>(chapters->size()) : 0;
  if (clothingIndex < 1 || clothingIndex > count) {
    // A position off the list, before or after it, names no chapter.
    SetText(title.get(), TextById(kNoChapterTitle));
    SetText(unlockTime.get(), TextById(kNoChapterTime));
    return;
  }
  const auto& entry = (*chapters)[clothingIndex - 1];
  SetText(title.get(), entry->ClothName());
  SetText(unlockTime.get(), entry->UnLockTime());
}

// Lights the dot at an index counted from 0 and turns the others off; an index outside the list,
// such as -1, leaves all of them unlit.
void EngagementView::RefreshDot(int index) {
  for (int i = 0; i < static_cast<int>(dots.size()); ++i) Show(dots[i].get(), "DotFull", i == index);
}

void EngagementView::RefreshFastEnter() {
  auto* dates = Dates();
  const auto* chapters = dates ? dates->CurRoleClothingData() : nullptr;
  if (!chapters || !fastEnterGridLayoutGroup || !fastEnterItem) return;
  auto cards = ScrollViewUtil::CreatePrefabInGridLayoutGroup<SceneDataFastEnter>(
      nullptr, fastEnterGridLayoutGroup.get(), fastEnterItem->gameObject(), static_cast<int>(chapters->size()));
  for (size_t i = 0; i < cards.size(); ++i) cards[i]->info((*chapters)[i]);
}

// Runs when the chapter pager comes to rest and brings the selection into line with it. After an
// arrow click StepChapter has already stored the new chapter, so if the pager rests there nothing
// is refreshed again.
void EngagementView::IsCentered() {
  auto* dates = Dates();
  if (!dates || !centerOnChild) return;
  const int p = centerOnChild->GetCurrentPageIndex();
  const int s = dates->SelectSceneClothingIndex();
  const int c = dates->RoleClothingCount();
  // p counts from 0 and s from 1, hence the p + 1. With chapter 1 selected, resting on page 3
  // selects chapter 2; with chapter 4 selected, resting on page 0 selects chapter 3.
  if (s != p + 1 && c >= 1) {
    // One chapter towards the card at rest, whatever the distance.
    const int choice = std::clamp(s < p + 1 ? s + 1 : s - 1, 1, c);
    dates->SelectSceneClothingIndex(choice);
    RefreshDot(choice - 1);
    RefreshSceneDataChapter(choice);
    ShowArrows(choice);
  }
  // Sent even if the selection did not change, so listeners hear of every time the pager comes to
  // rest.
  Messenger::DispatchEvent("ENGAGEMENT_SELECT", dates->SelectSceneClothingIndex());
}

void EngagementView::StartDrag() {
  auto* dates = Dates();
  if (!dates) return;
  Opening<EngagementView> self = this;
  dates->EnterEngagementWithLoadRes(dates->SelectRoleID, CallBack<bool>([self](bool loaded) {
                                      auto* now = Dates();
                                      // The answer may come after the view has closed or without
                                      // any chapters, and in those cases the cards are left alone.
                                      if (self && loaded && now && now->RoleClothingCount() > 0) self->SetRole();
                                    }));
}

void EngagementView::ClickLeftBtn() { StepChapter(-1); }
void EngagementView::ClickRightBtn() { StepChapter(+1); }

// Moves by one chapter once the role's data has been asked for. A failed load does not stop the
// step: it then works on the chapters the manager already has, without rebuilding the cards.
void EngagementView::StepChapter(int delta) {
  auto* dates = Dates();
  if (!dates) return;
  Opening<EngagementView> self = this;
  dates->EnterEngagementWithLoadRes(dates->SelectRoleID, CallBack<bool>([self, delta](bool loaded) {
    auto* now = Dates();
    if (!self || !now) return;
    const int c = now->RoleClothingCount();
    if (c < 1) return;  // no chapters: nothing to step to
    // Must come before the new selection is stored, because SetRole places the pager on the
    // selected chapter. Going from chapter 2 to 3, it rests on page 1 and ToRight leads to page 2;
    // stored first, it would already be on page 2 and ToRight would go one too far.
    if (loaded) self->SetRole();
    // Clamped to the ends: stepping right from the last of three chapters stays at 3.
    const int s = std::clamp(now->SelectSceneClothingIndex() + delta, 1, c);
    now->SelectSceneClothingIndex(s);
    if (self->centerOnChild) {
      // The pager has its own limits to respect, as its page can differ from the selection; at
      // page 2 of 3 no further move right is made.
      const int page = self->centerOnChild->GetCurrentPageIndex();
      if (delta < 0 && page > 0) self->centerOnChild->ToLeft();
      if (delta > 0 && page + 1 < self->centerOnChild->GetTotalPages()) self->centerOnChild->ToRight();
    }
    self->RefreshDot(s - 1);
    self->RefreshSceneDataChapter(s);
    self->ShowArrows(s);
  }));
}

void EngagementView::ClickFastBtn() {
  Show(fastEnterBtn.get(), false);
  Show(fastEnterBg.get(), true);
  if (fastEnterRoot) fastEnterRoot->StartEffect({-200, 0, 0}, {-540, 0, 0}, CallBack<>(), 0);
}

// The mirror of ClickFastBtn: the panel slides back along the same way and its button returns. It
// serves both a click on the panel's background and the hiding of the view.
void EngagementView::ClickFastEnter() {
  Show(fastEnterBtn.get(), true);
  Show(fastEnterBg.get(), false);
  if (fastEnterRoot) fastEnterRoot->StartEffect({-540, 0, 0}, {-200, 0, 0}, CallBack<>(), 0);
}

void EngagementView::EnterSceneDataWithFastEnter(int index) {
  auto* dates = Dates();
  if (!dates) return;
  Opening<EngagementView> self = this;
  dates->EnterEngagementWithLoadRes(dates->SelectRoleID, CallBack<bool>([self, index](bool loaded) {
    auto* now = Dates();
    if (!self || !now || !loaded || now->RoleClothingCount() < 1) return;
    // Here the selection is stored before SetRole, the reverse of StepChapter: the pager should
    // land directly on the chosen chapter, with no sliding step after it.
    now->SelectSceneClothingIndex(index);
    self->SetRole();
    // Read back from the manager, so that texts, dots and arrows follow the value it actually
    // holds.
    const int s = now->SelectSceneClothingIndex();
    self->RefreshSceneDataChapter(s);
    self->RefreshDot(s - 1);
    self->ShowArrows(s);
  }));
}

// Serves both as the handler of item changes and as a plain refresh. Without a new material the
// count comes from the inventory; with one, only a change to the unlock item is shown and other
// items are ignored.
void EngagementView::RefreshNumHave(std::shared_ptr<Materials>, std::shared_ptr<Materials> newmat) {
  auto* dates = Dates();
  if (!dates) return;
  if (!newmat) {
    SetText(itemFee.get(), std::to_string(InventoryService::GetItemNum(dates->itemID())));
  } else if (newmat->id == dates->itemID()) {
    SetText(itemFee.get(), std::to_string(newmat->amount));
  }
}

// Also runs on each "ENGAGEMENT_UPDATE", which the service sends after every loaded role, so the
// dots fill in while the dates are still arriving.
void EngagementView::RefreshRedDot() {
  auto* dates = Dates();
  if (!dates) return;
  const int role = dates->SelectRoleID;
  Show(constRedDot.get(), dates->HaveNewEngagemntWithType(role, EngagementType::ConstDate));
  Show(sceneRedDot.get(), dates->HaveNewEngagemntWithType(role, EngagementType::SceneDate));
  Show(branchRedDot.get(), dates->HaveNewEngagemntWithType(role, EngagementType::BranchDate));
}

void EngagementView::ResetSceneDataEffect() {
  if (fastEnterRoot) fastEnterRoot->Reset();
}

void EngagementView::ButtonEffectEnd() { PlayerGuideManager::AnimationFinishSignal(1); }

void EngagementView::CloseWindow() {
  ResetUIEffect();
  ResetConstDataUIEffect();
  ResetSceneDataEffect();
  // Stores the role on show before a possible return to the home screen, so it is available to
  // whatever opens next.
  if (auto* dates = Dates()) TmpStaticDataSave::CharacterRoleID(dates->SelectRoleID);
  // Opened with nothing behind it (after a date story), or what was behind it is gone.
  if (!PrevView() && EngagementJoins::Get().homeWithDates) EngagementJoins::Get().homeWithDates();
}

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::EngagementViewModel, varel::game::VModel) {}
// The strings are the names by which reflection finds these members; renaming a member in code
// leaves them unchanged, and changing a string breaks whatever refers to it by that name.
ENGINE_REGISTER(varel::game::ui::EngagementView, varel::game::View) {
  using V = varel::game::ui::EngagementView;
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("peopleHead", &V::peopleHead);
  t.Field("peopleName", &V::peopleName);
  t.Method("ButtonEffectEnd", &V::ButtonEffectEnd);
  t.Method("ClickCloseTip", &V::ClickCloseTip);
  t.Method("ClickGetReward", &V::ClickGetReward);
  t.Method("ShowTips", &V::ShowTips);
}
ENGINE_REGISTER(varel::game::ui::EngagementViewController, varel::game::IUIController) {}
