/*
 * Shows the result of a sweep and scrolls through it. ShowSweepView hands a model to the view, or
 * tells the rewards in a popup when the view does not open. On start the view picks one of two
 * layouts, fills the lines and the totals, and then queues staggered fades. In the list layout the
 * start of a line's fade moves the list to it, and the last line leads on to the totals. The fades
 * and scrolls share animTweens, so that one call can stop them together.
 */
#include "game/stages/sweep_view.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "config/text_db.h"
#include "core/audio_manager.h"
#include "core/ugui_tools.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/tween/fade.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/text.h"
#include "frame/items/resource.h"
#include "frame/items/resource_type.h"
#include "frame/view/view_mgr.h"
#include "game/items/inventory_service.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/ui_game_item.h"

ENGINE_REGISTER(varel::game::SweepItem, varel::game::ui::ItemRenderer) {
  using T = varel::game::SweepItem;
  t.Field("title", &T::title);
  t.Field("exp", &T::exp);
  t.Field("gold", &T::gold);
  t.Field("iconHolder", &T::iconHolder);
  t.Field("iconPrefab", &T::iconPrefab);
}
ENGINE_REGISTER(varel::game::ui::SweepViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ui::SweepView, varel::game::View) {
  using V = varel::game::ui::SweepView;
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("content", &V::content);
  t.Field("iconPrefab", &V::iconPrefab);
  t.Field("sweepPanel_1", &V::sweepPanel_1);
  t.Field("allResultPanel_1", &V::allResultPanel_1);
  t.Field("sweepPanel_5", &V::sweepPanel_5);
  t.Field("allResultPanel_5", &V::allResultPanel_5);
  t.Field("sweep5Content", &V::sweep5Content);
  t.Field("sweep_1_shows", &V::sweep_1_shows);
  t.Field("sweep_5_shows", &V::sweep_5_shows);
  t.Field("speed", &V::speed);
  // The cast names the form of Close that takes no arguments, which settles the choice should the
  // base class overload it.
  t.Method("Close", static_cast<void (varel::game::BaseView::*)()>(&varel::game::BaseView::Close));
}
ENGINE_REGISTER(varel::game::ui::SweepViewController, varel::game::IUIController) {}

