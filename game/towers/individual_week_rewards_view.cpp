/*
 * Shows last week's tower results as cards and claims their rewards. Init wraps each child of the
 * card holder in a WeekRewardsItem and wires the buttons; Refresh then pairs cards by position
 * with the service's WeekRewards and hides the cards left over. A click gathers role ids for
 * Claim, which asks the service and opens the reward panel with the answer. A card keeps its own
 * copy of its record, so a change in the service shows after the next Refresh, brought on by
 * UPDATE_TOWER_REWARDS or by enabling the view.
 */
#include "game/towers/individual_week_rewards_view.h"

#include "game/towers/tower_ui_parts.h"

#include <exception>
#include <string>

#include "config/tables/text_tables.h"
#include "config/tables/tower_tables.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/utils/cells.h"
#include "engine/base/color.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/resource.h"
#include "frame/view/view_mgr.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/ui_extension.h"
#include "ui/widgets/view_parts.h"
#include "config/texts.h"

ENGINE_REGISTER(varel::game::ui::IndividualWeekRewardsViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ui::IndividualWeekRewardsView, varel::game::View) {
  using V = varel::game::ui::IndividualWeekRewardsView;
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Method("Close", static_cast<void (V::*)()>(&V::Close));
}
ENGINE_REGISTER(varel::game::ui::IndividualWeekRewardsViewController, varel::game::IUIController) {}

