/*
 * Draws the mission screen: one page and tab per open quest activity, followed by main stage,
 * daily and weekly. Opening it reads the activity list, fits pages and tabs to it, then brings the
 * shared mission and achievement models up to date and fills the pages with cells. Model events
 * only ask for a refresh, which the frame step carries out, while count-downs are rewritten each
 * frame. Claims go to the services, and the screen changes with the next refresh. Page index, tab
 * index and page type are three different numberings, so code here converts between them before
 * indexing anything. The activeness bar is a component of its own, fed by the page that holds it.
 */
#include "game/missions/mission_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "config/tables/activity_tables.h"
#include "config/tables/mission_tables.h"
#include "config/tables/reward_tables.h"
#include "config/tables/store_tables.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/time_service.h"
#include "core/utils/helpers.h"
#include "core/utils/time_text.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/text.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/tween/fade.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/function/function_service.h"
#include "frame/items/materials.h"
#include "frame/items/resource.h"
#include "frame/view/view_map.h"
#include "frame/view/opening.h"
#include "frame/view/view_mgr.h"
#include "game/activities/activity_state_service.h"
#include "game/guide/player_guide_manager.h"
#include "game/items/inventory_service.h"
#include "game/missions/achievement_service.h"
#include "game/missions/mission_animator.h"
#include "game/missions/mission_item_renderer.h"
#include "game/activities/activities_joins.h"
#include "game/missions/missions_joins.h"
#include "game/missions/reward_rows.h"
#include "game/missions/trophy_effect.h"
#include "resources/resource_manager.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/popup_texts.h"
#include "ui/widgets/empty_duve_helper.h"
#include "ui/widgets/mesh_gradients.h"
#include "ui/widgets/view_parts.h"

namespace varel::game::ui {

namespace {

// Matches status 2 of a task record, the one state in which a reward waits to be claimed.
constexpr int kUnaward = 2;
// The values double as indexes: into the page templates, the title texts and both tab sprite
// lists, and the title image's file name ends in the same number. Reordering them means reordering
// all of those.
constexpr int kPageMainStage = 0, kPageDaily = 1, kPageWeekly = 2, kPageActivity = 3;
constexpr int kFixedTabs = 3;
constexpr const char* kFlipSound = "sound_effect_FlipTab.ogg";

using parts::ChildAt;
using parts::On;
using parts::Show;

// Alpha 0 hides a part while its object stays active, so layout and later lookups still find it.
// Without a CanvasGroup nothing happens.
void SetGroupAlpha(engine::Transform* t, float alpha) {
  if (auto* group = On<engine::CanvasGroup>(t)) group->alpha(alpha);
}

bool FunctionAllOpen(int function) {
  auto functions = FunctionService::gi();
  return functions && functions->IsFunctionAllOpen(function);
}
bool FunctionOpen(int function) {
  auto functions = FunctionService::gi();
  return functions && functions->IsFunctionOpen(function);
}

std::shared_ptr<ActivitySummaryModel> Summary(int activityId) {
  auto table = ActivitySummaryDB::gi();
  return table ? table->GetDataById(activityId) : nullptr;
}

// A whole non-negative number, or nothing: a store id that does not read as one names no shop.
std::optional<int> StoreId(const std::string& text) {
  // The parse must use up the whole text: "12" gives 12, while "12a" stops early, an empty text
  // fails, a number too big for int reports an error and "-5" is refused by its sign.
  int value = 0;
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || at != end || value < 0) return std::nullopt;
  return value;
}

// The store's ticket: a resource type and an item id joined by "_", before an optional "|".
std::shared_ptr<Resource> Ticket(int storeId) {
  // Takes the first entry only: "1_20|3_40" is cut to "1_20", then read as type 1 and item 20. Any
  // missing row, missing part or unreadable number gives null, which callers take as a store
  // without a ticket.
  auto stores = StoreDB::gi();
  auto row = stores ? stores->GetDataById(storeId) : nullptr;
  if (!row || row->MoneyDisplay.empty()) return nullptr;
  const auto parts = engine::Split(engine::Split(row->MoneyDisplay, '|').front(), '_');
  if (parts.size() < 2) return nullptr;
  auto type = StoreId(parts[0]);
  auto item = StoreId(parts[1]);
  if (!type || !item) return nullptr;
  return std::make_shared<Resource>(static_cast<ResourceType>(*type), *item);
}

// Cuts off the fraction and stops at zero: 59.9 seconds left shows as 59, and an activity already
// past its end shows 0 instead of a negative time.
int CountDown(const ActivityInfo& info) { return std::max(0, engine::mathf::TruncToInt(info.restTime())); }

// A failed load is not stored, so the same name is tried again at the next request.
engine::Sprite* CachedIcon(std::map<std::string, engine::Sprite*>& cache, const char* folder, const std::string& name) {
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  engine::Sprite* sprite = SpriteLoader::LoadSpriteWithFullPath(std::string(folder) + name + ".png");
  if (sprite) cache[name] = sprite;
  return sprite;
}

// On failure the path is logged and null returned. Callers still store the null, which keeps the
// later templates at their expected index.
engine::GameObject* LoadTemplate(const std::string& path) {
  auto resources = ResourceManager::gi();
  auto* prefab = resources ? resources->LoadResources<engine::GameObject>(path) : nullptr;
  if (!prefab) engine::console::Error("MissionView: no template " + path);
  return prefab;
}

void SetGradient(engine::Transform* tab, const engine::Gradient& gradient) {
  if (auto* effect = On<Gradient>(ChildAt(tab, "Text"))) effect->EffectGradient(gradient);
}
void SetTabIcon(engine::Transform* tab, engine::Sprite* sprite) {
  if (auto* image = On<engine::Image>(ChildAt(tab, "Image"))) image->sprite(sprite);
}
// A type beyond the sprites set in the layout gives null instead of reading past the list.
engine::Sprite* SpriteOf(const std::vector<engine::Ref<engine::Sprite>>& sprites, int type) {
  return type >= 0 && type < static_cast<int>(sprites.size()) ? sprites[type].get() : nullptr;
}

}  // namespace

