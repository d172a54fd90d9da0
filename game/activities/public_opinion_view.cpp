/*
 * Drives the public-opinion screen: a map of nations with its tours, the weekly reward lists, a
 * shop and a nation panel. Records come from PublicOpinionManager; the view looks its parts up
 * once by path, fills list cells from those records and writes each tour's or good's id into the
 * cell's name, which a later click reads back. Opening the view registers message listeners and
 * enters the main page, and closing it undoes both the listeners and the per-opening flags. Work
 * belonging to other modules goes out through the ActivitiesJoins hooks. A small component at the
 * end scales the map for tall screens.
 */
#include "game/activities/public_opinion_view.h"

#include <charconv>
#include <cmath>

#include "account/account_data_service.h"
#include "config/tables/nation_tables.h"
#include "config/tables/store_tables.h"
#include "config/texts.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "engine/anim/particle_system.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/platform/device.h"
#include "engine/reflect/register.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/function/function_service.h"
#include "frame/items/resource.h"
#include "frame/view/opening.h"
#include "game/activities/activities_joins.h"
#include "game/activities/public_opinion_manager.h"
#include "game/activities/public_opinion_rows.h"
#include "proto/logic.pb.h"
#include "ui/popup/buy_tip_info.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/popup_view.h"
#include "ui/widgets/count_time_ui.h"
#include "ui/widgets/scroll_view_util.h"
#include "ui/widgets/ui_canve_group_effect.h"
#include "ui/widgets/ui_game_item.h"
#include "ui/widgets/ui_image_alpha_effect.h"
#include "ui/widgets/ui_position_effect.h"

namespace varel::game {

namespace {

constexpr int kNoVitalityText = 91, kShopClosedText = 234, kTourTimeText = 279, kSoldOutText = 2520;
// The least vitality that lets a tour start: 10 passes, 9 gets the message instead.
constexpr int kMinVitality = 10;
constexpr float kOffAlpha = 0.3f;
// Frame part names in rising quality, read as quality minus 1: quality 3 picks "SR". Order and
// length must fit the 1 to 5 loop in EnterShop.
const char* const kRarityFrames[] = {"N", "R", "SR", "SSR", "UR"};

// Null in gives null out, so lookups can be chained: when a parent is absent, everything searched
// below it is null too, and the helpers that follow skip it.
engine::Transform* At(const engine::Transform* root, std::string_view path) {
  return root ? root->Find(path) : nullptr;
}
template <class T>
T* CompAt(const engine::Transform* root, std::string_view path) {
  // An empty path stands for root itself. The cast is there because root is taken as const while
  // the component handed back may be changed.
  auto* part = path.empty() ? const_cast<engine::Transform*>(root) : At(root, path);
  return part ? part->GetComponent<T>() : nullptr;
}
// A null part is skipped without a log, so a layout lacking an optional part still works.
void Show(engine::Transform* part, bool on) {
  if (part) part->gameObject()->SetActive(on);
}
void Show(const engine::Transform* root, std::string_view path, bool on) { Show(At(root, path), on); }
void SetText(const engine::Transform* root, std::string_view path, const std::string& value) {
  if (auto* text = CompAt<engine::Text>(root, path)) text->text(value);
}
void SetAlpha(engine::Transform* part, float alpha) {
  if (auto* group = part ? part->GetComponent<engine::CanvasGroup>() : nullptr) group->alpha(alpha);
}
// A cell's or tab's name as the id it was given; 0 (logged) when it holds none.
int IdOf(const engine::Transform* part) {
  // A null part gives 0 without a warning; a name that is no number gives 0 with one.
  if (!part) return 0;
  const std::string& name = part->gameObject()->name();
  int id = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), id);
  // Both tests are needed: from_chars accepts a leading number and stops, so "12" gives 12, while
  // "12a" parses but ends early and counts as no id. Text such as "Item" or a value too large for
  // int fails through ec.
  if (ec != std::errc() || end != name.data() + name.size()) {
    engine::console::Warning("PublicOpinionView: part '" + name + "' names no id");
    return 0;
  }
  return id;
}
// Turns a 1-based nation number into a pointer to its list element. With five elements, nation 5
// reads index 4, while 0 and 6 are logged and give null, so callers must test the result. Every
// per-nation list of the view is read through here, so their element order has to follow the
// nation numbers.
template <class List>
auto* AtNation(List& list, int nation, const char* what) {
  using Elem = std::remove_reference_t<decltype(list[0])>;
  if (nation < 1 || nation > static_cast<int>(list.size())) {
    engine::console::Warning(std::string("PublicOpinionView: no ") + what + " for nation " + std::to_string(nation));
    // The cast gives null the same type as the other return; a bare nullptr would not fit the
    // deduced return type.
    return static_cast<Elem*>(nullptr);
  }
  return &list[nation - 1];
}
// Shortest decimal form of a float: 10 reads "10", 2.5 "2.5".
std::string Shortest(float value) {
  // 32 characters hold the shortest form of any float, so the to_string branch is only a fallback.
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
}
// Makes count cells from the template under the list. A missing list or template gives an empty
// vector, which is why callers loop over the returned cells and not over their data; they use the
// cell's position as the data index.
template <class T>
std::vector<engine::Transform*> Fill(engine::Transform* list, engine::Transform* templ, int count) {
  std::vector<engine::Transform*> out;
  if (!list || !templ) return out;
  for (auto* entry : ScrollViewUtil::CreatePrefab<engine::Transform>(nullptr, list, templ->gameObject(), count))
    out.push_back(entry);
  return out;
}
// Fills one row's item icons. The ids are drop ids when drops is set (tours), and those items show
// no amount; otherwise they are reward ids (both weekly lists).
void ShowItems(engine::Transform* row, std::string_view content, std::string_view templ, const std::vector<int>& ids,
               bool drops) {
  auto items = Fill<engine::Transform>(At(row, content), At(row, templ), static_cast<int>(ids.size()));
  for (size_t i = 0; i < items.size(); ++i) {
    // The true argument includes inactive children, so an item widget that is still hidden is
    // found as well.
    auto* item = items[i]->GetComponentInChildren<ui::UIGameItem>(true);
    if (!item) continue;
    if (drops) item->WithDropId(ids[i])->WithoutAmount()->WithBelongingTag();
    else item->WithRewardId(ids[i])->WithBelongingTag();
  }
}
// Calls an ActivitiesJoins hook if one is installed; otherwise the action is dropped and logged
// under the given name. The arguments are passed on as lvalues, so a hook cannot take them by
// rvalue reference.
template <class F>
void Hook(const F& hook, const char* name, auto&&... args) {
  if (hook) hook(args...);
  else engine::console::Error(std::string("PublicOpinionView: no ") + name + " hook installed");
}

}  // namespace

