/*
 * Takes the screen size from the device, replacing the configured fields, and scales the image's
 * texture size by a single factor to fill both axes.
 */
#include "ui/widgets/background_processor.h"

#include "engine/object/transform.h"
#include "engine/platform/device.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"

void BackgroundProcessor::AdaptImageSizeByScreenSize() {
  image = gameObject()->GetComponent<engine::Image>();
  screenWidth = static_cast<float>(engine::device::ScreenWidth());
  screenHeight = static_cast<float>(engine::device::ScreenHeight());
  engine::Image* picture = image.get();
  engine::Sprite* sprite = picture ? picture->sprite() : nullptr;
  engine::Texture2D* texture = sprite ? sprite->texture() : nullptr;
  engine::RectTransform* rt = gameObject()->rectTransform();
  // These checks also keep the divisions below from dividing by zero.
  if (!texture || !rt || texture->width() <= 0 || texture->height() <= 0 || screenHeight <= 0) return;
  const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
  // The picture is fitted on the axis where it is relatively shorter: on a 1125 x 2436 screen a
  // 1000 x 1000 texture is the wider shape, so k is 2.436 and the result 2436 x 2436.
  const float k = tw / th > screenWidth / screenHeight ? screenHeight / th : screenWidth / tw;
  rt->sizeDelta({tw * k, th * k});
}

ENGINE_REGISTER(BackgroundProcessor, engine::Component) {
  t.Field("screenWidth", &BackgroundProcessor::screenWidth);
  t.Field("screenHeight", &BackgroundProcessor::screenHeight);
}