// ---- activeness bar

void MissionTips::Init(int activityId) {
  // Kept so that UpdateData reads the table again only when the bar passes to another activity. Id
  // 0 stands for the daily bar and picks rows by Type; other ids pick rows by ActiveId.
  id = activityId;
  cfgs.clear();
  if (auto table = DailyActiveValueRewardDB::gi())
    for (const auto& row : table->GetAllData())
      if (activityId == 0 ? row->Type == 1 : row->ActiveId == activityId) cfgs.push_back(row);
  float x0 = 0, width = 0;
  if (progressBar && progressBar->bar) {
    // The boxes stand along the fill from its left end.
    auto* fill = progressBar->bar->rectTransform();
    // The left end is the anchored position less the pivot's share of the width: a fill 600 wide,
    // pivot 0.5, at x 0 starts at -300.
    width = fill->sizeDelta().x;
    x0 = fill->anchoredPosition().x - fill->pivot().x * width;
  }
  // The last row sets the full length of the bar, so rows must stand in the table with the highest
  // activeness value at the end.
  const int last = cfgs.empty() ? 0 : cfgs.back()->ActiveValue;
  if (!cfgs.empty() && last <= 0)
    engine::console::Error("MissionTips: the last activeness box of " + std::to_string(activityId) + " has no value");
  for (size_t i = 0; i < rewards.size(); ++i) {
    engine::GameObject* box = rewards[i].get();
    if (!box) continue;
    // Boxes without a row are hidden, and a zero last value hides them all, which also keeps the
    // division below from dividing by zero.
    const bool shown = i < cfgs.size() && last > 0;
    box->SetActive(shown);
    if (!shown) continue;
    // The product is a float before the division, so no fraction is lost. With x0 -300, width 600
    // and a last value of 100, the box for 50 lands at 0 and the one for 100 at 300.
    box->rectTransform()->anchoredPosition({x0 + width * cfgs[i]->ActiveValue / last, 0});
    if (auto* target = On<engine::Text>(ChildAt(box, "target"))) target->text(std::to_string(cfgs[i]->ActiveValue));
  }
}

void MissionTips::UpdateData(int activityId, int activeNum, const std::vector<int>& collected) {
  // Must come first: the texts, the progress and the box states below all read the rows that Init
  // picks.
  if (activityId != id) Init(activityId);
  if (numberText) numberText->text(std::to_string(activeNum));
  if (progressBar) progressBar->SetProgress(activeNum, cfgs.empty() ? 0 : cfgs.back()->ActiveValue, true);
  for (size_t i = 0; i < cfgs.size() && i < rewards.size(); ++i) {
    engine::GameObject* box = rewards[i].get();
    // The first three children are the looks for claimed, claimable and not reached, in that
    // order. Exactly one is switched on, and a box with fewer children is left alone.
    if (!box || box->transform()->childCount() < 3) continue;
    const bool reached = activeNum >= cfgs[i]->ActiveValue;
    // A claimed id counts only while the value is reached: with 40 activeness, a box for 50 shows
    // as not reached even if its id is in the list.
    const bool claimed = reached && std::find(collected.begin(), collected.end(), cfgs[i]->Id) != collected.end();
    box->transform()->GetChild(0)->gameObject()->SetActive(claimed);
    box->transform()->GetChild(1)->gameObject()->SetActive(reached && !claimed);
    box->transform()->GetChild(2)->gameObject()->SetActive(!reached);
    // Only a box that can be claimed takes the tap: a claimed one is not claimed again, nor one not reached.
    if (auto* button = box->GetComponent<engine::Button>()) button->interactable(reached && !claimed);
    if (auto* target = On<engine::Text>(ChildAt(box, "target")))
      target->color(Utils::GetColorByHex(reached ? kReachedColor : kNotReachedColor));
  }
}

void MissionTips::TryCollect(int index) {
  engine::console::Log(std::to_string(id) + "TryCollect:" + std::to_string(index));
  // A layout may hold more boxes than the table has rows, so the index is checked against the rows
  // before use.
  if (index < 0 || index >= static_cast<int>(cfgs.size())) return;
  auto missions = MissionService::gi();
  if (!missions) return;
  if (index < static_cast<int>(rewards.size()) && rewards[index])
    if (auto* button = rewards[index]->GetComponent<engine::Button>(); button && !button->interactable()) return;
  // The claim carries the row's id, not the box index. Nothing is marked as claimed here;
  // UpdateData switches the box when it is next called with the new list.
  if (id != 0)
    missions->GetActiveValueReward_Activity(cfgs[index]->Id);
  else
    missions->GetActiveValueReward_Daily(cfgs[index]->Id);
}

