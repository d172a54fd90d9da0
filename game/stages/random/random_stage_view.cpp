/*
 * Drives three panels of one screen, each opened by an Enter method that hides the others, looks
 * up its record through the random stage manager and fills the widgets bound in Init. Closing
 * steps end by checking whether a panel is still active and close the whole screen if none is. The
 * tip and the preparation panel each remember the record they show, so their buttons act on that
 * record; list items carry their stage id in the object's name instead. Accepting goes to the
 * stage service, while entering goes to the record itself, both told which view lies beneath this
 * screen.
 */
#include "game/stages/random/random_stage_view.h"

#include <string>

#include "config/tables/daily_stage_tables.h"
#include "config/text_db.h"
#include "config/texts.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/view/base_view.h"
#include "game/stages/maps/map_parts.h"
#include "game/stages/random_stage_manager.h"
#include "game/stages/random_stage_service.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/count_time_ui.h"
#include "ui/widgets/scroll_view_util.h"
#include "ui/widgets/ui_game_item.h"

ENGINE_REGISTER(varel::game::ui::RandomStage, varel::game::View) {
  using T = varel::game::ui::RandomStage;
  t.Field("StageIcons", &T::StageIcons);
  t.Field("listIcon", &T::listIcon);
  // The registered names are plain strings, so renaming a C++ method leaves them unchanged. The Go
  // and Accept buttons of the list are not bound by name: UpdateStageList attaches their
  // listeners.
  t.Method("ConfirmAccept", &T::ConfirmAccept);
  t.Method("CloseNewTip", &T::CloseNewTip);
  t.Method("PrepareStart", &T::PrepareStart);
  t.Method("ClosePrepare", &T::ClosePrepare);
  t.Method("CloseStageList", &T::CloseStageList);
}
ENGINE_REGISTER(varel::game::ui::RandomStageController, varel::game::IUIController) {}
ENGINE_REGISTER(varel::game::ui::RandomStageRedDotUI, engine::Component) {
  t.Field("redDot", &varel::game::ui::RandomStageRedDotUI::redDot);
}

