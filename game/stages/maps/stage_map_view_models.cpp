/*
 * Registers the stage map view models for reflection and answers the main map's highest normal and
 * hard chapter from the chapter service.
 */
#include "game/stages/maps/stage_map_view_models.h"

#include "engine/reflect/register.h"
#include "game/stages/chapter_service.h"

ENGINE_REGISTER(varel::game::ui::StageMapBaseViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ui::StageMapViewModel, varel::game::ui::StageMapBaseViewModel) {}
ENGINE_REGISTER(varel::game::ui::ActivityMapViewModel, varel::game::ui::StageMapBaseViewModel) {}
ENGINE_REGISTER(varel::game::ui::StageRoleChooseViewModel, varel::game::VModel) {}

namespace varel::game::ui {

int StageMapViewModel::MaxNormalChapter() const {
  auto chapters = ChapterService::gi();
  return chapters ? chapters->MaxNormalChapter() : 1;
}

int StageMapViewModel::MaxHardChapter() const {
  // Without the service, hard falls back to 0, no chapter at all, while normal falls back to
  // chapter 1.
  auto chapters = ChapterService::gi();
  return chapters ? chapters->MaxHardChapter() : 0;
}

}  // namespace varel::game::ui