void MissionTips::PreviewReward(int index) {
  if (index < 0 || index >= static_cast<int>(cfgs.size())) return;
  const auto& row = *cfgs[index];
  auto time = TimeService::gi();
  // With no time service the clock reads 0, so a special period with a positive start time is not
  // taken as running and the normal reward is listed.
  const int64_t now = time ? time->GetTime_UnixLong() : 0;
  // Both ends are exclusive: at exactly the start or the end second the normal reward group is
  // shown.
  const bool special = row.SpecialReward != 0 && now > row.SpecialStartTime && now < row.SpecialEndTime;
  std::vector<std::shared_ptr<Resource>> list;
  for (const auto& reward : RewardRowsOfGroup(special ? row.SpecialReward : row.Reward))
    list.push_back(std::make_shared<Resource>(*reward));
  PopupMessageManager::ShowInfo(PanelType::RewardPanel, {list, TextById(kRewardListText)});
}

// ---- the screen

engine::Sprite* MissionView::GetTypeIcon_1(const std::string& name) { return CachedIcon(icon_type1, TYPE_1_ICON_PATH, name); }
engine::Sprite* MissionView::GetTypeIcon_2(const std::string& name) { return CachedIcon(icon_type2, TYPE_2_ICON_PATH, name); }

// Runs the work that outlives one opening: templates, the three fixed pages and the shared models.
// Whatever depends on the open activities waits for OnEnabled.
void MissionView::OnCreated() {
  View::OnCreated();
  gradient_Active.SetKeys({{activeColor_A, 0.f}, {activeColor_B, 1.f}}, {});
  gradient_Inactive.SetKeys({{inActiveColor_A, 0.f}, {inActiveColor_B, 1.f}}, {});
  prefab_Types.clear();
  // Three cell templates, numbered from 1 in their file names and from 0 in the list; CellAt makes
  // the same shift.
  for (int i = 1; i <= 3; ++i) prefab_Types.push_back(LoadTemplate(ITEMRENDERER_PATH + std::to_string(i) + ENDFIX));
  pagePrefabs.clear();
  for (const char* name : {"mainstage", "daily", "weekly", "activity"})
    pagePrefabs.push_back(LoadTemplate(std::string(PAGE_PATH) + name + ".prefab"));
  itemListArray.assign(kFixedTabs, {});
  refreshWidgets.clear();
  pages.clear();
  // Only the first three templates become pages here. The fourth is kept for InitWidgets, which
  // copies it once per activity page it lacks.
  for (int i = 0; i < kFixedTabs; ++i)
    pages.push_back(pagePrefabs[i] ? engine::Instantiate(pagePrefabs[i].get(), pageRoot.get()) : nullptr);
  if (auto missions = MissionService::gi()) model = missions->SharedModel();
  if (auto achievements = AchievementService::gi()) achieveModel = achievements->viewModel;
  animator = gameObject()->GetComponent<MissionAnimator>();
}

void MissionView::OnEnabled() {
  View::OnEnabled();
  Messenger::DispatchEvent("SHOW_VIEW", std::string(ViewMap::MissionView));
  // Listeners are registered under this object at each opening, and OnDisabled drops them all by
  // the same key. Without that pairing a second opening would register them again.
  Messenger::AddEventListener("MISSION_UPDATE", this, CallBack<>(ENGINE_BIND(this, MissionView::MarkRefreash)));
  Messenger::AddEventListener("ACHIEVEMENT_UPDATE", this, CallBack<>(ENGINE_BIND(this, MissionView::MarkRefreash)));
  Messenger::AddEventListener("ACTIVITY_INFO_REFRESH", this,
                              CallBack<std::shared_ptr<ActivityInfo>>(ENGINE_BIND(this, MissionView::ActivityEnd)));
  // The event carries the entries before and after; the shop's cells read the counts afresh.
  Messenger::AddEventListener("ITEM_INFO_UPDATED", this,
                              CallBack<std::shared_ptr<Materials>, std::shared_ptr<Materials>>(
                                  [this](std::shared_ptr<Materials>, std::shared_ptr<Materials>) { ShopItemRefresh(); }));

  // The list is settled before the calls below, since InitWidgets, InitTaps and Refreash take
  // their page indexes from it. It stays empty while the activities function is closed or a player
  // guide is running.
  activities.clear();
  auto registry = ActivityStateService::gi();
  auto guide = PlayerGuideManager::gi();
  if (registry && FunctionAllOpen(kFunctionActivities) && !(guide && guide->isInGuideProgressing()))
    if (auto open = registry->GetActivityInfoList(ActivityType::ActivityQuest, true)) activities = *open;
  std::string ids;
  for (const auto& info : activities) ids += (ids.empty() ? "" : ",") + std::to_string(info->Id);
  engine::console::Log("MissionView activities: [" + ids + "]");
  // Its page indexes belong to the previous opening's activities and could point to other pages
  // now.
  shopItemRefreshDic.clear();
  // The order matters: InitWidgets collects the scroll areas, and Refreash needs them to create
  // cells.
  InitWidgets();
  InitTaps();
  Refreash();
  currentTap = 0;
  std::vector<engine::RectTransform*> rects;
  // A missing page keeps its place as null, so the animator's indexes stay equal to the page
  // indexes.
  for (const auto& page : pages) rects.push_back(page ? page->rectTransform() : nullptr);
  if (animator) animator->Init(rects);
  // InitTaps has already lit tab 0 and currentTap is 0. With missions open and no activity this
  // moves on to index 1, the daily page; otherwise index 0 stays, which is the first activity or,
  // without one, main stage.
  SetTap(FunctionAllOpen(kFunctionMissions) && activities.empty() ? 1 : 0, false);
  if (animator) {
    animator->SetPagesStatue(currentTap);
    animator->Enter();
  }
}

