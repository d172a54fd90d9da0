/*
 * Snaps a horizontal row of entries to the one nearest the centre and can move entries from one
 * end to the other to make the row endless. Refresh lays the row out and sizes the distance
 * arrays; OnLateFrame then measures, wraps, picks the focus, applies the looks and glides the
 * panel. The glide pauses while dragging or isClick is set, which leaves the panel to the drag or
 * to a slide tween. messageSend and doubleCheck hold back the focus event until the glide has
 * settled.
 */
#include "ui/widgets/tailor_scroll_rect_snap.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/events/ui_event_traits.h"
#include "engine/ui/rect_util.h"
#include "ui/widgets/viewpage_carousel.h"

namespace varel::game {
namespace {

// A refreshLength above this makes LerpToPrevious and LerpToNext stop at the first and last entry;
// the 5000 that Refresh sets for a single entry is in that range.
constexpr int kHardEnds = 4000;
constexpr float kSlideSeconds = 0.5f;
// Closer than this the glide lands.
constexpr float kLandDistance = 5.0f;
// Half the width of the window in which the row counts as settled.
constexpr float kSettleWindow = 0.1f;

// Null for an entry that is gone or has no rectangle, so callers test the result or rely on an
// earlier test.
engine::RectTransform* RectOf(const engine::Ref<engine::GameObject>& go) {
  engine::GameObject* object = go.get();
  return object ? object->rectTransform() : nullptr;
}

float WorldX(engine::RectTransform* rt) { return engine::RectTransformUtil::LocalToWorld(rt).MultiplyPoint(engine::Vector3::zero()).x; }

// The whole number an object name spells, 0 when it spells none.
int NameNumber(const std::string& name) {
  size_t used = 0;
  try {
    // stoi takes a leading number and ignores the rest, so "12a" gives 12 with two of three
    // characters used and counts as 0. Text without a number, or one too large for int, throws and
    // also ends as 0.
    int value = std::stoi(name, &used);
    return used == name.size() ? value : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

void TailorScrollRectSnap::Refresh() {
  bttnLength = static_cast<int>(bttn.size());
  distance.assign(bttnLength, 0.0f);
  distReposition.assign(bttnLength, 0.0f);
  FocusID = startButton;
  if (bttnLength == 1) refreshLength = 5000;
  // The spacing is measured before the loop below moves the entries, and only while it is 0; a
  // value set beforehand or measured earlier stays.
  if (bttnDistance == 0 && bttnLength >= 2) {
    engine::RectTransform* first = RectOf(bttn[0]);
    engine::RectTransform* second = RectOf(bttn[1]);
    if (first && second) bttnDistance = static_cast<int>(std::fabs(second->anchoredPosition().x - first->anchoredPosition().x));
  }
  engine::Vector2 origin = center ? center->anchoredPosition() : engine::Vector2{0, 0};
  for (int i = 0; i < bttnLength; ++i)
    if (engine::RectTransform* rt = RectOf(bttn[i]))
      rt->anchoredPosition({origin.x + static_cast<float>(i * bttnDistance), origin.y});
  // Without the UI root's canvas (or with a zero scale) distances are taken unscaled rather than divided
  // by zero.
  ScreenScaler = 1;
  canvas.reset();
  if (engine::GameObject* root = engine::GameObject::Find("UIRoot")) {
    canvas = root->GetComponent<engine::Canvas>();
    if (canvas && root->transform()->localScale().x != 0) ScreenScaler = root->transform()->localScale().x;
  }
  // startButton counts from 1: with a spacing of 300, startButton 3 puts the panel at -600, which
  // brings the third entry to the centre.
  if (engine::RectTransform* content = panel.get())
    content->anchoredPosition({-static_cast<float>(bttnDistance) * static_cast<float>(startButton - 1), 0});
  if (showCarousel)
    if (ViewpageCarousel* dots = Carousel.get()) dots->InitCarousel(bttnLength, startButton - 1);
}

void TailorScrollRectSnap::SetClidrenAsBtns(engine::GameObject* parent) {
  bttn.clear();
  if (parent)
    for (engine::Transform* child : parent->transform()->children()) bttn.emplace_back(child->gameObject());
  // A null parent ends here with an empty row, and OnLateFrame then returns early.
  Refresh();
}

void TailorScrollRectSnap::OnEnabled() {
  if (AutoFresh && (firstTime || needRefresh)) {
    Refresh();
    firstTime = false;
  }
}

void TailorScrollRectSnap::OnFirstFrame() {
  // Does the first refresh only if OnEnabled has not done it. With AutoFresh off, the row waits
  // for an explicit Refresh or SetClidrenAsBtns.
  if (AutoFresh && firstTime) {
    Refresh();
    firstTime = false;
  }
}

int TailorScrollRectSnap::IdOf(int index) const {
  if (CallBackByIndex) return index;
  engine::GameObject* entry = index >= 0 && index < static_cast<int>(bttn.size()) ? bttn[index].get() : nullptr;
  return entry ? NameNumber(entry->name()) : 0;
}

void TailorScrollRectSnap::OnLateFrame() {
  engine::RectTransform* content = panel.get();
  if (bttnLength == 0 || !content) return;
  // The arrays were sized by Refresh, so entries added to bttn since then wait for the next one.
  const int count = std::min<int>(static_cast<int>(bttn.size()), bttnLength);
  const float L = static_cast<float>(bttnLength) * static_cast<float>(bttnDistance);
  const float centreX = center ? WorldX(center.get()) : 0.0f;

  // Distances and wrapping; a missing entry ends the pass.
  int seen = 0;
  for (; seen < count; ++seen) {
    engine::RectTransform* rt = RectOf(bttn[seen]);
    if (!rt) break;
    // The centre's world x less the entry's world x scaled down (not the difference scaled).
    float d = centreX - WorldX(rt) / ScreenScaler;
    distReposition[seen] = d;
    distance[seen] = std::fabs(d);
    engine::Vector2 at = rt->anchoredPosition();
    if (refreshLength >= 1) {
      // A positive d means that the entry lies left of the centre. With five entries 300 apart and
      // refreshLength 300, an entry more than 1200 to the left moves right by the full row of
      // 1500, and the other side mirrors this. With refreshLength 5000 an entry near the centre
      // passes both tests and the two moves cancel, so it stays.
      if (d > L - static_cast<float>(refreshLength)) at.x += L;
      if (d < static_cast<float>(refreshLength) - L) at.x -= L;
    } else if (refreshGapCount >= 1) {
      // With five entries 300 apart and refreshGapCount 3 the limits are 900 and -600, one row
      // length apart: an entry at 910 lands at -590, inside the limits, and does not bounce back.
      if (d > static_cast<float>(refreshGapCount * bttnDistance)) at.x += L;
      if (d < static_cast<float>(bttnDistance * (refreshGapCount - bttnLength))) at.x -= L;
    }
    rt->anchoredPosition(at);
  }

  // The focus: the nearest entry, the later one of a tie.
  minDistance = distance.empty() ? 0.0f : distance[0];
  minButtonNum = 0;
  for (int i = 0; i < bttnLength; ++i) {
    if (distance[i] <= minDistance) {
      minDistance = distance[i];
      minButtonNum = i;
    }
  }

  if (showCarousel)
    if (ViewpageCarousel* dots = Carousel.get()) dots->FocusAt(minButtonNum);

  // Looks: entries sink by their distance in spacings; the focused one grows and shows in full.
  const float c = -content->anchoredPosition().x;
  // The panel's negated x is the row position now at the centre: with the panel at -600 and a
  // spacing of 300, the entry at 900 is one spacing away and sinks by RoundDis.
  for (int i = 0; i < seen; ++i) {
    engine::RectTransform* rt = RectOf(bttn[i]);
    float x = rt->anchoredPosition().x;
    // A single entry has no spacing: it counts as centred.
    float spacings = bttnDistance != 0 ? (x - c) / static_cast<float>(bttnDistance) : 0.0f;
    rt->anchoredPosition({x, -RoundDis * std::fabs(spacings)});
    auto* group = rt->gameObject()->GetComponent<engine::CanvasGroup>();
    if (i == minButtonNum) {
      if (ControlScale) {
        // Growth falls to nothing at half a spacing, where the focus changes hands, so sizes don't
        // jump. With ScalePluser 0.2 the scale is 1.2 at the centre and 1.1 a quarter spacing
        // away.
        float k = std::max(0.0f, (1 - std::fabs(spacings * 2)) * ScalePluser);
        rt->localScale({1 + k, 1 + k, 1 + k});
      }
      if (ControlAlpha && group) group->alpha(1);
    } else {
      if (ControlScale) rt->localScale({1, 1, 1});
      if (ControlAlpha && group) group->alpha(UnfocusFade);
    }
  }

  // An index below seen had its rectangle found in this pass, so RectOf is used without a test.
  if (!dragging && !isClick && minButtonNum < seen) LerpToBttn(-RectOf(bttn[minButtonNum])->anchoredPosition().x);
}

void TailorScrollRectSnap::LerpToBttn(float position) {
  engine::RectTransform* content = panel.get();
  if (!content) return;
  engine::Vector2 at = content->anchoredPosition();
  // Each frame covers a share of the remaining way: at speed 10 and 0.02 s, a fifth of it.
  float x = engine::mathf::Lerp(at.x, position, engine::Time::deltaTime() * snapSpeed);
  if (std::fabs(position - x) < kLandDistance) x = position;
  // Reported on the second frame that finds the row settled, once per arming.
  if (!messageSend) {
    const bool settled = std::fabs(x) >= std::fabs(position) - kSettleWindow &&
                         std::fabs(x) <= std::fabs(position) + kSettleWindow;
    // After the event messageSend blocks further reports until EndDrag, prePage or nextPage arms
    // them again.
    if (doubleCheck && settled) {
      FocusID = IdOf(minButtonNum);
      m_OnFocusChanged.Invoke(FocusID);
      messageSend = true;
    } else if (settled) {
      doubleCheck = true;
    }
  }
  content->anchoredPosition({x, at.y});
}

// isClick must be set for the tween to own the panel; otherwise OnLateFrame would pull it back
// towards the nearest entry.
void TailorScrollRectSnap::OnBtnClick(engine::GameObject* btn) {
  isClick = true;
  LerpToBttn(btn);
}

void TailorScrollRectSnap::LerpToBttn(engine::GameObject* btn) {
  int index = -1;
  for (int i = 0; i < static_cast<int>(bttn.size()); ++i)
    if (bttn[i].get() == btn) index = i;
  FocusID = index;
  if (!CallBackByIndex) FocusID = btn ? NameNumber(btn->name()) : 0;
  m_OnFocusChanged.Invoke(FocusID);
  // The focus was just reported, so the glide must not report it a second time.
  messageSend = true;
  engine::RectTransform* content = panel.get();
  engine::RectTransform* target = btn ? btn->rectTransform() : nullptr;
  if (!content || !target) return;
  // The buttons stay off until the tween completes, so a second click can't start another slide
  // midway.
  SetButtonsEnabled(false);
  if (slide) slide->Kill();
  engine::Ref<TailorScrollRectSnap> self(this);
  slide = engine::DoAnchorPos(content, {-target->anchoredPosition().x, content->anchoredPosition().y}, kSlideSeconds);
  slide->OnComplete([self] {
    if (TailorScrollRectSnap* snap = self.get()) snap->SetButtonsEnabled(true);
  });
}

void TailorScrollRectSnap::SetButtonsEnabled(bool on) {
  for (auto& entry : bttn)
    if (engine::GameObject* go = entry.get())
      if (auto* button = go->GetComponent<engine::Button>()) button->enabled(on);
}

void TailorScrollRectSnap::Slide(float x, bool clearClickAtEnd) {
  engine::RectTransform* content = panel.get();
  if (!content) return;
  isClick = true;
  if (slide) slide->Kill();
  // The tween may outlive this component, so its callback goes through a reference that can turn
  // null.
  engine::Ref<TailorScrollRectSnap> self(this);
  slide = engine::DoAnchorPos(content, {x, content->anchoredPosition().y}, kSlideSeconds);
  // Clearing isClick hands the panel back to the glide, which settles it exactly on the nearest
  // entry.
  if (clearClickAtEnd)
    slide->OnComplete([self] {
      if (TailorScrollRectSnap* snap = self.get()) snap->isClick = false;
    });
}

void TailorScrollRectSnap::LerpToPrevious() {
  engine::RectTransform* content = panel.get();
  if (!content || (refreshLength > kHardEnds && minButtonNum < 1)) return;
  // Moving the panel right by one spacing brings the left neighbour to the centre; LerpToNext does
  // the reverse.
  Slide(content->anchoredPosition().x + static_cast<float>(bttnDistance), true);
}

void TailorScrollRectSnap::LerpToNext() {
  engine::RectTransform* content = panel.get();
  const int count = static_cast<int>(bttn.size());
  if (count < 2 || !content) return;
  if (refreshLength > kHardEnds && minButtonNum >= count - 1) return;
  Slide(content->anchoredPosition().x - static_cast<float>(bttnDistance), true);
}

void TailorScrollRectSnap::prePage() {
  messageSend = false;
  doubleCheck = false;
  const int n = static_cast<int>(bttn.size());
  // Adding n - 1 instead of subtracting 1 keeps the remainder from going negative: of five
  // entries, 0 steps to 4.
  if (n > 0) minButtonNum = (minButtonNum + n - 1) % n;
}

void TailorScrollRectSnap::nextPage() {
  messageSend = false;
  doubleCheck = false;
  const int n = static_cast<int>(bttn.size());
  if (n > 0) minButtonNum = (minButtonNum + 1) % n;
}

void TailorScrollRectSnap::printNum(int x) { engine::console::Log(std::to_string(x)); }

// Stops the glide for the drag and drops a click's hold on the panel, so that the glide can resume
// after EndDrag.
void TailorScrollRectSnap::StartDrag() {
  dragging = true;
  isClick = false;
}

// Arms the report again, so the entry the row settles on is announced even if it was the focus
// before.
void TailorScrollRectSnap::EndDrag() {
  messageSend = false;
  doubleCheck = false;
  dragging = false;
}

void TailorScrollRectSnap::OnDisabled() {
  // A slide cut short would leave the row owned by nobody.
  if (slide) slide->Kill();
  slide.reset();
  isClick = false;
  // A slide started by a click turned the buttons off and would turn them on only at its
  // completion.
  SetButtonsEnabled(true);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::TailorScrollRectSnap, engine::Component) {
  using varel::game::TailorScrollRectSnap;
  t.Field("AutoFresh", &TailorScrollRectSnap::AutoFresh);
  t.Field("ControlAlpha", &TailorScrollRectSnap::ControlAlpha);
  t.Field("ControlScale", &TailorScrollRectSnap::ControlScale);
  t.Field("snapSpeed", &TailorScrollRectSnap::snapSpeed);
  t.Field("panel", &TailorScrollRectSnap::panel);
  t.Field("bttn", &TailorScrollRectSnap::bttn);
  t.Field("center", &TailorScrollRectSnap::center);
  t.Field("startButton", &TailorScrollRectSnap::startButton);
  t.Field("refreshLength", &TailorScrollRectSnap::refreshLength);
  t.Field("refreshGapCount", &TailorScrollRectSnap::refreshGapCount);
  t.Field("RoundDis", &TailorScrollRectSnap::RoundDis);
  t.Field("ScalePluser", &TailorScrollRectSnap::ScalePluser);
  t.Field("UnfocusFade", &TailorScrollRectSnap::UnfocusFade);
  t.Field("bttnDistance", &TailorScrollRectSnap::bttnDistance);
  t.Field("CallBackByIndex", &TailorScrollRectSnap::CallBackByIndex);
  t.Field("showCarousel", &TailorScrollRectSnap::showCarousel);
  t.Field("needRefresh", &TailorScrollRectSnap::needRefresh);
  t.Field("m_OnFocusChanged", &TailorScrollRectSnap::m_OnFocusChanged);
  t.Method("Refresh", &TailorScrollRectSnap::Refresh);
  t.Method("LerpToNext", &TailorScrollRectSnap::LerpToNext);
  t.Method("LerpToPrevious", &TailorScrollRectSnap::LerpToPrevious);
  t.Method("prePage", &TailorScrollRectSnap::prePage);
  t.Method("nextPage", &TailorScrollRectSnap::nextPage);
  t.Method("printNum", &TailorScrollRectSnap::printNum);
  // The cast fixes the signature, so that an overload of this name would not make the address
  // ambiguous.
  t.Method("OnBtnClick", static_cast<void (TailorScrollRectSnap::*)(engine::GameObject*)>(&TailorScrollRectSnap::OnBtnClick));
  t.Method("StartDrag", &TailorScrollRectSnap::StartDrag);
  t.Method("EndDrag", &TailorScrollRectSnap::EndDrag);
}
