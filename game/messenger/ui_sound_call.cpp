#include "game/messenger/ui_sound_call.h"

#include "config/tables/chapter_tables.h"
#include "config/tables/messenger_tables.h"
#include "engine/base/log.h"
#include "engine/reflect/register.h"
#include "game/messenger/lookups.h"
#include "game/story/graph/game_story.h"
#include "game/story/graph/story_types.h"

namespace varel::game {

void UISoundCall::SetModel(int role, const std::string& name, int mainRole, bool autoPlay) {
  roleID = role;
  soundCallName = name;
  mainRoleID = mainRole;
  isAuto = autoPlay;
  engine::console::Warning("UISoundCall: no call screen for " + name + " of role " + std::to_string(role));
}

void UISoundCall::LoadStoryData(int levelId) {
  auto voice = messenger::RowOf<WeChatVoiceDB>(levelId);
  const int storyId = voice ? voice->StoryId : 0;
  engine::console::Log("Voice Call STORY Id is" + std::to_string(storyId));
  auto story = messenger::RowOf<StoryDB>(storyId);
  if (!story) {
    engine::console::Error("UISoundCall: call " + std::to_string(levelId) + " has no story row");
    return;
  }
  const std::string path = PATH_HEADER + story->StoryFile;
  engine::console::Log("尝试读取路径为" + path);
  LoadStoryData(path);
}

void UISoundCall::LoadStoryData(const std::string& path) {
  storyActions = varel::game::LoadStoryData<StoryActions>(path + ".asset");
  currentAction = storyActions ? storyActions->GetStartStoryActionData() : nullptr;
  if (!currentAction) {
    engine::console::Error("UISoundCall: no script or start action at " + path);
    return;
  }
  mainActor = StoryActors::GetActor(mainRoleId);
  otherActor = StoryActors::GetActor(otherRoleId);
  InitOtherLive2DModel();
  InitMainLive2DModel();
  InitBackground();
  engine::console::Log(std::string(44, '-'));
}

// Auto play is the call player's; a call without it waits for the player's tap.
void UISoundCall::CheckAuto(bool) {}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::UISoundCall, varel::game::View) {
  using C = varel::game::UISoundCall;
  t.Field("goMainActorRoot", &C::goMainActorRoot);
  t.Field("goModelRoot", &C::goModelRoot);
  t.Field("imgBackground", &C::imgBackground);
  t.Method("Close", static_cast<void (varel::game::BaseView::*)()>(&varel::game::BaseView::Close));
}
