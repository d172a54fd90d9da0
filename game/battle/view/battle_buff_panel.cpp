/*
 * Fills a detail view for one battle unit from its live Role, its BuffHandler components and the
 * config tables. Init wires the listeners, and OnSetData then fills each section in turn; the
 * values are a snapshot, since nothing here refreshes them while the view stays open. Buff entries
 * are pooled: ResetBuffInfoItem hides the children of contennt and collects them in buffInfoItems,
 * and GetBuffInfoItem takes them out again or instantiates another. OnEnabled and OnDisabled
 * bracket the battle's pause through paused_, so the two calls stay paired.
 */
#include "game/battle/view/battle_buff_panel.h"

#include <cmath>
#include <string>

#include "account/account_data_service.h"
#include "config/tables/battle_setup_tables.h"
#include "config/tables/character_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "config/texts.h"
#include "core/audio_manager.h"
#include "core/event_listener.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/text.h"
#include "frame/view/view_mgr.h"
#include "game/battle/battle_helper.h"
#include "game/battle/battle_unit.h"
#include "game/battle/buff_handler.h"
#include "game/battle/role.h"
#include "game/battle/view/battle_view.h"
#include "game/battle/view/battle_view_model.h"
#include "game/battle/view/battle_view_util.h"
#include "resources/resource_manager.h"
#include "resources/sprite_loader.h"
#include "ui/widgets/scroll_view_util.h"
#include "ui/widgets/ui_extension.h"

namespace varel::game {
namespace {


bool ToInt(const std::string& text, long long& out) {
  // `out` is written only when the parse succeeds, so the caller's initial value survives a bad
  // string.
  const std::optional<int64_t> value = Utils::TryParseInt64(text);
  if (value) out = *value;
  return value.has_value();
}

// An unset label is skipped, so one missing reference does not stop the rest of the view from
// being filled.
void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (auto* t = text.get()) t->text(value);
}

// One "#column_index_position_divisor#" piece of a buff description; empty (logged) when it names nothing.
std::string Placeholder(const BuffModel& cfg, const std::string& piece) {
  // With a cell of "5_200|7_300", the piece "Col_0_1_100" takes list 0, position 1, which is 200,
  // and divides it by 100 to give "2". A column name that itself holds an underscore yields more
  // than four parts and is refused.
  const auto parts = engine::Split(piece, '_');
  long long index = 0, position = 0, divisor = 0;
  if (parts.size() != 4 || !ToInt(parts[1], index) || !ToInt(parts[2], position) || !ToInt(parts[3], divisor)) {
    engine::console::Error("Buff " + std::to_string(cfg.Id) + ": bad description piece #" + piece + "#");
    return {};
  }
  std::string cell;
  // A failed column lookup is caught here, so it costs the description this one number and not the
  // whole text.
  try {
    cell = BuffDB::gi()->GetValue<std::string>(cfg.Id, parts[0]);
  } catch (const std::exception& e) {
    engine::console::Error("Buff " + std::to_string(cfg.Id) + ": no column " + parts[0] + ": " + e.what());
    return {};
  }
  // Lists are separated by '|' and their numbers by '_'. Skipped entries are not counted: an empty
  // list or an unparsable number moves the ones after it down by one, so "5||7" has 7 at index 1.
  std::vector<std::vector<long long>> lists;
  for (const auto& group : engine::Split(cell, '|')) {
    if (group.empty()) continue;
    std::vector<long long> numbers;
    for (const auto& n : engine::Split(group, '_')) {
      long long v = 0;
      if (!n.empty() && ToInt(n, v)) numbers.push_back(v);
    }
    lists.push_back(std::move(numbers));
  }
  // The signs are tested before the casts to size_t, where a negative number would turn into a
  // huge one, and the list index is tested before it is used to reach the list's size.
  if (index < 0 || position < 0 || static_cast<size_t>(index) >= lists.size() ||
      static_cast<size_t>(position) >= lists[static_cast<size_t>(index)].size()) {
    engine::console::Error("Buff " + std::to_string(cfg.Id) + ": #" + piece + "# is past its column");
    return {};
  }
  const long long value = lists[static_cast<size_t>(index)][static_cast<size_t>(position)];
  // A zero divisor gives "0" instead of a division by zero. The division is on integers and drops
  // the fraction: 250 with divisor 100 gives "2".
  return std::to_string(divisor == 0 ? 0 : value / divisor);
}

}  // namespace

