/*
 * Compares the screen's aspect with the design aspect and scales the element up by their ratio
 * when the screen is narrower.
 */
#include "ui/widgets/rect_transform_scale.h"

#include "engine/object/transform.h"
#include "engine/platform/device.h"
#include "engine/reflect/register.h"

void RectTransformScale::OnCreated() {
  // Refresh multiplies this saved scale, not the current one, so repeated calls do not compound.
  beginScale = transform()->localScale();
  if (!isDevelopMode)
    if (engine::RectTransform* rt = gameObject()->rectTransform()) developScreen = rt->sizeDelta();
}

void RectTransformScale::Refresh() {
  const float screenH = static_cast<float>(engine::device::ScreenHeight());
  if (developScreen.y == 0 || screenH == 0) return;
  const float ad = developScreen.x / developScreen.y;
  const float as = static_cast<float>(engine::device::ScreenWidth()) / screenH;
  // A 1080 x 1920 design has aspect 0.5625; a 1080 x 2400 screen has 0.45, so k is 1.25. Wider
  // screens keep 1.
  const float k = as < ad ? ad / as : 1.0f;
  transform()->localScale({beginScale.x * k, beginScale.y * k, beginScale.z * k});
}

void RectTransformScale::OnFrame() {
  if (!update) return;
  // Cleared at once, so each request measures a single time.
  update = false;
  if (isDevelopMode) developScreen = {1080, 1920};
  else if (engine::RectTransform* rt = gameObject()->rectTransform()) developScreen = rt->sizeDelta();
  Refresh();
}

ENGINE_REGISTER(RectTransformScale, engine::Component) {
  t.Field("isDevelopMode", &RectTransformScale::isDevelopMode);
  t.Field("update", &RectTransformScale::update);
  t.Method("Refresh", &RectTransformScale::Refresh);
}
