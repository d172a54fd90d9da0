/*
 * Describes the probe types to the reflection registry, with the base each one derives from. The
 * string names are what reflection finds the fields by, so they must stay in step with the members
 * they point to.
 */
#include "frame/tests/view_support.h"

#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::testing::ProbeViewModel, varel::game::VModel) {
  using varel::testing::ProbeViewModel;
  t.Field("value", &ProbeViewModel::value);
  t.Field("label", &ProbeViewModel::label);
}
// The field names match those of ProbeViewModel, so data can be compared or copied by name between
// two unrelated classes.
ENGINE_REGISTER(varel::testing::ProbeData, void) {
  using varel::testing::ProbeData;
  t.Field("value", &ProbeData::value);
  t.Field("label", &ProbeData::label);
}
ENGINE_REGISTER(varel::testing::ProbeBadModel, varel::game::VModel) {
  t.Field("thing", &varel::testing::ProbeBadModel::thing);
}
ENGINE_REGISTER(varel::testing::ProbeView, varel::game::View) {
  // Marked private, while PublicModelView registers a field of the same name without that mark.
  t.Field("model", &varel::testing::ProbeView::model, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::testing::ProbeViewController, varel::game::IUIController) {}
ENGINE_REGISTER(varel::testing::PublicModelView, varel::game::View) {
  t.Field("model", &varel::testing::PublicModelView::model);
}
ENGINE_REGISTER(varel::testing::PublicModelViewController, varel::game::IUIController) {}
ENGINE_REGISTER(varel::testing::ProbeAdapter, engine::Component) {}
