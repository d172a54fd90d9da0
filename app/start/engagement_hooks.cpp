// Dates read the chapters' stage records, and play in the story player; both live above them. The character
// screen enters a character's dates.
#include <algorithm>

#include "app/home/main_view.h"
#include "app/start/top_wiring.h"
#include "config/tables/engagement_tables.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "engine/base/join.h"
#include "engine/base/log.h"
#include "engine/ui/controls/button.h"
#include "frame/items/resource.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/view_mgr.h"
#include "game/characters/character_view.h"
#include "game/characters/characters_joins.h"
#include "game/engagement/engagement_info.h"
#include "game/engagement/engagement_joins.h"
#include "game/engagement/engagement_manager.h"
#include "game/stages/chapter_service.h"
#include "game/stages/stage_data.h"
#include "game/story/cg_list_view.h"
#include "game/story/game_story_manager.h"
#include "game/story/graph/game_story.h"
#include "game/story/graph/story_types.h"
#include "game/story/story_records.h"
#include "game/story/story_unlock_tip.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

// Each hook that needs a manager asks gi() for it when called, not here, and tests the result, so
// the wiring can run before the managers exist.
void top::WireEngagement() {
  const engine::joins::WiringStep step("top::WireEngagement");
  auto& joins = EngagementJoins::Get();
  joins.unlockTip = [](const std::vector<std::string>& parts) { return StoryUnlockItemTipInfo::UnlockTip(parts); };

  joins.reachedNodes = [](const std::vector<int>& nodes) {
    if (auto runner = GameStoryManager::gi()) runner->SetNolyNodeIDList(nodes);
  };
  joins.choiceUnlocked = [](int nodeMark) {
    if (auto runner = GameStoryManager::gi()) runner->UpdateChoiceUnlockWithNodeId(nodeMark);
  };
  joins.playStory = [](int storyID, Opening<engine::Component> asker) {
    if (auto runner = GameStoryManager::gi()) runner->EnterStory(storyID, asker);
  };
  // Builds a fresh list on every call, empty without a runner. An action with nodeMark 7 and
  // mutuallyNodes {8, 9} becomes node 7 with two excluded pairs, 8 and 9, each beside the
  // engagement id the runner gives for it.
  joins.readNodes = [] {
    std::vector<PlayedNode> played;
    auto runner = GameStoryManager::gi();
    if (!runner) return played;
    for (const StoryActionData& action : runner->GetReadWithType(StoryType::CommonStory)) {
      PlayedNode node{action.nodeMark, {}};
      for (int excluded : action.mutuallyNodes) node.excluded.push_back({excluded, runner->GetEngagementID(excluded)});
      played.push_back(std::move(node));
    }
    return played;
  };
  joins.leaveStory = [](std::function<void()> back) {
    if (auto runner = GameStoryManager::gi()) runner->ClearModel();
    // Captures back by value because the scene change may finish after this hook has returned. The
    // order matters: the music starts after StopAllSounds, so that call cannot silence it.
    auto loaded = [back](engine::Scene*, std::any) {
      if (back) back();
      PopupMessageManager::ClearTip(PanelType::SmallTip);
      if (auto audio = AudioManager::gi()) audio->StopAllSounds();
      if (auto runner = GameStoryManager::gi()) runner->isVoice = false;
      if (auto audio = AudioManager::gi()) audio->PlayFolderBgm("sound_story_bgm01.mp3", true);
    };
    auto transition = SceneTransition::gi();
    // Without a transition the arrival steps run at once with a null scene, so back is still
    // called. A refused change only logs: the steps, back among them, are not run from here.
    if (!transition)
      loaded(nullptr, {});
    else if (!transition->ToScene("MainStage", engine::LoadSceneMode::Single, {},
                                  SceneTransition::SceneCallBack(loaded)))
      engine::console::Warning(
          "Engagement: the date's way out was refused: another scene change is under way");
  };
  joins.listenStoryExit = [](EngagementManager* manager) {
    Messenger::AddEventListener(GameStoryManager::kExit, manager,
                                CallBack<std::shared_ptr<StoryActions>>([manager](std::shared_ptr<StoryActions> actions) {
                                  // A null actions is passed on as false with an empty name, so
                                  // resName is read only when there is a story to read it from.
                                  manager->ExitStory(actions != nullptr, actions ? actions->resName : std::string());
                                }));
  };
  // All items go into one group of type TOOL, even when the list is empty.
  joins.giftsList = [](std::vector<std::shared_ptr<ResourceServerData>> items) {
    auto list = std::make_shared<StorySendGiftsList>();
    list->gifts.push_back(StoryAccountTypeReward{static_cast<int>(ResourceType::TOOL), std::move(items)});
    return list;
  };
  joins.dropGift = [](StorySendGiftsList& list, const std::shared_ptr<Resource>& gift) {
    auto& shown = list.GetList();
    // Shared pointers compare by address: only entries for this very gift object go, not others
    // with equal contents. A gift that is not in the list changes nothing.
    shown.erase(std::remove(shown.begin(), shown.end(), gift), shown.end());
  };
  joins.settlement = [](const l2c_ends_engagement* reply, int level, int exp) {
    auto settled = std::make_shared<StoryAccountReward>();
    // With a reply, level and exp are ignored and the reply alone fills the result. Without one,
    // only these two are set: level 3 and exp 40 give favorabilitylevel 3 and favorabilityexp 40.
    if (reply) {
      settled->Setrewards(*reply);
    } else {
      settled->favorabilitylevel = level;
      settled->favorabilityexp = exp;
    }
    return settled;
  };
  joins.openConstUnlockTip = [](engine::Transform* holder, const EngagementModel& date) {
    if (!holder) return;
    auto* tip = holder->GetComponent<StoryUnlockTip>();
    // Runs only while the holder has no tip yet. Later openings find the component and skip the
    // wiring, which keeps one listener per button; adding them each time would run an action
    // several times per click.
    if (!tip) {
      // The dating screen carries the panel's parts; the panel and its buttons' actions come with it here.
      tip = holder->gameObject()->AddComponent<StoryUnlockTip>();
      // The click listeners copy this Ref and test it when they run, since a button keeps its
      // listener after this call and may outlast the tip.
      engine::Ref<StoryUnlockTip> ref = tip;
      auto wire = [&](const char* path, void (StoryUnlockTip::*action)()) {
        auto* part = holder->Find(path);
        // A missing path, or a part without a Button, is skipped, and the remaining buttons are
        // still wired.
        auto* button = part ? part->GetComponent<engine::Button>() : nullptr;
        if (button) button->onClick.AddListener(CallBack<>([ref, action] {
            if (ref) (ref.get()->*action)();
          }));
      };
      wire("Holder/Button", &StoryUnlockTip::ClickUnlock);
      wire("Holder/ButtonGray", &StoryUnlockTip::ClickGrayBtn);
      wire("Holder/Close", &StoryUnlockTip::ClickClose);
    }
    tip->OpenView(date);
  };
  joins.loopPictures = [](engine::Transform* holder, const std::vector<engine::Sprite*>* sprites) {
    if (!holder) return;
    auto* loop = holder->GetComponent<CGLoopPlay>();
    if (!loop) {
      // Null sprites means clear, so a holder that never had a loop is left alone instead of
      // gaining a component just to empty it.
      if (!sprites) return;
      loop = holder->gameObject()->AddComponent<CGLoopPlay>();
    }
    if (sprites) loop->SetSprites(*sprites);
    else loop->ClearSprites();
  };
  joins.actorName = [](int roleID) { return StoryActors::GetActorName(roleID); };
  joins.homeWithDates = [] {
    if (auto* home = ViewMgr::ShowView<ui::MainView>()) home->EnterDate();
  };
  CharactersJoins::Get().EnterDates = [](View* origin, int roleID) {
    if (auto dates = EngagementManager::gi()) dates->EnterEngagementView(origin, roleID);
  };
}

}  // namespace varel::game
