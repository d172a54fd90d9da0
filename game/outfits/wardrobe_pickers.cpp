/*
 * Drives three kinds of movement on the outfit screens and acts on the result when the movement
 * ends. BarSwap measures its bars when enabled; an opening call fills the list, swaps the bars
 * with tweens and signals on arrival. ScrollRectSnap_CS needs Init before its fixed step does
 * anything; that step wraps the buttons round, chooses a target and eases the row towards it, and
 * Settled hands the character to the outfit panels. GearAndBtnControl turns a dial and opens the
 * chosen screen from the turn's completion. The registrations at the end expose members by name.
 */
#include "game/outfits/wardrobe_pickers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween.h"
#include "frame/view/view_mgr.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/models/live2_d_capture.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/outfits_joins.h"
#include "game/outfits/skill_buttons.h"
#include "game/outfits/stats_bar.h"
#include "game/outfits/wardrobe_panels.h"
#include "ui/widgets/panel_controller.h"

namespace varel::game {

namespace {

// Animates only x: the setter reads the position afresh at each update, so changes made to y or z
// meanwhile are kept.
engine::TweenRef MoveX(engine::RectTransform* bar, float x, float duration) {
  return engine::Tweens::To<float>(
      bar, [bar] { return bar->position().x; },
      [bar](float v) {
        engine::Vector3 at = bar->position();
        at.x = v;
        bar->position(at);
      },
      x, duration);
}

void ToLocalZero(engine::GameObject* content) {
  if (content) content->transform()->localPosition({0, 0, 0});
}

// The bar slid away still lies over the other one, only 500 aside: it is hidden and takes no touch until it
// comes back, through the panel controller on its object (a bar without one stays as it is).
void ShowBar(engine::RectTransform* bar, bool shown) {
  auto* panel = bar ? bar->gameObject()->GetComponent<PanelController>() : nullptr;
  if (!panel) return;
  if (shown)
    panel->ShowPanel();
  else
    panel->HidePanel();
}

}  // namespace

// ---- BarSwap

void BarSwap::InitBarSwap() {
  // Runs at each enable, so the screen reopens with the overview in place and the list aside,
  // whatever the last slide left. If either bar is unset, nothing is measured or moved.
  engine::RectTransform* overview = overviewBar.get();
  engine::RectTransform* items = itemBar.get();
  if (!overview || !items) return;
  // Zero offsets lay the bar on its anchors. Only then is x read as the resting place; read
  // earlier, it would record wherever a slide had left the bar.
  overview->offsetMin({0, 0});
  overview->offsetMax({0, 0});
  overviewBarOriginX = overview->position().x;
  items->offsetMin({0, 0});
  items->offsetMax({0, 0});
  itemBarOriginX = items->position().x;
  // Shifting both offsets by 500 moves the bar without resizing it. Its x there serves as the
  // hiding place for both bars: at a scale of 1, a list resting at 300 hides at 800.
  items->offsetMin({500, 0});
  items->offsetMax({500, 0});
  HidePositionX = items->position().x;
  ShowBar(overview, true);
  ShowBar(items, false);
}

void BarSwap::SlideIn(int signal) {
  engine::RectTransform* overview = overviewBar.get();
  engine::RectTransform* items = itemBar.get();
  if (!overview || !items) return;
  // Visibility swaps before the movement, so the outgoing bar takes no touch during the slide and
  // the incoming one is seen from its first step.
  ShowBar(overview, false);
  ShowBar(items, true);
  MoveX(overview, HidePositionX, TransTimer);
  // The signal hangs on the item bar's tween alone, so one swap reports once although two tweens
  // run.
  MoveX(items, itemBarOriginX, TransTimer)->OnComplete([signal] { OutfitsJoins::Get().AnimationFinished(signal); });
}

void BarSwap::OverviewToItem(int listNum) {
  // Filled first, so that the bar does not slide in with the previous part's items. This path
  // leaves preListNum alone; the two below store it for UpdateUpgradeItem and UpdateMiniGameItem
  // to replay.
  launchTargetItemList(listNum);
  SlideIn(1);
}

void BarSwap::UpgradeOverviewToItem(int listNum) {
  preListNum = listNum;
  UpgradelaunchTargetItemList(listNum);
  // Signal 2 tells this arrival apart; the other slides report 1, the way back from this list
  // included.
  SlideIn(2);
}

void BarSwap::MiniGameOverviewToItem(int listNum) {
  preListNum = listNum;
  MiniGamelaunchTargetItemList(listNum);
  SlideIn(1);
}

void BarSwap::ItemToOverviewBar() {
  engine::RectTransform* overview = overviewBar.get();
  engine::RectTransform* items = itemBar.get();
  if (!overview || !items) return;
  ShowBar(items, false);
  ShowBar(overview, true);
  MoveX(items, HidePositionX, TransTimer);
  MoveX(overview, overviewBarOriginX, TransTimer)->OnComplete([] { OutfitsJoins::Get().AnimationFinished(1); });
}

void BarSwap::launchTargetItemList(int listNum) {
  // Calls the list component directly, so content without a SpawnItemBtn stays unfilled. The two
  // methods below go by message name instead and need no particular type.
  auto* list = content ? content->GetComponent<SpawnItemBtn>() : nullptr;
  if (list) list->SpawnBtn(listNum);
}

void BarSwap::UpgradelaunchTargetItemList(int listNum) {
  if (content) content->SendMessage("SpawnBtn", listNum, true);
}

void BarSwap::MiniGamelaunchTargetItemList(int listNum) {
  if (!content) return;
  content->SendMessage("SpawnBtn", listNum, true);
  // Only this path moves the content back to its parent's origin; the other fills leave it where
  // it stands.
  ToLocalZero(content.get());
}

// ---- ScrollRectSnap_CS

void ScrollRectSnap_CS::Init() {
  // Sizes the distance arrays and measures the spacing, so it must run again after bttn changes
  // and after each disable, which clears Inited.
  startButton = OutfitsJoins::Get().TakeClothingChangeRoleID() - 1;
  bttnLength = static_cast<int>(bttn.size());
  distance.assign(bttnLength, 0);
  distReposition.assign(bttnLength, 0);
  if (bttnLength < 2 || !bttn[0] || !bttn[1] || !panel) {
    engine::console::Error("ScrollRectSnap_CS: a carousel needs two buttons or more, it has " + std::to_string(bttnLength));
    Inited = false;
    return;
  }
  // Taken from the first two buttons and cut to a whole number. The wrapping below relies on all
  // the buttons being this far apart.
  bttnDistance = static_cast<int>(std::fabs(bttn[1]->rectTransform()->anchoredPosition().x -
                                            bttn[0]->rectTransform()->anchoredPosition().x));
  // Button positions are read in world units, which carry the canvas scale, while the spacing is
  // in anchored units; the fixed step divides by this. Without a UIRoot, or with a scale of 0, the
  // divisor stays 1.
  ScreenScaler = 1;
  if (engine::GameObject* root = engine::GameObject::Find("UIRoot"))
    if (auto* canvas = root->GetComponentInChildren<engine::Canvas>(true))
      if (const float scale = canvas->transform()->localScale().x; scale != 0) ScreenScaler = scale;
  // startButton counts from one: with 2 and a spacing of 200 the row starts at -200 * (2 - 1) =
  // -200, which centres bttn[1].
  panel->anchoredPosition({-static_cast<float>(bttnDistance) * static_cast<float>(startButton - 1), 0});
  Inited = true;
}

void ScrollRectSnap_CS::OnFixedStep() {
  if (!Inited || !panel || !center) return;
  const float n = static_cast<float>(bttnLength), d = static_cast<float>(bttnDistance);
  for (int i = 0; i < bttnLength; ++i) {
    engine::Image* button = bttn[i].get();
    if (!button) continue;
    engine::RectTransform* rect = button->rectTransform();
    distReposition[i] = center->position().x - rect->position().x / ScreenScaler;
    distance[i] = std::fabs(distReposition[i]);
    engine::Vector2 at = rect->anchoredPosition();
    // A button too far to one side jumps a whole row length to the other, which makes the row
    // endless. With 7 buttons 200 apart and refreshLength 400 the limit is 200 * 6 - 400 = 800: a
    // button 900 left of the centre moves by 1400 and lands 500 right of it.
    if (distReposition[i] > d * (n - 1) - static_cast<float>(refreshLength)) {
      at.x += n * d;
      rect->anchoredPosition(at);
    } else if (distReposition[i] < static_cast<float>(refreshLength) + d * (1 - n)) {
      at.x -= n * d;
      rect->anchoredPosition(at);
    }
  }
  // While targetNearestButton is set, the target is chosen anew at each step, and on a tie the
  // later index wins. After a page button it is false, and minButtonNum stays as the button set
  // it.
  if (targetNearestButton) {
    float nearest = distance[0];
    minButtonNum = 0;
    for (int i = 1; i < bttnLength; ++i)
      if (distance[i] <= nearest) {
        nearest = distance[i];
        minButtonNum = i;
      }
  }
  // The row moves against the button: one at 400 within the row is centred with the row at -400.
  // During a drag the choice is kept up to date, but the row is not pulled.
  if (!dragging && bttn[minButtonNum]) LerpToBttn(-bttn[minButtonNum]->rectTransform()->anchoredPosition().x);
}

void ScrollRectSnap_CS::LerpToBttn(float target) {
  engine::RectTransform* row = panel.get();
  if (!row) return;
  const float x = row->anchoredPosition().x;
  // Each step covers a share of the remaining way: a deltaTime of 0.02 at speed 5 gives 0.1, so
  // 100 away moves by 10. The clamp keeps a long frame from overshooting.
  const float t = std::clamp(engine::Time::deltaTime() * snapSpeed, 0.0f, 1.0f);
  float next = x + (target - x) * t;
  // Easing slows down as it nears the target, so the last 5 units are taken in one go.
  if (std::fabs(target - next) < 5) next = target;
  // The first step on target only sets doubleCheck; a later one settles. messageSend then holds
  // further reports back until a drag ends, a page button is pressed or the carousel is disabled.
  if (!messageSend && std::fabs(next) >= std::fabs(target) - 0.1f && std::fabs(next) <= std::fabs(target) + 0.1f) {
    if (!doubleCheck)
      doubleCheck = true;
    else
      Settled();
  }
  row->anchoredPosition({next, row->anchoredPosition().y});
}

void ScrollRectSnap_CS::Settled() {
  engine::Image* button = bttn[minButtonNum].get();
  const auto role = button ? Utils::TryParseInt(button->gameObject()->name()) : std::nullopt;
  if (!role) {
    engine::console::Error("ScrollRectSnap_CS: the button \"" + (button ? button->gameObject()->name() : std::string()) +
                           "\" names no character");
  } else if (!firstin) {
    process(*role);
  }
  // Done for an unreadable name too: otherwise the bar locked by StartDrag would stay locked and
  // the error would be logged again at every step.
  if (engine::CanvasGroup* bar = overviewBar.get()) bar->interactable(true);
  messageSend = true;
  // The first settle only brings the opening row to rest, so it switches no panel. It uses up the
  // flag whatever its outcome, and OnDisabled sets it again.
  firstin = false;
}

void ScrollRectSnap_CS::process(int roleid) {
  // Each receiver is checked on its own, so a carousel with only some panels assigned, or none,
  // still switches the edited character.
  if (auto equipping = ClothEquipping::gi()) equipping->currentEditingRoleID = roleid;
  if (auto* skills = clothskill ? clothskill->GetComponent<ClothSkillBtn>() : nullptr) skills->inil(roleid, 0.3f);
  if (auto* own = roleskill ? roleskill->GetComponent<RoleSkillBtn>() : nullptr) own->inil(roleid);
  if (auto* bars = stats ? stats->GetComponent<SpawnAttrChangeBar>() : nullptr) bars->inil(roleid);
  if (SpawnPassiveSkill* passives = PassiveSkill.get()) passives->InitRolePassiveSkill(roleid);
  if (auto capture = Live2DCapture::gi()) capture->OpenTheOnlyLive2D(roleid, Live2DCapture::BGType::ClothingMale, 1);
}

void ScrollRectSnap_CS::StartDrag() {
  dragging = true;
  // A drag ends the fixed target left by a page button. The overview bar stays locked from here
  // until the row settles.
  targetNearestButton = true;
  if (engine::CanvasGroup* bar = overviewBar.get()) bar->interactable(false);
}

// Clearing the two report flags lets the coming settle report even if the row returns to the same
// button.
void ScrollRectSnap_CS::EndDrag() { messageSend = doubleCheck = dragging = false; }

void ScrollRectSnap_CS::prePage() {
  if (bttnLength < 1) return;
  // Adding the length first keeps the remainder from going negative: from index 0 of 7, (0 + 7 -
  // 1) % 7 gives 6, the last button.
  minButtonNum = (minButtonNum + bttnLength - 1) % bttnLength;
  messageSend = doubleCheck = targetNearestButton = false;
}

void ScrollRectSnap_CS::nextPage() {
  // Before Init has run the length is 0, and the remainder would divide by zero.
  if (bttnLength < 1) return;
  minButtonNum = (minButtonNum + 1) % bttnLength;
  messageSend = doubleCheck = targetNearestButton = false;
}

void ScrollRectSnap_CS::OnDisabled() {
  Inited = dragging = messageSend = doubleCheck = false;
  firstin = true;
}

// ---- GearAndBtnControl

void GearAndBtnControl::OnEnabled() {
  // The starting angle is none of the marks at 0, -120 and -240, so the first choice after each
  // showing has a visible turn.
  transform()->localEulerAngles({0, 0, -180});
  tweeners.clear();
}

// The hall closes with a destination chosen: a turn still running would open a second screen over it.
void GearAndBtnControl::OnDisabled() {
  // A killed turn does not run its completion, and it is the completion that opens the screen.
  for (const auto& tween : tweeners)
    if (tween) tween->Kill();
  tweeners.clear();
}

void GearAndBtnControl::TurnThenOpen(int functionId, float angle, bool toUpgrade, const char* view) {
  const auto& hooks = OutfitsJoins::Get();
  // Asked before anything changes: a locked screen leaves the dial, and a turn already running, as
  // they are. With no hook set, every screen counts as open.
  if (hooks.functionOpen && !hooks.functionOpen(functionId)) return;
  engine::Ref<GearAndBtnControl> self(this);
  const std::string name = view;
  // Hands over before the view is shown. The hook is looked up when this runs, not at the tap, so
  // one replaced during the turn is the one called.
  auto open = [self, toUpgrade, name] {
    if (toUpgrade || name != "ReplacementView")
      if (const auto& handOver = OutfitsJoins::Get().craftHandOver) handOver(toUpgrade);
    if (!ViewMgr::ShowView(name)) engine::console::Error("GearAndBtnControl: no " + name);
    if (ViewMgr::GetView("MainView")) ViewMgr::CloseView("MainView");
    ViewMgr::CloseView("ClothingCraftView");
  };
  // This destination opens within the call itself; the angle passed for it is not used.
  if (name == "ReplacementView") return open();
  // One turn at a time: the earlier one is dropped before its completion, so only the last screen
  // chosen opens.
  for (const auto& tween : tweeners)
    if (tween) tween->Kill();
  tweeners.clear();
  auto turn = engine::DoLocalRotate(transform(), {0, 0, angle}, 1.0f);
  turn->OnComplete(open);
  tweeners.push_back(turn);
}

// The arguments are the id put to functionOpen, the z angle of the mark, the flag for
// craftHandOver and the view's name. Read from 0 to 360, -120 is 240 and -240 is 120.
void GearAndBtnControl::GoToUpgrade() { TurnThenOpen(301, 0, true, "UpgradeView"); }
void GearAndBtnControl::GoToTailor() { TurnThenOpen(303, -120, false, "TailorView"); }
void GearAndBtnControl::GoToDecompose() { TurnThenOpen(304, -240, false, "DecomposeView"); }
void GearAndBtnControl::GoToReplacement() { TurnThenOpen(3301, 0, false, "ReplacementView"); }

}  // namespace varel::game