// ---- frame

void PublicOpinionView::Init() {
  View::Init();
  InitTransform();
}

// Caches the parts by path. The order matters: mainPage, tourBar, tourPanel, rewardPanel and
// shopPanel are each the root of later lookups, so they must be set before the lines that search
// below them.
void PublicOpinionView::InitTransform() {
  auto* root = transform();
  mainPage = At(root, "Main");
  tourBar = At(mainPage.get(), "Bottom/Bottom");
  tourList = At(tourBar.get(), "Activities/Viewport/Content");
  tourTemplate = At(tourBar.get(), "Activities/Viewport/Item");
  tourPanel = At(tourBar.get(), "ActivityTip");
  rewardRow = At(tourPanel.get(), "Reward/Scroll View/Viewport/Content");
  rewardTemplate = At(tourPanel.get(), "Reward/Scroll View/Viewport/UIItem");
  entranceEffect = At(mainPage.get(), "yulun_ruchang");
  marker = At(mainPage.get(), "yunlun_select");
  top = At(mainPage.get(), "Top");
  shopButton = At(mainPage.get(), "Top/EnterToShopping");
  rewardPanel = At(root, "Reward");
  lastWeekPanel = At(rewardPanel.get(), "Reward");
  shopPanel = At(root, "Shopping");
  shopPage = At(shopPanel.get(), "Shopping");
  npcMask = At(root, "npcMask");
  countryPanel = At(root, "Country");
  commonTip = At(root, "CommonTip");
  // Emptied before refilling, so running this again does not leave each child in the lists twice.
  maps.clear();
  shopTypes.clear();
  countryInfos.clear();
  if (auto* map = At(mainPage.get(), "Map/Map"))
    for (int i = 0; i < map->childCount(); ++i) maps.emplace_back(map->GetChild(i));
  if (auto* tabs = At(shopPanel.get(), "ShorcutBar/Scroll View/Viewport/Content"))
    for (int i = 0; i < tabs->childCount(); ++i) shopTypes.emplace_back(tabs->GetChild(i));
  if (auto* items = At(countryPanel.get(), "Scroll View/Viewport/Content"))
    for (int i = 0; i < items->childCount(); ++i) countryInfos.emplace_back(items->GetChild(i));
  // The tab handlers keep references to the view and to their own tab, and test both when they
  // run, since either may be gone by then.
  engine::Ref<PublicOpinionView> self = this;
  for (auto& tab : shopTypes)
    if (auto* toggle = tab->GetComponent<engine::Toggle>()) {
      engine::Ref<engine::Transform> at = tab;
      toggle->onValueChanged.AddListener(CallBack<bool>([self, at](bool) {
        if (self && at) self->SelectOneShopType(at.get());
      }));
    }
  if (auto manager = PublicOpinionManager::gi()) manager->InitActivityInfos();
}

void PublicOpinionView::OnSetData(std::any data) {
  View::OnSetData(data);
  model = VModel::CopyData<PublicOpinionViewModel>(this, data);
}

// Listeners are added first, so that an update sent in answer to the requests made in
// EnterMainView finds this view registered. fromOutSide is false at this point because OnDisabled
// cleared it; left true, EnterMainView would close the screen as it opened.
void PublicOpinionView::OnEnabled() {
  View::OnEnabled();
  AddListener();
  auto manager = PublicOpinionManager::gi();
  if (manager && manager->isFromPublic) Messenger::DispatchEvent("SHOW_VIEW", std::string("PublicOpinionView"));
  DelayShowUI(1, true);
  EnterMainView();
}

// Puts back what belongs to one opening. fromOutSide has to be cleared here, since ExitShop and
// ExitShopInside only close the view and leave the flag set.
void PublicOpinionView::OnDisabled() {
  View::OnDisabled();
  DeleteListener();
  fromOutSide = false;
  lastWeekRewardAsked = false;  // an answer that never came is asked again at the next opening
  if (auto manager = PublicOpinionManager::gi()) manager->isFromPublic = false;
  ResetShowUI();
}

// The callbacks are kept in members because DeleteListener must hand the same ones back to the
// Messenger. The CallBack<PublicOpinionType> argument selects the EnterShop overload that draws
// one nation's goods, not the one that opens the shop.
void PublicOpinionView::AddListener() {
  engine::Ref<PublicOpinionView> self = this;
  onTours = CallBack<>([self] {
    if (self) self->EnterMainView();
  });
  onRefresh = CallBack<>([self] {
    if (self) self->RefreshShopBeyondTime();
  });
  onShop = CallBack<PublicOpinionType>([self](PublicOpinionType nation) {
    if (self) self->EnterShop(nation);
  });
  Messenger::AddEventListener("PUBLICOPINION_UPDATEACTIVITYINFOS", this, onTours);
  Messenger::AddEventListener("PUBLICOPINION_UPDATESHOP", this, onShop);
  Messenger::AddEventListener("PUBLICOPINION_REFRESH", this, onRefresh);
}

