/*
 * Opens a messenger item by kind: a voice call gets its own view over the others, any other kind
 * opens inside the phone view. A call requested through the checked route first has its row, story
 * row and script resolved, then the model and background paths in that script go to the
 * downloader, and the view opens from the downloader's callback. Other kinds skip that check and
 * open at once. What happens after closing depends on the enter mode, through handlers attached to
 * the view as it opens.
 */
#include "game/messenger/we_chat_manager.h"

#include "config/tables/chapter_tables.h"
#include "config/tables/messenger_tables.h"
#include "engine/base/log.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/messenger/lookups.h"
#include "game/messenger/messenger_joins.h"
#include "game/messenger/msg_detailed_model.h"
#include "game/messenger/ui_sound_call.h"
#include "game/messenger/we_chat_view.h"
#include "game/models/live2_d_capture.h"
#include "game/story/graph/game_story.h"
#include "game/story/graph/story_types.h"
#include "resources/resource_downloader_manager.h"

namespace varel::game {

using namespace messenger;

void WeChatManager::OpenWithResCheck(WechatItem itemType, int id, EnterMode mode,
                                     Opening<engine::Component> askedFrom) {
  if (itemType != WechatItem::Voice) {
    Open(itemType, id, mode);
    return;
  }
  // No value means the call cannot be resolved and nothing opens. An empty list is different: the
  // script needs no files, and the call still goes through the check.
  auto paths = FindRes_voice(id);
  if (!paths) return;
  auto downloads = ResourceDownloaderManager::gi();
  if (!downloads) {
    engine::console::Error("WeChatManager: no downloader to check voice call " + std::to_string(id));
    return;
  }
  // The callback may run after this manager is gone, so it holds a Ref and tests it instead of
  // using a bare this. It opens the call whichever flag the check passes.
  engine::Ref<WeChatManager> self(this);
  downloads->ResourceCheckPaths(*paths, CallBack<bool>([self, itemType, id, mode, askedFrom](bool) {
    if (!self) return;
    // A call rings over whatever the player is on; only one asked from a screen since left is dropped.
    if (!askedFrom.OpensOverAnything("WeChatManager: voice call " + std::to_string(id))) return;
    self->Open(itemType, id, mode);
  }));
}

namespace {

// Hides the home touch layer while the phone is up and shows it again from the phone's close
// handlers. The Ref is tested again there because the layer may be destroyed in between.
void ShowTouchLayer(BaseView* phone) {
  auto& touchLayer = MessengerJoins::Get().homeTouchLayer;
  engine::Ref<engine::GameObject> layer(touchLayer ? touchLayer() : nullptr);
  if (!layer) return;
  layer->SetActive(false);
  phone->allCloseHandler.Add(engine::Delegate<engine::GameObject*>([layer](engine::GameObject*) {
    if (layer) layer->SetActive(true);
  }));
}

void OpenCall(int id, WeChatManager::EnterMode mode) {
  using EnterMode = WeChatManager::EnterMode;
  auto* call = ViewMgr::ShowView<UISoundCall>(std::any(), ViewMgr::vTopHolder.get());
  if (!call) return;
  if (auto stage = Live2DCapture::gi()) stage->OpenTheOnlyLive2D(0, Live2DCapture::BGType::empty, 1);
  call->SetModel(id);
  if (mode == EnterMode::Wechat) {
    // Clearing first leaves this mode's handler as the only one, so closing the call leads back to
    // the voice list. Modes other than the two handled here keep the handlers the view already
    // has.
    call->allCloseHandler.Clear();
    call->allCloseHandler.Add(engine::Delegate<engine::GameObject*>([](engine::GameObject*) {
      if (auto* phone = ViewMgr::ShowView<WeChatView>()) phone->OpenVoiceList();
      if (auto& init = MessengerJoins::Get().initHomeRole) init();
    }));
  } else if (mode == EnterMode::Mainview) {
    call->OpenCallback = [] { ViewMgr::CloseView(std::string(ViewMap::MainView)); };
    call->allCloseHandler.Clear();
    call->allCloseHandler.Add(engine::Delegate<engine::GameObject*>([](engine::GameObject*) {
      ViewMgr::CloseAll(true);
      ViewMgr::ShowView(ViewMap::MainView);
    }));
  }
}

}  // namespace

void WeChatManager::Open(WechatItem itemType, int id, EnterMode mode) {
  engine::console::Log("Wechat Entering:" + std::to_string(static_cast<int>(itemType)) + ":" + std::to_string(id) +
                       " Mode:" + std::to_string(static_cast<int>(mode)));
  if (itemType == WechatItem::Voice) {
    OpenCall(id, mode);
    return;
  }
  auto* view = ViewMgr::ShowView<WeChatView>();
  if (!view) return;
  if (itemType == WechatItem::Message)
    view->OpenMsg(id, mode);
  else
    view->OpenOA(id, mode);
  if (mode == EnterMode::Wechat) ShowTouchLayer(view);
}

std::optional<std::vector<std::string>> WeChatManager::FindRes_voice(int id) {
  auto voice = RowOf<WeChatVoiceDB>(id);
  auto story = voice ? RowOf<StoryDB>(voice->StoryId) : nullptr;
  // Each lookup runs only if the one before it succeeded, so a missing call row, story row or
  // script all end in the single null test below.
  auto script = story ? LoadStoryData<StoryActions>(std::string(UISoundCall::PATH_HEADER) + story->StoryFile + ".asset")
                      : nullptr;
  if (!script) {
    engine::console::Error("WeChatManager: voice call " + std::to_string(id) +
                           " has no call row, story row or script; nothing opens");
    return std::nullopt;
  }
  return FindResInStory(*script, true);
}

std::optional<std::vector<std::string>> WeChatManager::FindRes_message(int id) {
  if (!RowOf<WeChatMessageDB>(id)) return std::nullopt;
  auto script = MsgDetailedModel::LoadFile(id);
  if (!script) return std::nullopt;
  return FindResInStory(*script, false);
}

// Paths follow script order and repeats are kept: two lines by an NPC whose modelPath is "a/b" add
// "a/b.prefab" twice.
std::vector<std::string> WeChatManager::FindResInStory(const StoryActions& story, bool needModel) {
  std::vector<std::string> paths;
  for (const StoryActionData& action : story.actionDatas) {
    switch (action.actionType) {
      case StoryActionType::Dialog:
      case StoryActionType::VoiceAside: {
        // This break leaves the switch, not the loop, so later background events are still
        // collected.
        if (!needModel) break;
        const Actor* actor = StoryActors::GetActor(action.actorID);
        if (actor && actor->actorType == ActorType::NPC) paths.push_back(actor->modelPath + ".prefab");
        break;
      }
      case StoryActionType::Event:
        for (const StoryActionEvent& event : action.storyActionEvents)
          if (event.actionEventType == StoryActionEventType::ChangeBackground && !event.bgPath.empty())
            paths.push_back(event.bgPath + ".jpg");
        break;
      default:
        break;
    }
  }
  return paths;
}

}  // namespace varel::game