void MissionView::OnDisabled() {
  View::OnDisabled();
  if (animator) animator->ResetPos();
  ViewMgr::ShowView(ViewMap::MainView);
  Messenger::ClearListener(this);
}

void MissionView::OnDestroyed() {
  // These caches hold plain sprite pointers, so they are emptied with the screen.
  icon_type1.clear();
  icon_type2.clear();
  View::OnDestroyed();
}

void MissionView::OnFrame() {
  // The flag is cleared by Refreash, so several model events before one frame cost a single
  // rebuild.
  if (needToRefreash) Refreash();
  for (auto& [text, info] : refreshWidgets)
    if (text && info) text->text(TextById(kTimeLeftText) + Utils::SecondsToCN(CountDown(*info)));
}

void MissionView::InitWidgets() {
  scrolls.clear();
  titles.clear();
  const size_t count = static_cast<size_t>(pageCount());
  // Activity pages stand in front of the three fixed ones, so surplus pages are taken from the
  // front and new ones put there. Pages and cell lists are always changed together, which keeps
  // one cell list per page.
  while (itemListArray.size() > count && !pages.empty()) {
    // Destruction waits for the frame's end: the page leaves the root first so the fit below skips it.
    if (engine::GameObject* first = pages.front().get()) {
      first->transform()->SetParent(nullptr, false);
      engine::Object::Destroy(first);
    }
    pages.erase(pages.begin());
    itemListArray.erase(itemListArray.begin());
  }
  while (itemListArray.size() < count) {
    engine::GameObject* prefab = pagePrefabs.size() > 3 ? pagePrefabs[3].get() : nullptr;
    pages.insert(pages.begin(), prefab ? engine::Instantiate(prefab, pageRoot.get()) : nullptr);
    itemListArray.insert(itemListArray.begin(), std::vector<engine::Ref<MissionItemRenderer>>{});
  }
  // Sending each page to the front of the siblings in turn reverses their order: pages A, main
  // stage, daily, weekly end up with weekly as first child and A as last, drawn on top.
  for (const auto& page : pages)
    if (page) page->transform()->SetAsFirstSibling();
  if (pageRoot) {
    for (int i = 0; i < pageRoot->childCount(); ++i)
      scrolls.push_back(On<engine::ScrollRect>(ChildAt(pageRoot->GetChild(i), "Scroll View")));
    // The children were read in reverse page order; turning the list round makes scrolls[i] belong
    // to pages[i], as CellAt expects.
    std::reverse(scrolls.begin(), scrolls.end());
  }
  if (titleRoot)
    for (int i = 0; i < titleRoot->childCount(); ++i)
      titles.push_back(titleRoot->GetChild(i)->gameObject()->GetComponent<engine::Text>());
}

void MissionView::InitTaps() {
  // The first tab serves as the template for copies, so with no tab there is nothing to build
  // from.
  if (!tapRoot || tapRoot->childCount() == 0) return;
  const int n = static_cast<int>(activities.size());
  // One activity tab stays (hidden) when there is no activity.
  const int wanted = n == 0 ? pageCount() + 1 : pageCount();
  // Taking the tab off the root lowers childCount at once. Destruction alone would leave the count
  // unchanged until the frame's end, and this loop would not finish.
  while (tapRoot->childCount() > wanted) {
    engine::GameObject* first = tapRoot->GetChild(0)->gameObject();
    first->transform()->SetParent(nullptr, false);
    engine::Object::Destroy(first);
  }
  while (tapRoot->childCount() < wanted) {
    engine::GameObject* copy = engine::Instantiate(tapRoot->GetChild(0)->gameObject(), tapRoot.get());
    copy->transform()->SetAsFirstSibling();
  }
  tapRoot->GetChild(0)->gameObject()->SetActive(n > 0);
  for (int i = 0; i < n; ++i) {
    auto row = activities[i]->GetModel();
    if (auto* label = On<engine::Text>(ChildAt(tapRoot->GetChild(i), "Text")))
      label->text(row ? TextById(row->ActivityName) : std::string());
  }
  // Counts only visible tabs, and so equals the page index that SetTap wants. With no activities
  // child 0 is hidden and child 1, main stage, gets 0.
  int k = 0;
  for (int i = 0; i < tapRoot->childCount(); ++i) {
    engine::Transform* tab = tapRoot->GetChild(i);
    if (!tab->gameObject()->activeSelf()) continue;
    if (auto* button = tab->gameObject()->GetComponent<engine::Button>()) {
      // Tabs are kept between openings and this runs at each one; without the removal a tap would
      // call SetTap once per opening so far. The handler copies k, so each tab keeps its own
      // number.
      button->onClick.RemoveAllListeners();
      engine::Ref<MissionView> self = this;
      button->onClick.AddListener(CallBack<>([self, k] {
        if (self) self->SetTap(k, true);
      }));
    }
    SetGradient(tab, k == 0 ? gradient_Active : gradient_Inactive);
    SetTabIcon(tab, k == 0 ? SpriteOf(activeSp, FindTapType(0)) : SpriteOf(inActiveSp, FindTapType(k)));
    ++k;
  }
}

