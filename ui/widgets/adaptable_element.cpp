/*
 * Sets the element's x and y scale from screenWidth alone; screenHeight is registered but takes no
 * part in the result.
 */
#include "ui/widgets/adaptable_element.h"

#include "engine/object/transform.h"
#include "engine/reflect/register.h"

void AdaptableElement::AdaptSize() {
  // The default 1125 gives a scale of about 1.042.
  const float k = screenWidth / 1080.0f;
  transform()->localScale({k, k, 1});
}

ENGINE_REGISTER(AdaptableElement, engine::Component) {
  t.Field("screenWidth", &AdaptableElement::screenWidth);
  t.Field("screenHeight", &AdaptableElement::screenHeight);
  t.Method("AdaptSize", &AdaptableElement::AdaptSize);
}