namespace varel::game {
namespace {

// Falls back to the bare number when the text table or its row is absent, so a line still gets a
// title.
std::string TitleText(int number) {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(ui::SweepView::kTitleText) : nullptr;
  return row ? row->ReplaceParms(number) : std::to_string(number);
}

void Write(engine::Text* label, const std::string& text) {
  if (label) label->text(text);
}

engine::Text* LabelAt(engine::GameObject* root, const char* path) {
  engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
  return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
}

engine::RectTransform* Rect(engine::GameObject* go) {
  return go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
}

// A missing rectangle counts as height 0, which lets the scroll sums below run without tests of
// their own.
float Height(engine::RectTransform* rect) { return rect ? engine::RectTransformUtil::GetRect(rect).height : 0.0f; }

// Adds the group on first use, so the parts to fade need none in the layout. The object itself
// must not be null.
engine::CanvasGroup* Fader(engine::GameObject* go) {
  auto* group = go->GetComponent<engine::CanvasGroup>();
  return group ? group : go->AddComponent<engine::CanvasGroup>();
}

// Refills `holder` with one icon per drop; a template without its parts shows no icons rather than failing.
void FillIcons(engine::GameObject* holder, engine::GameObject* prefab, const std::vector<SweepDropItem>& drops,
               const CallBack<ui::UIGameItem*, SweepDropItem>& each) {
  // Missing parts are logged only when there were drops to show.
  if (!holder || !prefab) {
    if (!drops.empty()) engine::console::Error("SweepView: no icon holder or template for the drops");
    return;
  }
  try {
    UGUITools::SetScroll<ui::UIGameItem, SweepDropItem>(holder, prefab, drops, each);
  } catch (const UGUIToolsError& e) {
    engine::console::Error(std::string("SweepView: ") + e.what());
  }
}

}  // namespace

// ---- one line

void SweepItem::SetData(std::any value) {
  ItemRenderer::SetData(value);
  // A value of another type leaves the line's model and labels as they were.
  if (auto* result = std::any_cast<SweepResponseResult>(&value)) Show(*result);
}

void SweepItem::Show(const SweepResponseResult& result) {
  model = result;
  // The title comes from index, so index must be set before Show is called; index 0 gives title
  // number 1.
  Write(title.get(), TitleText(index + 1));
  Write(exp.get(), std::to_string(result.exp));
  Write(gold.get(), std::to_string(result.gold));
  FillIcons(iconHolder.get(), iconPrefab.get(), result.drops,
            CallBack<ui::UIGameItem*, SweepDropItem>([](ui::UIGameItem* cell, SweepDropItem drop) {
              cell->closeShowStar = false;
              cell->WithItemID(drop.id, ResourceType::TOOL)->WithAmount(static_cast<int>(drop.amount));
              if (auto* rect = dynamic_cast<engine::RectTransform*>(cell->transform())) rect->pivot({0.5f, 1.0f});
              if (auto* amountText = cell->amount.get()) {
                amountText->fontSize(25);
                if (auto* a = dynamic_cast<engine::RectTransform*>(amountText->transform())) {
                  a->anchorMin({0.5f, 0.5f});
                  a->anchorMax({0.5f, 0.5f});
                  // With the pivot on the right edge, the 80 wide box reaches from 50 left of the
                  // cell's middle to 30 right of it.
                  a->pivot({1.0f, 0.5f});
                  a->anchoredPosition({30.0f, -6.0f});
                  a->sizeDelta({80.0f, 30.0f});
                }
              }
            }));
  // Comes after the icons are filled, since the height is taken from their holder.
  UpdateSize();
}

void SweepItem::UpdateSize() {
  auto* self = dynamic_cast<engine::RectTransform*>(transform());
  auto* holder = Rect(iconHolder.get());
  if (!self || !holder) return;
  // The holder's distance from its anchor plus its height: at y -60 a height of 180 needs 240,
  // while a height of 100 needs 160 and the line stays at 208.
  const float needed = std::fabs(holder->anchoredPosition().y) + Height(holder);
  self->sizeDelta({self->sizeDelta().x, std::max(kMinHeight, needed)});
}

namespace ui {

int SweepViewModel::LineCount() const {
  // With 5 asked and 3 results this gives 3. The outer max turns a negative sweepSum into 0, so
  // the loops over the lines can rely on the count.
  return std::max(0, std::min(sweepSum, static_cast<int>(resData.results.size())));
}

// ---- the view

void SweepView::OnEnabled() {
  View::OnEnabled();
  if (auto audio = AudioManager::gi()) audio->PlayUISound(kSound);
  if (content) {
    content->localScale({0.0f, 0.0f, 0.0f});
    // Kept out of animTweens, because Anime empties that list when the view is built and would end
    // the pop-in with it.
    popIn_ = engine::DoScale(content.get(), 1.0f, 0.2f);
  }
}

void SweepView::OnDisabled() {
  if (popIn_) popIn_->Kill(false);
  popIn_ = nullptr;
  // Also stops a delayed scroll to the totals that is still waiting, since it sits in the same
  // list.
  StopTweens();
  View::OnDisabled();
}

void SweepView::StopTweens() {
  for (auto& tween : animTweens)
    if (tween) tween->Kill(false);
  animTweens.clear();
}

void SweepView::OnSetData(std::any value) {
  // A value of another type leaves the model unset, and Build then does nothing.
  if (auto* given = std::any_cast<std::shared_ptr<SweepViewModel>>(&value)) model = *given;
}

void SweepView::OnStart() {
  View::OnStart();
  Build();
}

void SweepView::Build() {
  if (!model) return;
  const int lines = model->LineCount();
  if (lines < model->sweepSum)
    engine::console::Warning("SweepView: " + std::to_string(model->sweepSum) + " sweeps asked, " +
                             std::to_string(model->resData.results.size()) + " came back");
  showSweepItems.clear();
  // The layout follows the number asked for, not the number returned: 5 asked with 1 result still
  // uses the list.
  const bool single = model->sweepSum == 1;
  if (sweepPanel_1) sweepPanel_1->SetActive(single);
  if (sweepPanel_5) sweepPanel_5->SetActive(!single);
  allResultPanel = single ? allResultPanel_1 : allResultPanel_5;
  if (single) {
    Write(LabelAt(sweepPanel_1.get(), "Title"), TitleText(1));
  } else if (sweep5Content) {
    sweep5Content->anchoredPosition({0.0f, 0.0f});
    sweepItems.clear();
    for (int i = 0; i < sweep5Content->childCount(); ++i)
      if (auto* line = sweep5Content->GetChild(i)->gameObject()->GetComponent<SweepItem>()) sweepItems.emplace_back(line);
    // Hides the lines found in the layout first, so those beyond the results stay hidden.
    for (auto& line : sweepItems)
      if (line) line->gameObject()->SetActive(false);
    for (int i = 0; i < lines; ++i) {
      // Lines already in the layout are used first, and the rest are copied from the first one.
      // With 3 lines and 5 results, indexes 0 to 2 are reused and 3 and 4 are copies.
      SweepItem* line = i < static_cast<int>(sweepItems.size()) ? sweepItems[i].get() : nullptr;
      if (!line) {
        if (sweepItems.empty() || !sweepItems.front()) {
          engine::console::Error("SweepView: no sweep line to copy");
          break;
        }
        line = engine::Instantiate(sweepItems.front().get(), sweep5Content.get());
        // Puts the copy at its own place among the children instead of leaving it behind whatever
        // follows the lines.
        line->transform()->SetSiblingIndex(i);
        sweepItems.emplace_back(line);
      }
      line->index = i;
      line->gameObject()->SetActive(true);
      line->Show(model->resData.results[i]);
      // Other steps depend on this name: Anime finds the lines by its first word, and
      // SetContentPos knows the last line by its number. Change all three together.
      line->gameObject()->name("SweepItem (" + std::to_string(i + 1) + ")");
      showSweepItems.emplace_back(line);
    }
  }
  // The totals are filled before Anime, which forces a layout pass in the list case and so
  // measures the filled content.
  FillTotals();
  Anime();
  // The gold won is the server's to count: its player push carries the new total, before or after this reply.
}

void SweepView::FillTotals() {
  engine::GameObject* panel = allResultPanel.get();
  if (!panel) return;
  Write(LabelAt(panel, "Exp"), std::to_string(model->GetAllExp()));
  Write(LabelAt(panel, "Gold"), std::to_string(model->GetAllGold()));
  engine::Transform* scroll = panel->transform()->Find("Scroll View");
  auto* rect = scroll ? scroll->gameObject()->GetComponent<engine::ScrollRect>() : nullptr;
  engine::Transform* holder = rect && rect->content() ? rect->content() : nullptr;
  // A missing scroll view reaches FillIcons as a null holder, which it handles by logging.
  FillIcons(holder ? holder->gameObject() : nullptr, iconPrefab.get(), model->GetAllDropItems(),
            CallBack<UIGameItem*, SweepDropItem>([](UIGameItem* cell, SweepDropItem drop) {
              cell->showName = true;
              cell->closeShowStar = false;
              cell->WithItemID(drop.id, ResourceType::TOOL)->WithName()->WithAmount(static_cast<int>(drop.amount));
            }));
}

void SweepView::Anime() {
  StopTweens();
  std::vector<engine::GameObject*> shows;
  if (model->sweepSum == 1) {
    for (auto& go : sweep_1_shows)
      if (go) shows.push_back(go.get());
  } else {
    for (auto& line : showSweepItems)
      if (line) shows.push_back(line->gameObject());
    for (auto& go : sweep_5_shows)
      if (go) shows.push_back(go.get());
    engine::Canvas::ForceUpdateCanvases();  // the lines' sizes for the scrolling
  }
  // Everything is made transparent before any fade is queued, so parts waiting for their turn do
  // not show early.
  for (auto* go : shows) Fader(go)->alpha(0.0f);
  for (size_t k = 0; k < shows.size(); ++k) {
    engine::GameObject* go = shows[k];
    engine::CanvasGroup* group = Fader(go);
    go->SetActive(true);
    auto tween = engine::DoFade(group, 1.0f, speed);
    // Parts start half a second apart. At the default speed of 0.3 the first fades from 0 to 0.3
    // seconds and the second from 0.5 to 0.8.
    tween->SetDelay(0.5f * static_cast<float>(k));
    if (go->name().find("SweepItem") != std::string::npos) {
      auto* line = go->GetComponent<SweepItem>();
      engine::Ref<SweepView> self(this);
      engine::Ref<SweepItem> target(line);
      // The scroll is tied to the start of the fade, so the list moves as its line appears. Both
      // references are tested because either object may be gone by then.
      tween->OnStart([self, target] {
        if (self && target) self->SetContentPos(target.get());
      });
    }
    animTweens.push_back(tween);
  }
}

void SweepView::SetContentPos(SweepItem* line) {
  auto* rect = dynamic_cast<engine::RectTransform*>(line->transform());
  if (!rect || !sweep5Content) return;
  // How far the content must move up to bring the line into the panel. A line at y -900 with
  // height 208 in a panel 600 high gives 900 - 600 + 104 = 404; at y -104 it gives -392, so the
  // list stays put.
  const float targetY = std::fabs(rect->anchoredPosition().y) - Height(Rect(sweepPanel_5.get())) + Height(rect) / 2;
  const bool last = line->gameObject()->name() == "SweepItem (" + std::to_string(model->LineCount()) + ")";
  engine::Ref<SweepView> self(this);
  if (targetY > 0) {
    auto move = engine::DoAnchorPos(sweep5Content.get(), {0.0f, targetY}, speed);
    if (last)
      move->OnComplete([self] {
        if (self) self->ScrollToTotals();
      });
    animTweens.push_back(move);
  } else if (last) {
    ScrollToTotals();
  }
}

void SweepView::ScrollToTotals() {
  engine::Ref<SweepView> self(this);
  // Waits half a second on the last line. The content height is read only after the wait: 1500 in
  // a panel of 600 ends the scroll at 900.
  animTweens.push_back(engine::Tweens::DelayedCall(0.5f, [self] {
    if (!self || !self->sweep5Content) return;
    const float end = Height(self->sweep5Content.get()) - Height(Rect(self->sweepPanel_5.get()));
    self->animTweens.push_back(engine::DoAnchorPos(self->sweep5Content.get(), {0.0f, end}, self->speed));
  }));
}

void ShowSweepView(int sweepSum, const SweepResponseData& data, Opening<engine::Component> asker) {
  // A refused opening and a failed one both fall through to the popup below; only a view that was
  // shown returns early.
  if (asker.OpensFor("SweepView: the sweep result")) {
    auto model = VModel::New<SweepViewModel>();
    model->sweepSum = sweepSum;
    model->resData = data;
    if (ViewMgr::ShowView<SweepView>(model)) return;
    engine::console::Error("SweepView: the view could not be opened");
  }
  std::vector<std::shared_ptr<Resource>> told;
  // Amounts of zero or less are left out, and larger ones are held at the int limit: 3000000000 is
  // told as 2147483647.
  auto tell = [&told](ResourceType kind, int64_t amount, int id) {
    if (amount > 0)
      told.push_back(
          std::make_shared<Resource>(kind, static_cast<int>(std::min<int64_t>(amount, INT_MAX)), id));
  };
  tell(ResourceType::AdminExp, data.GetAllExp(), 0);
  tell(ResourceType::GOLD, data.GetAllGold(), 0);
  for (const SweepDropItem& drop : data.GetAllDropItems())
    tell(static_cast<ResourceType>(drop.type), drop.amount, drop.id);
  // With nothing gained, no popup appears.
  if (!told.empty()) PopupMessageManager::ShowInfo(PanelType::RewardPanel, {told});
}

}  // namespace ui
}  // namespace varel::game