// Turns a page index into a page type. With two activities, 0 and 1 give 3 (activity), and 2, 3
// and 4 give 0, 1 and 2. With none, index and type are the same.
int MissionView::FindTapType(int index) const {
  const int n = static_cast<int>(activities.size());
  if (n == 0) return index;
  return index < n ? kPageActivity : index - n;
}

// Turns a page index into the tab's child index. With no activities the hidden activity tab still
// takes child 0, so daily, page 1, is child 2.
int MissionView::GetTapIndex(int index) const { return activities.empty() ? index + 1 : index; }

void MissionView::Refreash() {
  // Both models bring their lists up to date before the pages read them, and the red dots come
  // last because they look at the cells the pages have just filled.
  if (model) model->UpdateModel();
  if (achieveModel) achieveModel->UpdateModel();
  LoadAllPages();
  SetRedDot();
  needToRefreash = false;
}

void MissionView::LoadAllPages() {
  // LoadPage adds an entry per activity page, so the old ones must go first or they would pile up
  // with each refresh.
  refreshWidgets.clear();
  const int n = static_cast<int>(activities.size());
  for (int i = 0; i < n; ++i) LoadPage(kPageActivity, i, activities[i]->Id);
  LoadPage(kPageMainStage, n, 0);
  LoadPage(kPageDaily, n + 1, 0);
  LoadPage(kPageWeekly, n + 2, 0);
  engine::Canvas::ForceUpdateCanvases();
}

void MissionView::LoadPage(int pageType, int pageIndex, int activityId) {
  if (pageIndex < 0 || pageIndex >= static_cast<int>(pages.size()) || !pages[pageIndex]) return;
  engine::GameObject* page = pages[pageIndex].get();
  SetCollectBtnStatus(pageType, pageIndex, activityId);
  // The last child is drawn over its siblings, so that page is the one in front. Only its list and
  // banner are shown; the others are still filled, ready for a switch.
  const bool shown = pageRoot && pageRoot->childCount() > 0 &&
                     pageRoot->GetChild(pageRoot->childCount() - 1) == page->transform();
  if (shown)
    for (int i = 0; i < std::min(7, page->transform()->childCount()); ++i)
      if (auto* image = page->transform()->GetChild(i)->gameObject()->GetComponent<engine::Image>())
        image->color(engine::Color(1, 1, 1, 1));
  Show(ChildAt(page, "Scroll View"), shown);
  if (!model) return;
  switch (pageType) {
    case kPageWeekly:
      for (size_t i = 0; i < model->modelList_2.size(); ++i)
        BuildAItem(pageType, pageIndex, static_cast<int>(i), model->modelList_2[i]);
      break;
    case kPageDaily: {
      if (auto* tips = On<MissionTips>(ChildAt(page, "ActiveValue"))) {
        // Looked up with find, so an id the server has sent nothing for reads as 0 activeness and
        // no claimed boxes without adding an entry to the shared model.
        auto value = model->activeValueDic.find(0);
        auto claimed = model->collectedActiveRewards.find(0);
        tips->UpdateData(0, value == model->activeValueDic.end() ? 0 : value->second,
                         claimed == model->collectedActiveRewards.end() ? std::vector<int>{} : claimed->second);
      }
      for (size_t i = 0; i < model->modelList_1.size(); ++i)
        BuildAItem(pageType, pageIndex, static_cast<int>(i), model->modelList_1[i]);
      break;
    }
    case kPageActivity: {
      engine::Transform* banner = ChildAt(page, "banner");
      Show(banner, shown);
      auto row = Summary(activityId);
      if (row)
        if (auto* image = On<engine::Image>(banner))
          if (auto resources = ResourceManager::gi()) image->sprite(resources->LoadResources<engine::Sprite>(row->Param1));
      std::shared_ptr<ActivityInfo> info = pageIndex < static_cast<int>(activities.size()) ? activities[pageIndex] : nullptr;
      if (auto* endTime = On<engine::Text>(ChildAt(page, "banner/endTime")); endTime && info) {
        endTime->text(TextById(kTimeLeftText) + Utils::SecondsToDayHourMin(CountDown(*info)));
        // Handing the text over here is what lets OnFrame keep the count-down moving between
        // refreshes.
        refreshWidgets.emplace_back(endTime, info);
      }
      // The list mixes the entries of several activities, so cells are counted apart from it:
      // entries of activities 7, 8, 7 give page 7 the cells 0 and 1.
      int cell = 0;
      for (const auto& entry : model->modelList_3)
        if (entry->activityId == activityId) BuildAItem(pageType, pageIndex, cell++, entry);
      // One box row for this activity decides the layout: with boxes the banner sits at 460 and
      // the list is 950 high, making room for the bar; without them they are 600 and 1100.
      bool hasBoxes = false;
      if (auto boxes = DailyActiveValueRewardDB::gi())
        for (const auto& box : boxes->GetAllData()) hasBoxes = hasBoxes || box->ActiveId == activityId;
      engine::Transform* bar = ChildAt(page, "ActiveValue");
      auto* scroll = ChildAt(page, "Scroll View");
      auto* scrollRect = scroll ? scroll->gameObject()->rectTransform() : nullptr;
      SetGroupAlpha(bar, hasBoxes ? 1 : 0);
      if (banner) banner->gameObject()->rectTransform()->anchoredPosition({0, hasBoxes ? 460.f : 600.f});
      if (scrollRect) scrollRect->sizeDelta({900, hasBoxes ? 950.f : 1100.f});
      if (hasBoxes)
        if (auto* tips = On<MissionTips>(bar)) {
          auto value = model->activeValueDic.find(activityId);
          auto claimed = model->collectedActiveRewards.find(activityId);
          tips->UpdateData(activityId, value == model->activeValueDic.end() ? 0 : value->second,
                           claimed == model->collectedActiveRewards.end() ? std::vector<int>{} : claimed->second);
        }
      engine::Transform* shop = ChildAt(page, "Shop");
      // An empty Param3 simply means no shop. Text that does not read as a store id is logged as
      // an error and also leaves the shop invisible.
      const auto store = row && !row->Param3.empty() ? StoreId(row->Param3) : std::nullopt;
      if (row && !row->Param3.empty() && !store)
        engine::console::Error("MissionView: activity " + std::to_string(activityId) + " names no store: " + row->Param3);
      SetGroupAlpha(shop, store ? 1 : 0);
      if (!store) break;
      if (auto* button = On<engine::Button>(shop)) {
        button->onClick.RemoveAllListeners();
        engine::Ref<MissionView> self = this;
        const int id = *store;
        button->onClick.AddListener(CallBack<>([self, id] {
          if (self) self->JumpToShop(id);
        }));
      }
      if (!Ticket(*store)) {
        Show(ChildAt(page, "Shop/Ticket"), false);
      } else {
        // Registered before the refresh, which walks the registered stores and so fills this
        // page's ticket count and icon straight away.
        RegisterShopItem(*store, pageIndex);
        ShopItemRefresh();
      }
      break;
    }
    case kPageMainStage: {
      // Gives the reference below something lasting to bind to when there is no achievement model;
      // the page then shows as empty.
      static const std::vector<std::shared_ptr<AchievementItemRenderModel>> kNone;
      const auto& list =
          achieveModel ? achieveModel->achievementItemModelList[AchievementService::kMissionAchievementType] : kNone;
      engine::Transform* empty = ChildAt(page, "EmptyDUVE");
      if (auto* helper = On<EmptyDUVEHelper>(empty)) helper->SetTextID(kEmptyText);
      SetGroupAlpha(empty, shown && list.empty() ? 1 : 0);
      for (size_t i = 0; i < list.size(); ++i) BuildAItem(pageType, pageIndex, static_cast<int>(i), list[i]);
      break;
    }
    default: break;
  }
}