namespace varel::game::ui {
namespace {

constexpr const char* kWeekClickSound = "sound_effect_ClickLong.ogg";

// A missing table, a missing row or an unreadable value gives an empty list, which BoxOf turns
// into box 1. The parse error is caught here so that one bad config value does not stop a card
// from being drawn.
std::vector<std::vector<int>> WeekBoxGroups() {
  auto db = ConstantDB::gi();
  auto row = db ? db->GetDataById("SingleStageBoxDisplayConfig") : nullptr;
  if (!row) return {};
  try {
    return Utils::ParseEncodedIntArrayArray(row->ValueStr);
  } catch (const std::exception& e) {
    engine::console::Error(std::string("SingleStageBoxDisplayConfig 格式错误: ") + e.what());
    return {};
  }
}

void ShowWeekPicture(engine::Image* image, const std::string& path) {
  if (!image) return;
  image->sprite(ResourceManager::LoadByResources<engine::Sprite>(path));
  image->SetNativeSize();
}

}  // namespace

// Parts are looked up by path under the card's root. One that is not found leaves its Ref empty,
// so SetData and SwitchState test each part before using it.
IndividualWeekRewardsView::WeekRewardsItem::WeekRewardsItem(engine::Transform* root) : Trans(root) {
  auto* go = root->gameObject();
  CanvasG = go->GetComponent<engine::CanvasGroup>();
  Btn = go->GetComponent<engine::Button>();
  auto part = [root](const char* path) { return parts::PartObject(root, path, root->gameObject()->name()); };
  if (auto* box = part("Box/Mask/Icon")) Box = box->GetComponent<engine::Image>();
  if (auto* role = part("RoleHead")) Role = role->GetComponent<engine::Image>();
  if (auto* level = part("Level")) LastIdx = level->GetComponent<engine::Text>();
  GetGo = part("Get");
  GotGo = part("Got");
}

int IndividualWeekRewardsView::BoxOf(int stageNum, const std::vector<std::vector<int>>& groups) {
  int box = 1;
  // The loop runs to the end and a later match overwrites an earlier one, so thresholds must
  // ascend. With groups {1,0}, {2,10}, {3,20}, stage 20 gives box 2, because 20 < 20 fails, and
  // stage 21 gives box 3.
  for (const auto& group : groups)
    if (group.size() >= 2 && group[1] < stageNum) box = group[0];
  return box;
}

void IndividualWeekRewardsView::WeekRewardsItem::SetData(const TowerWeekRewards& rewardsInfo) {
  // The click listener made in Init reads RoleId from this copy, so it has to be replaced whenever
  // the card shows another record.
  RewardsInfo = rewardsInfo;
  auto stages = SingleStageDB::gi();
  auto row = stages ? stages->GetDataById(RewardsInfo.LastWeekMaxStageId) : nullptr;
  // A week without a level reached shows the first box and no title.
  if (!row) engine::console::Error("SingleStageDB 缺少关卡: " + std::to_string(RewardsInfo.LastWeekMaxStageId));
  const int box = BoxOf(row ? row->StageNum : 0, WeekBoxGroups());
  ShowWeekPicture(Box.get(), "Atlas/UI/IndividualTower/Atlas1/" + std::to_string(box) + ".png");
  ShowWeekPicture(Role.get(), "Atlas/UI/IndividualTower/WeekRewards/男" + std::to_string(RewardsInfo.RoleId) + ".png");
  if (LastIdx) {
    LastIdx->text(row ? ReturnTextById(row->Title) : std::string());
  }
  if (GetGo) GetGo->SetActive(RewardsInfo.CanGet);
  if (GotGo) GotGo->SetActive(!RewardsInfo.CanGet);
  SwitchState(RewardsInfo.CanGet);
}

// Sets both looks in full, because Refresh may give the same card a collectable record after a
// spent one: the null material takes the grey off again. Text colours are overwritten with white
// or grey, so colours set in the template are not kept.
void IndividualWeekRewardsView::WeekRewardsItem::SwitchState(bool canGet) {
  if (!Trans) return;
  auto* go = Trans->gameObject();
  engine::Material* gray = canGet ? nullptr : ResourceManager::LoadByResources<engine::Material>("Materials/DefaultGray");
  for (auto* image : go->GetComponentsInChildren<engine::Image>(true)) image->material(gray);
  const engine::Color colour = canGet ? engine::Color::white() : engine::Color(0.5f, 0.5f, 0.5f, 1.0f);
  for (auto* text : go->GetComponentsInChildren<engine::Text>(true)) text->color(colour);
  if (Btn) Btn->interactable(canGet);
  if (CanvasG) CanvasG->alpha(canGet ? 1.0f : 0.3f);
}

void IndividualWeekRewardsView::Init() {
  View::Init();
  if (auto* all = transform()->Find("Holder/Button")) btnGetAll = all->gameObject()->GetComponent<engine::Button>();
  if (btnGetAll)
    UIExtension::AddSound(btnGetAll.get(), kWeekClickSound)->onClick.AddListener([this] {
      // The list is built from the service at the moment of the click, not from the cards. It
      // therefore leaves out what was collected since the last redraw and includes collectable
      // roles that found no card.
      std::vector<int> claimable;
      if (auto towers = IndividualTowerService::gi())
        for (const auto& [roleId, rewards] : towers->WeekRewards)
          if (rewards.CanGet) claimable.push_back(roleId);
      Claim(claimable);
    });
  RoleRewardsItems.clear();
  engine::Transform* cards = transform()->Find("Holder/Rewards");
  if (!cards) engine::console::Error("IndividualWeekRewardsView: no \"Holder/Rewards\"");
  for (int i = 0; cards && i < cards->childCount(); ++i) {
    auto item = std::make_shared<WeekRewardsItem>(cards->GetChild(i));
    if (item->Btn) {
      // The view's list owns the card and the listener holds it weakly, so a click that comes
      // after the list was cleared does nothing.
      std::weak_ptr<WeekRewardsItem> weak = item;
      UIExtension::AddSound(item->Btn.get(), kWeekClickSound)->onClick.AddListener([this, weak] {
        if (auto card = weak.lock()) Claim({card->RewardsInfo.RoleId});
      });
    }
    RoleRewardsItems.push_back(std::move(item));
  }
}

// The cards follow the service's records, whichever opening the claim that changed them was sent from.
void IndividualWeekRewardsView::InitListener() {
  View::InitListener();
  Messenger::AddEventListener("UPDATE_TOWER_REWARDS", this, CallBack<>([this] {
                                // An inactive view skips the event; OnEnabled redraws it when it
                                // is shown again.
                                if (isActiveAndEnabled()) Refresh();
                              }));
}

void IndividualWeekRewardsView::OnStart() {
  View::OnStart();
  Refresh();
}

void IndividualWeekRewardsView::OnEnabled() {
  View::OnEnabled();
  OnStart();
}

void IndividualWeekRewardsView::Close() {
  View::Close();
  TowerSound("sound_effect_Cancel.ogg");
}

void IndividualWeekRewardsView::Refresh() {
  // These pointers lead into the service's own container and are good for this call alone; SetData
  // copies what the card needs.
  std::vector<const TowerWeekRewards*> entries;
  bool claimable = false;
  if (auto towers = IndividualTowerService::gi())
    for (const auto& [roleId, rewards] : towers->WeekRewards) {
      entries.push_back(&rewards);
      claimable = claimable || rewards.CanGet;
    }
  if (btnGetAll) btnGetAll->gameObject()->SetActive(claimable);
  for (size_t i = 0; i < RoleRewardsItems.size(); ++i) {
    auto& item = *RoleRewardsItems[i];
    if (!item.Trans) continue;
    // With seven cards and three records, cards 0 to 2 are filled and 3 to 6 hidden. Records
    // beyond the last card are not drawn, yet they still count towards showing the collect-all
    // button.
    item.Trans->gameObject()->SetActive(i < entries.size());
    if (i < entries.size()) item.SetData(*entries[i]);
  }
}

void IndividualWeekRewardsView::Claim(const std::vector<int>& roleIds) {
  auto towers = IndividualTowerService::gi();
  if (!towers || roleIds.empty()) return;
  // What was claimed is shown whenever the answer comes; the cards redraw from the service's own event.
  using Rewards = std::vector<std::shared_ptr<PTGameElement>>;
  // The callback captures nothing from the view, so it can run after the view is closed or gone.
  towers->GerRolesLastWeekRewards(roleIds, CallBack<Rewards>([](Rewards rewards) {
                                    std::vector<PTGameElement> elements;
                                    for (const auto& reward : rewards)
                                      if (reward) elements.push_back(*reward);
                                    PopupMessageManager::ShowInfo(PanelType::RewardPanel,
                                                                  {Resource::GetResource(elements)});
                                  }));
}

}  // namespace varel::game::ui