// ---- one buff

void BuffInfoItem::SetData(std::any value) {
  // The value has to hold exactly a BuffHandler*, as SetBuffInfoItems passes it. The pointer form
  // of any_cast gives null for any other type instead of throwing, and the entry is then left
  // unfilled.
  ViewComponent::SetData(value);
  BuffHandler* const* buff = std::any_cast<BuffHandler*>(&value);
  buffInfo = buff ? *buff : nullptr;
  BuffHandler* handler = buffInfo.get();
  if (!handler || !handler->buffModel) return;
  const BuffModel& cfg = *handler->buffModel;
  SetUIColor(cfg);
  if (auto* icon = BuffIcon.get()) icon->sprite(battle_view::ViewSprite("Atlas/BuffIcon/" + cfg.BuffIcon + ".png"));
  SetText(BuffName, ReturnTextById(cfg.Title));
  // handler->round is subtracted from the row's LastNum: a LastNum of 3 with round at 1 leaves 2.
  SetText(RemainingRounds, RemainingText(cfg, cfg.LastNum - handler->round));
  SetText(BuffDesc, SetBuffDescTxt(cfg));
}

// Only an IsBeneficial of exactly 1 picks the buff colours; every other value gets the debuff
// ones. The title bar and the description share one colour, while the rounds text has its own.
void BuffInfoItem::SetUIColor(const BuffModel& cfg) {
  const bool good = cfg.IsBeneficial == 1;
  if (auto* bg = TitleBg.get()) bg->color(good ? BuffTitle : DebuffTitle);
  if (auto* desc = BuffDesc.get()) desc->color(good ? BuffTitle : DebuffTitle);
  if (auto* rounds = RemainingRounds.get()) rounds->color(good ? BuffRounds : DebuffRounds);
}

std::string BuffInfoItem::RemainingText(const BuffModel& cfg, int remaining) {
  if (remaining >= 91) return {};
  // LastType 1 and 2 use text row 2152, which SetRoleSkill also uses for cooldowns; any other type
  // uses 2153. If the table or the row is missing, the result is an empty string.
  const int id = cfg.LastType == 1 || cfg.LastType == 2 ? 2152 : 2153;
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(id) : nullptr;
  return row ? row->ReplaceParms(remaining) : std::string();
}

std::string BuffInfoItem::SetBuffDescTxt(const BuffModel& buffCfg) {
  // A row without a description id shows question marks, which keeps it apart from the empty text
  // that a malformed description gives.
  if (buffCfg.Desc == 0) return "??";
  const auto pieces = engine::Split(ReturnTextById(buffCfg.Desc), '#');
  // Splitting at '#' leaves plain text at even positions and placeholders at odd ones, so paired
  // marks give an odd count: "Adds #Col_0_0_1# armour" makes 3 pieces, while a single stray '#'
  // makes 2 and is refused. This needs Split to keep empty pieces, for instance when the text
  // begins with '#'.
  if (pieces.size() % 2 == 0) {
    engine::console::Error("Buff描述文本 #参数# 配置错误：" + std::to_string(buffCfg.Id));
    return {};
  }
  std::string out;
  // A placeholder that cannot be resolved adds nothing, and the text around it is still shown.
  for (size_t i = 0; i < pieces.size(); ++i) out += i % 2 == 0 ? pieces[i] : Placeholder(buffCfg, pieces[i]);
  return out;
}

// ---- the panel