// Reuses the cell at this position or creates it. Callers ask for 0, 1, 2 and so on, so a new cell
// pushed at the end lands on the asked position. Null means the template or scroll area is
// missing, and that entry is skipped.
MissionItemRenderer* MissionView::CellAt(int pageType, int pageIndex, int itemIndex) {
  if (pageIndex < 0 || pageIndex >= static_cast<int>(itemListArray.size())) return nullptr;
  auto& cells = itemListArray[pageIndex];
  if (itemIndex < static_cast<int>(cells.size()) && cells[itemIndex]) return cells[itemIndex].get();
  // Main stage and daily share the first template, weekly uses the second and activities the
  // third.
  const int kind = pageType == kPageWeekly ? 2 : pageType == kPageActivity ? 3 : 1;
  engine::GameObject* prefab = prefab_Types.size() >= 3 ? prefab_Types[kind - 1].get() : nullptr;
  engine::ScrollRect* scroll = pageIndex < static_cast<int>(scrolls.size()) ? scrolls[pageIndex].get() : nullptr;
  if (!prefab || !scroll || !scroll->content()) return nullptr;
  auto* cell = engine::Instantiate(prefab, scroll->content())->GetComponent<MissionItemRenderer>();
  cells.push_back(cell);
  return cell;
}

void MissionView::BuildAItem(int pageType, int pageIndex, int itemIndex, std::shared_ptr<MissionItemRendererModel> entry) {
  auto* cell = CellAt(pageType, pageIndex, itemIndex);
  if (!cell) return;
  cell->BindModel(std::move(entry), pageType == kPageActivity);
  cell->Refresh();
}

void MissionView::BuildAItem(int pageType, int pageIndex, int itemIndex, std::shared_ptr<AchievementItemRenderModel> entry) {
  auto* cell = CellAt(pageType, pageIndex, itemIndex);
  if (!cell) return;
  cell->BindModel(std::move(entry));
  cell->Refresh();
}

void MissionView::SetCollectBtnStatus(int type, int index, int activityId) {
  // The weekly page is left out here, and CollectAll likewise ignores that type.
  if (type == kPageWeekly || index < 0 || index >= static_cast<int>(pages.size())) return;
  bool enabled = false;
  if (type == kPageMainStage) {
    auto achievements = AchievementService::gi();
    enabled = achievements && achievements->stageHasReward;
  } else if (type == kPageDaily) {
    auto missions = MissionService::gi();
    enabled = missions && missions->dayRedDot;
  } else if (model) {
    // An activity's button is live if one of its own tasks is claimable or one of its activeness
    // boxes is. It reads modelList_3, so the model must be updated beforehand.
    enabled = std::any_of(model->modelList_3.begin(), model->modelList_3.end(), [activityId](const auto& e) {
      return e->activityId == activityId && e->status == kUnaward;
    }) || model->hasActiveCollect(activityId);
  }
  engine::Transform* button = ChildAt(pages[index].get(), "Button");
  SetGroupAlpha(button, enabled ? 1.f : 0.5f);
  if (auto* control = On<engine::Button>(button)) {
    control->interactable(enabled);
    // Runs at every refresh, so the old handler is removed first; otherwise one tap would send as
    // many claims as there were refreshes.
    control->onClick.RemoveAllListeners();
    engine::Ref<MissionView> self = this;
    control->onClick.AddListener(CallBack<>([self, type, activityId] {
      if (self) self->CollectAll(type, activityId);
    }));
  }
}

