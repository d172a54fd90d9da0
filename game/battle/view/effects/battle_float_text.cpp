/*
 * Shows short battle texts such as damage, cures and buff names over a target, using pooled
 * copies. A call takes a copy, clears and places it, fills it in and starts an animation, whose
 * delayed callback puts the copy back. A copy that is taken but never animated therefore does not
 * return by itself. Segmented damage hangs several single texts under one group, which moves as a
 * whole and is returned together with its members. Both pools make a new copy when they run empty.
 */
#include <algorithm>
#include <cstdlib>

#include "config/tables/skill_tables.h"
#include "config/text_db.h"
#include "config/texts.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/view/view_mgr.h"
#include "game/battle/view/battle_float_text_mgr.h"
#include "resources/resource_manager.h"
#include "resources/sprite_loader.h"

namespace varel::game {
namespace {

constexpr float kShowTime = 1.0f;

// Widened first because the lowest int32, -2147483648, has no positive int32 counterpart.
std::string Abs(int32_t v) { return std::to_string(std::llabs(static_cast<long long>(v))); }

void Show(const engine::Ref<engine::Text>& widget, std::string text) {
  if (!widget) return;
  widget->gameObject()->SetActive(true);
  widget->text(std::move(text));
}

// Makes an inactive copy of a template, adding the component if the template lacks it. The loader
// gets the path without its extension, so "a/b.prefab" is asked for as "a/b". Returns null when
// the template is not found.
template <class T>
T* Instantiate(const char* path, engine::Transform* parent) {
  auto* prefab = ResourceManager::LoadByResources<engine::GameObject>(std::string(path).substr(0, std::string(path).rfind('.')));
  if (!prefab) {
    engine::console::Error(std::string("飘字模板缺失: ") + path);
    return nullptr;
  }
  engine::GameObject* copy = engine::Instantiate(prefab, parent);
  T* made = copy->GetComponent<T>();
  if (!made) made = copy->AddComponent<T>();
  copy->SetActive(false);
  return made;
}

}  // namespace

// ---- Single texts

void FloatTxt::ResetUI() {
  // The setters only switch widgets on, so without this reset a reused copy would show its
  // previous text or icon beside the new one.
  if (icon) icon->gameObject()->SetActive(false);
  for (auto* widget : {&beneficial, &harmful, &cure})
    if (*widget) (*widget)->gameObject()->SetActive(false);
}

void FloatTxt::SetDamage(bool isCrit, int32_t element, int32_t damage, bool doAnim) {
  // An element of -1 means no icon; other values become the file name, so 3 loads "3.png".
  if (element != -1 && icon) {
    icon->gameObject()->SetActive(true);
    icon->sprite(SpriteLoader::LoadSpriteWithFullPath("Atlas/UI/Battle/FloatIcon/" + std::to_string(element) + ".png"));
  }
  Show(harmful, Abs(damage));
  // Group members stop here: their group animates them and returns them to the pool.
  if (!doAnim) return;
  auto mgr = BattleFloatTextMgr::gi();
  if (!mgr) return;
  engine::Ref<FloatTxt> self(this);
  // The callback runs about a second later, when the text or the manager may be gone, so it holds
  // a Ref and looks the manager up again.
  auto back = [self] {
    if (auto m = BattleFloatTextMgr::gi(); m && self) m->ReturnPool(self.get());
  };
  if (isCrit)
    mgr->DoPunchShow(transform(), back);
  else
    mgr->DoFloatUp(transform(), back);
}

void FloatTxt::SetCure(int32_t cureValue) { Show(cure, Abs(cureValue)); }

void FloatTxt::SetMiss() {
  // A miss is shown by the icon alone, so a copy without one shows nothing.
  if (!icon) return;
  icon->gameObject()->SetActive(true);
  icon->sprite(SpriteLoader::LoadSpriteWithFullPath("Atlas/UI/Battle/FloatIcon/Miss.png"));
}

void FloatTxt::SetInvincible() { Show(beneficial, "无敌"); }

void FloatTxt::SetReduce(int32_t reduceValue) {
  // Zero shows the bare word; 25 adds the number after it.
  Show(beneficial, reduceValue == 0 ? std::string("抵消") : "抵消" + std::to_string(reduceValue));
}

void FloatTxt::SetAddBuffTips(bool isBuff, int32_t nameId) {
  Show(isBuff ? beneficial : harmful, TextById(nameId));
}

void FloatTxt::SetBuffDamage(int32_t nameId, int32_t damage) {
  Show(harmful, TextById(nameId) + Abs(damage));
}

// ---- Groups

void MultiFloatTxt::SetSegmentDamage(bool isCrit, const FloatPairs& segmentDamage) {
  auto mgr = BattleFloatTextMgr::gi();
  if (!mgr) return;
  // The callback keeps this list because the members were taken from the single-text pool and each
  // must go back there, not stay with the group.
  std::vector<engine::Ref<FloatTxt>> members;
  for (const auto& [element, value] : segmentDamage) {
    FloatTxt* txt = mgr->GetFloatTxt();
    if (!txt) continue;
    // No animation of its own: the member moves with the group, and a second callback would return
    // it separately.
    txt->SetDamage(isCrit, element, value, false);
    txt->transform()->SetParent(transform(), true);
    members.emplace_back(txt);
  }
  engine::Ref<MultiFloatTxt> self(this);
  auto back = [self, members] {
    auto m = BattleFloatTextMgr::gi();
    if (!m) return;
    // Group and members are checked one by one, so a destroyed one does not keep the others from
    // going back.
    if (self) m->ReturnPool(self.get());
    for (const auto& member : members)
      if (member) m->ReturnPool(member.get());
  };
  if (isCrit)
    mgr->DoFloatUp(transform(), back);
  else
    mgr->DoPunchShow(transform(), back);
}

// ---- The manager

void BattleFloatTextMgr::OnCreated() {
  // A parent that is already set wins; otherwise the holder under the top view layer is searched
  // for, and Parent() falls back to the manager's own transform if that fails too.
  if (!textParent && ViewMgr::vTopHolder)
    if (engine::Transform* holder = ViewMgr::vTopHolder->Find("FloatTextHolder")) textParent = holder;
  // Must follow the parent lookup, since the copies are created under Parent().
  InitFloatTxtPool();
}

engine::Transform* BattleFloatTextMgr::Parent() { return textParent ? textParent.get() : transform(); }

FloatTxt* BattleFloatTextMgr::MakeFloatTxt() { return Instantiate<FloatTxt>(FloatTxt::kPath, Parent()); }
MultiFloatTxt* BattleFloatTextMgr::MakeMultiFloatTxt() {
  return Instantiate<MultiFloatTxt>(MultiFloatTxt::kPath, Parent());
}

// Sizes both pools for the most demanding single skill, not for the sum of all skills. A
// Coefficient with two ';' groups holding 2 and 1 entries counts as 2 groups and 3 pairs. Skills
// shown at the same time can need more, and the getters then make extra copies.
void BattleFloatTextMgr::InitFloatTxtPool() {
  auto skills = SkillDB::gi();
  size_t groups = 0, pairs = 0;
  if (skills)
    for (const auto& row : skills->GetAllData()) {
      if (!row || row->Coefficient.empty()) continue;
      size_t rowGroups = 0, rowPairs = 0;
      for (const std::string& group : engine::Split(row->Coefficient, ';')) {
        // Counted before parsing, so a malformed group still counts as a group while adding no
        // pairs; the error is logged and the row's other groups are still read.
        ++rowGroups;
        try {
          for (const auto& entry : Utils::ParseEncodedfloatArrayArray(group, '|', '_')) {
            (void)entry;
            ++rowPairs;
          }
        } catch (const std::exception&) {
          engine::console::Error("技能系数格式错误: " + std::to_string(row->Id));
        }
      }
      // The two maxima are kept apart and may come from different rows.
      groups = std::max(groups, rowGroups);
      pairs = std::max(pairs, rowPairs);
    }
  for (size_t i = 0; i < pairs; ++i)
    if (FloatTxt* txt = MakeFloatTxt()) floatTxtPool.emplace_back(txt);
  for (size_t i = 0; i < groups; ++i)
    if (MultiFloatTxt* group = MakeMultiFloatTxt()) multiFloatTxtPool.emplace_back(group);
}

FloatTxt* BattleFloatTextMgr::GetFloatTxt() {
  // Pooled copies can be destroyed along with their parent; dropping dead Refs first ensures that
  // back() below is a live object.
  std::erase_if(floatTxtPool, [](const engine::Ref<FloatTxt>& t) { return !t; });
  // The new copy goes through the pool so that one path hands it out. If it cannot be made, the
  // pool stays empty and the caller gets null.
  if (floatTxtPool.empty())
    if (FloatTxt* txt = MakeFloatTxt()) floatTxtPool.emplace_back(txt);
  if (floatTxtPool.empty()) return nullptr;
  FloatTxt* txt = floatTxtPool.back().get();
  floatTxtPool.pop_back();
  txt->gameObject()->SetActive(true);
  return txt;
}

void BattleFloatTextMgr::ReturnPool(FloatTxt* floatTxt) {
  if (!floatTxt) return;
  // Group members are taken without the reset in Take, so this one is what clears a returned copy
  // for them.
  floatTxt->ResetUI();
  floatTxt->gameObject()->SetActive(false);
  // A member still hangs under its group here. Left there, it would appear and move with the
  // group's next use.
  floatTxt->transform()->SetParent(Parent(), false);
  // Returning a copy twice must not list it twice, or two later calls would share one text.
  if (std::none_of(floatTxtPool.begin(), floatTxtPool.end(), [floatTxt](const auto& t) { return t.get() == floatTxt; }))
    floatTxtPool.emplace_back(floatTxt);
}

MultiFloatTxt* BattleFloatTextMgr::GetMutlFloatTxt() {
  std::erase_if(multiFloatTxtPool, [](const engine::Ref<MultiFloatTxt>& t) { return !t; });
  if (multiFloatTxtPool.empty())
    if (MultiFloatTxt* group = MakeMultiFloatTxt()) multiFloatTxtPool.emplace_back(group);
  if (multiFloatTxtPool.empty()) return nullptr;
  MultiFloatTxt* group = multiFloatTxtPool.back().get();
  multiFloatTxtPool.pop_back();
  group->gameObject()->SetActive(true);
  group->transform()->SetAsLastSibling();
  return group;
}

void BattleFloatTextMgr::ReturnPool(MultiFloatTxt* multiFloatTxt) {
  if (!multiFloatTxt) return;
  // Only the group itself is put away; its members are returned separately by the callback in
  // SetSegmentDamage.
  multiFloatTxt->gameObject()->SetActive(false);
  if (std::none_of(multiFloatTxtPool.begin(), multiFloatTxtPool.end(),
                   [multiFloatTxt](const auto& t) { return t.get() == multiFloatTxt; }))
    multiFloatTxtPool.emplace_back(multiFloatTxt);
}

void BattleFloatTextMgr::InitTextPos(engine::Transform* textNode, engine::Transform* target) {
  if (!textNode) return;
  // Undoes the scale left by an earlier punch animation. Without a target the node keeps its old
  // position; last sibling draws it over its neighbours.
  textNode->localScale({1, 1, 1});
  if (target) textNode->position(target->position());
  textNode->SetAsLastSibling();
}

void BattleFloatTextMgr::DoFloatUp(engine::Transform* node, std::function<void()> onOver) {
  // The end point is computed from the current position, so the node must be placed before this
  // call. The move takes 0.8 s, and the text then rests for 0.2 s until the callback.
  engine::DoLocalMove(node, node->localPosition() + FloatUpDelta, 0.8f);
  engine::Tweens::DelayedCall(kShowTime, engine::TweenCallback([onOver] {
    if (onOver) onOver();
  }));
}

void BattleFloatTextMgr::DoPunchShow(engine::Transform* node, std::function<void()> onOver) {
  // Grows from nothing to 1.5 in 0.3 s and settles at 1 in another 0.2 s, leaving half a second at
  // normal size before the one-second callback.
  node->localScale({0, 0, 0});
  auto sequence = engine::Tweens::NewSequence();
  sequence->Append(engine::DoScale(node, 1.5f, 0.3f)->SetEase(engine::Ease::OutQuint).shared_from_this());
  sequence->Append(engine::DoScale(node, 1.0f, 0.2f));
  engine::Tweens::DelayedCall(kShowTime, engine::TweenCallback([onOver] {
    if (onOver) onOver();
  }));
}

// Common start for single texts: the copy comes back active, cleared and placed, or null if none
// could be made. The caller has to animate it to get it returned.
FloatTxt* BattleFloatTextMgr::Take(engine::Transform* target) {
  FloatTxt* txt = GetFloatTxt();
  if (!txt) return nullptr;
  txt->ResetUI();
  InitTextPos(txt->transform(), target);
  return txt;
}

void BattleFloatTextMgr::FloatUpAndReturn(FloatTxt* txt) {
  // Held as a Ref because the text may be destroyed before the delay ends.
  engine::Ref<FloatTxt> ref(txt);
  DoFloatUp(txt->transform(), [ref] {
    if (auto m = BattleFloatTextMgr::gi(); m && ref) m->ReturnPool(ref.get());
  });
}

void BattleFloatTextMgr::ShowDamageAt(engine::Transform* target, bool isCrit, int32_t element, int32_t damage) {
  if (FloatTxt* txt = Take(target)) txt->SetDamage(isCrit, element, damage, true);
}

void BattleFloatTextMgr::ShowDamageAt(engine::Transform* target, bool isCrit, const FloatPairs* segmentDamage) {
  if (!segmentDamage) return;
  // One entry needs no group and is shown as a single text; an empty or longer list goes to the
  // group path.
  if (segmentDamage->size() == 1)
    ShowDamageAt(target, isCrit, segmentDamage->front().first, segmentDamage->front().second);
  else
    ShowMultiDamageAt(target, isCrit, *segmentDamage);
}

void BattleFloatTextMgr::ShowMultiDamageAt(engine::Transform* target, bool isCrit, const FloatPairs& segmentDamage) {
  MultiFloatTxt* group = GetMutlFloatTxt();
  if (!group) return;
  // Placed before the members are attached and the animation starts, since both work from the
  // group's current transform.
  InitTextPos(group->transform(), target);
  group->SetSegmentDamage(isCrit, segmentDamage);
}

void BattleFloatTextMgr::ShowCureAt(engine::Transform* target, int32_t cureValue) {
  if (FloatTxt* txt = Take(target)) {
    txt->SetCure(cureValue);
    FloatUpAndReturn(txt);
  }
}

void BattleFloatTextMgr::ShowMissAt(engine::Transform* target) {
  if (FloatTxt* txt = Take(target)) {
    txt->SetMiss();
    FloatUpAndReturn(txt);
  }
}

void BattleFloatTextMgr::ShowInvincibleAt(engine::Transform* target) {
  if (FloatTxt* txt = Take(target)) {
    txt->SetInvincible();
    FloatUpAndReturn(txt);
  }
}

void BattleFloatTextMgr::ShowReduceTipsAt(engine::Transform* target, int32_t absorbedDamage) {
  if (FloatTxt* txt = Take(target)) {
    txt->SetReduce(-absorbedDamage);
    FloatUpAndReturn(txt);
  }
}

void BattleFloatTextMgr::ShowAddBuffTipsAt(engine::Transform* target, bool isBuff, int32_t nameId) {
  if (FloatTxt* txt = Take(target)) {
    txt->SetAddBuffTips(isBuff, nameId);
    FloatUpAndReturn(txt);
  }
}

void BattleFloatTextMgr::ShowBuffDamageAt(engine::Transform* target, int32_t nameId, int32_t damage) {
  if (FloatTxt* txt = Take(target)) {
    txt->SetBuffDamage(nameId, damage);
    FloatUpAndReturn(txt);
  }
}

}  // namespace varel::game

// The widgets are bound by name and may be unset, which is why the setters test them before use.
ENGINE_REGISTER(varel::game::FloatTxt, engine::Component) {
  using F = varel::game::FloatTxt;
  t.Field("icon", &F::icon);
  t.Field("beneficial", &F::beneficial);
  t.Field("harmful", &F::harmful);
  t.Field("cure", &F::cure);
}
ENGINE_REGISTER(varel::game::MultiFloatTxt, engine::Component) {}
ENGINE_REGISTER(varel::game::BattleFloatTextMgr, engine::Component) {
  t.Field("textParent", &varel::game::BattleFloatTextMgr::textParent);
}