void PublicOpinionView::DeleteListener() {
  Messenger::RemoveEventListener("PUBLICOPINION_UPDATEACTIVITYINFOS", onTours);
  Messenger::RemoveEventListener("PUBLICOPINION_UPDATESHOP", onShop);
  Messenger::RemoveEventListener("PUBLICOPINION_REFRESH", onRefresh);
}

// Null for a missing part or one without the effect, so callers can fade whatever parts the layout
// has.
UICanveGroupEffect* PublicOpinionView::Fade(engine::Transform* part) const {
  return part ? part->GetComponent<UICanveGroupEffect>() : nullptr;
}

// Starts the fades of the top bar, shop button and NPC mask. With needDelayTime the mask is given
// 1.0 and the other two 1.5, so the mask leads; without it all three get 0. OnEnabled uses rate 1
// with the delay, a shop opened from outside rate 1000 without it.
void PublicOpinionView::DelayShowUI(float rate, bool needDelayTime) {
  if (auto* fade = Fade(shopButton.get())) fade->StartEffect(rate, needDelayTime ? 1.5f : 0);
  if (auto* fade = Fade(top.get())) fade->StartEffect(rate, needDelayTime ? 1.5f : 0);
  if (auto* fade = Fade(npcMask.get())) fade->StartEffect(rate, needDelayTime ? 1.0f : 0);
}

void PublicOpinionView::ResetShowUI() {
  for (auto* part : {shopButton.get(), top.get(), npcMask.get()})
    if (auto* fade = Fade(part)) fade->Reset();
}

// ---- main page

void PublicOpinionView::EnterMainView() {
  // Other panels are left before the main page is built up. ExitShopInside may close the whole
  // view, which the active test below catches. This runs at opening and again on each
  // PUBLICOPINION_UPDATEACTIVITYINFOS message, so every step has to bear repeating.
  ExitReward();
  ExitShopInside();
  // Leaving an outside-opened shop closed the screen: nothing of the main page is to be drawn.
  if (!gameObject()->activeInHierarchy()) return;
  ExitActivityView();
  Show(mainPage.get(), true);
  Show(shopButton.get(), true);
  Show(tourBar.get(), false);
  // Hidden and then shown, so that the effect is activated anew even if it was already on.
  Show(entranceEffect.get(), false);
  Show(entranceEffect.get(), true);
  // A wait left from an earlier entry is stopped first; otherwise both would end in a
  // RefreshAcitivities call and the tour list would be drawn twice.
  engine::StopRoutine(delayEnter);
  delayEnter = engine::StartRoutine(this, DelayEnter(this));
  // Zero selects no nation: all map entries are redrawn and switched off, and the marker is
  // hidden.
  RefreshMap(0);
  GetLastWeekReward();
  if (auto audio = AudioManager::gi()) audio->PlayUISound("WeChat/sound_effect_OPSAT_Start.ogg");
  if (auto manager = PublicOpinionManager::gi()) {
    manager->InitShoppingInfos();
    manager->GetPublicOpinionStageList();
    manager->GetShopInfosStageList();
  }
}

// Keeps the tour bar hidden for kTourBarDelay seconds, then shows it and fills it. The view is
// reached only through self, which the coroutine holds by value and tests after the wait, because
// the view may be gone by then.
engine::Routine PublicOpinionView::DelayEnter(engine::Ref<PublicOpinionView> self) {
  co_await engine::WaitSeconds{kTourBarDelay};
  if (!self) co_return;
  Show(self->tourBar.get(), true);
  self->RefreshAcitivities();
}

// With 0 it redraws every map entry and switches it off; with a nation number it skips all the
// others and switches that one on. With 3, only the entry named "3" is touched, so the rest keep
// their state; SelectOneMap therefore runs the 0 pass first.
void PublicOpinionView::RefreshMap(int selectCountry) {
  auto manager = PublicOpinionManager::gi();
  for (auto& entry : maps) {
    const int a = IdOf(entry.get());
    if (selectCountry > 0 && a != selectCountry) continue;
    if (auto* toggle = entry->GetComponent<engine::Toggle>()) {
      toggle->isOn(selectCountry > 0);
      if (selectCountry > 0)
        if (auto* graphic = toggle->graphic())
          if (auto* motion = graphic->GetComponent<UIPositionEffect>()) {
            // Reset before start, so the motion plays from its beginning when the same nation is
            // picked again.
            motion->Reset();
            motion->StartEffect();
          }
    }
    // The id is checked before the cast, so a badly named entry gets no record. An entry without a
    // record is drawn as locked.
    auto record = manager && IsPublicOpinionType(a) ? manager->GetPublicOpinionInfo(static_cast<PublicOpinionType>(a))
                                                    : nullptr;
    Show(entry.get(), "Lock", !record || !record->unLock);
    Show(entry.get(), "UnLock", record && record->unLock);
    // Hidden for each entry drawn; SetSelect shows it again once it has been placed and painted
    // for the selected nation.
    Show(marker.get(), false);
    if (selectCountry > 0 && record) SetSelect(selectCountry, *record);
    if (record) {
      SetText(entry.get(), "UnLock/LevelName", record->curLevelStageName());
      SetText(entry.get(), "Background/Checkmark/Select/LevelName", record->curLevelStageName());
    }
  }
}

// Two passes: the first switches every nation off, the second switches on the chosen one. The
// second alone would leave the previous nation's toggle as it was.
void PublicOpinionView::SelectOneMap(int type) {
  RefreshMap(0);
  RefreshMap(type);
}