engine::GameObject* MissionView::CollectMask() const {
  engine::Transform* mask = gameObject()->transform()->Find("AllCollectMask");
  return mask ? mask->gameObject() : nullptr;
}

void MissionView::CollectAll(int type, int activityId) {
  // The mask holds off taps while the claim is out; a screen closed meanwhile kept it up, so any answer
  // takes it away.
  Opening<MissionView> self = this;
  auto hideMask = CallBack<>([self] {
    if (auto* view = self.screen())
      if (auto* mask = view->CollectMask()) mask->SetActive(false);
  });
  if (type == kPageMainStage) {
    if (auto achievements = AchievementService::gi()) achievements->GetRewardByType(AchievementService::kMissionAchievementType);
    return;
  }
  auto missions = MissionService::gi();
  // Checked before the mask goes up: past this point one of the two claims is sent with hideMask,
  // and nothing else here would take the mask away.
  if (!missions || (type != kPageDaily && type != kPageActivity)) return;
  if (auto* mask = CollectMask()) mask->SetActive(true);
  if (type == kPageDaily)
    missions->GetAllReward_Daily(hideMask);
  else
    missions->GetAllReward_Activity(hideMask, activityId);
}

void MissionView::SetTap(int index, bool needAnimation) {
  if (isLocked()) return;
  const int type = FindTapType(index);
  engine::console::Log(std::to_string(index) + "/" + std::to_string(type));
  auto functions = FunctionService::gi();
  // A closed function stops the switch before anything changes, so title, tab and page stay as
  // they were. Activity pages have no such check, as their list is already filtered in OnEnabled.
  if (type == kPageMainStage && !(functions && functions->CheckFunctionWithPopupMessage(kFunctionMainStage))) return;
  if ((type == kPageDaily || type == kPageWeekly) &&
      !(functions && functions->CheckFunctionWithPopupMessage(kFunctionMissions)))
    return;
  // Set before the test for the current page: on opening, OnEnabled may ask for index 0 while
  // currentTap is already 0, and the title must still be set.
  SetTitle(type);
  if (index == currentTap) return;
  if (index < 0 || index >= static_cast<int>(pages.size())) return;
  const int old = currentTap;
  if (tapRoot) {
    engine::Transform* oldTab = GetTapIndex(old) < tapRoot->childCount() ? tapRoot->GetChild(GetTapIndex(old)) : nullptr;
    engine::Transform* newTab = GetTapIndex(index) < tapRoot->childCount() ? tapRoot->GetChild(GetTapIndex(index)) : nullptr;
    SetGradient(oldTab, gradient_Inactive);
    SetGradient(newTab, gradient_Active);
    SetTabIcon(oldTab, SpriteOf(inActiveSp, FindTapType(old)));
    SetTabIcon(newTab, SpriteOf(activeSp, type));
    for (int i = 0; i < tapRoot->childCount(); ++i)
      if (auto* effect = On<Gradient>(ChildAt(tapRoot->GetChild(i), "Text"))) {
        effect->enabled(false);
        effect->enabled(true);
      }
    Show(ChildAt(oldTab, "BG_light"), false);
    Show(ChildAt(newTab, "BG_light"), true);
  }
  if (old >= 0 && old < static_cast<int>(itemListArray.size()))
    for (auto& cell : itemListArray[old])
      if (cell) cell->FadeOut(0.5f);
  // The index was checked against pages only; that covers the cell lists too, because both always
  // have the same length.
  for (auto& cell : itemListArray[index])
    if (cell) cell->SetAlpha(MissionItemRenderer::kAutoAlpha);
  engine::Transform* oldEmpty = old >= 0 && old < static_cast<int>(pages.size()) ? ChildAt(pages[old].get(), "EmptyDUVE") : nullptr;
  if (oldEmpty && oldEmpty->gameObject()->activeSelf()) {
    SetGroupAlpha(oldEmpty, 0);
    engine::Transform* newEmpty = ChildAt(pages[index].get(), "EmptyDUVE");
    if (auto* group = On<engine::CanvasGroup>(newEmpty)) {
      engine::Ref<EmptyDUVEHelper> helper = On<EmptyDUVEHelper>(newEmpty);
      // The notice may be gone when the fade ends, so the callback tests its reference before
      // starting the animation.
      engine::DoFade(group, 1.f, 0.3f)->OnComplete([helper] {
        if (helper) engine::StartDetached(helper->Play());
      });
    }
  }
  // Marks the switch as running until unlock empties it. Without an animator unlock is called
  // directly, so the mark does not stay behind.
  switching = this;
  currentTap = index;
  Opening<MissionView> self = this;
  auto unlock = CallBack<>([self] {
    if (MissionView* view = self.get()) view->switching = {};
  });
  if (animator)
    animator->SwitchPage(index, unlock, needAnimation);
  else
    unlock();
  if (auto audio = AudioManager::gi()) audio->PlayUISound(kFlipSound);
}