namespace varel::game::ui {
namespace {

using map_parts::Part;
using map_parts::PartTransform;

constexpr const char* kLog = "RandomStage: ";
constexpr const char* kTipSound = "sound_effect_Result.ogg";

void ShowPanel(const engine::Ref<engine::Transform>& panel, bool on) {
  if (panel) panel->gameObject()->SetActive(on);
}

// The sprite of a stage type (1 upward) from a per-type list; a type past the list is logged, no sprite.
engine::Sprite* TypeSprite(const std::vector<engine::Ref<engine::Sprite>>& sprites, int type) {
  // Types count from 1 and the list from 0: with four sprites, type 1 gives index 0 and type 4
  // gives index 3, while types 0 and 5 are logged and give null.
  if (type < 1 || type > static_cast<int>(sprites.size())) {
    engine::console::Error(std::string(kLog) + "no icon for stage type " + std::to_string(type));
    return nullptr;
  }
  return sprites[type - 1].get();
}

// Logs a missing record itself, so callers need only return on null.
std::shared_ptr<RandomStageClientInfo> Record(int id) {
  auto manager = RandomStageManager::gi();
  auto info = manager ? manager->GetRandomStageData(id) : nullptr;
  if (!info) engine::console::Error(std::string(kLog) + "no random stage " + std::to_string(id));
  return info;
}

// Not a pure test: when the time is over it also tells the player, so call it once per action.
bool Expired(const RandomStageClientInfo& info) {
  if (!info.isBeyondTime()) return false;
  PopupMessageManager::ShowInfo(ReturnTextById(RandomStage::kExpiredText));
  return true;
}

// Reads back the id that UpdateStageList wrote into the item's name. A null item or a name that is
// no number gives 0.
int ItemId(engine::GameObject* item) {
  int64_t id = 0;
  if (!item || !map_parts::ReadInt(item->name(), id)) return 0;
  return static_cast<int>(id);
}

}  // namespace

void RandomStage::Init() {
  View::Init();
  engine::Transform* root = transform();
  itemPrefab = PartTransform(root, "UIItem");
  prepareRoot = PartTransform(root, "Prepare");
  engine::Transform* prepare = root->Find("Prepare/Prepare");
  prepareTime = Part<CountTimeUI>(prepare, "title/Time");
  prepareIcon = Part<engine::Image>(prepare, "Name/Icon");
  prepareName = Part<engine::Text>(prepare, "Name/Name");
  prepareDes = Part<engine::Text>(prepare, "Name/Des");
  // Emptied first so that a second Init does not append another set of rows.
  condition.clear();
  // A row that is not found still takes its place, which keeps row i matched to condition text i;
  // EnterPrepareStart skips the null ones.
  for (int i = 0; i < conditonNum; ++i) condition.push_back(PartTransform(prepare, "Condition/" + std::to_string(i)));
  prepareScrollRect = Part<engine::ScrollRect>(prepare, "Reward/Scroll View");
  prepareGroup = Part<engine::GridLayoutGroup>(prepare, "Reward/Scroll View/Viewport/Content");
  power = Part<engine::Text>(prepare, "Power/TxtValue");

  newTip = PartTransform(root, "NewTip");
  newTipRoot = PartTransform(root, "NewTip/NewTip");
  newTipIcon = Part<engine::Image>(newTipRoot.get(), "Name/Icon");
  newTipName = Part<engine::Text>(newTipRoot.get(), "Name/Name");
  newTipDes = Part<engine::Text>(newTipRoot.get(), "Name/Des");
  newTipScrollRect = Part<engine::ScrollRect>(newTipRoot.get(), "Reward/Scroll View");
  newTipRewardRoot = PartTransform(newTipRoot.get(), "Reward/Scroll View/Viewport/Content");
  newTipGrideLayoutGroup = Part<engine::GridLayoutGroup>(newTipRoot.get(), "Reward/Scroll View/Viewport/Content");

  stageList = PartTransform(root, "StageList");
  stageListScrollRect = Part<engine::ScrollRect>(root, "StageList/List/List/Scroll View");
  stageListGrideLayoutGroup = Part<engine::GridLayoutGroup>(root, "StageList/List/List/Scroll View/Viewport/Content");
  stagePrefab = PartTransform(root, "StageList/List/List/Scroll View/Viewport/Item");
  if (!model) model = VModel::New<RandomStageModel>();
}

void RandomStage::InitListener() {
  View::InitListener();
  // The update refills the list's items even while its panel is hidden; it does not bring the
  // panel up.
  Messenger::AddEventListener(Notif::RANDOMSTAGE_UPDATE, this, CallBack<>([this] { UpdateStageList(); }));
}

void RandomStage::OnDisabled() {
  // A screen disabled without its tip being closed would otherwise keep the flag, and
  // ContinueEnterNewTip would refuse every queued tip.
  isShowing = false;
  View::OnDisabled();
}

void RandomStage::HideAll() {
  ShowPanel(newTip, false);
  ShowPanel(prepareRoot, false);
  ShowPanel(stageList, false);
}

void RandomStage::ShowHeader(const RandomStageClientInfo& info, engine::Image* icon, engine::Text* name,
                             engine::Text* des) {
  // The icon depends only on the stage type, so it is set even when the stage has no row for its
  // texts.
  if (icon) icon->sprite(TypeSprite(StageIcons, info.stageType()));
  auto row = info.randomStageData();
  if (!row) {
    engine::console::Error(std::string(kLog) + "random stage " + std::to_string(info.id()) + " has no row");
    return;
  }
  if (name) name->text(ReturnTextById(row->Name));
  if (des) des->text(ReturnTextById(row->Desc));
}

void RandomStage::RefreshReward(RandomStageClientInfo& info, engine::ScrollRect* scroll, engine::GridLayoutGroup* grid) {
  if (!grid) return;
  // No drop list is treated as an empty one, and the grid is still brought to zero cells.
  const std::vector<int> drops = info.DropList().value_or(std::vector<int>{});
  engine::GameObject* prefab = itemPrefab ? itemPrefab->gameObject() : nullptr;
  auto* container = static_cast<engine::Component*>(grid);
  // The template matters only when cells have to be added: five drops over three existing children
  // need it, three drops over three children do not.
  if (!prefab && static_cast<int>(drops.size()) > container->transform()->childCount()) {
    engine::console::Error(std::string(kLog) + "no reward icon template");
    return;
  }
  auto cells = ScrollViewUtil::CreatePrefabInGridLayoutGroup<UIGameItem>(scroll, grid, prefab,
                                                                         static_cast<int>(drops.size()));
  for (size_t i = 0; i < cells.size() && i < drops.size(); ++i)
    cells[i]->WithDropId(drops[i])->WithoutName()->WithoutAmount()->WithBelongingTag();
}

void RandomStage::EnterNewTip(int id) {
  HideAll();
  // Stored before the check, so after a failed lookup ConfirmAccept finds null here and does not
  // accept the previously shown stage.
  curData = Record(id);
  if (!curData) return;
  ShowPanel(newTip, true);
  ShowHeader(*curData, newTipIcon.get(), newTipName.get(), newTipDes.get());
  RefreshReward(*curData, newTipScrollRect.get(), newTipGrideLayoutGroup.get());
  if (auto audio = AudioManager::gi()) audio->PlayUISound(kTipSound);
  Messenger::DispatchEvent(Notif::RANDOMSTAGE_NEWTIPOPEN);
}

// Shows at most one queued tip per call. With 7 and 9 queued and 7 deleted, 7 is logged and
// dropped, 9 is shown, and anything behind it waits until HideNewTip clears the flag.
void RandomStage::ContinueEnterNewTip() {
  auto manager = RandomStageManager::gi();
  if (isShowing || !manager) return;
  // A queued id whose offer was deleted meanwhile is dropped; the next one shows.
  while (!manager->newTip.empty()) {
    const int id = manager->newTip.front();
    manager->newTip.pop_front();
    if (!manager->GetRandomStageData(id)) {
      engine::console::Error(std::string(kLog) + "the queued random stage " + std::to_string(id) + " is gone");
      continue;
    }
    // Set before the tip opens, because EnterNewTip dispatches an event: a listener that calls
    // back into ContinueEnterNewTip then stops at the guard.
    isShowing = true;
    EnterNewTip(id);
    return;
  }
}

void RandomStage::ConfirmAccept() {
  if (curData && !Expired(*curData)) {
    // The scene and the view beneath are noted on the record before the request is sent and while
    // this screen is still open, since closing the tip may close the screen too.
    curData->acceptedInScene = SceneTransition::sceneName();
    curData->acceptedFrom = Beneath();
    if (auto service = RandomStageService::gi()) service->C2S_RandomStageProgress(*curData);
    else engine::console::Error(std::string(kLog) + "no random stage service to accept " + std::to_string(curData->id()));
  }
  CloseNewTip();
}

void RandomStage::CloseNewTip() {
  HideNewTip();
  CloseWhenEmpty();
}

void RandomStage::HideNewTip() {
  ShowPanel(newTip, false);
  // Cleared before the manager is told, so that a next tip shown from that call is not turned away
  // by the guard in ContinueEnterNewTip.
  isShowing = false;
  if (auto manager = RandomStageManager::gi()) manager->ViewClose(gameObject());
}

// Must run after any follow-up panel has been shown, or the screen would close under it. It reads
// each panel's own active flag, so an inactive parent does not make a shown panel count as hidden.
void RandomStage::CloseWhenEmpty() {
  for (const auto* panel : {&newTip, &prepareRoot, &stageList})
    if (*panel && (*panel)->gameObject()->activeSelf()) return;
  // With no panel the screen shows nothing, yet it would stand over the home screen with no way out.
  Close();
}

void RandomStage::EnterPrepareStart(int id) {
  HideAll();
  prepareData = Record(id);
  if (!prepareData) return;
  ShowPanel(prepareRoot, true);
  ShowHeader(*prepareData, prepareIcon.get(), prepareName.get(), prepareDes.get());
  auto row = prepareData->randomStageData();
  if (power) power->text(row ? std::to_string(row->Cost) : std::string());
  if (prepareTime) prepareTime->StartCountTime(prepareData->countTime());
  const auto& texts = prepareData->CondionsDes();
  // Rows without a text are switched off, as they may be left over from the previous stage. Two
  // texts show rows 0 and 1 and hide row 2; a fourth text would have no row.
  for (size_t i = 0; i < condition.size(); ++i) {
    if (!condition[i]) continue;
    const bool shown = i < texts.size();
    condition[i]->gameObject()->SetActive(shown);
    if (shown)
      if (auto des = Part<engine::Text>(condition[i].get(), "Des")) des->text(texts[i]);
  }
  RefreshReward(*prepareData, prepareScrollRect.get(), prepareGroup.get());
}

void RandomStage::PrepareStart() {
  // Entered before the panel closes, because Beneath looks for this screen among its siblings.
  if (prepareData && !Expired(*prepareData)) prepareData->Go(Beneath());
  ClosePrepare();
}

void RandomStage::ClosePrepare() {
  ShowPanel(prepareRoot, false);
  CloseWhenEmpty();
}

void RandomStage::EnterStageList() {
  HideAll();
  ShowPanel(stageList, true);
  UpdateStageList();
}

void RandomStage::UpdateStageList() {
  auto manager = RandomStageManager::gi();
  if (!manager || !stageListGrideLayoutGroup) return;
  // Null entries are left out first, so that item i and record i stay paired and the item count is
  // exact.
  std::vector<std::shared_ptr<RandomStageClientInfo>> records;
  for (const auto& info : manager->dataList)
    if (info) records.push_back(info);
  engine::GameObject* prefab = stagePrefab ? stagePrefab->gameObject() : nullptr;
  if (!prefab) {
    engine::console::Error(std::string(kLog) + "no list item template");
    return;
  }
  auto items = ScrollViewUtil::CreatePrefabInGridLayoutGroup<engine::Transform>(
      stageListScrollRect.get(), stageListGrideLayoutGroup.get(), prefab, static_cast<int>(records.size()));
  engine::Ref<RandomStage> self(this);
  for (size_t i = 0; i < items.size() && i < records.size(); ++i) {
    engine::Transform* item = items[i];
    auto& info = *records[i];
    const bool accepted = info.serviceData().is_accept();
    engine::GameObject* go = item->gameObject();
    // The click handlers pass this object on, and ItemId turns its name back into the stage id.
    go->name(std::to_string(info.id()));
    if (auto btn = Part<engine::Button>(item, "Go")) {
      btn->gameObject()->SetActive(accepted);
      // Items can be reused from one update to the next; without the removal a click would run the
      // handler once per past update.
      btn->onClick.RemoveAllListeners();
      btn->onClick.AddListener([self, go] {
        if (self) self->Go(go);
      });
    }
    if (auto btn = Part<engine::Button>(item, "Accept")) {
      btn->gameObject()->SetActive(!accepted);
      btn->onClick.RemoveAllListeners();
      btn->onClick.AddListener([self, go] {
        if (self) self->Accept(go);
      });
    }
    if (auto icon = Part<engine::Image>(item, "Icon")) {
      icon->sprite(TypeSprite(listIcon, info.stageType()));
      icon->SetNativeSize();
    }
    if (auto cell = Part<UIGameItem>(item, "UIItem")) {
      // A stage that shows no drop shows no icon: the template's blank one would open a view of no item.
      const auto drops = info.DropList();
      // Both a missing and an empty drop list hide the cell; otherwise only the first drop stands
      // for the stage.
      const bool shown = drops && !drops->empty();
      cell->gameObject()->SetActive(shown);
      if (shown)
        cell->WithDropId(drops->front())->WithoutName()->WithoutAmount()->WithBelongingTag()->WithButtonToItemView();
    }
    auto row = info.randomStageData();
    if (auto name = Part<engine::Text>(item, "Name"))
      name->text(row ? ReturnTextById(row->Name) : std::string());
    if (auto chapter = Part<engine::Text>(item, "Name/Chapter")) {
      // A chapter of 0 or less means there is no chapter line to show.
      chapter->gameObject()->SetActive(info.chapter() > 0);
      auto texts = TextDB::gi();
      auto line = texts ? texts->GetDataById(kChapterText) : nullptr;
      chapter->text(line ? line->ReplaceParms({std::to_string(info.chapter())}) : std::string());
    }
    if (auto time = Part<CountTimeUI>(item, "Name/Time")) time->StartCountTime(info.countTime());
  }
}

void RandomStage::Accept(engine::GameObject* item) { EnterNewTip(ItemId(item)); }

// The list is hidden first, so the closing check sees only what GoOrPrepare opened: a preparation
// panel keeps the screen, while a fight or an unknown id leaves nothing and closes it.
void RandomStage::Go(engine::GameObject* item) {
  ShowPanel(stageList, false);
  GoOrPrepare(ItemId(item));
  CloseWhenEmpty();
}

void RandomStage::Go(int id) {
  HideNewTip();
  GoOrPrepare(id);
  CloseWhenEmpty();
}

void RandomStage::GoOrPrepare(int id) {
  auto info = Record(id);
  if (!info) return;
  if (info->stageType() == static_cast<int>(RandomStageClientInfo::StageType::Fight)) info->Go(Beneath());
  else EnterPrepareStart(id);
}

// Siblings are walked in child order up to this screen, and the last active one with a BaseView
// wins. With an active A, an inactive B and an active C before it, the result is C; with none, or
// without a parent, it is an empty Opening.
Opening<engine::Component> RandomStage::Beneath() const {
  engine::Transform* layer = transform()->parent();
  BaseView* under = nullptr;
  for (int i = 0; layer && i < layer->childCount(); ++i) {
    engine::GameObject* child = layer->GetChild(i)->gameObject();
    if (child == gameObject()) break;
    if (!child->activeSelf()) continue;
    if (auto* view = child->GetComponent<BaseView>()) under = view;
  }
  return under ? Opening<engine::Component>(under) : Opening<engine::Component>();
}

void RandomStage::CloseStageList() {
  ShowPanel(stageList, false);
  CloseWhenEmpty();
}

}  // namespace varel::game::ui