ENGINE_REGISTER(varel::game::GearAndBtnControl, engine::Component) {
  using G = varel::game::GearAndBtnControl;
  t.Method("GoToUpgrade", &G::GoToUpgrade);
  t.Method("GoToTailor", &G::GoToTailor);
  t.Method("GoToDecompose", &G::GoToDecompose);
  t.Method("GoToReplacement", &G::GoToReplacement);
}
// The measured positions and preListNum are not registered, as they are worked out at run time.
ENGINE_REGISTER(varel::game::BarSwap, engine::Component) {
  using B = varel::game::BarSwap;
  t.Field("TransTimer", &B::TransTimer);
  t.Field("overviewBar", &B::overviewBar);
  t.Field("itemBar", &B::itemBar);
  t.Field("content", &B::content);
  t.Method("OverviewToItem", &B::OverviewToItem);
  t.Method("UpgradeOverviewToItem", &B::UpgradeOverviewToItem);
  t.Method("MiniGameOverviewToItem", &B::MiniGameOverviewToItem);
  t.Method("ItemToOverviewBar", &B::ItemToOverviewBar);
  t.Method("UpdateUpgradeItem", &B::UpdateUpgradeItem);
  t.Method("UpdateMiniGameItem", &B::UpdateMiniGameItem);
}
// Only the set-up is registered as fields; startButton, the distances and the flags are running
// state kept by Init, the fixed step and the input methods.
ENGINE_REGISTER(varel::game::ScrollRectSnap_CS, engine::Component) {
  using S = varel::game::ScrollRectSnap_CS;
  t.Field("snapSpeed", &S::snapSpeed);
  t.Field("panel", &S::panel);
  t.Field("bttn", &S::bttn);
  t.Field("center", &S::center);
  t.Field("refreshLength", &S::refreshLength);
  t.Field("clothskill", &S::clothskill);
  t.Field("roleskill", &S::roleskill);
  t.Field("stats", &S::stats);
  t.Field("PassiveSkill", &S::PassiveSkill);
  t.Field("overviewBar", &S::overviewBar);
  t.Method("Init", &S::Init);
  t.Method("StartDrag", &S::StartDrag);
  t.Method("EndDrag", &S::EndDrag);
  t.Method("prePage", &S::prePage);
  t.Method("nextPage", &S::nextPage);
}
