#include "ui/widgets/tailor_scroll_rect_snap.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/math.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_util.h"

namespace varel::game {
namespace {

constexpr int kHardEnds = 4000;
constexpr float kSlideSeconds = 0.5f;
// Closer than this the glide lands.
constexpr float kLandDistance = 5.0f;

engine::RectTransform* RectOf(const engine::Ref<engine::GameObject>& go) {
  engine::GameObject* object = go.get();
  return object ? object->rectTransform() : nullptr;
}

float WorldX(engine::RectTransform* rt) { return engine::RectTransformUtil::LocalToWorld(rt).MultiplyPoint(engine::Vector3::zero()).x; }

}  // namespace

void TailorScrollRectSnap::Refresh() {
  bttnLength = static_cast<int>(bttn.size());
  distance.assign(bttnLength, 0.0f);
  distReposition.assign(bttnLength, 0.0f);
  if (bttnLength == 1) refreshLength = 5000;
  if (bttnDistance == 0 && bttnLength >= 2) {
    engine::RectTransform* first = RectOf(bttn[0]);
    engine::RectTransform* second = RectOf(bttn[1]);
    if (first && second) bttnDistance = static_cast<int>(std::fabs(second->anchoredPosition().x - first->anchoredPosition().x));
  }
  engine::Vector2 origin = center ? center->anchoredPosition() : engine::Vector2{0, 0};
  for (int i = 0; i < bttnLength; ++i)
    if (engine::RectTransform* rt = RectOf(bttn[i]))
      rt->anchoredPosition({origin.x + static_cast<float>(i * bttnDistance), origin.y});
  ScreenScaler = 1;
  if (engine::GameObject* root = engine::GameObject::Find("UIRoot"))
    if (root->GetComponent<engine::Canvas>() && root->transform()->localScale().x != 0)
      ScreenScaler = root->transform()->localScale().x;
  if (engine::RectTransform* content = panel.get())
    content->anchoredPosition({-static_cast<float>(bttnDistance) * static_cast<float>(startButton - 1), 0});
}

void TailorScrollRectSnap::OnLateFrame() {
  engine::RectTransform* content = panel.get();
  if (bttnLength == 0 || !content) return;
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
      if (d > L - static_cast<float>(refreshLength)) at.x += L;
      if (d < static_cast<float>(refreshLength) - L) at.x -= L;
    } else if (refreshGapCount >= 1) {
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

  // Looks: entries sink by their distance in spacings; the focused one grows and shows in full.
  const float c = -content->anchoredPosition().x;
  for (int i = 0; i < seen; ++i) {
    engine::RectTransform* rt = RectOf(bttn[i]);
    float x = rt->anchoredPosition().x;
    // A single entry has no spacing: it counts as centred.
    float spacings = bttnDistance != 0 ? (x - c) / static_cast<float>(bttnDistance) : 0.0f;
    rt->anchoredPosition({x, -RoundDis * std::fabs(spacings)});
    auto* group = rt->gameObject()->GetComponent<engine::CanvasGroup>();
    if (i == minButtonNum) {
      if (ControlScale) {
        float k = std::max(0.0f, (1 - std::fabs(spacings * 2)) * ScalePluser);
        rt->localScale({1 + k, 1 + k, 1 + k});
      }
      if (ControlAlpha && group) group->alpha(1);
    } else {
      if (ControlScale) rt->localScale({1, 1, 1});
      if (ControlAlpha && group) group->alpha(UnfocusFade);
    }
  }

  if (!dragging && !isClick && minButtonNum < seen) LerpToBttn(-RectOf(bttn[minButtonNum])->anchoredPosition().x);
}

void TailorScrollRectSnap::LerpToBttn(float position) {
  engine::RectTransform* content = panel.get();
  if (!content) return;
  engine::Vector2 at = content->anchoredPosition();
  float x = engine::mathf::Lerp(at.x, position, engine::Time::deltaTime() * snapSpeed);
  if (std::fabs(position - x) < kLandDistance) x = position;
  content->anchoredPosition({x, at.y});
}

void TailorScrollRectSnap::LerpToNext() {
  engine::RectTransform* content = panel.get();
  const int count = static_cast<int>(bttn.size());
  if (count < 2 || !content) return;
  if (refreshLength > kHardEnds && minButtonNum >= count - 1) return;
  isClick = true;
  if (slide) slide->Kill();
  engine::Vector2 at = content->anchoredPosition();
  engine::Ref<TailorScrollRectSnap> self(this);
  slide = engine::DoAnchorPos(content, {at.x - static_cast<float>(bttnDistance), at.y}, kSlideSeconds);
  slide->OnComplete([self] {
    if (TailorScrollRectSnap* snap = self.get()) snap->isClick = false;
  });
}

void TailorScrollRectSnap::StartDrag() {
  dragging = true;
  isClick = false;
}

void TailorScrollRectSnap::EndDrag() { dragging = false; }

void TailorScrollRectSnap::OnDisabled() {
  // A slide cut short would leave the row owned by nobody.
  if (slide) slide->Kill();
  slide.reset();
  isClick = false;
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::TailorScrollRectSnap, engine::Component) {
  using varel::game::TailorScrollRectSnap;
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
  t.Method("Refresh", &TailorScrollRectSnap::Refresh);
  t.Method("LerpToNext", &TailorScrollRectSnap::LerpToNext);
  t.Method("StartDrag", &TailorScrollRectSnap::StartDrag);
  t.Method("EndDrag", &TailorScrollRectSnap::EndDrag);
}
