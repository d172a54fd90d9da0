/*
 * Runs the screen shown before a fight: it draws a stage's enemies, drops, team and sweep buttons
 * from a model and sends the start. OnCreated looks up the parts by path and wires buttons and
 * messenger events; SetData then takes a model, redraws everything from it and can be repeated,
 * while later events redraw only the parts they touch. ComputeLineup and ComputeWarning work from
 * the model, the services and the tables without touching a widget. OnFrame moves the timeline by
 * hand, forward to open and backward to close, and gives the controls back when a start comes to
 * nothing.
 */
#include "game/battle/view/pre_battle_screen.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "config/item_db.h"
#include "config/tables/battle_setup_tables.h"
#include "config/tables/character_tables.h"
#include "config/tables/item_tables.h"
#include "config/tables/reward_tables.h"
#include "config/tables/text_tables.h"
#include "config/texts.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/cells.h"
#include "engine/base/math.h"
#include "engine/anim/timeline.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/render/material.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/local/native_data_manager.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/battle/battle_joins.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/view/battle_menu.h"
#include "game/battle/view/battle_team_popup.h"
#include "game/battle/view/battle_team_slots.h"
#include "ui/widgets/battle_tips_view.h"
#include "game/battle/view/pre_battle_enemy_info.h"
#include "game/characters/character_service.h"
#include "game/characters/magic_positions.h"
#include "game/items/tmp_static_data_save.h"
#include "game/outfits/cloth_changing.h"
#include "game/outfits/cloth_equipping.h"
#include "game/story/game_story_manager.h"
#include "net/game_tcp_client.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "resources/sprite_loader.h"
#include "ui/widgets/ui_extension.h"
#include "ui/widgets/ui_game_item.h"
#include "ui/widgets/view_parts.h"

