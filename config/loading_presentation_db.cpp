/*
 * Registers the six LoadingPresentationModel columns for reflection, texts as ids and the picture
 * as a path.
 */
#include "config/loading_presentation_db.h"

#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::LoadingPresentationModel, void) {
  using varel::game::LoadingPresentationModel;
  t.Field("Id", &LoadingPresentationModel::Id);
  t.Field("Type", &LoadingPresentationModel::Type);
  t.Field("Title", &LoadingPresentationModel::Title);
  t.Field("Desc", &LoadingPresentationModel::Desc);
  t.Field("Pic", &LoadingPresentationModel::Pic);
  // Registered as raw text: "1_<n>" is not split into its parts here.
  t.Field("Limit", &LoadingPresentationModel::Limit);
}
