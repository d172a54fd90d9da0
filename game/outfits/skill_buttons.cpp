/*
 * Turns the skills granted by a character's worn battle set, and the character's own skills, into
 * buttons, description panels and tags. GivenSkills reads the worn set and IsPassive splits its
 * result: the non-passive part feeds the button row, the passive part the panel list. The row is
 * refreshed by comparison: skillBtnList maps a skill to its button, and a refresh swaps, drops or
 * adds what differs. Those changes run through fades whose completion callbacks destroy buttons,
 * update the list and reopen the lock flags, so a refresh finishes the fades under way before it
 * compares. check3 acts only while all three flags are open.
 */
#include "game/outfits/skill_buttons.h"

#include <algorithm>
#include <string>

#include "config/item_equip_db.h"
#include "config/tables/skill_tables.h"
#include "core/ugui_tools.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/tween/fade.h"
#include "engine/ui/canvas.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/outfit_numbers.h"
#include "game/outfits/outfits_joins.h"
#include "game/outfits/skill_desc.h"
#include "game/outfits/stats_bar.h"
#include "resources/sprite_loader.h"

namespace varel::game {

namespace {

constexpr int kPassive = 7;

// A skill without a table row counts as not passive, so it still gets a button, which then shows
// level 0.
bool IsPassive(int skill) {
  auto skills = SkillDB::gi();
  auto row = skills ? skills->GetDataById(skill) : nullptr;
  return row && row->SkillType == kPassive;
}

// The outfit skill of each occupied battle-set part, 0s left out, in part order.
std::vector<int> GivenSkills(int roleID) {
  std::vector<int> given;
  auto equipping = ClothEquipping::gi();
  auto equips = ItemEquipDB::gi();
  if (!equipping || !equips) return given;
  // The loop below indexes the grid by roleID with no check of its own, so an unknown character
  // has to stop here.
  if (!ClothEquipping::InGrid(roleID, 1)) {
    engine::console::Error("outfit skills: no character " + std::to_string(roleID));
    return given;
  }
  // Part 0 is never read. Two parts granting the same skill yield it twice: ClothSkillBtn::inil
  // drops the repeat, WornOutfitSkills keeps it.
  for (int part = 1; part < ClothEquipping::kParts; ++part)
    if (const auto& worn = equipping->roleEquipping[roleID][part])
      if (int skill = equips->GetSkillID(*worn); skill != 0) given.push_back(skill);
  return given;
}

// When no sprite is found the image keeps the icon it had.
void SetSkillIcon(engine::Image* image, int skill) {
  if (!image) return;
  if (engine::Sprite* sprite = SpriteLoader::loadSkillIconSprite(skill)) image->sprite(sprite);
}

engine::CanvasGroup* GroupOf(engine::GameObject* button) {
  return button ? button->GetComponent<engine::CanvasGroup>() : nullptr;
}

engine::TweenRef Fade(engine::CanvasGroup* group, float to, float duration) {
  return engine::DoFade(group, to, duration);
}

// The cast turns a null or plain Transform into a null pointer, so callers can pass whatever
// transform they have.
void Rebuild(engine::Transform* t) {
  if (auto* rect = dynamic_cast<engine::RectTransform*>(t)) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}

}  // namespace

std::vector<int> WornOutfitSkills(int roleID, bool passive) {
  std::vector<int> out;
  for (int skill : GivenSkills(roleID))
    if (IsPassive(skill) == passive) out.push_back(skill);
  return out;
}

// ---- SkillBtn

void SkillBtn::inil(int skillID, engine::GameObject* skillDesPanel, engine::GameObject* turnOff, bool IsClothSkill) {
  // The id, panel and catcher are kept for the click; nothing is opened here.
  m_skillID = skillID;
  skillDes = skillDesPanel;
  TurnOffSkillDes = turnOff;
  SetSkillIcon(skillImage.get(), skillID);
  if (engine::Image* frame = bg.get()) frame->sprite(IsClothSkill ? ClothSkillBg.get() : RoleSkillBg.get());
  if (engine::Text* level = LevelText.get()) {
    // The outline follows the same choice as the background above: brown for an outfit skill, dark
    // blue for one of the character's own.
    if (auto* outline = level->gameObject()->GetComponent<engine::Outline>())
      outline->effectColor(IsClothSkill ? engine::Color(74 / 255.0f, 49 / 255.0f, 23 / 255.0f, 1)
                                        : engine::Color(26 / 255.0f, 23 / 255.0f, 74 / 255.0f, 1));
    auto skills = SkillDB::gi();
    auto row = skills ? skills->GetDataById(skillID) : nullptr;
    level->text("Lv.<size=25>" + std::to_string(row ? row->Level : 0) + "</size>");
  }
}

// Without a panel the click does nothing, so the catcher object is never raised over a screen with
// nothing to close.
void SkillBtn::onSkillBtnClicked() {
  engine::GameObject* panel = skillDes.get();
  if (!panel) return;
  panel->SetActive(true);
  if (engine::GameObject* catcher = TurnOffSkillDes.get()) catcher->SetActive(true);
  // Only the height follows the button: a panel at x 400 and a button at y -120 put the panel at
  // (400, -120, 0).
  const engine::Vector3 at = panel->transform()->position();
  panel->transform()->position({at.x, transform()->position().y, 0});
  if (auto* desc = panel->GetComponent<SkillDesc>()) desc->LoadSkillDesc(m_skillID);
}

void SkillBtn::pointerDown() {
  if (engine::Transform* t = scaler.get()) t->localScale({0.7f, 0.7f, 0.7f});
}

// Restores a fixed scale of 1 instead of the scale before the press, so the scaler has to rest at
// 1.
void SkillBtn::pointerUP() {
  if (engine::Transform* t = scaler.get()) t->localScale({1, 1, 1});
}

// ---- ClothSkillBtn

engine::GameObject* ClothSkillBtn::NewButton(int skill) {
  // The button becomes a child of this row at once and so counts in childCount. Placing it and
  // entering it in skillBtnList are left to the caller.
  engine::GameObject* prefab = skillBtnPrefab.get();
  if (!prefab) return nullptr;
  engine::GameObject* button = engine::Instantiate(prefab, transform());
  button->SetActive(true);
  if (auto* skillBtn = button->GetComponent<SkillBtn>()) skillBtn->inil(skill, skillDes.get(), TurnOffSkillDes.get(), true);
  return button;
}

// Works in two stages: the old button fades out, then swap destroys it and fades the new one in at
// the same place. The new skill enters skillBtnList only in swap, which is why inil must complete
// running fades before it looks skills up.
void ClothSkillBtn::Replace(engine::GameObject* button, int skill, float transTime) {
  lock1 = false;
  const int place = button->transform()->GetSiblingIndex();
  // The callbacks run later, when the row or the button may be gone, so they hold Refs and look
  // both up again instead of keeping raw pointers.
  engine::Ref<engine::GameObject> old(button);
  engine::Ref<ClothSkillBtn> self(this);
  auto swap = [self, old, skill, place, transTime] {
    ClothSkillBtn* row = self.get();
    if (!row) return;
    // Destroyed immediately, so that the old button no longer takes up a sibling place when the
    // new one is moved to it.
    if (engine::GameObject* gone = old.get()) engine::Object::DestroyImmediate(gone);
    engine::GameObject* fresh = row->NewButton(skill);
    if (!fresh) {
      // Each path out of swap that starts no fade has to reopen lock1 itself, or check3 would stay
      // blocked.
      row->lock1 = true;
      return;
    }
    fresh->transform()->SetSiblingIndex(place);
    row->skillBtnList[skill] = fresh;
    engine::CanvasGroup* group = GroupOf(fresh);
    if (!group) {
      row->lock1 = true;
      return;
    }
    group->alpha(0);
    auto in = Fade(group, 1, transTime);
    in->OnComplete([self] {
      if (ClothSkillBtn* r = self.get()) r->lock1 = true;
    });
    // Fade-ins go to the second list because swap can run while inil is completing the tweens of
    // the first.
    row->tweeners2.push_back(in);
  };
  engine::CanvasGroup* group = GroupOf(button);
  // A button without a canvas group cannot fade, so the swap happens at once, still inside inil's
  // loop.
  if (!group) return swap();
  auto out = Fade(group, 0, transTime);
  out->OnComplete(swap);
  tweeners.push_back(out);
}

// The skill's list entry is not touched here; inil erases it after all changes have been started.
void ClothSkillBtn::Remove(engine::GameObject* button, float transTime) {
  lock2 = false;
  engine::Ref<engine::GameObject> old(button);
  engine::Ref<ClothSkillBtn> self(this);
  auto drop = [self, old] {
    if (engine::GameObject* gone = old.get()) engine::Object::DestroyImmediate(gone);
    if (ClothSkillBtn* row = self.get()) row->lock2 = true;
  };
  engine::CanvasGroup* group = GroupOf(button);
  if (!group) return drop();
  auto out = Fade(group, 0, transTime);
  out->OnComplete(drop);
  tweeners.push_back(out);
}

// The new button is listed straight away, unlike in Replace, since there is no old button to wait
// for.
void ClothSkillBtn::Insert(int skill, float transTime) {
  engine::GameObject* button = NewButton(skill);
  if (!button) return;
  lock3 = false;
  // Each insertion goes to the front, so inserting 5 and then 9 leaves 9 before 5 in the row.
  button->transform()->SetAsFirstSibling();
  skillBtnList[skill] = button;
  engine::CanvasGroup* group = GroupOf(button);
  if (!group) {
    lock3 = true;
    return;
  }
  group->alpha(0);
  engine::Ref<ClothSkillBtn> self(this);
  auto in = Fade(group, 1, transTime);
  in->OnComplete([self] {
    if (ClothSkillBtn* row = self.get()) row->lock3 = true;
  });
  tweeners.push_back(in);
}

void ClothSkillBtn::inil(int roleID, float transTime) {
  // A replacement's fade-out, once complete, starts its fade-in: so the first list goes first.
  for (auto list : {&tweeners, &tweeners2}) {
    // The copy is taken when this list's turn comes, so the one of tweeners2 includes the fade-ins
    // just started by completing tweeners.
    const auto running = *list;
    for (const auto& tween : running)
      if (tween) tween->Complete();
  }
  tweeners.clear();
  tweeners2.clear();
  if (StatsTrianglePointControl* triangle = statsTrianglePointControl.get()) triangle->Calculate(roleID);

  // Example without passives: buttons for 101 and 102, and a worn set granting 102, 103 and 104.
  // Wanted is 103, 104 and stale is 101, so 103 replaces 101, 104 is inserted and 102 keeps its
  // button.
  const std::vector<int> given = GivenSkills(roleID);
  std::vector<int> wanted;
  for (int skill : given) {
    // Each wanted skill once: two outfits sharing a new skill would leave one button no list entry.
    if (IsPassive(skill) || skillBtnList.Contains(skill)) continue;
    if (std::find(wanted.begin(), wanted.end(), skill) == wanted.end()) wanted.push_back(skill);
  }
  // Stale entries are copied out first because Replace and Insert write to skillBtnList, which
  // must not change while it is being walked.
  std::vector<std::pair<int, engine::GameObject*>> stale;
  for (const auto& [skill, button] : skillBtnList)
    if (std::find(given.begin(), given.end(), skill) == given.end()) stale.emplace_back(skill, button.get());

  const size_t pairs = std::min(wanted.size(), stale.size());
  for (size_t k = 0; k < pairs; ++k)
    if (stale[k].second) Replace(stale[k].second, wanted[k], transTime);
  for (size_t k = pairs; k < stale.size(); ++k)
    if (stale[k].second) Remove(stale[k].second, transTime);
  for (size_t k = pairs; k < wanted.size(); ++k) Insert(wanted[k], transTime);
  // Erasing last cannot hit a new button: wanted skills were not in the list and stale ones were,
  // so the two share no key.
  for (const auto& [skill, button] : stale) skillBtnList.Erase(skill);
}

// A button that is still fading out counts as a child, so the count is trusted only with all locks
// open. A call made earlier returns without effect and is not repeated from here.
void ClothSkillBtn::check3(float duration) {
  if (!lock1 || !lock2 || !lock3) return;
  const int children = transform()->childCount();
  // With 4 children 6 - 4 = 2, so slots 0 and 1 fade in and slot 2 fades out; with 3 children all
  // three show, with 6 or more none does.
  for (int k = 0; k < static_cast<int>(EmptySlot.size()) && k < 3; ++k)
    if (engine::CanvasGroup* group = EmptySlot[k].get()) Fade(group, 6 - children > k ? 1.0f : 0.0f, duration);
}

void ClothSkillBtn::clearCurrent() { UGUITools::ClearCurrentChildren(transform()); }

// The fades are killed, not completed, as completing a replacement's fade-out would build a new
// button under a row that is going away.
void ClothSkillBtn::OnDestroyed() {
  for (auto list : {&tweeners, &tweeners2})
    for (const auto& tween : *list)
      if (tween) tween->Kill();
}

// ---- RoleSkillBtn

void RoleSkillBtn::inil(int roleID) {
  // The old buttons go before the checks, so a missing prefab or an unset join leaves the row
  // empty and not showing another character's skills.
  UGUITools::ClearCurrentChildren(transform());
  engine::GameObject* prefab = skillBtnPrefab.get();
  if (!prefab || !OutfitsJoins::Get().NoneClothSkills) return;
  // The join returns a pair: first holds the skills for this button row, second the passive ones
  // used by SpawnPassiveSkill.
  for (int skill : OutfitsJoins::Get().NoneClothSkills(roleID).first) {
    engine::GameObject* button = engine::Instantiate(prefab, transform());
    button->SetActive(true);
    button->transform()->SetAsLastSibling();
    if (auto* skillBtn = button->GetComponent<SkillBtn>()) skillBtn->inil(skill, skillDes.get(), TurnOffSkillDes.get(), false);
    if (engine::CanvasGroup* group = GroupOf(button)) group->alpha(1);
  }
}

// ---- SpawnPassiveSkill

void SpawnPassiveSkill::InitRolePassiveSkill(int roleID) {
  UGUITools::ClearCurrentChildren(transform());
  engine::GameObject* prefab = SkillStatsPrefab.get();
  if (!prefab) return;
  // The two sources are joined without removing repeats, so a skill found in both gets two panels.
  std::vector<int> skills;
  if (OutfitsJoins::Get().NoneClothSkills) skills = OutfitsJoins::Get().NoneClothSkills(roleID).second;
  for (int skill : WornOutfitSkills(roleID, true)) skills.push_back(skill);
  for (int skill : skills) {
    engine::GameObject* panel = engine::Instantiate(prefab, transform());
    panel->SetActive(true);
    if (auto* desc = panel->GetComponent<SkillDesc>()) desc->LoadSkillDesc(skill);
  }
  Rebuild(transform());
}

// ---- ClothStatsSkill

std::vector<int> ClothStatsSkill::ElementalTypes(const std::string& coefficient) {
  // "1_30;2_50|1_20" gives 1 and 2: the second 1 is already in the list. An entry that does not
  // split into exactly two pieces is skipped, while one whose first piece is no number counts as
  // type 0.
  std::vector<int> types;
  for (const std::string& segment : engine::Split(coefficient, '|'))
    for (const std::string& entry : engine::Split(segment, ';')) {
      const auto pieces = engine::Split(entry, '_');
      if (pieces.size() != 2) continue;
      const int type = Utils::TryParseInt(pieces[0]).value_or(0);
      if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
    }
  return types;
}

void ClothStatsSkill::InitClothSkill(int skillID) {
  auto skills = SkillDB::gi();
  auto row = skills ? skills->GetDataById(skillID) : nullptr;
  // An unknown skill returns before anything is written, so the block goes on showing what it had.
  if (!row) {
    engine::console::Error("传入了不存在的技能ID" + std::to_string(skillID));
    return;
  }
  SetSkillIcon(SkillIcon.get(), skillID);
  if (engine::Text* t = SkillNameText.get()) t->text(outfit_text::TextOf(row->Name));
  if (engine::Text* t = SkillACTPASText.get())
    t->text("【" + outfit_text::TextOf(row->SkillType == kPassive ? 190 : 189) + "】");
  if (engine::Text* t = SkillDesText.get()) t->text(SkillDesc::showMaxRankSkillDes(skillID));
  if (engine::Transform* tags = SkillTagLoadTarget.get()) {
    // Old tags are cleared even when the prefab is unset, so they never stay beside a new skill's
    // text.
    UGUITools::ClearCurrentChildren(tags);
    if (engine::GameObject* prefab = SkillTagPrefab.get())
      for (int type : ElementalTypes(row->Coefficient)) {
        engine::GameObject* tag = engine::Instantiate(prefab, tags);
        tag->SetActive(true);
        if (auto* image = tag->GetComponent<engine::Image>()) image->sprite(SpriteLoader::GetSkillElementalTypeIcon(type));
      }
  }
  // Rebuilt from the inside out, because the size of the text feeds the block's layout and the
  // block's size that of its parent.
  if (engine::Text* t = SkillDesText.get()) Rebuild(t->transform());
  Rebuild(transform());
  if (engine::Transform* parent = transform()->parent()) Rebuild(parent);
}

}  // namespace varel::game