void BattleBuffPanel::CloseFor(const BattleUnit* unit) {
  // The unit is compared by address, and only once a panel exists, is active in the hierarchy and
  // has a model. For any other unit, or a hidden panel, the call does nothing.
  auto* panel = ViewMgr::GetView<BattleBuffPanel>();
  if (!panel || !panel->gameObject()->activeInHierarchy() || !panel->model) return;
  if (panel->model->BattleRole.get() == unit) panel->Close();
}

void BattleBuffPanel::Init() {
  View::Init();
  buffInfoItems.clear();
  ResetBuffInfoItem();
  // The listeners capture this reference and test it on each call, instead of relying on a raw
  // `this` that might no longer be there.
  engine::Ref<BattleBuffPanel> self(this);
  auto* relay = EventListener::Get(gameObject());
  // A drag only sets the flag. The next click clears it and is swallowed, and the click after that
  // closes the panel.
  relay->onBeginDrag.AddListener([self](engine::PointerEventData*) {
    if (self) self->isDragged = true;
  });
  relay->onClick.AddListener([self](engine::PointerEventData*) {
    if (!self) return;
    if (self->isDragged) {
      self->isDragged = false;
      return;
    }
    self->Close();
  });
  for (auto* tgl : {tglSkill.get(), tglBuff.get()})
    if (tgl) UIExtension::AddDownSound<engine::Toggle>(tgl, kPanelSound);
  // Coming back to the buff tab sets the empty-list picture from noBuffs, which SetBuffInfoItems
  // worked out when it filled the list.
  if (auto* tgl = tglBuff.get())
    tgl->onValueChanged.AddListener(engine::Delegate<bool>([self](bool on) {
      if (self && on)
        if (auto* bg = self->noBuffBg.get()) bg->SetActive(self->noBuffs);
    }));
}

void BattleBuffPanel::OnEnabled() {
  View::OnEnabled();
  if (auto audio = AudioManager::gi()) audio->PlayUISound(kPanelSound, false, {}, 1.0f);
  // paused_ records that this panel holds a pause, so a repeated enable does not ask for a second
  // one and OnDisabled resumes only what was paused here. Pause and Resume must be given the same
  // `this`.
  if (!paused_) {
    paused_ = true;
    BattleViewModel::Pause(this);
  }
}

void BattleBuffPanel::OnDisabled() {
  View::OnDisabled();
  if (auto audio = AudioManager::gi()) audio->PlayUISound(kPanelSound, false, {}, 1.0f);
  // All entries go back to the pool here, so the next opening starts with none in use.
  ResetBuffInfoItem();
  if (paused_) {
    paused_ = false;
    BattleViewModel::Resume(this);
  }
}

// Rebuilds the pool from the children of contennt. The list is cleared first so that an entry
// still idle is not held twice. A child without a BuffInfoItem is hidden too, but not pooled.
void BattleBuffPanel::ResetBuffInfoItem() {
  buffInfoItems.clear();
  if (!contennt) return;
  for (auto* child : contennt->children()) {
    if (!child) continue;
    child->gameObject()->SetActive(false);
    if (auto* item = child->gameObject()->GetComponent<BuffInfoItem>()) buffInfoItems.emplace_back(item);
  }
}

// Hands out an active entry that stays in use until ResetBuffInfoItem collects it again. Idle
// entries are taken from the back of the list. Null means that the prefab or its parent is
// missing, or that the pooled entry is gone, so callers must check.
BuffInfoItem* BattleBuffPanel::GetBuffInfoItem() {
  if (buffInfoItems.empty()) {
    auto resources = ResourceManager::gi();
    auto* source = resources ? resources->LoadResources<engine::GameObject>(kBuffInfoPrefab) : nullptr;
    if (!source || !contennt) {
      engine::console::Error(std::string("BattleBuffPanel: no ") + kBuffInfoPrefab);
      return nullptr;
    }
    auto* copy = engine::Instantiate(source, contennt.get());
    auto* item = copy->GetComponent<BuffInfoItem>();
    if (!item) item = copy->AddComponent<BuffInfoItem>();
    // The new entry goes through the list too, so that both paths share the pop and activation
    // below.
    buffInfoItems.emplace_back(item);
  }
  BuffInfoItem* item = buffInfoItems.back().get();
  buffInfoItems.pop_back();
  if (item) item->gameObject()->SetActive(true);
  return item;
}

