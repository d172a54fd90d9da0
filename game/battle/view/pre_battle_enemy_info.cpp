/*
 * Fills a screen that describes one enemy at a time, with a tab for each enemy id in the model.
 * OnSetData copies the incoming data into `model`, then shows the enemy, its elements and the tabs
 * in that order; a tab switched on later writes its id into the model and repeats just the first
 * two steps. Tabs wait hidden in `allTglItems` between uses, while skill entries stay under their
 * parent and are refilled or hidden. Rows are looked up by id on every refresh.
 */
#include "game/battle/view/pre_battle_enemy_info.h"

#include <cmath>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "config/texts.h"
#include "core/audio_manager.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/reflect/register.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "resources/resource_manager.h"
#include "resources/sprite_loader.h"
#include "ui/widgets/scroll_view_util.h"
#include "ui/widgets/ui_extension.h"

namespace varel::game::ui {

namespace {

constexpr const char* kSound = "sound_effect_Cancel.ogg";
// These ids are matched against the first number of each pair in the row's `Attribute` cell. The
// last one feeds element index 0 in Elements.
constexpr int kAttHp = 1, kAttAttack = 2, kAttPhysicalDef = 3, kAttMagicDef = 4, kAttPhysicalAvoid = 11;
// Element index 0 is physical, 1 to 7 the endurances 32 to 38.
constexpr int kElementNameIds[] = {181, 187, 183, 186, 2327, 185, 188, 184};

// The value of the first pair with that attribute id; 0 when absent.
int AttributeOf(const std::string& cell, int id) {
  // Groups of fewer than two numbers are skipped. From the groups {1, 500} and {32, -2500}, id 32
  // gives -2500. An absent id and a stored 0 look the same to callers, and Elements lists neither.
  for (const auto& group : Utils::ParseEncodedIntArrayArrayWithDefault(cell))
    if (group.size() >= 2 && group[0] == id) return group[1];
  return 0;
}

// Gives null for a null object, a missing child or a child without a Text, so callers need a
// single test.
engine::Text* TextChild(engine::GameObject* go, const char* name) {
  engine::Transform* t = go ? go->transform()->Find(name) : nullptr;
  return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
}

}  // namespace

// ---- skill entry

void UIEnemyInfoItem::Init() {
  // Parts that are already set are kept; the lookup by child name fills just the empty ones.
  auto part = [this](const char* path) -> engine::GameObject* {
    engine::Transform* t = transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  };
  if (!imgSkillIcon)
    if (auto* go = part("Icon")) imgSkillIcon = go->GetComponent<engine::Image>();
  if (!txtSkillName)
    if (auto* go = part("Name")) txtSkillName = go->GetComponent<engine::Text>();
  if (!txtSkillIntro)
    if (auto* go = part("Intro")) txtSkillIntro = go->GetComponent<engine::Text>();
}

void UIEnemyInfoItem::SetData(std::any value) {
  ItemRenderer::SetData(value);
  // The pointer form of `any_cast` gives null instead of throwing when the value is not exactly an
  // int, and the entry then keeps its earlier content.
  const int* skillId = std::any_cast<int>(&value);
  if (!skillId) return;
  // The unknown marker is not a skill to look up, so it is handled before the table is asked.
  if (*skillId == kUnknownSkill) {
    const std::string unknown = ReturnTextById(2728);
    if (engine::Text* t = txtSkillName.get()) t->text(unknown);
    if (engine::Text* t = txtSkillIntro.get()) t->text(unknown);
    if (engine::Image* img = imgSkillIcon.get())
      img->sprite(SpriteLoader::LoadSpriteWithFullPath("Icons/SkillIcon/" + std::to_string(kUnknownSkill) + ".png"));
    return;
  }
  auto skills = SkillDB::gi();
  auto row = skills ? skills->GetDataById(*skillId) : nullptr;
  // A missing row clears both texts, since a reused entry would otherwise still show its previous
  // skill.
  if (engine::Text* t = txtSkillName.get()) t->text(row ? ReturnTextById(row->Name) : "");
  if (engine::Text* t = txtSkillIntro.get()) t->text(row ? ReturnTextById(row->Desc) : "");
  if (engine::Image* img = imgSkillIcon.get()) img->sprite(SpriteLoader::loadSkillIconSprite(*skillId));
}

// ---- screen

std::pair<std::vector<EnemyElement>, std::vector<EnemyElement>> UIEnemyInfoView::Elements(int enemyId) {
  auto npcs = NpcDB::gi();
  auto row = npcs ? npcs->GetDataById(enemyId) : nullptr;
  std::vector<EnemyElement> weak, resist;
  // Without a row both lists are empty, which makes ShowElements hide both sections.
  if (!row) return {weak, resist};
  std::vector<std::pair<int, int>> atts;
  // Ids 32 to 38 become indexes 1 to 7 of `kElementNameIds`. The physical value is added last, so
  // it follows the elements on screen; below zero is a weakness, above zero a resistance, and zero
  // is left out.
  for (int att = 32; att <= 38; ++att) atts.emplace_back(att - 31, AttributeOf(row->Attribute, att));
  atts.emplace_back(0, AttributeOf(row->Attribute, kAttPhysicalAvoid));
  for (auto [index, value] : atts) {
    if (value < 0) weak.push_back({index, value});
    else if (value > 0) resist.push_back({index, value});
  }
  return {weak, resist};
}

std::string UIEnemyInfoView::WeaknessValue(int value) {
  // Values are hundredths of a percent. Rounding up moves a negative value towards zero: -1250
  // becomes -12.5 and then "-12%", and the minus sign comes from the number itself.
  return std::to_string(static_cast<int>(std::ceil(static_cast<float>(value) / 100.0f))) + "%";
}

std::string UIEnemyInfoView::ResistanceValue(int value) {
  // Rounding down also moves towards zero here: 1250 becomes "+12%" and 50 becomes "+0%".
  return "+" + std::to_string(static_cast<int>(std::floor(static_cast<float>(value) / 100.0f))) + "%";
}

void UIEnemyInfoView::OnCreated() {
  View::OnCreated();
  FreeTabs();
  if (engine::Button* mask = blackMask.get()) {
    UIExtension::AddSound(mask, kSound);
    // The listener holds a Ref and tests it before use, so a click after the view is gone does
    // nothing.
    engine::Ref<UIEnemyInfoView> self(this);
    mask->onClick.AddListener(CallBack<>([self] {
      if (self) self->Close();
    }));
  }
}

void UIEnemyInfoView::OnDisabled() {
  FreeTabs();
  View::OnDisabled();
}

void UIEnemyInfoView::FreeTabs() {
  engine::Transform* parent = tglParent.get();
  if (!parent) return;
  // The list is rebuilt from all children, used or free, so running this twice cannot enter a tab
  // twice. Tabs already placed under the parent join the free list as well.
  allTglItems.clear();
  for (int i = 0; i < parent->childCount(); ++i) {
    engine::GameObject* go = parent->GetChild(i)->gameObject();
    go->SetActive(false);
    allTglItems.push_back(go);
  }
}

void UIEnemyInfoView::OnSetData(std::any value) {
  View::OnSetData(value);
  model = VModel::CopyData<UIEnemyInfoViewModel>(this, value);
  // The three steps below read `model` without testing it, so they must not run when the copy
  // fails.
  if (!model) return;
  ShowEnemy();
  ShowElements();
  ShowTabs();
}

void UIEnemyInfoView::ShowEnemy() {
  auto npcs = NpcDB::gi();
  auto row = npcs ? npcs->GetDataById(model->EnemyId) : nullptr;
  if (!row) {
    engine::console::Error("UIEnemyInfoView: enemy " + std::to_string(model->EnemyId) + " has no row");
    // Returning here leaves the previous enemy's texts, picture and skills as they were.
    return;
  }
  std::vector<int> skills;
  std::vector<int> listed;
  // A malformed skill cell is logged and leaves `listed` empty, so the rest of the enemy is still
  // shown.
  try {
    listed = Utils::ParseEncodedIntArray(row->SkillId);
  } catch (const std::exception& e) {
    engine::console::Error("UIEnemyInfoView: enemy " + std::to_string(row->Id) + " SkillId: " + e.what());
  }
  engine::Image* img = enemyImg.get();
  // Set before the branches because the sizes computed below depend on the new sprite.
  if (img) img->sprite(SpriteLoader::LoadEnemySpriteBig(row->Id));
  if (model->UnkownEnemy) {
    if (engine::Text* t = enemyName.get()) t->text("??");
    if (engine::Text* t = enemyLevel.get()) t->text("Lv.<size=32>" + std::string("??") + "</size>");
    if (img) {
      img->material(ResourceManager::LoadByResources<engine::Material>("Materials/PreBattleEnemy"));
      img->color({0.1215686f, 0.1568628f, 0.2588235f, 0.6f});
      img->SetNativeSize();
    }
    for (auto* t : {txtHpValue.get(), txtAtkValue.get(), txtPhyDefValue.get(), txtMagicDefValue.get()})
      if (t) t->text("??");
    // The extra entry stands for the normal attack, which is held in a separate column: three
    // listed skills give four unknown entries.
    skills.assign(listed.size() + 1, UIEnemyInfoItem::kUnknownSkill);
  } else {
    if (engine::Text* t = enemyName.get()) t->text(ReturnTextById(row->Name));
    if (engine::Text* t = enemyLevel.get()) t->text("Lv.<size=32>" + std::to_string(row->Level) + "</size>");
    if (img) {
      // The same image may still carry the material and tint of a masked enemy, so both are reset.
      img->material(nullptr);
      img->color(engine::Color::white());
      engine::Sprite* sprite = img->sprite();
      engine::Texture2D* texture = sprite ? sprite->texture() : nullptr;
      auto* rect = dynamic_cast<engine::RectTransform*>(img->transform());
      // Fixes the height at 650 and keeps the proportions: a 512 by 1024 texture gives 325 by 650.
      // The height test above prevents a division by zero.
      if (texture && texture->height() > 0 && rect)
        rect->sizeDelta({static_cast<float>(texture->width()) / static_cast<float>(texture->height()) * 650.0f, 650.0f});
    }
    auto value = [&](engine::Text* t, int att) {
      if (t) t->text(std::to_string(AttributeOf(row->Attribute, att)));
    };
    value(txtHpValue.get(), kAttHp);
    value(txtAtkValue.get(), kAttAttack);
    value(txtPhyDefValue.get(), kAttPhysicalDef);
    value(txtMagicDefValue.get(), kAttMagicDef);
    auto skillDb = SkillDB::gi();
    // The normal attack goes to the front so that it is the first entry.
    listed.insert(listed.begin(), row->NormalAttackId);
    for (int id : listed) {
      auto skill = skillDb ? skillDb->GetDataById(id) : nullptr;
      // Skills without a row or an icon are dropped, so fewer entries than listed ids can appear.
      if (skill && !skill->Icon.empty()) skills.push_back(id);
    }
  }
  engine::Transform* parent = skillParent.get();
  if (!parent || !goSkillItem) return;
  // Entries are added until there are enough and are never destroyed here. With five entries and
  // three skills, the loop below fills the first three and hides the other two.
  while (parent->childCount() < static_cast<int>(skills.size()))
    engine::Instantiate(goSkillItem.get())->transform()->SetParent(parent, false);
  for (int i = 0; i < parent->childCount(); ++i) {
    engine::GameObject* go = parent->GetChild(i)->gameObject();
    const bool shown = i < static_cast<int>(skills.size());
    go->SetActive(shown);
    if (!shown) continue;
    auto* item = go->GetComponent<UIEnemyInfoItem>();
    if (!item) item = go->AddComponent<UIEnemyInfoItem>();
    item->SetData(std::any(skills[i]));
  }
}

void UIEnemyInfoView::ShowElements() {
  auto [weak, resist] = Elements(model->EnemyId);
  // This text remains when the enemy has no weakness; otherwise the joined element names replace
  // it further down.
  if (engine::Text* t = weaknessTxt.get()) t->text(ReturnTextById(2686));
  auto fill = [this](engine::Transform* parent, const std::vector<EnemyElement>& list, bool weakness) {
    if (!parent || !elementValueItem) return;
    auto entries = ScrollViewUtil::CreatePrefab<engine::Transform>(nullptr, parent, elementValueItem.get(),
                                                                   static_cast<int>(list.size()));
    // Bounded by both sizes, so neither the entries nor the list can be read past its end.
    for (size_t i = 0; i < entries.size() && i < list.size(); ++i) {
      if (engine::Text* name = TextChild(entries[i]->gameObject(), "Name"))
        name->text(ReturnTextById(kElementNameIds[list[i].index]));
      if (engine::Text* v = TextChild(entries[i]->gameObject(), "Value"))
        v->text(weakness ? WeaknessValue(list[i].value) : ResistanceValue(list[i].value));
    }
  };
  const bool anyWeak = !weak.empty();
  if (engine::GameObject* title = weaknessTitle.get()) title->SetActive(anyWeak);
  if (engine::Transform* parent = weaknessParent.get()) parent->gameObject()->SetActive(anyWeak);
  // An empty list skips the fill, so old entries stay as they are inside the parent that was just
  // hidden.
  if (anyWeak) {
    fill(weaknessParent.get(), weak, true);
    std::string names;
    for (const auto& e : weak) {
      // The separator goes in only once a name is present, so none leads the text.
      if (!names.empty()) names += "、";
      names += ReturnTextById(kElementNameIds[e.index]);
    }
    if (engine::Text* t = weaknessTxt.get()) t->text(names);
  }
  const bool anyResist = !resist.empty();
  if (engine::GameObject* title = resistnessTitle.get()) title->SetActive(anyResist);
  if (engine::Transform* parent = resistnessParent.get()) parent->gameObject()->SetActive(anyResist);
  if (anyResist) fill(resistnessParent.get(), resist, false);
}

void UIEnemyInfoView::ShowTabs() {
  engine::Transform* parent = tglParent.get();
  if (!parent || !goTglItem) return;
  if (auto* rect = dynamic_cast<engine::RectTransform*>(parent)) rect->anchoredPosition({0, 0});
  const auto& ids = model->EnemyIds;
  engine::Ref<UIEnemyInfoView> self(this);
  for (size_t i = 0; i < ids.size(); ++i) {
    engine::GameObject* tab = nullptr;
    // Tabs are taken from the free list that FreeTabs builds, and new ones are made only when it
    // runs out.
    if (!allTglItems.empty()) {
      tab = allTglItems.back().get();
      allTglItems.pop_back();
    }
    if (!tab) {
      tab = engine::Instantiate(goTglItem.get());
      tab->transform()->SetParent(parent, false);
    }
    tab->SetActive(true);
    // Free tabs come off the back of the list, which would reverse their order on screen. Moving
    // each one to the end makes them follow `ids`: with free tabs A, B, C and two ids, C becomes
    // the first tab and B the second.
    tab->transform()->SetAsLastSibling();
    const std::string label = ReturnTextById(2332) + std::to_string(i + 1);
    if (engine::Text* t = TextChild(tab, "InActive")) t->text(label);
    if (engine::Text* t = TextChild(tab, "Active")) t->text(label);
    const bool current = ids[i] == model->EnemyId;
    // The line is shown on every tab except the last.
    if (engine::Transform* line = tab->transform()->Find("Line")) line->gameObject()->SetActive(i + 1 < ids.size());
    if (engine::Transform* active = tab->transform()->Find("Active")) active->gameObject()->SetActive(current);
    auto* toggle = tab->GetComponent<engine::Toggle>();
    if (!toggle) continue;
    // A reused tab still has the listener of its earlier enemy. It is removed before `isOn` is set
    // and the new one is added after, so preparing the tabs cannot play the sound or switch the
    // enemy.
    toggle->onValueChanged.RemoveAllListeners();
    toggle->isOn(current);
    // Copied for the listener, which runs long after this loop has ended.
    const int enemyId = ids[i];
    engine::Ref<engine::GameObject> tabRef(tab);
    toggle->onValueChanged.AddListener(CallBack<bool>([self, enemyId, tabRef](bool on) {
      if (auto audio = AudioManager::gi()) audio->PlayUISound(kSound);
      if (engine::GameObject* t = tabRef.get())
        if (engine::Transform* active = t->transform()->Find("Active")) active->gameObject()->SetActive(on);
      // A tab being switched off only updates its mark; the one switched on changes the enemy. The
      // tabs themselves are not rebuilt, so this listener is not removed while it runs.
      if (!on || !self || !self->model) return;
      self->model->EnemyId = enemyId;
      self->ShowEnemy();
      self->ShowElements();
    }));
  }
}

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::UIEnemyInfoViewModel, varel::game::VModel) {
  using M = varel::game::UIEnemyInfoViewModel;
  t.Field("UnkownEnemy", &M::UnkownEnemy);
  t.Field("EnemyId", &M::EnemyId);
  t.Field("EnemyIds", &M::EnemyIds);
}
ENGINE_REGISTER(varel::game::ui::UIEnemyInfoItem, varel::game::ui::ItemRenderer) {}
ENGINE_REGISTER(varel::game::ui::UIEnemyInfoView, varel::game::View) {
  using V = varel::game::ui::UIEnemyInfoView;
  // The model is registered with private visibility, unlike the fields below it. The free tab list
  // is not registered, as FreeTabs rebuilds it from the children.
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("blackMask", &V::blackMask);
  t.Field("enemyName", &V::enemyName);
  t.Field("enemyLevel", &V::enemyLevel);
  t.Field("enemyImg", &V::enemyImg);
  t.Field("txtHpValue", &V::txtHpValue);
  t.Field("txtAtkValue", &V::txtAtkValue);
  t.Field("txtPhyDefValue", &V::txtPhyDefValue);
  t.Field("txtMagicDefValue", &V::txtMagicDefValue);
  t.Field("weaknessTitle", &V::weaknessTitle);
  t.Field("weaknessParent", &V::weaknessParent);
  t.Field("resistnessTitle", &V::resistnessTitle);
  t.Field("resistnessParent", &V::resistnessParent);
  t.Field("elementValueItem", &V::elementValueItem);
  t.Field("weaknessTxt", &V::weaknessTxt);
  t.Field("goSkillItem", &V::goSkillItem);
  t.Field("skillParent", &V::skillParent);
  t.Field("goTglItem", &V::goTglItem);
  t.Field("tglParent", &V::tglParent);
}
ENGINE_REGISTER(varel::game::ui::UIEnemyInfoViewController, varel::game::IUIController) {}
