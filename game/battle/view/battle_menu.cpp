/*
 * Turns a stage's win and fail conditions into on-screen text, runs the pause menu that shows
 * them, and handles two small battle screen pieces, the start effect's end and the tall-screen
 * masks. Condition data flows one way: rows or ids become groups of description ids, those become
 * joined texts, and the texts are written into list entries cloned from a template child. The
 * menu's pause follows its object's active state, so enabling it pauses and refreshes the list,
 * and disabling it resumes.
 */
#include "game/battle/view/battle_menu.h"

#include "config/tables/battle_setup_tables.h"
#include "config/tables/text_tables.h"
#include "config/texts.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/helpers.h"
#include "engine/base/log.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "game/battle/battle_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/view/battle_view.h"
#include "game/battle/view/battle_view_model.h"
#include "ui/widgets/screen_metrics.h"
#include "ui/widgets/ui_extension.h"

namespace varel::game {

namespace {

// An id of 0 is skipped before the separator is considered, so {0, 5, 7} gives the texts of 5 and
// 7 with one separator between them, and {0} gives an empty string, which is how the fail loop
// recognises a group to drop.
std::string MenuGroupText(const std::vector<int>& descs) {
  std::string text;
  for (int desc : descs) {
    if (desc == 0) continue;
    if (!text.empty()) text += "、";
    text += ReturnTextById(desc);
  }
  return text;
}

}  // namespace

ConditionTexts BuildConditionTexts(const std::vector<std::vector<int>>& winDescs,
                                   const std::vector<std::vector<int>>& failDescs) {
  ConditionTexts texts;
  for (const auto& group : winDescs) {
    // Tests the text gathered so far, not the group index, so leading groups without text add no
    // separator: {{0}, {5}, {7}} gives text 5, text 2494, text 7.
    if (!texts.win.empty()) texts.win += ReturnTextById(2494);
    texts.win += MenuGroupText(group);
  }
  for (const auto& group : failDescs)
    if (std::string fail = MenuGroupText(group); !fail.empty()) texts.fails.push_back(std::move(fail));
  return texts;
}

// The result keeps the shape of the input, one number per id, because a missing table or row
// yields 0 instead of being left out.
std::vector<std::vector<int>> ConditionDescs(const std::vector<std::vector<int>>& conditionIds) {
  auto conditions = FightConditionDB::gi();
  std::vector<std::vector<int>> descs;
  for (const auto& group : conditionIds) {
    auto& out = descs.emplace_back();
    for (int id : group) {
      auto row = conditions ? conditions->GetDataById(id) : nullptr;
      out.push_back(row ? row->Desc : 0);
    }
  }
  return descs;
}

void FillConditionList(engine::Transform* content, const ConditionTexts& texts, int winEntry, int firstFailEntry) {
  if (!content || content->childCount() == 0) {
    engine::console::Error("condition list: no text template");
    return;
  }
  auto write = [content](int entry, const std::string& text) {
    // Child indexes start at 0, so entry 3 needs four children: a list holding only the template
    // gets three copies first. Child 0 must stay in place as the source of the copies.
    while (content->childCount() <= entry) {
      engine::GameObject* copy = engine::Instantiate(content->GetChild(0)->gameObject());
      copy->transform()->SetParent(content, false);
    }
    engine::GameObject* go = content->GetChild(entry)->gameObject();
    // A copy takes over the template's active state, so an entry made from a hidden template would
    // stay hidden without this.
    go->SetActive(true);
    if (auto* t = go->GetComponent<engine::Text>()) t->text(text);
  };
  write(winEntry, texts.win);
  for (size_t i = 0; i < texts.fails.size(); ++i) write(firstFailEntry + static_cast<int>(i), texts.fails[i]);
}

namespace ui {

void UIBattleMenu::OnCreated() {
  engine::Component::OnCreated();
  // The listeners hold this reference and test it before each call, rather than capturing a bare
  // this.
  engine::Ref<UIBattleMenu> self(this);
  for (auto* button : {btnQuit.get(), btnContinue.get(), btnBlack.get()})
    if (button) UIExtension::AddSound(button, "sound_effect_Cancel.ogg");
  if (engine::Button* b = btnContinue.get()) b->onClick.AddListener(CallBack<>([self] {
      if (self) self->OnContinue();
    }));
  if (engine::Button* b = btnQuit.get()) b->onClick.AddListener(CallBack<>([self] {
      if (self) self->OnBattleQuit();
    }));
}

// Held under the menu's object, the key the battle screen's ShowMenu holds it by: hidden by its own Continue
// as by the screen's HideMenu, the menu lets the battle go on.
void UIBattleMenu::OnEnabled() {
  engine::Component::OnEnabled();
  BattleViewModel::Pause(gameObject());
  RefreshTexts();
}

void UIBattleMenu::OnDisabled() {
  BattleViewModel::Resume(gameObject());
  engine::Component::OnDisabled();
}

void UIBattleMenu::OnContinue() {
  if (auto audio = AudioManager::gi()) audio->PlayUISound("sound_effect_ClickLong.ogg", false, {}, 1.0f);
  // Deactivating the object is what resumes the battle, through OnDisabled; a Resume here as well
  // would release the pause twice.
  gameObject()->SetActive(false);
}

// Only sends the event. The menu stays active here, so its pause is held until something disables
// the object.
void UIBattleMenu::OnBattleQuit() {
  if (auto audio = AudioManager::gi()) audio->PlayUISound("sound_effect_ClickLong.ogg", false, {}, 1.0f);
  Messenger::DispatchEvent(Notif::CLOSE_BATTLE_RESULT_VIEW, false);
}

void UIBattleMenu::RefreshTexts() {
  auto mgr = BattleManager::gi();
  if (!mgr || !mgr->BattleData) return;
  auto descs = [](const ConditionGroups& groups) {
    std::vector<std::vector<int>> out;
    for (const auto& group : groups) {
      auto& g = out.emplace_back();
      for (const auto& row : group) g.push_back(row ? row->Desc : 0);
    }
    return out;
  };
  const auto& cfg = mgr->BattleData->CfgData;
  // Win text goes to entry 1 and fail texts start at entry 2, which leaves child 0 untouched as
  // the template.
  FillConditionList(content.get(), BuildConditionTexts(descs(cfg.WinConditions), descs(cfg.FailConditions)), 1, 2);
}

}  // namespace ui

void BattleStartAnime::AnimeComplete() {
  BattleView* view = battleView.get();
  if (!view) {
    engine::console::Error("BattleStartAnime: no battle screen to hand back to");
    return;
  }
  // The screen goes on itself: an effect that ends must never hold the battle.
  view->StartEffectAnimComplete();
}

void BattleGroundUIMask::OnFirstFrame() {
  engine::Component::OnFirstFrame();
  if (isDo) return;
  // Set before the size checks, so the masks are sized at most once, even when the checks return
  // early.
  isDo = true;
  const engine::Vector2 size = ui::screen::UiRootSize();
  const engine::Vector2 ref = Utils::MaxSuitableSize;
  if (size.x <= 0 || size.y / size.x <= ref.y / ref.x) return;
  // Half the height left over once the reference area is scaled to the screen's width. With a
  // reference of 1000 by 2000 and a root of 500 by 1200, the area takes 1000 and each mask gets
  // 100.
  const engine::Vector2 mask{0, (size.y - size.x / ref.x * ref.y) / 2};
  if (engine::RectTransform* up = UpMask.get()) up->sizeDelta(mask);
  if (engine::RectTransform* down = DownMask.get()) down->sizeDelta(mask);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ui::UIBattleMenu, engine::Component) {
  using C = varel::game::ui::UIBattleMenu;
  t.Field("content", &C::content);
  t.Field("btnQuit", &C::btnQuit);
  t.Field("btnContinue", &C::btnContinue);
  t.Field("btnBlack", &C::btnBlack);
}
ENGINE_REGISTER(varel::game::BattleStartAnime, engine::Component) {
  using C = varel::game::BattleStartAnime;
  t.Field("battleView", &C::battleView);
  // Registered by name so that the animation's end event can reach it.
  t.Method("AnimeComplete", &C::AnimeComplete);
}
ENGINE_REGISTER(varel::game::BattleGroundUIMask, engine::Component) {
  using C = varel::game::BattleGroundUIMask;
  t.Field("UpMask", &C::UpMask);
  t.Field("DownMask", &C::DownMask);
}
