/*
 * Copies the flagged parts of the local transform at creation and writes them back on disabling.
 */
#include "ui/widgets/property_reset.h"

#include "engine/object/transform.h"
#include "engine/reflect/register.h"

// Flags must be set before this runs: one raised later makes OnDisabled write the header's
// default, such as scale 1, 1, 1.
void PropertyReset::OnCreated() {
  engine::Transform* t = transform();
  if (position) posBak = t->localPosition();
  if (rotation) eulerAnglesBak = t->localEulerAngles();
  if (scale) scaleBak = t->localScale();
}

void PropertyReset::OnDisabled() {
  engine::Transform* t = transform();
  if (position) t->localPosition(posBak);
  if (rotation) t->localEulerAngles(eulerAnglesBak);
  if (scale) t->localScale(scaleBak);
}

ENGINE_REGISTER(PropertyReset, engine::Component) {
  t.Field("position", &PropertyReset::position);
  t.Field("rotation", &PropertyReset::rotation);
  t.Field("scale", &PropertyReset::scale);
}