// Moves the one shared marker to the nation and paints it with that nation's materials. A list
// entry that is missing is logged and that aspect of the marker stays as it was. The marker is
// shown last, so it does not appear half changed.
void PublicOpinionView::SetSelect(int country, PublicOpinionInfo& info) {
  if (!marker) return;
  if (auto* at = AtNation(conturyPos, country, "marker position")) marker->localPosition(*at);
  auto paint = [country](engine::Transform* part, std::vector<engine::Ref<engine::Material>>& list, const char* what) {
    auto* renderer = part ? part->GetComponent<engine::ParticleSystemRenderer>() : nullptr;
    auto* material = AtNation(list, country, what);
    if (!renderer || !material) return;
    renderer->sharedMaterial(material->get());
    // Trails are drawn with a material of their own, so both are set to keep particles and trails
    // in the same look.
    renderer->trailMaterial(material->get());
  };
  paint(At(marker.get(), "Select/Select/Country1"), countryEffectIcons, "marker nation material");
  paint(At(marker.get(), "Select/Select/Map1"), countryMap, "marker map material");
  SetText(marker.get(), "Select/Select/Text", info.curLevelStageName());
  Show(marker.get(), true);
}

// ---- tours

void PublicOpinionView::RefreshAcitivities() {
  auto manager = PublicOpinionManager::gi();
  if (!manager) return;
  // Opening ties the answer to this opening of the view: if the screen was closed before the list
  // arrives, nothing is drawn. The manager is fetched again inside the callback for the same
  // reason of elapsed time.
  Opening<PublicOpinionView> self = this;
  manager->GetPublicOpinionActivityInfoList(CallBack<>([self] {
    auto manager = PublicOpinionManager::gi();
    if (!self || !manager) return;
    auto& tours = manager->activityInfos;
    auto cells = Fill<engine::Transform>(self->tourList.get(), self->tourTemplate.get(), static_cast<int>(tours.size()));
    for (size_t i = 0; i < cells.size(); ++i) self->RefreshAcitivitiesItems(cells[i], *tours[i], 0);
    if (cells.empty()) return;
    if (auto* toggle = cells[0]->GetComponent<engine::Toggle>()) {
      // Off and then on forces a change, so the handler added in RefreshAcitivitiesItems runs and
      // opens the first tour, even if the toggle had been on already.
      toggle->isOn(false);
      toggle->isOn(true);
    }
  }));
}

// Draws one tour cell, lit when selectID is above 0 and dimmed when it is 0. The list is first
// drawn with 0; SelectAcitivitiesItem then redraws the chosen cell with its id.
void PublicOpinionView::RefreshAcitivitiesItems(engine::Transform* item, PublicOpinionActivityInfo& info, int selectID) {
  if (!item) return;
  // SelectAcitivitiesItem finds the tour through this name, so it has to be set before the toggle
  // can fire.
  item->gameObject()->name(std::to_string(info.id));
  // Cells are drawn more than once; the handler is added only while there is none, or one click
  // would run the selection several times.
  if (auto* toggle = item->GetComponent<engine::Toggle>(); toggle && toggle->onValueChanged.listenerCount() == 0) {
    engine::Ref<PublicOpinionView> self = this;
    engine::Ref<engine::Transform> at = item;
    toggle->onValueChanged.AddListener(CallBack<bool>([self, at](bool) {
      if (self && at) self->SelectAcitivitiesItem(at.get());
    }));
  }
  Show(item, "On", selectID > 0);
  Show(item, "Off", selectID < 1);
  if (selectID < 1) {
    // Switched off without notice, because a plain change would call SelectAcitivitiesItem in the
    // middle of drawing.
    if (auto* toggle = item->GetComponent<engine::Toggle>()) toggle->SetIsOnWithoutNotify(false);
    SetAlpha(item, kOffAlpha);
  }
  Show(item, "Tip", info.isActivity());
  const float left = info.time();
  const std::string tip = info.nameTip();
  engine::Ref<engine::Transform> cell = item;
  // Both looks are filled alike, so either one is up to date when it is shown. A tour with time
  // left shows its countdown, else its tip text if there is one: left 30 shows Time, left 0 with
  // an empty tip shows neither.
  for (const char* look : {"On", "Off"}) {
    auto* time = At(item, std::string(look) + "/Time");
    auto* des = At(item, std::string(look) + "/Des");
    Show(time, left > 0);
    Show(des, !(left > 0) && !tip.empty());
    SetText(item, std::string(look) + "/Name", info.name());
    SetText(item, std::string(look) + "/Des", tip);
    auto* count = time ? time->GetComponent<ui::CountTimeUI>() : nullptr;
    if (!count) continue;
    // A tour without a countdown has nothing to end: a start at 0 would fire the end action (the cell's
    // hiding) left from an earlier draw of the same cell.
    count->endCallBack = {};
    if (left > 0)
      count->SetTime(left, TextById(kTourTimeText), CallBack<>([cell] {
                       if (cell) Show(cell.get(), false);
                     }));
  }
}

// Runs for both directions of the toggle. Switched on, it opens the tour's panel, marks its nation
// on the map and lights the cell; switched off, it only dims the cell. The redraw with an id above
// 0 does not touch the toggle, so this handler is not entered again from it.
void PublicOpinionView::SelectAcitivitiesItem(engine::Transform* item) {
  auto* toggle = item ? item->GetComponent<engine::Toggle>() : nullptr;
  if (!toggle) return;
  if (toggle->isOn()) {
    const int id = IdOf(item);
    auto manager = PublicOpinionManager::gi();
    auto tour = manager ? manager->GetPublicOpinionActivityInfo(id) : nullptr;
    if (tour) {
      EnterActivityView(tour);
      SelectOneMap(tour->type());
      RefreshAcitivitiesItems(item, *tour, id);
    } else {
      engine::console::Warning("PublicOpinionView: tour " + std::to_string(id) + " is no longer held");
    }
  }
  SetAlpha(item, toggle->isOn() ? 1.0f : kOffAlpha);
}