// Fills the whole view for the model's unit. A missing model, unit or role ends in the one check
// below, and the fillers after it can count on a valid role.
void BattleBuffPanel::OnSetData(std::any value) {
  View::OnSetData(value);
  model = DataAs<BattleBuffPanelModel>(value);
  BattleUnit* unit = model ? model->BattleRole.get() : nullptr;
  Role* role = unit ? unit->role.get() : nullptr;
  if (!role) {
    engine::console::Error("BattleBuffPanel: no unit to show");
    return;
  }
  SetText(roleHpRatio, std::to_string(role->CurHp()) + "/" + std::to_string(role->GetAtt(UnitAtt::Hp, false)));
  // Energy is held at a hundred times the shown figure, and integer division drops the rest: 350
  // of 1000 reads "3/10".
  SetText(roleMpRatio, std::to_string(role->CurPower() / 100) + "/" +
                           std::to_string(role->GetAtt(UnitAtt::PowerLimit, false) / 100));
  if (auto* head = roleHead.get()) {
    head->sprite(unit->Head ? unit->Head->sprite() : nullptr);
    head->SetNativeSize();
    // SetNativeSize has sized the head to its sprite, so the scale brings it down to fit: 0.6 for
    // NPCs and for ids that IsNpcAssis accepts, 0.4 for all others.
    const float scale = Role::IsNpc(role->Id) || BattleHelper::IsNpcAssis(role->Id) ? 0.6f : 0.4f;
    head->transform()->localScale({scale, scale, 1});
  }
  std::string name;
  // An NPC row takes precedence, then role id 1, which shows the account's name, then the
  // character's short name. With none of these the name is empty.
  if (role->NpcCfg)
    name = ReturnTextById(role->NpcCfg->Name);
  else if (role->Id == 1) name = AccountDataService::gi() ? AccountDataService::gi()->getAccountData().name : "";
  else if (role->RoleCfg)
    name = ReturnTextById(role->RoleCfg->ShortName);
  SetText(roleName, name);
  SetBuffInfoItems(*unit);
  SetRoleSkills(*role);
  SetRoleProps(*role);
  SetPanelPos(*unit);
  // Comes last because the toggle's listener reads noBuffs, which SetBuffInfoItems has set by now.
  if (auto* tgl = tglBuff.get()) tgl->isOn(true);
}

// Lists the buffs that have a row with an icon; the others stay invisible to the player. Entries
// from an earlier fill are not given back here, so ResetBuffInfoItem must have run since then, as
// it does in OnDisabled.
void BattleBuffPanel::SetBuffInfoItems(BattleUnit& battleRole) {
  Role* role = battleRole.role.get();
  int listed = 0;
  if (role)
    for (auto* buff : role->gameObject()->GetComponents<BuffHandler>()) {
      if (!buff || !buff->buffModel || buff->buffModel->BuffIcon.empty()) continue;
      // Counted before an entry is fetched, so a failure to create one does not bring up the
      // picture for "no buffs".
      ++listed;
      if (auto* item = GetBuffInfoItem()) item->SetData(std::any(buff));
    }
  noBuffs = listed == 0;
  if (auto* bg = noBuffBg.get()) bg->SetActive(noBuffs);
}

void BattleBuffPanel::AddRoleSkill(int skillId) {
  if (skillId == 0) return;
  auto skills = SkillDB::gi();
  auto row = skills ? skills->GetDataById(skillId) : nullptr;
  if (row && !row->Icon.empty()) shownSkills.push_back(skillId);
}