namespace varel::game {

namespace {

constexpr const char* kScreenName = "UIPreBattle";
constexpr const char* kScreenLog = "UIPreBattle: ";
// Roles whose table row has this type may stand in the lineup but are left out of the level
// average.
constexpr int kScreenAssistantType = 3;
constexpr const char* kScreenFlow = "LiuDong";
// The shared item cell.
constexpr const char* kScreenItemCellPath = "Prefabs/UI/Common/UIGameItem";  // the resources name a template without its extension

// A reference that resolves to null is skipped, so callers can switch optional parts without a
// check of their own.
template <class T>
void ScreenShow(const engine::Ref<T>& part, bool on) {
  if (T* p = part.get()) p->gameObject()->SetActive(on);
}
void ScreenShow(const engine::Ref<engine::GameObject>& go, bool on) {
  if (engine::GameObject* g = go.get()) g->SetActive(on);
}

// A missing table or row gives an empty string, so a label goes blank instead of failing.
std::string ScreenTextWith(int id, const std::string& parm) {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(id) : nullptr;
  return row ? row->ReplaceParms(std::vector<std::string>{parm}) : "";
}

// "{0}" and "{1}" of a format filled in.
std::string ScreenFill(std::string format, const std::string& a, const std::string& b) {
  for (auto [key, value] : {std::pair<const char*, const std::string*>{"{0}", &a}, {"{1}", &b}}) {
    // The search goes on behind the inserted value, so a value that itself holds the key cannot
    // loop forever. "{0}/{1}" with "3" and "10" becomes "3/10".
    for (size_t at = format.find(key); at != std::string::npos; at = format.find(key, at + value->size()))
      format.replace(at, 3, *value);
  }
  return format;
}

// A missing constant counts 0. For the danger margins that means the warning starts as soon as the
// enemy level reaches the team average.
int ScreenConstantInt(const char* key) {
  auto constants = ConstantDB::gi();
  auto row = constants ? constants->GetDataById(std::string(key)) : nullptr;
  return row ? row->Value : 0;
}

// A ratio list whose entry is missing or does not parse counts 0.
std::vector<float> ScreenConstantRatios(const char* key) {
  auto constants = ConstantDB::gi();
  auto row = constants ? constants->GetDataById(std::string(key)) : nullptr;
  std::vector<float> ratios;
  if (!row) return ratios;
  // Each parsed entry adds exactly one number, an empty or unreadable one included, so the later
  // entries keep the index by which they are looked up.
  for (const auto& cell : Utils::ParseEncodedStringArrayArray(row->ValueStr, '|', '\0'))
    ratios.push_back(cell.empty() ? 0.0f : Utils::TryParseFloat(cell[0]).value_or(0.0f));
  return ratios;
}

// Out of range on either side gives 0. Callers rely on the lower bound too: ComputeWarning passes
// quality - 2, which is negative for quality 0 or 1.
float ScreenRatioAt(const std::vector<float>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : 0.0f;
}

// A role without a table row is not an assistant, so it does count in the level average.
bool ScreenIsAssistant(int roleId) {
  auto roles = RoleDB::gi();
  auto row = roles ? roles->GetDataById(roleId) : nullptr;
  return row && row->Type == kScreenAssistantType;
}

// The tower screen stays under the wardrobe for the way back, hidden rather than closed.
void HideTowerScreen() {
  if (auto* tower = ViewMgr::GetView(ViewMap::IndividualTowerView)) tower->SendMessage("AlphaSwitch", false);
}

// The view manager keeps a closed screen in its records, hidden: only one on the screen counts.
bool Shown(const std::string& view) {
  engine::GameObject* go = ViewMgr::GetShownView(view);
  return go && go->activeInHierarchy();
}

}  // namespace

// ---- pure parts

std::array<int, 6> UIPreBattle::ComputeLineup(const UIPreBattleModel& model) {
  // The result is indexed by team position, with 0 for an empty one. Type 1 starts from the
  // assistants' fixed positions and adds the player's team, or the required roles alone when the
  // team is fixed; type 2 uses the required roles alone; other types use the player's team.
  std::array<int, 6> team{};
  auto characters = CharacterService::gi();
  std::vector<int> roles;
  if (model.TeamType == 1) {
    team = model.AssistantRolePos;
    if (model.FixedTeam) roles = model.MustRoleIds;
    else if (characters) roles = characters->GetInTeamList();
  } else if (model.TeamType == 2) {
    roles = model.MustRoleIds;
  } else if (characters) {
    roles = characters->GetInTeamList();
  }
  // Required roles join the player's own team here, without doubling one already in it: team {5,
  // 7} with required {7, 9} gives {5, 7, 9}. The two excluded cases already took the required
  // roles as their whole list.
  if (model.TeamType != 2 && !(model.TeamType == 1 && model.FixedTeam))
    for (int must : model.MustRoleIds)
      if (std::find(roles.begin(), roles.end(), must) == roles.end()) roles.push_back(must);
  // The service seats the roles in the array it is given, so the assistants must be in place
  // before this call.
  CharacterService::RolesEnterTeam(team, roles);
  return team;
}

// Weighs role levels and worn outfits into one total, averages it over the team and compares the
// result with the enemy level. It changes no state besides writing a log line.
PreBattleWarning UIPreBattle::ComputeWarning(const UIPreBattleModel& model, const std::array<int, 6>& team) {
  PreBattleWarning w;
  // A recommended level set on the stage wins over the average of its enemies; 0 means none is
  // set.
  w.enemyLevel = model.ReconmendLevel != 0 ? model.ReconmendLevel : UIPreBattleModel::AverageEnemyLevel(model.EnemyIDs);
  const std::vector<float> ratio = ScreenConstantRatios("StageLevelCalRatio");
  const std::vector<float> quality = ScreenConstantRatios("StageLevelCalQualityRatio");
  auto characters = CharacterService::gi();
  auto equipping = ClothEquipping::gi();
  auto items = ItemDB::gi();
  float total = 0;
  int counted = 0;
  for (int id : team) {
    // Empty positions and assistants add nothing to the total and do not raise the divisor either.
    if (id == 0 || ScreenIsAssistant(id)) continue;
    ++counted;
    total += ScreenRatioAt(ratio, 0) * static_cast<float>(characters ? characters->GetLevelById(id) : 0);
    // The grid check comes before the lookup by role id below; a role outside the grid counts with
    // its own level alone.
    if (!equipping || !ClothEquipping::InGrid(id, 0)) continue;
    // Parts start at 1 because entry 0 of the ratio list is the weight of the role's own level.
    for (int k = 1; k < ClothEquipping::kParts; ++k) {
      const auto& item = equipping->roleEquipping[id][k];
      if (!item) continue;
      auto row = items ? items->GetDataById(item->id) : nullptr;
      const int q = row ? row->Quality : 0;
      // The quality list starts at quality 2. With a part ratio of 0.2, item level 30 and quality
      // 3 whose entry is 1.5, the item adds 0.2 * 30 * 1.5 = 9. A lower quality or an unknown item
      // adds 0.
      total += ScreenRatioAt(ratio, k) * static_cast<float>(item->level) * ScreenRatioAt(quality, q - 2);
    }
  }
  w.totalLevel = engine::mathf::FloorToLong(total);
  // A recommended role number replaces the real head count, so a short team is judged weaker: a
  // total of 50 from two roles averages 25, but 10 when five roles are recommended.
  const int divisor = model.ReconmendRoleNum != 0 ? model.ReconmendRoleNum : counted;
  // Nobody counted and no role number: no team to judge, so no warning.
  if (divisor == 0) return w;
  w.averageLevel = engine::mathf::FloorToInt(total / static_cast<float>(divisor));
  engine::console::Warning("UIPreBattle TotalLevel:" + engine::FormatNumber(total) +
                           " AverageLevel:" + std::to_string(w.averageLevel));
  // The average is of the server's levels, the int's top included: the margins are added in 64 bits.
  w.dangerous = w.enemyLevel >= int64_t{w.averageLevel} + ScreenConstantInt("StageDangerLevel");
  // Both flags can be set at once, and the drawing code decides which one shows. With an average
  // of 25 and margins of 5 and 10, enemy level 30 sets the first flag and 35 sets both.
  w.veryDangerous = w.enemyLevel >= int64_t{w.averageLevel} + ScreenConstantInt("StageVeryDangerLevel");
  return w;
}

// ---- creation

void UIPreBattle::OnCreated() {
  View::OnCreated();
  auto* group = gameObject()->GetComponent<engine::CanvasGroup>();
  // HoldControls switches the whole screen through this group, so one is added when the prefab has
  // none.
  controls = group ? group : gameObject()->AddComponent<engine::CanvasGroup>();
  // The parts must be found before WireButtons runs, since it skips any button whose reference is
  // still empty.
  FindParts();
  WireButtons();
  // Each listener added here has its removal in OnDestroyed; a new one needs both, or the
  // messenger would keep a handler to a destroyed screen.
  Messenger::AddEventListener(Notif::Live2D_SPRITES_UPDATED, this,
                              ENGINE_BIND(this, UIPreBattle::OnLive2DSpritesUpdated));
  Messenger::AddEventListener(Notif::CHARACTERINFO_UPDATED, this,
                              ENGINE_BIND(this, UIPreBattle::OnCharacterInfoUpdated));
  Messenger::AddEventListener(Notif::VITALITY_CHANGED, this, ENGINE_BIND(this, UIPreBattle::OnVitalityChanged));
  Messenger::AddEventListener(Notif::SELECTED_CLOTHING_SKILL, this,
                              ENGINE_BIND(this, UIPreBattle::OnSelectedClothingSkill));
  Messenger::AddEventListener(Notif::REFRESH_MULTI_TOWER_ROLES, this,
                              ENGINE_BIND(this, UIPreBattle::OnRefreshMultiTowerRoles));
}

// The paths must match the prefab's object names. The lists are filled by appending, so a second
// run would double the stars, icons and slots.
void UIPreBattle::FindParts() {
  engine::Transform* root = transform();
  timeline = gameObject()->GetComponent<engine::TimelinePlayer>();
  liuDong = parts::PartObject(root, kScreenFlow, kScreenName);
  top = parts::Part<engine::CanvasGroup>(root, "Top", kScreenName);
  btnReturn = parts::Part<engine::Button>(root, "Top/BtnReturn", kScreenName);
  btnTips = parts::Part<engine::Button>(root, "Top/BtnTips", kScreenName);
  tipsGlow = parts::PartObject(root, "Top/BtnTips/Glow", kScreenName);
  topTitle = parts::Part<engine::Text>(root, "Top/TopTitle", kScreenName);
  txtInfo = parts::Part<engine::Text>(root, "UITop/UIMasked/TxtInfo", kScreenName);
  imgEnemy = parts::Part<engine::Image>(root, "UITop/UIMasked/ImgEnemy", kScreenName);
  starRow = root->Find("UITop/Stars");
  if (engine::Transform* row = starRow.get())
    for (int i = 0; i < row->childCount(); ++i)
      stars.push_back(parts::PartObject(row->GetChild(i), "ImgHover", kScreenName));
  // Conditions are keyed from 1: the first child answers to condition id 1 of the model's
  // StarCondIDs.
  starConds = root->Find("UITop/StarConds");
  if (engine::Transform* conds = starConds.get())
    for (int i = 0; i < conds->childCount(); ++i) starCondMap[i + 1] = conds->GetChild(i)->gameObject();
  banTipsBg = parts::PartObject(root, "UITop/UIMasked/BanTipsPanelBgBtn", kScreenName);
  const std::string board = "UIBottom/UIMidInfo/UIVictoryCondition/";
  if (engine::Transform* icons = root->Find(board + "UILeftBoard/UIBossDifficulty"))
    for (int i = 0; i < icons->childCount(); ++i) hardIcons.push_back(icons->GetChild(i)->gameObject());
  conditionList = root->Find(board + "UILeftBoard/UIConditionList/Port/Content");
  enemyDesc = parts::Part<engine::Text>(root, board + "UILeftBoard/UIEnemyDesc", kScreenName);
  // Cards 0 and 1 are the pair for several main enemies, and card 2 stands alone for a single one.
  for (int i = 0; i < 3; ++i)
    enemyCards[i] =
        parts::Part<engine::Button>(root, board + "UIRightBoard/" + std::to_string(i), kScreenName);
  dropTitle = parts::Part<engine::Text>(root, "UIBottom/UIMidInfo/UIDrops/TxtTitle", kScreenName);
  dropList = root->Find("UIBottom/UIMidInfo/UIDrops/Scroll/Port/UIItemLists");
  normalTeam = parts::PartObject(root, "UIBottom/UIMidInfo/NormalTeam", kScreenName);
  individualTeam = parts::PartObject(root, "UIBottom/UIMidInfo/IndividualTeam", kScreenName);
  multiTowerTeam = parts::PartObject(root, "UIBottom/UIMidInfo/MultiTowerTeam", kScreenName);
  // Child order matters: slot i later shows position i of the lineup. The entry is added even when
  // the component is missing, which keeps the following slots aligned.
  if (engine::Transform* list = root->Find("UIBottom/UIMidInfo/NormalTeam/UIActorSlotList"))
    for (int i = 0; i < list->childCount(); ++i)
      normalSlots.push_back(list->GetChild(i)->gameObject()->GetComponent<PreBattleActorItem>());
  if (engine::Transform* list = root->Find("UIBottom/UIMidInfo/IndividualTeam/UIActorSlotList"))
    for (int i = 0; i < list->childCount(); ++i) individualSlots.push_back(list->GetChild(i));
  if (engine::Transform* list = root->Find("UIBottom/UIMidInfo/MultiTowerTeam/UISlotList"))
    for (int i = 0; i < list->childCount(); ++i)
      multiTowerSlots.push_back(list->GetChild(i)->gameObject()->GetComponent<PreBattleMultiTowerActor>());
  btnChangeMember =
      parts::Part<engine::Button>(root, "UIBottom/UIMidInfo/NormalTeam/BtnChangeMember", kScreenName);
  btnChangeClothing =
      parts::Part<engine::Button>(root, "UIBottom/UIMidInfo/NormalTeam/BtnChangeClothing", kScreenName);
  btnMultiChangeMember =
      parts::Part<engine::Button>(root, "UIBottom/UIMidInfo/MultiTowerTeam/BtnChangeMember", kScreenName);
  btnMultiChangeClothing =
      parts::Part<engine::Button>(root, "UIBottom/UIMidInfo/MultiTowerTeam/BtnChangeClothing", kScreenName);
  tglNoBattle = parts::Part<engine::Toggle>(root, "UIBottom/TglNoBattle", kScreenName);
  btnStart = parts::Part<engine::Button>(root, "UIBottom/BtnStart", kScreenName);
  btnSingleSweep = parts::Part<engine::Button>(root, "UIBottom/BtnSingleSweep", kScreenName);
  grayBtnSingleSweep = parts::PartObject(root, "UIBottom/GrayBtnSingleSweep", kScreenName);
  btnMultiSweep = parts::Part<engine::Button>(root, "UIBottom/BtnMultiSweep", kScreenName);
  grayBtnMultiSweep = parts::PartObject(root, "UIBottom/GrayBtnMultiSweep", kScreenName);
  multiSweepText = parts::Part<engine::Text>(root, "UIBottom/BtnMultiSweep/Text", kScreenName);
  grayMultiSweepText = parts::Part<engine::Text>(root, "UIBottom/GrayBtnMultiSweep/Text", kScreenName);
  restTimes = parts::Part<engine::Text>(root, "UIBottom/UIBottomBar/RestTimes", kScreenName);
  restWaves = parts::Part<engine::Text>(root, "UIBottom/UIBottomBar/RestWaves", kScreenName);
  energyInfo = parts::PartObject(root, "UIBottom/UIBottomBar/UIEnergyInfo", kScreenName);
  energyValue = parts::Part<engine::Text>(root, "UIBottom/UIBottomBar/UIEnergyInfo/TxtValue", kScreenName);
  clothing = parts::Part<engine::Button>(root, "UIBottom/UIBottomBar/Clothing", kScreenName);
  clothingAdd = parts::PartObject(root, "UIBottom/UIBottomBar/Clothing/Add", kScreenName);
  clothingIcon = parts::Part<engine::Image>(root, "UIBottom/UIBottomBar/Clothing/Mask/Icon", kScreenName);
  clothingName = parts::Part<engine::Text>(root, "UIBottom/UIBottomBar/Clothing/Name", kScreenName);
  warnning = parts::PartObject(root, "UIBottom/Warnning", kScreenName);
  warnningNormal = parts::PartObject(root, "UIBottom/Warnning/Normal", kScreenName);
  warnningVery = parts::PartObject(root, "UIBottom/Warnning/Very", kScreenName);
  warnningTipsBtn = parts::Part<engine::Button>(root, "UIBottom/Warnning/BtnTips", kScreenName);
  warnningTipsPanel = parts::PartObject(root, "UIBottom/WarnningTipsPanel", kScreenName);
  levelTips = parts::PartObject(root, "UIBottom/WarnningTipsPanel/Bg/Port/Content/LevelTips", kScreenName);
  levelTipsText = parts::Part<engine::Text>(
      root, "UIBottom/WarnningTipsPanel/Bg/Port/Content/LevelTips/Level", kScreenName);
  clothingTips =
      parts::PartObject(root, "UIBottom/WarnningTipsPanel/Bg/Port/Content/ClothingTips", kScreenName);
  clothesParent = root->Find("UIBottom/WarnningTipsPanel/Bg/Port/Content/ClothingTips/Clothes");
}

void UIPreBattle::WireButtons() {
  // The handlers hold this reference and test it on each tap, because a handler may still run
  // after the screen is gone.
  engine::Ref<UIPreBattle> self(this);
  // Missing buttons are skipped and a null sound means silence. The listeners are added once per
  // creation, so the actions read the current model when tapped rather than capturing one.
  auto wire = [](const engine::Ref<engine::Button>& button, const char* sound, std::function<void()> action) {
    engine::Button* b = button.get();
    if (!b) return;
    if (sound) UIExtension::AddSound(b, sound);
    b->onClick.AddListener(CallBack<>(std::move(action)));
  };
  wire(btnReturn, "sound_effect_Cancel.ogg", [self] {
    if (!self) return;
    // This only sets the state; OnFrame plays the timeline back and closes the view on later
    // frames, so the event and the jump below happen while the screen is still up.
    self->CloseTimeline();
    Messenger::DispatchEvent("ON_CLICK_PREBATTLE_RETURN");
    if (TmpStaticDataSave::needJump() && TmpStaticDataSave::jumpStageID != -1) TmpStaticDataSave::GoJump();
  });
  wire(btnTips, "sound_effect_ClickLong.ogg", [self] {
    if (!self) return;
    // The flag is stored, so SetData keeps the glow off on later openings as well.
    if (auto store = NativeDataManager::gi()) store->SetBool(kTipsFlag, true);
    ScreenShow(self->tipsGlow, false);
    ViewMgr::ShowView<BattleTipsView>();
  });
  // The normal and the multi-tower team panels have their own copies of these buttons, with the
  // same action behind both.
  for (const auto* button : {&btnChangeClothing, &btnMultiChangeClothing})
    wire(*button, "sound_effect_Cancel.ogg", [self] {
      if (self) self->GoToClothingView();
    });
  for (const auto* button : {&btnChangeMember, &btnMultiChangeMember})
    wire(*button, "sound_effect_Cancel.ogg", [self] {
      if (self && self->model) ShowTeamPopup(*self->model);
    });
  wire(btnStart, "sound_effect_ClickLong.ogg", [self] {
    if (self) self->PressStart();
  });
  wire(btnSingleSweep, "sound_effect_Cancel.ogg", [self] {
    if (self && self->model && self->model->DoSweep) self->model->DoSweep(1);
  });
  wire(btnMultiSweep, "sound_effect_Cancel.ogg", [self] {
    // The count is asked for at the tap, so it follows whatever model and remaining tries are
    // current then.
    if (self && self->model && self->model->DoSweep) self->model->DoSweep(self->model->MaxSweepCount());
  });
  wire(warnningTipsBtn, "sound_effect_ClickShort.ogg", [self] {
    if (!self) return;
    ScreenShow(self->banTipsBg, true);
    ScreenShow(self->warnningTipsPanel, true);
    self->SetBanTipsPanel();
  });
  // The backdrop behind the tips panel closes both itself and the panel, undoing what the tips
  // button turned on.
  if (engine::GameObject* bg = banTipsBg.get()) {
    if (auto* b = bg->GetComponent<engine::Button>())
      b->onClick.AddListener(CallBack<>([self] {
        if (!self) return;
        ScreenShow(self->banTipsBg, false);
        ScreenShow(self->warnningTipsPanel, false);
      }));
  }
  wire(clothing, "sound_effect_ClickShort.ogg", [] {
    engine::console::Warning(std::string(kScreenLog) + "no multi-tower outfit view to show");
  });
  if (engine::Transform* row = starRow.get()) {
    if (auto* b = row->gameObject()->GetComponent<engine::Button>()) {
      UIExtension::AddSound(b, "sound_effect_ClickShort.ogg");
      b->onClick.AddListener(CallBack<>([self] {
        if (self) self->ShowStarConds(true);
      }));
    }
  }
  // A click anywhere else hides the star conditions: the screen's own backdrop takes it.
  if (auto* b = gameObject()->GetComponent<engine::Button>())
    b->onClick.AddListener(CallBack<>([self] {
      if (self) self->ShowStarConds(false);
    }));
}

void UIPreBattle::ShowStarConds(bool on) {
  if (engine::Transform* conds = starConds.get()) conds->gameObject()->SetActive(on);
  // The backdrop only hides the star conditions: with none shown a tap on it has nothing to do.
  if (auto* b = gameObject()->GetComponent<engine::Button>()) b->interactable(on);
}

void UIPreBattle::OnStart() {
  View::OnStart();
  RewindTimeline();
  transform()->SetAsLastSibling();
}

void UIPreBattle::OnEnabled() {
  View::OnEnabled();
  // With a jump pending, the team and outfit must stay as they are. This is read only when the
  // screen is enabled, so GoToClothingView tests the jump again at the tap.
  const bool free = !TmpStaticDataSave::needJump();
  if (engine::Button* b = btnChangeMember.get()) b->interactable(free);
  if (engine::Button* b = btnChangeClothing.get()) b->interactable(free);
}

void UIPreBattle::OnDisabled() {
  View::OnDisabled();
  // The drop cells are hidden rather than destroyed, so SetDrops can reuse them at the next
  // opening.
  if (engine::Transform* list = dropList.get())
    for (int i = 0; i < list->childCount(); ++i) list->GetChild(i)->gameObject()->SetActive(false);
}

void UIPreBattle::OnDestroyed() {
  // The removals name the same handlers that OnCreated added and run before the base class tears
  // the view down.
  Messenger::RemoveEventListener(Notif::Live2D_SPRITES_UPDATED, ENGINE_BIND(this, UIPreBattle::OnLive2DSpritesUpdated));
  Messenger::RemoveEventListener(Notif::CHARACTERINFO_UPDATED,
                                 ENGINE_BIND(this, UIPreBattle::OnCharacterInfoUpdated));
  Messenger::RemoveEventListener(Notif::VITALITY_CHANGED, ENGINE_BIND(this, UIPreBattle::OnVitalityChanged));
  Messenger::RemoveEventListener(Notif::SELECTED_CLOTHING_SKILL,
                                 ENGINE_BIND(this, UIPreBattle::OnSelectedClothingSkill));
  Messenger::RemoveEventListener(Notif::REFRESH_MULTI_TOWER_ROLES,
                                 ENGINE_BIND(this, UIPreBattle::OnRefreshMultiTowerRoles));
  View::OnDestroyed();
}

void UIPreBattle::OnLive2DSpritesUpdated(int) {
  // A hidden screen is not redrawn for new sprites, and before the first SetData there is no model
  // to draw from.
  if (gameObject()->activeInHierarchy() && model) UpdateActorSlots();
}
void UIPreBattle::OnCharacterInfoUpdated(std::shared_ptr<CharacterInfo>) {
  if (!model) return;
  // A role change can alter both the levels in the slots and the team average, so the slots and
  // the warning are redone together.
  UpdateActorSlots();
  SetWarnningNBan();
}
void UIPreBattle::OnVitalityChanged() {
  if (model) SetSweepInfoAndJumpBtn();
}
void UIPreBattle::OnSelectedClothingSkill(int itemId) { SetClothingSkill(itemId); }
void UIPreBattle::OnRefreshMultiTowerRoles() {
  if (model) UpdateActorSlots();
}

// ---- data

void UIPreBattle::SetData(std::any value) {
  View::SetData(value);
  // The pointer form of any_cast gives null for a wrong type instead of throwing. The value must
  // hold exactly a shared_ptr to a non-const UIPreBattleModel; otherwise the earlier model and the
  // drawn parts stay as they were.
  auto* given = std::any_cast<std::shared_ptr<UIPreBattleModel>>(&value);
  if (!given || !*given) {
    engine::console::Error(std::string(kScreenLog) + "set without a model");
    return;
  }
  model = *given;
  HoldControls(false);  // a new opening: whatever an earlier start held is over
  Messenger::DispatchEvent<int>("SHOW_PREBATTLE_VIEW", model->StageID);

  // Roles fit for battle are put into their battle clothing before the slots are drawn further
  // down.
  if (auto characters = CharacterService::gi())
    for (int roleId : MagicPositions::CurrentHaveRoles)
      if (characters->RoleCanBattle(roleId))
        ClothChanging::UpdateRoleDress(roleId, ClothChanging::ClothingMode::Battle, false);

  // The star conditions are only ever switched on below, so those of the previous stage have to be
  // hidden first or they would stay visible.
  ResetParts();
  RewindTimeline();
  // OnFrame plays the opening from time 0 from here on. A closing still under way is dropped, so
  // it cannot close the freshly filled screen.
  timelineState = TimelineState::Opening;
  auto store = NativeDataManager::gi();
  // The glow marks tips that were never opened; without a data store they count as unopened.
  ScreenShow(tipsGlow, !(store && store->GetBool(kTipsFlag, false)));

  if (engine::Text* t = topTitle.get()) t->text(model->TitleTxt);
  if (engine::Text* t = txtInfo.get()) {
    t->text(model->DescTxt);
    t->gameObject()->SetActive(true);
  }
  if (engine::Transform* row = starRow.get()) row->gameObject()->SetActive(model->ShowStar);
  // A Stars list shorter than the row leaves the remaining stars dark.
  for (size_t i = 0; i < stars.size(); ++i) ScreenShow(stars[i], i < model->Stars.size() && model->Stars[i]);
  // Condition ids without an entry on the screen are passed over.
  for (int id : model->StarCondIDs)
    if (auto it = starCondMap.find(id); it != starCondMap.end()) ScreenShow(it->second, true);
  // The level lights that many icons from the left of the list: HardLevel 3 turns on icons 0, 1
  // and 2.
  for (size_t i = 0; i < hardIcons.size(); ++i) ScreenShow(hardIcons[i], static_cast<int>(i) < model->HardLevel);

  SetEnemyCards();
  ScreenShow(energyInfo, model->CostVatality != 0);
  if (engine::Text* t = energyValue.get()) t->text(std::to_string(model->CostVatality));
  if (engine::Text* t = restWaves.get()) {
    // Either wave number is enough to show the line, and MaxWave is preferred for the left side.
    // MaxWave 0, RestWave 3 and TotalWave 10 read "3/10" after the label.
    t->gameObject()->SetActive(model->RestWave != 0 || model->MaxWave != 0);
    t->text(ReturnTextById(230) +
            ScreenFill("{0}/{1}", std::to_string(model->MaxWave != 0 ? model->MaxWave : model->RestWave),
                       std::to_string(model->TotalWave)));
  }
  SetRemainCount();
  SetWinConditions();
  ScreenShow(enemyDesc, model->EnemyDescID != 0);
  if (model->EnemyDescID != 0)
    if (engine::Text* t = enemyDesc.get()) t->text(ReturnTextById(model->EnemyDescID));
  SetDrops();
  SetSweepInfoAndJumpBtn();
  UpdateActorSlots();
  SetWarnningNBan();
  // Zero means no outfit chosen, which clears a choice left from an earlier opening.
  SetClothingSkill(0);
  // While a jump is pending, the stored model is left alone, so the one kept before the jump is
  // not overwritten by this opening.
  if (!TmpStaticDataSave::needJump()) TmpStaticDataSave::CurrentPrebattleModel(std::any(model));
}

void UIPreBattle::ResetParts() {
  for (auto& star : stars) ScreenShow(star, false);
  ShowStarConds(false);
  for (auto& [id, entry] : starCondMap) ScreenShow(entry, false);
  if (engine::Transform* list = conditionList.get())
    for (int i = 0; i < list->childCount(); ++i) list->GetChild(i)->gameObject()->SetActive(false);
  ScreenShow(enemyDesc, false);
  ScreenShow(banTipsBg, false);
  ScreenShow(warnningTipsPanel, false);
}

void UIPreBattle::SetRemainCount() {
  if (!model) return;
  engine::Text* t = restTimes.get();
  if (!t) return;
  // A MaxCount of 0 means the stage has no limit, so there is no counter to show;
  // SetSweepInfoAndJumpBtn reads it the same way.
  t->gameObject()->SetActive(model->MaxCount != 0);
  t->text(ReturnTextById(230) + ScreenFill(" <color=#d2cec5>{0}</color>/{1}",
                                           std::to_string(model->RestCount),
                                           std::to_string(model->MaxCount)));
}

void UIPreBattle::SetEnemyCards() {
  // Every opening adds click handlers to the cards. Without this, one tap would also open the info
  // of enemies from earlier stages.
  for (auto& card : enemyCards)
    if (engine::Button* b = card.get()) b->onClick.RemoveAllListeners();
  const auto& ids = model->MainEnemyIDs;
  // With three or more main enemies only the first two get a card, though the info view receives
  // the whole list.
  ScreenShow(enemyCards[0], ids.size() > 1);
  ScreenShow(enemyCards[1], ids.size() > 1);
  ScreenShow(enemyCards[2], ids.size() == 1);
  // No main enemy: a table fault; the cards stay hidden.
  if (ids.empty()) {
    engine::console::Error(std::string(kScreenLog) + "stage " + std::to_string(model->StageID) + " has no main enemy");
    return;
  }
  engine::Material* enemyMaterial =
      model->HideEnemy ? ResourceManager::LoadByResources<engine::Material>("Materials/PreBattleEnemy") : nullptr;
  if (engine::Image* img = imgEnemy.get()) {
    img->sprite(SpriteLoader::LoadEnemySpriteBig(ids[0]));
    img->SetNativeSize();
    // The null is needed for a shown enemy: it takes off the hiding material that an earlier stage
    // may have left on this image.
    img->material(model->HideEnemy ? enemyMaterial : nullptr);
    img->color(model->HideEnemy ? engine::Color(26 / 255.0f, 33 / 255.0f, 51 / 255.0f, 1)
                                : engine::Color(0.3f, 0.3f, 0.3f, 0.8f));
  }
  auto npcs = NpcDB::gi();
  // The lambda borrows the locals by reference, which is fine because it is called only before
  // this method returns.
  auto fill = [&, enemyMaterial](int cardIndex, int enemyId) {
    engine::Button* card = enemyCards[cardIndex].get();
    if (!card) return;
    engine::Transform* t = card->transform();
    if (auto* level = parts::Part<engine::Text>(t, "ImgLvBoard/TxtLevel", kScreenName)) {
      auto row = npcs ? npcs->GetDataById(enemyId) : nullptr;
      level->text(model->HideEnemy ? "??" : std::to_string(row ? row->Level : 0));
    }
    if (auto* image = parts::Part<engine::Image>(t, "Image", kScreenName)) {
      image->sprite(SpriteLoader::LoadEnemySprite(enemyId));
      image->material(enemyMaterial);
      image->color(model->HideEnemy ? engine::Color(31 / 255.0f, 40 / 255.0f, 66 / 255.0f, 0.6f)
                                    : engine::Color::white());
      image->SetNativeSize();
    }
    const bool unknown = model->HideEnemy;
    // The click handler outlives this call and may run after the model has been replaced, so it
    // carries copies of the ids and the flag.
    const std::vector<int> all = model->MainEnemyIDs;
    card->onClick.AddListener(CallBack<>([enemyId, unknown, all] {
      auto info = VModel::New<UIEnemyInfoViewModel>();
      info->UnkownEnemy = unknown;
      info->EnemyId = enemyId;
      info->EnemyIds = all;
      ViewMgr::ShowView<ui::UIEnemyInfoView>(std::any(info));
    }));
  };
  if (ids.size() == 1) fill(2, ids[0]);
  else {
    // At least two ids are certain here: an empty list has returned above and a single id took the
    // other branch.
    fill(0, ids[0]);
    fill(1, ids[1]);
  }
}

void UIPreBattle::SetWinConditions() {
  // Row 1 is never used: the win text takes row 0, the fail texts rows 2 and on.
  FillConditionList(conditionList.get(),
                    BuildConditionTexts(ConditionDescs(model->WinCondIDs), ConditionDescs(model->FailCondIDs)), 0, 2);
}

void UIPreBattle::SetDrops() {
  if (engine::Text* t = dropTitle.get()) t->text(ReturnTextById(model->IsFirstDrop ? 122 : 121));
  auto* list = dynamic_cast<engine::RectTransform*>(dropList.get());
  if (!list) return;
  // Fewer than five drops are centred; five or more start at the left edge. Anchors and pivot
  // share the value, so the row stays aligned however wide it grows.
  const float x = model->DropShowIDs.size() < 5 ? 0.5f : 0.0f;
  list->anchorMin({x, 1});
  list->anchorMax({x, 1});
  list->pivot({x, 1});
  // The first child doubles as the template for further cells, so an empty list needs one made
  // from the shared prefab. It starts hidden and stays so when the stage has no drops.
  if (list->childCount() == 0) {
    auto* shared = ResourceManager::LoadByResources<engine::GameObject>(kScreenItemCellPath);
    if (!shared) {
      engine::console::Error(std::string(kScreenLog) + "no item cell template");
      return;
    }
    engine::GameObject* cell = engine::Instantiate(shared);
    cell->transform()->SetParent(list, false);
    cell->SetActive(false);
  }
  // Cells beyond this stage's drops are left over from a longer list. With no drops the loop
  // begins at cell 0 and hides them all.
  for (int i = static_cast<int>(model->DropShowIDs.size()); i < list->childCount(); ++i)
    list->GetChild(i)->gameObject()->SetActive(false);
  engine::GameObject* templateCell = list->GetChild(0)->gameObject();
  auto drops = DropDB::gi();
  for (size_t i = 0; i < model->DropShowIDs.size(); ++i) {
    engine::GameObject* cell = nullptr;
    // Existing cells are reused before new ones are cloned: with two cells and four drops, cells 0
    // and 1 are refilled and two clones of cell 0 are added.
    if (static_cast<int>(i) < list->childCount()) {
      cell = list->GetChild(static_cast<int>(i))->gameObject();
    } else {
      cell = engine::Instantiate(templateCell);
      cell->transform()->SetParent(list, false);
    }
    // Reused cells may have been hidden by OnDisabled or by a shorter list before, so each one in
    // use is turned on again.
    cell->SetActive(true);
    auto* item = cell->GetComponent<ui::UIGameItem>();
    if (!item) continue;
    const int dropId = model->DropShowIDs[i];
    item->WithDropId(dropId)->WithoutName()->WithFirstPassTag(model->IsFirstDrop)->WithBelongingTag();
    auto row = drops ? drops->GetDataById(dropId) : nullptr;
    // The amount stays only for a first-pass drop with a table row whose type is not 3; in other
    // cases it is removed.
    if (!(model->IsFirstDrop && row && row->Type != 3)) item->WithoutAmount();
  }
}

void UIPreBattle::SetSweepInfoAndJumpBtn() {
  if (!model) return;
  ScreenShow(tglNoBattle, model->CanJumpBattle);
  // Sweeping needs exactly three stars on record, all earned; a list of another length never
  // qualifies.
  const bool fullStars =
      model->Stars.size() == 3 && std::all_of(model->Stars.begin(), model->Stars.end(), [](bool b) { return b; });
  // A stage without a count limit can be swept freely; otherwise one try must be left. With
  // MaxCount 3 and RestCount 0 the sweep is off even at full stars.
  const bool canSweep = fullStars && model->DoSweep && (model->MaxCount == 0 || model->RestCount >= 1);
  const int maxSweep = model->MaxSweepCount();
  // With a maximum of 1 the multi sweep would equal the single one, so it stays off.
  const bool canSweepMany = canSweep && maxSweep > 1;
  const bool tower = model->EnterType == FightType::MultiTower;
  ScreenShow(btnSingleSweep, canSweep);
  // The gray button takes the place of the missing live one, except in the multi-tower, where
  // neither is shown.
  ScreenShow(grayBtnSingleSweep, !canSweep && !tower);
  ScreenShow(btnMultiSweep, canSweepMany);
  ScreenShow(grayBtnMultiSweep, !canSweepMany && !tower);
  // The gray label names at least 2, since a multi sweep of 0 or 1 would make no sense to read.
  if (engine::Text* t = grayMultiSweepText.get()) t->text(ScreenTextWith(166, std::to_string(std::max(maxSweep, 2))));
  if (canSweepMany)
    if (engine::Text* t = multiSweepText.get()) t->text(ScreenTextWith(166, std::to_string(maxSweep)));
}

void UIPreBattle::UpdateActorSlots() {
  if (!model) return;
  // At most one of the three team panels is on, chosen by TeamType; the lineup is computed afresh
  // at each call.
  ScreenShow(normalTeam, model->TeamType == 1);
  ScreenShow(individualTeam, model->TeamType == 2);
  ScreenShow(multiTowerTeam, model->TeamType == 3);
  const std::array<int, 6> team = ComputeLineup(*model);
  auto characters = CharacterService::gi();
  auto levelOf = [&](int id) { return characters ? characters->GetLevelById(id) : 0; };
  if (model->TeamType == 1) {
    // Positions are kept here: an empty one shows as an empty slot instead of moving the next role
    // up.
    for (size_t i = 0; i < normalSlots.size() && i < team.size(); ++i) {
      PreBattleActorItem* slot = normalSlots[i].get();
      if (!slot) continue;
      slot->SetHasCharacter(team[i] != 0);
      if (team[i] == 0) continue;
      slot->SetAvatar(team[i]);
      slot->SetLevel(levelOf(team[i]));
    }
  } else if (model->TeamType == 2) {
    // These slots are packed instead: a lineup of {0, 12, 0, 15, 0, 0} fills entries 0 and 1,
    // because the entry advances only for a real role.
    size_t entry = 0;
    for (int id : team) {
      if (id == 0 || entry >= individualSlots.size()) continue;
      engine::Transform* t = individualSlots[entry++].get();
      if (!t) continue;
      t->gameObject()->SetActive(true);
      if (auto* img = parts::Part<engine::Image>(t, "MaskAvatar/imgAvatar", kScreenName))
        img->sprite(SpriteLoader::LoadRoleAvatarSprite(id));
      if (auto* level = parts::Part<engine::Text>(t, "UILevel/TxtLevel", kScreenName))
        level->text(std::to_string(levelOf(id)));
      if (auto* info = parts::Part<engine::Button>(t, "BtnInfo", kScreenName)) {
        // This method runs again on every sprite or character update, so the old handler goes
        // first; otherwise one tap would open the clothing view several times.
        info->onClick.RemoveAllListeners();
        UIExtension::AddSound(info, "sound_effect_ClickLong.ogg");
        info->onClick.AddListener(CallBack<>([id] {
          // The way back and the role to dress are recorded before the views change, so the
          // clothing view finds them when it opens.
          TmpStaticDataSave::FromIndividualTower(1);
          TmpStaticDataSave::ClothingChangeRoleID(id);
          TmpStaticDataSave::isBattleClothingView = true;
          HideTowerScreen();
          ViewMgr::CloseView<UIPreBattle>();
          ViewMgr::ShowView(ViewMap::ClothingView);
        }));
      }
    }
  } else {
    for (size_t i = 0; i < multiTowerSlots.size() && i < team.size(); ++i) {
      PreBattleMultiTowerActor* slot = multiTowerSlots[i].get();
      if (!slot) continue;
      std::shared_ptr<const MultiTowerRoleInfo> state;
      if (team[i] != 0) state = BattleJoins::Get().towerRoleState(team[i]);
      // A role the tower holds no state for: the slot is reset, not shown half-filled.
      if (!state) slot->ResetUI();
      else slot->SetData(state);
    }
  }
  // Drawing also has an effect beyond the screen: the lineup just shown becomes the character
  // service's current team.
  if (characters) characters->CurTeam = team;
}

void UIPreBattle::SetWarnningNBan() {
  if (!model) return;
  // The lineup is worked out again instead of being read from the service, so the result does not
  // depend on UpdateActorSlots having run first.
  const PreBattleWarning w = ComputeWarning(*model, ComputeLineup(*model));
  ScreenShow(warnning, w.dangerous || w.veryDangerous);
  // Both flags can be set together, so the milder sign gives way to the stronger and the two are
  // never on at once.
  ScreenShow(warnningNormal, w.dangerous && !w.veryDangerous);
  ScreenShow(warnningVery, w.veryDangerous);
  const bool clothes = model->ReconmendClothes && !model->ReconmendClothes->empty();
  // The button depends on there being advice to show, not on the danger. It sits under the
  // Warnning object, however, and is seen only while that one is on.
  ScreenShow(warnningTipsBtn, model->ReconmendLevel != 0 || clothes);
  ScreenShow(levelTips, model->ReconmendLevel != 0);
  ScreenShow(clothingTips, clothes);
}

void UIPreBattle::SetBanTipsPanel() {
  if (!model) return;
  // The level text is written first because the outfit part below may return early.
  if (engine::Text* t = levelTipsText.get())
    t->text(ReturnTextById(2619) + std::to_string(model->ReconmendLevel));
  if (!model->ReconmendClothes || model->ReconmendClothes->empty() || !clothesParent) return;
  auto* cellTemplate = ResourceManager::LoadByResources<engine::GameObject>(kScreenItemCellPath);
  if (!cellTemplate) {
    engine::console::Error(std::string(kScreenLog) + "no item cell template");
    return;
  }
  for (int itemId : *model->ReconmendClothes) {
    engine::GameObject* cell = engine::Instantiate(cellTemplate);
    cell->transform()->SetParent(clothesParent.get(), false);
    if (auto* item = cell->GetComponent<ui::UIGameItem>())
      item->WithItemID(itemId, ResourceType::TOOL)->WithName()->WithoutAmount()->WithClothinTipsView()->WithBelongingTag();
  }
}

void UIPreBattle::SetClothingSkill(int clothId) {
  // A missing model counts as not being the multi-tower, so this is usable from the outfit event
  // before any SetData.
  const bool tower = model && model->EnterType == FightType::MultiTower;
  ScreenShow(clothing, tower);
  if (!tower) return;
  // With nothing chosen the add sign shows; with a choice, the icon and the name take its place.
  ScreenShow(clothingAdd, clothId == 0);
  ScreenShow(clothingIcon, clothId != 0);
  ScreenShow(clothingName, clothId != 0);
  if (clothId == 0) return;
  auto items = ItemDB::gi();
  auto row = items ? items->GetDataById(clothId) : nullptr;
  // An item without a table row clears the icon, so the picture of the previous choice does not
  // stay.
  if (engine::Image* icon = clothingIcon.get())
    icon->sprite(row ? SpriteLoader::LoadIcon("Icons/Icon/", std::to_string(row->Icon)) : nullptr);
}

// ---- opening and closing

void UIPreBattle::RewindTimeline() {
  if (engine::TimelinePlayer* t = timeline.get()) {
    // The player is stopped and posed by hand: setting the time alone changes nothing on the
    // screen until Evaluate applies it.
    t->Stop();
    t->time(0);
    t->Evaluate();
  }
}

// Jumps to time 1 of the timeline without changing the state, so an opening under way carries on
// from there in OnFrame.
void UIPreBattle::OpenImmediate() {
  if (engine::TimelinePlayer* t = timeline.get()) {
    t->time(1);
    t->Evaluate();
  }
}

void UIPreBattle::DoOnceSweep() {
  if (model && model->DoSweep) model->DoSweep(1);
}

// Only marks the closing. OnFrame runs the timeline back from its present time, so a screen still
// opening closes from where it had got to.
void UIPreBattle::CloseTimeline() { timelineState = TimelineState::Closing; }

void UIPreBattle::GoToClothingView() {
  if (TmpStaticDataSave::needJump()) return;
  // The origin must be noted before the views are closed below, because Shown answers false for a
  // closed one. These flags are independent, and several may be set.
  if (Shown(ViewMap::StageMapView) || Shown(ViewMap::ActivityMapView)) TmpStaticDataSave::FromPreBattleToClothChange(1);
  if (Shown(ViewMap::DailyMissionView)) TmpStaticDataSave::FromDailyQuest(1);
  if (Shown(ViewMap::IndividualTowerView)) TmpStaticDataSave::FromIndividualTower(1);
  if (Shown(ViewMap::MainView)) TmpStaticDataSave::FromMainViewRandomStage(1);
  TmpStaticDataSave::ClothingChangeRoleID(CharacterService::kPlayerCharacterId);
  TmpStaticDataSave::isBattleClothingView = true;
  // This screen is itself among the views being closed, so the steps after the loop use no member
  // of it.
  for (const std::string& view : std::initializer_list<std::string>{ViewMap::MainView, ViewMap::StageMapView,
                                                                    ViewMap::ActivityMapView, ViewMap::DailyMissionView,
                                                                    ViewMap::UIPreBattle, ViewMap::UITeamPopup})
    ViewMgr::CloseView(view);
  HideTowerScreen();
  ViewMgr::ShowView(ViewMap::ClothingView);
}

// ---- the start

void UIPreBattle::PressStart() {
  if (!model || !model->DoStart) return;
  auto network = NetworkManager::gi();
  // The id is copied because the list grows while the start runs. It marks where the tap's own
  // requests begin; empty means nothing had been sent.
  const std::string before = network && !network->sentPackets.empty() ? network->sentPackets.back().guid : "";
  engine::Ref<UIPreBattle> self(this);
  engine::Toggle* skip = tglNoBattle.get();
  // Without the toggle the battle is not skipped. The callback may close this screen, which is why
  // the reference is tested before any member is touched again.
  model->DoStart(skip && skip->isOn());
  if (!self) return;
  startRequests.clear();
  if (network) {
    // The tap's own requests: those after the last one sent before it.
    const auto& sent = network->sentPackets;
    // The search runs from the newest packet, and base() then points just behind the match: with
    // A, B sent before and C, D by the tap, it collects C and D. If the mark is empty or gone from
    // the list, every packet in it counts.
    auto mark = std::find_if(sent.rbegin(), sent.rend(), [&](const auto& p) { return p.guid == before; });
    for (auto it = before.empty() || mark == sent.rend() ? sent.begin() : mark.base(); it != sent.end(); ++it)
      startRequests.push_back(it->guid);
  }
  // Nothing went out (a tip said why, or the service holds an earlier start): nothing to wait for.
  if (StartUnderWay()) HoldControls(true);
}

// True while a battle, a story entry, a scene change or an unanswered request of this start
// exists. It also extends startRequests, so calling it is more than a query.
bool UIPreBattle::StartUnderWay() {
  // An accepted start: the battle or the scene is on its way in, and the screen goes with the old scene.
  if (auto battle = BattleMgr::gi(); battle && battle->entry) return true;
  // A story-then-fight start checks its files between the story's answer and its scene change.
  if (auto story = GameStoryManager::gi(); story && story->EntryUnderWay()) return true;
  if (auto transition = SceneTransition::gi();
      transition && transition->loadType == LoadType::SCENE && !transition->key.empty())
    return true;
  auto network = NetworkManager::gi();
  auto client = GameTcpClient::gi();
  // Without a recorded request there is no answer to wait for, so the start counts as over.
  if (!network || !client || startRequests.empty()) return false;
  // What an answer sends on (a story's start after its stage records) belongs to the same start.
  const auto& sent = network->sentPackets;
  // A copy, since the push_back below may move the vector's storage and leave a reference
  // dangling.
  const std::string last = startRequests.back();
  auto mark = std::find_if(sent.rbegin(), sent.rend(), [&](const auto& p) { return p.guid == last; });
  // Only packets behind the last known one are added. If C is known and E follows it, the list
  // becomes C, E and the next call looks behind E, so none is added twice.
  if (mark != sent.rend())
    for (auto it = mark.base(); it != sent.end(); ++it) startRequests.push_back(it->guid);
  // One waiting request keeps the start alive; an answered one, or one without a handle any more,
  // no longer counts.
  return std::any_of(startRequests.begin(), startRequests.end(), [&](const std::string& guid) {
    return client->HasMsgHandle(guid) && client->GetMsgHandleState(guid) == MsgHandle::MsgHandleState::WAITING;
  });
}

// The flag and the group switch together, so OnFrame watches exactly while the controls are off.
// Letting go also forgets the requests, so they cannot hold a later start.
void UIPreBattle::HoldControls(bool hold) {
  starting = hold;
  if (!hold) startRequests.clear();
  if (engine::CanvasGroup* g = controls.get()) g->interactable(!hold);
}

void UIPreBattle::OnFrame() {
  View::OnFrame();
  // The hold ends by polling here: once nothing of the start is under way and the screen still
  // exists, the player can tap again.
  if (starting && !StartUnderWay()) {
    engine::console::Log(std::string(kScreenLog) + "the start of stage " + std::to_string(model ? model->StageID : 0) +
                         " was not let through: the controls are back");
    HoldControls(false);
  }
  engine::TimelinePlayer* t = timeline.get();
  // Without a timeline the duration is 0, so opening and closing both finish on the first frame
  // with a positive time step and the screen is not stuck.
  const double duration = t ? t->duration() : 0.0;
  const double dt = engine::Time::deltaTime();
  switch (timelineState) {
    case TimelineState::Opening: {
      const double next = (t ? t->time() : 0.0) + dt;
      // The last step is pinned to the end: at duration 1.0, time 0.98 and a step of 0.03, the
      // next value 1.01 is past the end, so the pose is taken at 1.0.
      if (next > duration) {
        if (t) {
          t->time(duration);
          t->Evaluate();
        }
        // The object grows from flat to 1.8 times its height, and only if it was off, so it does
        // not replay on one already showing.
        if (engine::GameObject* flow = liuDong.get(); flow && !flow->activeSelf()) {
          flow->transform()->localScale({1, 0, 1});
          flow->SetActive(true);
          engine::DoScale(flow->transform(), engine::Vector3(1, 1.8f, 1), 0.15f);
        }
        // Sent once per opening, since the state leaves Opening directly afterwards.
        Messenger::DispatchEvent<int>("PLAYER_GUIDE_UI_ANIME_FINISH", 1);
        timelineState = TimelineState::Finished;
      } else if (t) {
        t->time(next);
        t->Evaluate();
      }
      break;
    }
    case TimelineState::Closing: {
      // The top bar and the flowing part vanish at once rather than with the timeline. Turning the
      // latter off also lets the next opening grow it again.
      if (engine::CanvasGroup* g = top.get()) g->alpha(0);
      ScreenShow(liuDong, false);
      const double next = (t ? t->time() : 0.0) - dt;
      if (next < 0) {
        if (t) {
          t->time(0);
          t->Evaluate();
        }
        timelineState = TimelineState::Finished;
        // The state is already Finished at this point, so the view is closed once even if further
        // frames reach it.
        ViewMgr::CloseView(gameObject());
      } else if (t) {
        t->time(next);
        t->Evaluate();
      }
      break;
    }
    case TimelineState::Finished: break;
  }
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::UIPreBattle, varel::game::View) {
  using V = varel::game::UIPreBattle;
  // The model is exposed to reflection as a private field.
  t.Field("model", &V::model, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::game::UIPreBattleController, varel::game::IUIController) {}