// Remembers the tour in curInfo, which EnterSpeechGame later starts, and fills the detail panel
// from it.
void PublicOpinionView::EnterActivityView(std::shared_ptr<PublicOpinionActivityInfo> info) {
  if (!info || !tourPanel) return;
  curInfo = info;
  // Hiding first makes the next line a real activation, even when the panel is already open for
  // another tour.
  Show(tourPanel.get(), false);
  Show(tourPanel.get(), true);
  SetText(tourPanel.get(), "Name", info->titile());
  SetText(tourPanel.get(), "Tip", info->des());
  ShowItems(tourPanel.get(), "Reward/Scroll View/Viewport/Content", "Reward/Scroll View/Viewport/UIItem", info->reward(),
            true);
  // Stays empty when the tour has no nation record, and is still written, which clears the
  // previous tour's text. A nation "A" at stage "B" with value 3 reads "A BLv3".
  std::string stage;
  if (auto nation = info->publicOpinionInfo())
    stage = nation->countryName() + " " + nation->curLevelStageName() + "Lv" + std::to_string(nation->curLevelStageValue());
  SetText(tourPanel.get(), "LevelStageName", stage);
  // Shown as a cost with a minus in front: a power of 10 reads "-10".
  SetText(tourPanel.get(), "Reward/Start/Power", "-" + Shortest(info->power()));
}

void PublicOpinionView::ExitActivityView() { Show(tourPanel.get(), false); }

// Starts the tour last opened by EnterActivityView; without one it does nothing. Missing account
// data is treated like too little vitality. The check only compares and takes nothing off the
// account here.
void PublicOpinionView::EnterSpeechGame() {
  if (!curInfo) return;
  auto account = AccountDataService::gi();
  if (account && account->getAccountData().vitality >= kMinVitality) {
    auto row = curInfo->model();
    if (!row) {
      engine::console::Error("PublicOpinionView: tour " + std::to_string(curInfo->id) + " has no row to play");
      return;
    }
    Hook(ActivitiesJoins::Get().startSpeechTour, "speech tour", row->LoadFile, Opening<engine::Component>(this));
  } else {
    PopupMessageManager::ShowInfo(kNoVitalityText);
  }
}

void PublicOpinionView::ExitMainView() {
  Close();
  Hook(ActivitiesJoins::Get().openHub, "side-stage hub");
}

// ---- weekly rewards

void PublicOpinionView::GetLastWeekReward() {
  // Asks for past rewards only when the refresh time has run out and no request of this opening is
  // pending, since EnterMainView can come by several times before the answer.
  auto manager = PublicOpinionManager::gi();
  if (!manager || manager->rewardRefreshTime() > 0 || lastWeekRewardAsked) return;
  // Set before the request: if the callback ran at once, setting it afterwards would leave the
  // flag stuck at true until the view closes.
  lastWeekRewardAsked = true;
  Opening<PublicOpinionView> self = this;
  manager->InitRewardInfos(CallBack<>([self] {
    // The flag is this opening's (closing cleared it); the reward is the account's and shows either way.
    if (self) self->lastWeekRewardAsked = false;
    auto manager = PublicOpinionManager::gi();
    if (!manager || !manager->isPastReward) return;
    // The elements are copied out of the manager's pointers, leaving out null ones, to form the
    // list that Resource converts for the popup.
    std::vector<PTGameElement> elements;
    for (const auto& element : manager->ptGameElements)
      if (element) elements.push_back(*element);
    PopupMessageManager::ClearTip(PanelType::RewardPanel);
    PopupMessageManager::ShowInfo(PanelType::RewardPanel, {Resource::GetResource(elements), std::string()});
  }));
}

// While refresh time is left, the held reward data is shown at once. Otherwise it is requested
// first and the panel opens in the answer, provided this opening still lasts.
void PublicOpinionView::EnterWeekReward() {
  auto manager = PublicOpinionManager::gi();
  if (!manager) return;
  if (manager->rewardRefreshTime() > 0) {
    EnterCurWeekReward();
    return;
  }
  Opening<PublicOpinionView> self = this;
  manager->InitRewardInfos(CallBack<>([self] {
    if (self) self->EnterCurWeekReward();
  }));
}

// The manager updates its reward records before EnterReward reads them; the other way round the
// rows would show the state before the update.
void PublicOpinionView::EnterCurWeekReward() {
  if (auto manager = PublicOpinionManager::gi()) manager->UpdateRewardInfos();
  EnterReward(false);
}