// The display order is normal attack, active skill, automatic skills, then trigger skills.
// shownSkills is rebuilt before the check on the UI references, so it is right even when nothing
// can be drawn.
void BattleBuffPanel::SetRoleSkills(Role& role) {
  shownSkills.clear();
  AddRoleSkill(role.NormalAtkSkillId);
  AddRoleSkill(role.ActiveSkillId);
  for (int id : role.autoSkills) AddRoleSkill(id);
  for (int id : role.triggerSkills) AddRoleSkill(id);
  auto skills = SkillDB::gi();
  if (!skillItemParent || !skillItemGo || !skills) return;
  // Entries are reused from one opening to the next; spare ones are hidden.
  const auto entries = ScrollViewUtil::CreatePrefab<engine::Transform>(
      nullptr, skillItemParent.get(), skillItemGo.get(), static_cast<int>(shownSkills.size()));
  for (size_t k = 0; k < entries.size() && k < shownSkills.size(); ++k) {
    const int id = shownSkills[k];
    auto cd = role.skill_cd.find(id);
    // -1 stands for "no entry in skill_cd". A stored 0 is passed on as 0 and still counts as a
    // cooldown.
    if (auto row = skills->GetDataById(id)) SetRoleSkill(*entries[k], *row, cd == role.skill_cd.end() ? -1 : cd->second);
  }
}

void BattleBuffPanel::SetRoleSkill(engine::Transform& itemTrans, const SkillModel& skillCfg, int skillCd) {
  auto textAt = [&](const char* path) -> engine::Text* {
    engine::Transform* t = itemTrans.Find(path);
    return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
  };
  if (auto* text = textAt("Title/Name")) text->text(ReturnTextById(skillCfg.Name));
  if (engine::Transform* round = itemTrans.Find("Title/Round")) {
    // Only a trigger skill with no conditions counts down between uses.
    const bool shown = skillCfg.Conds.empty() && skillCfg.SkillType == 2 && skillCd != -1;
    // Set in both directions, because a reused entry may still have the state of the skill it
    // showed before.
    round->gameObject()->SetActive(shown);
    if (shown)
      if (auto* text = textAt("Title/Round"))
        if (auto texts = TextDB::gi())
          if (auto r = texts->GetDataById(2152)) text->text(r->ReplaceParms(skillCd));
  }
  if (engine::Transform* t = itemTrans.Find("Icon"))
    if (auto* image = t->gameObject()->GetComponent<engine::Image>())
      image->sprite(SpriteLoader::loadSkillIconSprite(skillCfg.Id));
  if (auto* text = textAt("Desc")) {
    std::string desc;
    try {
      if (auto skills = SkillDB::gi()) desc = skills->GetSkillDesc(skillCfg.Id);
    } catch (const std::exception& e) {
      // One skill's broken description leaves its line empty; the panel still opens.
      engine::console::Error(std::string("BattleBuffPanel: ") + e.what());
    }
    text->text(desc);
  }
}

void BattleBuffPanel::SetRoleProps(Role& role) {
  auto plain = [&](int att) { return std::to_string(role.GetAtt(att, false)); };
  // Attributes are hundredths of a percent: 1250 reads "12%". floor rounds down for negative
  // values as well, so -50 gives "-1%", where integer division would give 0.
  auto percent = [&](int att) {
    return std::to_string(static_cast<int>(std::floor(role.GetAtt(att, false) / 100.0))) + "%";
  };
  SetText(rolePhyAtk, plain(UnitAtt::Attack));
  SetText(rolePhyDef, plain(UnitAtt::PhysicalDef));
  SetText(roleMagicDef, plain(UnitAtt::MagicDef));
  SetText(roleSpeed, plain(UnitAtt::Speed));
  SetText(roleCritProb, percent(UnitAtt::CritProbability));
  SetText(roleCritDamage, percent(UnitAtt::CritDamage));
  SetText(roleHitProb, percent(UnitAtt::HitProbability));
  SetText(roleDodgeProb, percent(UnitAtt::DodgeProbability));
}