void MissionView::SetTitle(int type) {
  // The title texts stand in page type order, and the clamp keeps exactly one of the first four
  // chosen.
  const int shown = std::clamp(type, 0, 3);
  for (int i = 0; i < static_cast<int>(titles.size()); ++i)
    if (titles[i]) titles[i]->gameObject()->SetActive(i == shown);
  if (titleImage)
    titleImage->sprite(SpriteLoader::LoadSpriteWithFullPath(std::string(TITLE_IMAGE_PATH) + std::to_string(type) + ".png"));
}

// Tabs are counted from the end, where main stage, daily and weekly always stand. Five tabs with
// two activities put them at 2, 3 and 4; four tabs with none put them at 1, 2 and 3, and the
// hidden tab 0 has its dot switched off.
void MissionView::SetRedDot() {
  if (!tapRoot) return;
  const int tabs = tapRoot->childCount();
  auto dot = [this](int tab, bool on) {
    if (tab >= 0 && tab < tapRoot->childCount()) Show(ChildAt(tapRoot->GetChild(tab), "reddot"), on);
  };
  auto achievements = AchievementService::gi();
  auto missions = MissionService::gi();
  dot(tabs - 3, achievements && achievements->stageHasReward && FunctionOpen(kFunctionMainStage));
  dot(tabs - 2, missions && missions->dayRedDot && FunctionOpen(kFunctionMissions));
  dot(tabs - 1, missions && missions->weekRedDot && FunctionOpen(kFunctionMissions));
  const int n = static_cast<int>(activities.size());
  for (int i = tabs - 4; i >= 0; --i) {
    if (i >= n) {
      dot(i, false);
      continue;
    }
    // Lit by a claimable box, or by a visible cell that shows a reward to claim, which is why the
    // pages must be filled before this runs.
    bool on = model && model->hasActiveCollect(activities[i]->Id);
    if (i < static_cast<int>(itemListArray.size()))
      for (const auto& cell : itemListArray[i]) on = on || (cell && cell->gameObject()->activeSelf() && cell->ShowsClaimable());
    dot(i, on);
  }
}

// Only tells the player that a quest activity can no longer be entered. The pages stay as they
// are; the activity list is read again at the next opening.
void MissionView::ActivityEnd(std::shared_ptr<ActivityInfo> info) {
  if (!info) return;
  auto row = info->GetModel();
  if (row && row->ActivityType == static_cast<int>(ActivityType::ActivityQuest) && !info->CanEnter())
    PopupMessageManager::ShowInfo(kActivityEndedText);
}

void MissionView::ShopItemRefresh() {
  // Maps a store id to the page showing it. Each refresh reads the ticket and the owned amount
  // anew, so item changes need no stored count.
  for (const auto& [storeId, pageIndex] : shopItemRefreshDic) {
    auto ticket = Ticket(storeId);
    if (!ticket) continue;
    engine::GameObject* page = pageIndex < static_cast<int>(pages.size()) ? pages[pageIndex].get() : nullptr;
    if (!ChildAt(page, "Shop")) {
      engine::console::Log("任务商店找不到刷新组件");
      return;
    }
    if (auto* count = On<engine::Text>(ChildAt(page, "Shop/Ticket/Text")))
      count->text(std::to_string(InventoryService::GetItemNum(ticket->id)));
    if (auto* icon = On<engine::Image>(ChildAt(page, "Shop/Ticket/Image"))) icon->sprite(ticket->IconSprite());
  }
}

void MissionView::BackToMain() { ViewMgr::CloseView(ViewMap::MissionView); }

void MissionView::JumpToShop(int id) {
  ViewMgr::CloseView(ViewMap::MissionView);
  // The opener is a hook that may be unset; then the screen just closes. The second argument names
  // the main view.
  if (auto& open = ActivitiesJoins::Get().openActivityShop) open(id, ViewMap::MainView);
}

}  // namespace varel::game::ui

// The strings are the names the engine knows these members by. They do not follow a renamed
// member, so layouts that use a name have to change along with it.
ENGINE_REGISTER(varel::game::ui::MissionTips, engine::Component) {
  using T = varel::game::ui::MissionTips;
  t.Field("numberText", &T::numberText);
  t.Field("progressBar", &T::progressBar);
  t.Field("rewards", &T::rewards);
  // Both take the box's index in the rewards list and check it themselves, so a box with no row is
  // harmless to tap.
  t.Method("TryCollect", &T::TryCollect);
  t.Method("PreviewReward", &T::PreviewReward);
}
ENGINE_REGISTER(varel::game::ui::MissionView, varel::game::View) {
  using T = varel::game::ui::MissionView;
  t.Field("tapRoot", &T::tapRoot);
  t.Field("titleRoot", &T::titleRoot);
  t.Field("pageRoot", &T::pageRoot);
  t.Field("activeSp", &T::activeSp);
  t.Field("inActiveSp", &T::inActiveSp);
  t.Field("titleImage", &T::titleImage);
  t.Field("activeColor_A", &T::activeColor_A);
  t.Field("activeColor_B", &T::activeColor_B);
  t.Field("inActiveColor_A", &T::inActiveColor_A);
  t.Field("inActiveColor_B", &T::inActiveColor_B);
  t.Method("BackToMain", &T::BackToMain);
}
ENGINE_REGISTER(varel::game::ui::MissionViewController, varel::game::IUIController) {}