// Opens the reward panel and draws one row per record. isGet selects the manager's list; the
// weekly view passes false, while EnterLastWeekReward reads the true list.
void PublicOpinionView::EnterReward(bool isGet) {
  auto manager = PublicOpinionManager::gi();
  if (!manager || !rewardPanel) return;
  Show(rewardPanel.get(), true);
  if (auto* count = CompAt<ui::CountTimeUI>(rewardPanel.get(), "Top/Time/Time")) count->StartCountTime(manager->rewardRefreshTime());
  auto& list = manager->GetPublicOpinionRewardInfo(isGet);
  auto rows = Fill<engine::Transform>(At(rewardPanel.get(), "Scroll View/Viewport/Content"),
                                      At(rewardPanel.get(), "Scroll View/Viewport/Item"), static_cast<int>(list.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    auto& entry = *list[i];
    const auto& reward = entry.reward();
    // A record without rewards keeps its row but hides it, so row and list positions stay matched.
    Show(rows[i], !reward.empty());
    auto record = entry.publicOpinionInfo();
    if (auto* sprite = record ? AtNation(bgIcon, record->id, "reward row icon") : nullptr)
      if (auto* image = CompAt<engine::Image>(rows[i], "CountryIcon")) image->sprite(sprite->get());
    SetText(rows[i], "Level", entry.levelStageValueStr());
    SetText(rows[i], "LevelName", entry.levelStageName());
    Show(rows[i], "Got", entry.isGet);
    ShowItems(rows[i], "Scroll View/Viewport/Content", "Scroll View/Viewport/UIItem", reward, false);
  }
}

void PublicOpinionView::ExitReward() { Show(rewardPanel.get(), false); }

// Fills the panel for the list fetched with true. It lies below rewardPanel, so it can be seen
// only while that panel is shown, and ExitReward takes it off the screen too.
void PublicOpinionView::EnterLastWeekReward() {
  auto manager = PublicOpinionManager::gi();
  if (!manager || !lastWeekPanel) return;
  Show(lastWeekPanel.get(), true);
  auto& list = manager->GetPublicOpinionRewardInfo(true);
  auto rows = Fill<engine::Transform>(At(lastWeekPanel.get(), "bg/Scroll View/Viewport/Content"),
                                      At(lastWeekPanel.get(), "bg/Scroll View/Viewport/Item"), static_cast<int>(list.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    auto& entry = *list[i];
    const auto& reward = entry.reward();
    Show(rows[i], !reward.empty());
    auto record = entry.publicOpinionInfo();
    if (auto* sprite = record ? AtNation(countryIcons, record->id, "last-week icon") : nullptr)
      if (auto* image = CompAt<engine::Image>(rows[i], "Icon")) {
        image->sprite(sprite->get());
        // Back to the sprite's own size before scaling, or repeated draws of a row would multiply:
        // 100 becomes 170 each time, where without this line a second draw would give 289.
        image->SetNativeSize();
        image->rectTransform()->sizeDelta(image->rectTransform()->sizeDelta() * 1.7f);
      }
    SetText(rows[i], "stageLevel", entry.levelStageValueStr());
    SetText(rows[i], "stageName", entry.levelStageName());
    ShowItems(rows[i], "Scroll View/Viewport/Content", "Scroll View/Viewport/UIItem", reward, false);
  }
}

void PublicOpinionView::ExitLastWeekReward() { Show(lastWeekPanel.get(), false); }

// ---- shop

void PublicOpinionView::EnterShop(bool outside) {
  // Opens the shop after fresh goods have been requested; until the answer comes, the current page
  // stays. outside marks a shop that was opened directly, whose exit closes the view instead of
  // returning to the main page.
  auto functions = FunctionService::gi();
  auto manager = PublicOpinionManager::gi();
  if (!functions || !functions->IsFunctionAllOpen(kShopFunction)) {
    PopupMessageManager::ShowInfo(kShopClosedText);
    return;
  }
  if (!manager) return;
  // The shop is this opening's: an answer after Back, or after the screen was opened again from elsewhere, would
  // turn a screen that no longer asked into a shop (and an outside shop's exit closes the screen).
  Opening<PublicOpinionView> self = this;
  manager->InitShoppingInfos(CallBack<>([self, outside] {
    if (!self) return;
    self->fromOutSide = outside;
    if (auto* effect = CompAt<UIImageAlphaEffect>(self->npcMask.get(), "RawImage")) effect->InitMaterialValue(-5, "_AlphaPower");
    Show(self->mainPage.get(), false);
    Show(self->shopPanel.get(), true);
    // This decides which tabs are shown, and the next call draws the goods of the first shown one,
    // so the two cannot be swapped.
    self->RefreshOneShopType();
    self->RefreshShopBeyondTime();
    if (outside) self->DelayShowUI(1000, false);
  }));
}

// Shows the tabs of the nations the manager lists, all in their unselected look, then selects the
// first. The nation is the tab's position plus 1, so the tabs' child order must follow the nation
// numbers, and their names must hold the same numbers for SelectOneShopType.
void PublicOpinionView::RefreshOneShopType() {
  auto manager = PublicOpinionManager::gi();
  if (!manager) return;
  for (size_t i = 0; i < shopTypes.size(); ++i) {
    const auto nation = static_cast<PublicOpinionType>(i + 1);
    const bool open = std::find(manager->shopTypes.begin(), manager->shopTypes.end(), nation) != manager->shopTypes.end();
    Show(shopTypes[i].get(), open);
    Show(shopTypes[i].get(), "On", false);
    Show(shopTypes[i].get(), "Off", true);
  }
  if (auto* first = FirstShownShopTab())
    if (auto* toggle = first->GetComponent<engine::Toggle>()) {
      // Switching it on runs its change handler; one already on is drawn directly.
      if (toggle->isOn()) SelectOneShopType(first);
      else toggle->isOn(true);
    }
}

// Matches the tab's look to its toggle, then draws the goods of the nation whose number is the
// tab's name. A name that is no valid nation changes the look only.
void PublicOpinionView::SelectOneShopType(engine::Transform* item) {
  auto* toggle = item ? item->GetComponent<engine::Toggle>() : nullptr;
  if (!toggle) return;
  const bool on = toggle->isOn();
  Show(item, "On", on);
  Show(item, "Background/Checkmark/Checkmark", on);
  Show(item, "Off", !on);
  Show(shopButton.get(), false);
  const int nation = IdOf(item);
  if (IsPublicOpinionType(nation)) EnterShop(static_cast<PublicOpinionType>(nation));
}

// Draws one nation's goods from what the manager already holds, without a request. It is reached
// from the tabs, from RefreshShopBeyondTime and from the PUBLICOPINION_UPDATESHOP message.
void PublicOpinionView::EnterShop(PublicOpinionType nation) {
  auto manager = PublicOpinionManager::gi();
  if (!manager || !shopPage) return;
  auto list = manager->GetPublicOpinionShoppingInfos(nation);
  auto* grid = At(shopPage.get(), "Scroll View/Viewport/Content");
  auto cells = Fill<engine::Transform>(grid, At(shopPage.get(), "Scroll View/Viewport/Item"), static_cast<int>(list.size()));
  engine::Ref<PublicOpinionView> self = this;
  for (size_t i = 0; i < cells.size(); ++i) {
    auto& goods = *list[i];
    auto* cell = cells[i];
    auto res = goods.res();
    // Zero when the goods have no resource, in which case the loop below matches no frame and
    // hides all five.
    const int quality = res ? res->Quality() : 0;
    for (int q = 1; q <= 5; ++q) Show(cell, kRarityFrames[q - 1], q == quality);
    // The click handler finds the goods through this name. Because it reads the name at click
    // time, one handler stays right when the cell is drawn again for other goods.
    cell->gameObject()->name(std::to_string(goods.id));
    if (auto* icon = CompAt<engine::Image>(cell, "Icon")) icon->sprite(res ? res->IconSprite() : nullptr);
    const bool locked = !goods.unLock();
    Show(cell, "Sell", goods.isSell());
    // The mask covers goods that are sold as well as locked ones; the Sell and Lock parts tell
    // which, and both may show.
    Show(cell, "Mask", goods.isSell() || locked);
    Show(cell, "Lock", locked);
    auto row = goods.Model();
    SetText(cell, "Count", "x" + std::to_string(res ? res->Amount : 0));
    SetText(cell, "Fee/FeeNum", std::to_string(row ? row->CostNum : 0));
    SetText(cell, "BuyTimes", goods.maxBuyTimes());
    // As with the tour cells, a cell that already has its handler gets no second one, which would
    // open the purchase twice per click.
    if (auto* button = cell->GetComponent<engine::Button>(); button && button->onClick.listenerCount() == 0) {
      engine::Ref<engine::Transform> at = cell;
      button->onClick.AddListener(CallBack<>([self, at] {
        if (self && at) self->SelectOneShopItem(at.get());
      }));
    }
  }
  SetText(shopPage.get(), "NpcTip/Text", manager->GetShopTip(nation));
  if (auto* count = CompAt<ui::CountTimeUI>(shopPage.get(), "RefreshTime/Time")) count->StartCountTime(manager->shopRefreshTime());
  // 1 is the top of the list, so a newly drawn nation starts at its first goods.
  if (auto* scroll = CompAt<engine::ScrollRect>(shopPage.get(), "Scroll View")) scroll->verticalNormalizedPosition(1);
}

// Handles a click on goods in a fixed order: unknown goods do nothing, locked ones open the lock
// tip, sold-out ones give a message, and only the rest reach the purchase popup. Goods both locked
// and sold out therefore show the lock tip.
void PublicOpinionView::SelectOneShopItem(engine::Transform* item) {
  auto manager = PublicOpinionManager::gi();
  auto goods = manager ? manager->GetPublicOpinionShoppingInfo(IdOf(item)) : nullptr;
  if (!goods) return;
  if (!goods->unLock()) {
    Show(commonTip.get(), true);
    Hook(ActivitiesJoins::Get().opinionLockTip, "purchase tip", commonTip ? commonTip->gameObject() : nullptr,
         goods->ToBuyInfo());
    return;
  }
  if (goods->restcount < 1) {
    PopupMessageManager::ShowInfo(kSoldOutText);
    return;
  }
  if (auto audio = AudioManager::gi()) audio->PlayUISound("sound_effect_ClickShort.ogg");
  auto tip = std::make_shared<BuyTipInfo>();
  if (auto res = goods->res()) tip->buyRes = *res;
  if (auto fee = goods->feeRes()) tip->costRes = *fee;
  auto row = goods->Model();
  // Without a table row both the price and the purchase limit are passed as 0.
  tip->feeOneBuyRes = row ? row->CostNum : 0;
  tip->maxBuyTimes = row ? row->PurchaseTimes : 0;
  tip->maxBuyDes = goods->limitBuyDes();
  tip->publicShopInfo = goods->ToBuyInfo();
  // The confirm action keeps its own value of the goods and no reference to the view, so it can
  // still run after the view has closed or the manager's record has changed. A confirm without a
  // choice passes on an amount of 0.
  const PublicOpinionShoppingInfo entry = goods->ToBuyInfo();
  ui::PopupView::BuyTipAction confirm([entry](std::shared_ptr<BuyTipInfo> chosen) {
    Hook(ActivitiesJoins::Get().opinionBuy, "reputation purchase", entry, chosen ? chosen->buyNum : 0);
  });
  PopupMessageManager::ShowInfoImmediately(PanelType::BuyTip, {std::any(tip), goods->restcount, std::any(confirm)});
}

// The player's way out of the shop. It also puts the top bar and shop button back to full alpha,
// which ExitShopInside leaves alone.
void PublicOpinionView::ExitShop() {
  if (fromOutSide) {
    Close();
    return;
  }
  LeaveShop(true);
}

// Used by EnterMainView. Alphas are not touched, because at opening DelayShowUI has just started
// the fades of the top bar and shop button, and writing 1 here would work against them.
void PublicOpinionView::ExitShopInside() {
  if (fromOutSide) {
    Close();
    return;
  }
  LeaveShop(false);
}

// Returns from the shop to the main page inside the open view: mask material values, pages, shop
// button and entrance effect.
void PublicOpinionView::LeaveShop(bool resetAlphas) {
  if (resetAlphas) {
    SetAlpha(top.get(), 1);
    SetAlpha(shopButton.get(), 1);
  }
  if (auto* effect = CompAt<UIImageAlphaEffect>(npcMask.get(), "RawImage")) {
    effect->InitMaterialValue(0.43f, "_AlphaBY");
    effect->InitMaterialValue(-2, "_AlphaPower");
    effect->Reset();
  }
  Show(mainPage.get(), true);
  Show(shopPanel.get(), false);
  auto functions = FunctionService::gi();
  Show(shopButton.get(), functions && functions->IsFunctionOpen(kShopFunction));
  Show(entranceEffect.get(), false);
  // Called directly and not through Hook, so having no such hook installed is accepted without an
  // error.
  if (ActivitiesJoins::Get().clearCharacterStage) ActivitiesJoins::Get().clearCharacterStage();
}

// Uses each tab's own active flag, set by RefreshOneShopType, so the result does not depend on
// whether the shop panel above it is shown. Null when no tab is open.
engine::Transform* PublicOpinionView::FirstShownShopTab() const {
  for (const auto& tab : shopTypes)
    if (tab && tab->gameObject()->activeSelf()) return tab.get();
  return nullptr;
}

// Draws the goods of the first shown tab, taking the nation from its position: index 0 is nation
// 1. With no tab shown it does nothing.
void PublicOpinionView::RefreshShopBeyondTime() {
  for (size_t i = 0; i < shopTypes.size(); ++i)
    if (shopTypes[i] && shopTypes[i]->gameObject()->activeSelf()) {
      EnterShop(static_cast<PublicOpinionType>(i + 1));
      return;
    }
}

void PublicOpinionView::CloseCommonTip() { Show(commonTip.get(), false); }

// ---- nation panel

void PublicOpinionView::EnterCountryInfo() {
  // Pairs the manager's nation records with the panel's items in order. A locked nation still uses
  // up its item, which is hidden: with the second of three locked, items 1 and 3 show. If there
  // are more records than items, the rest are left out after one warning.
  auto manager = PublicOpinionManager::gi();
  Show(countryPanel.get(), true);
  if (!manager) return;
  size_t i = 0;
  for (auto& [nation, record] : manager->levles) {
    if (i >= countryInfos.size()) {
      engine::console::Warning("PublicOpinionView: no prestige item for nation " + std::to_string(static_cast<int>(nation)));
      break;
    }
    auto* item = countryInfos[i++].get();
    Show(item, record && record->unLock);
    // Exploration draws the prestige once it provides one; until then the item shows as the template has it.
    if (record && record->unLock && ActivitiesJoins::Get().showPrestige)
      ActivitiesJoins::Get().showPrestige(item->gameObject(), *record);
  }
}

void PublicOpinionView::ExitCountryInfo() { Show(countryPanel.get(), false); }

// ---- map scale

float PublicOpinionMapScale::ScaleFactor(int width, int height, float rate) {
  // Grows the map on screens taller than 1080 by 1920 and never shrinks it. At rate 1, 1080 by
  // 2400 gives (2.222 - 1.778) * 4 = 1.778 and so a factor of about 2.78; 1080 by 1920 and wider
  // shapes give 1. A width of 0 or less also gives 1, which avoids the division.
  if (width <= 0) return 1;
  const float k = (static_cast<float>(height) / static_cast<float>(width) - 1920.0f / 1080.0f) * 4 * rate;
  return k > 0 ? 1 + k : 1;
}

// Keeps the scale from before any adjustment. It must be taken before the first Apply, as every
// later one multiplies this value.
void PublicOpinionMapScale::OnCreated() { constScale = transform()->localScale(); }

void PublicOpinionMapScale::OnFirstFrame() { Apply(); }

// update is a one-time request: setting it has the scale worked out again on the next frame, after
// which it is cleared, so idle frames cost only the test.
void PublicOpinionMapScale::OnFrame() {
  if (!update) return;
  update = false;
  Apply();
}

void PublicOpinionMapScale::Apply() {
  // Computed from constScale, not from the current scale, so applying it repeatedly does not add
  // up.
  transform()->localScale(constScale * ScaleFactor(engine::device::ScreenWidth(), engine::device::ScreenHeight(), rate));
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::PublicOpinionViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::PublicOpinionView, varel::game::View) {
  using V = varel::game::PublicOpinionView;
  t.Field("model", &V::model, engine::Visibility::Private);
  // This and the next four lists hold one element per nation, nation 1 first, because the view
  // reads them through AtNation.
  t.Field("countryIcons", &V::countryIcons);
  t.Field("bgIcon", &V::bgIcon);
  t.Field("countryEffectIcons", &V::countryEffectIcons);
  t.Field("countryMap", &V::countryMap);
  t.Field("conturyPos", &V::conturyPos);
  // Close is bound through the base class; the cast names the overload without parameters.
  t.Method("Close", static_cast<void (varel::game::BaseView::*)()>(&varel::game::BaseView::Close));
  t.Method("EnterSpeechGame", &V::EnterSpeechGame);
  // These names are strings of their own, so renaming a C++ method does not change the name it is
  // registered under.
  t.Method("ExitMainView", &V::ExitMainView);
  t.Method("EnterWeekReward", &V::EnterWeekReward);
  t.Method("ExitReward", &V::ExitReward);
  t.Method("EnterLastWeekReward", &V::EnterLastWeekReward);
  t.Method("ExitLastWeekReward", &V::ExitLastWeekReward);
  t.Method("EnterShopFromMain", &V::EnterShopFromMain);
  t.Method("ExitShop", &V::ExitShop);
  t.Method("CloseCommonTip", &V::CloseCommonTip);
  t.Method("EnterCountryInfo", &V::EnterCountryInfo);
  t.Method("ExitCountryInfo", &V::ExitCountryInfo);
}
ENGINE_REGISTER(varel::game::PublicOpinionViewController, varel::game::IUIController) {}
ENGINE_REGISTER(varel::game::PublicOpinionMapScale, engine::Component) {
  using M = varel::game::PublicOpinionMapScale;
  t.Field("update", &M::update);
  t.Field("rate", &M::rate);
  t.Field("developScreen", &M::developScreen);
}