// Puts the panel at the unit's position and moves it sideways so that it stays within the view's
// width.
void BattleBuffPanel::SetPanelPos(BattleUnit& battleRole) {
  auto* panel = panelTrans.get();
  auto* self = dynamic_cast<engine::RectTransform*>(transform());
  Role* role = battleRole.role.get();
  if (!panel || !self || !role) return;
  // The unit's place in this view's space; both hang under the same canvas.
  const engine::Vector3 local = self->InverseTransformPoint(battleRole.transform()->position());
  const float w = engine::RectTransformUtil::GetRect(panel).width;
  const float W = engine::RectTransformUtil::GetRect(self).width;
  // These are the panel's edges if it were centred on the unit, with x = 0 taken as the middle of
  // the view. With W = 1000, w = 300 and x = 450, the right edge is 600, which is 100 past 500, so
  // the shift is -100 and the panel lands at 350 with its edge on 500. The left side mirrors this.
  const float right = local.x + w / 2, left = local.x - w / 2;
  float shift = 0;
  if (right > 0 && right - W / 2 > 0) shift = -(right - W / 2);
  else if (left < 0 && left + W / 2 < 0) shift = -(left + W / 2);
  panel->pivot({0.5f, 0.5f});
  panel->anchoredPosition({local.x + shift, local.y});
  // An enemy's panel takes its top edge as pivot, any other unit's its bottom edge. The horizontal
  // pivot stays at 0.5, which the w / 2 above depends on.
  panel->pivot({0.5f, role->Camp == RoleCamp::ENEMY ? 1.0f : 0.0f});
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::BattleBuffPanelModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::BattleBuffPanelController, varel::game::IUIController) {}
// buffInfo is not registered; SetData sets it at run time.
ENGINE_REGISTER(varel::game::BuffInfoItem, varel::game::ViewComponent) {
  using I = varel::game::BuffInfoItem;
  t.Field("TitleBg", &I::TitleBg);
  t.Field("BuffIcon", &I::BuffIcon);
  t.Field("BuffName", &I::BuffName);
  t.Field("RemainingRounds", &I::RemainingRounds);
  t.Field("BuffDesc", &I::BuffDesc);
  t.Field("DebuffTitle", &I::DebuffTitle);
  t.Field("BuffTitle", &I::BuffTitle);
  t.Field("DebuffRounds", &I::DebuffRounds);
  t.Field("BuffRounds", &I::BuffRounds);
}
// The pool, the drag flag, noBuffs, shownSkills and paused_ are run-time state and stay
// unregistered. The names are plain strings, so renaming a member does not rename its registered
// field.
ENGINE_REGISTER(varel::game::BattleBuffPanel, varel::game::View) {
  using P = varel::game::BattleBuffPanel;
  t.Field("model", &P::model, engine::Visibility::Private);
  t.Field("panelTrans", &P::panelTrans);
  t.Field("roleHead", &P::roleHead);
  t.Field("roleName", &P::roleName);
  t.Field("roleHpRatio", &P::roleHpRatio);
  t.Field("roleMpRatio", &P::roleMpRatio);
  t.Field("tglSkill", &P::tglSkill);
  t.Field("tglBuff", &P::tglBuff);
  t.Field("skillItemParent", &P::skillItemParent);
  t.Field("skillItemGo", &P::skillItemGo);
  t.Field("rolePhyAtk", &P::rolePhyAtk);
  t.Field("rolePhyDef", &P::rolePhyDef);
  t.Field("roleMagicDef", &P::roleMagicDef);
  t.Field("roleSpeed", &P::roleSpeed);
  t.Field("roleCritProb", &P::roleCritProb);
  t.Field("roleCritDamage", &P::roleCritDamage);
  t.Field("roleHitProb", &P::roleHitProb);
  t.Field("roleDodgeProb", &P::roleDodgeProb);
  t.Field("contennt", &P::contennt);
  t.Field("noBuffBg", &P::noBuffBg);
}