// The skill id, panel and catcher are not registered, as inil hands them over for each button.
ENGINE_REGISTER(varel::game::SkillBtn, engine::Component) {
  using B = varel::game::SkillBtn;
  t.Field("skillImage", &B::skillImage);
  t.Field("bg", &B::bg);
  t.Field("LevelText", &B::LevelText);
  t.Field("scaler", &B::scaler);
  t.Field("RoleSkillBg", &B::RoleSkillBg);
  t.Field("ClothSkillBg", &B::ClothSkillBg);
  t.Method("onSkillBtnClicked", &B::onSkillBtnClicked);
  t.Method("pointerDown", &B::pointerDown);
  t.Method("pointerUP", &B::pointerUP);
}
// The button list, tweens and locks are left out: they are running state that inil and the fades
// build up.
ENGINE_REGISTER(varel::game::ClothSkillBtn, engine::Component) {
  using B = varel::game::ClothSkillBtn;
  t.Field("statsTrianglePointControl", &B::statsTrianglePointControl);
  t.Field("skillBtnPrefab", &B::skillBtnPrefab);
  t.Field("skillDes", &B::skillDes);
  t.Field("TurnOffSkillDes", &B::TurnOffSkillDes);
  t.Field("EmptySlot", &B::EmptySlot);
  t.Method("check3", &B::check3);
  t.Method("clearCurrent", &B::clearCurrent);
}
ENGINE_REGISTER(varel::game::RoleSkillBtn, engine::Component) {
  using B = varel::game::RoleSkillBtn;
  t.Field("skillBtnPrefab", &B::skillBtnPrefab);
  t.Field("skillDes", &B::skillDes);
  t.Field("TurnOffSkillDes", &B::TurnOffSkillDes);
}
ENGINE_REGISTER(varel::game::SpawnPassiveSkill, engine::Component) {
  t.Field("SkillStatsPrefab", &varel::game::SpawnPassiveSkill::SkillStatsPrefab);
}
ENGINE_REGISTER(varel::game::ClothStatsSkill, engine::Component) {
  using B = varel::game::ClothStatsSkill;
  t.Field("SkillIcon", &B::SkillIcon);
  t.Field("SkillNameText", &B::SkillNameText);
  t.Field("SkillACTPASText", &B::SkillACTPASText);
  t.Field("SkillDesText", &B::SkillDesText);
  t.Field("SkillTagLoadTarget", &B::SkillTagLoadTarget);
  t.Field("SkillTagPrefab", &B::SkillTagPrefab);
}
