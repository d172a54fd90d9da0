// The screens a story hands the player to, opened for the story player, which sits below their features:
// the phone, a voice call, the dress-up challenge, fishing, the speech game, the public-opinion screen, the
// stage's battle, the wardrobe and the tailor. The character screen opens the CG gallery, which sits above it
// in the story player.
#include "app/start/top_wiring.h"
#include "engine/base/join.h"
#include "frame/view/view_mgr.h"
#include "game/activities/public_opinion_view.h"
#include "game/battle/battle_mgr.h"
#include "game/characters/character_view.h"
#include "game/characters/characters_joins.h"
#include "game/fishing/fishing_view.h"
#include "game/messenger/ui_sound_call.h"
#include "game/messenger/we_chat_manager.h"
#include "game/messenger/we_chat_view.h"
#include "game/minigames/mini_game_cloth_change_view.h"
#include "game/minigames/mini_game_speech_manager.h"
#include "game/minigames/minigames_joins.h"
#include "game/story/cg_list_manager.h"
#include "game/story/game_story_manager.h"
#include "game/story/game_story_window.h"
#include "game/story/graph/wechat_item.h"
#include "game/story/story_joins.h"
#include "game/wardrobe/clothing_view.h"
#include "game/wardrobe/tailor_view.h"

namespace varel::game {
namespace {

using Opened = StoryJoins::Opened;

// With the screen wipe, closing with it too; the opened screen (or null) reaches `then`.
template <class T>
void WithWipe(bool throughLoading, std::function<void(T*)> then) {
  ViewMgr::ShowViewWithEffect<T>(true, {}, nullptr, throughLoading, {},
                                 CallBack<BaseView*>([then](BaseView* view) { then(dynamic_cast<T*>(view)); }));
}

}  // namespace

void top::WireStory() {
  const engine::joins::WiringStep step("top::WireStory");
  auto& hands = StoryJoins::Get();
  hands.weChat = [](WechatItem type, int id, Opened opened) {
    WithWipe<WeChatView>(false, [type, id, opened](WeChatView* view) {
      opened(view);
      if (!view) return;
      if (!WeChatManager::gi()) WeChatManager::Create(true);
      WeChatManager::gi()->OpenWithResCheck(type, id, WeChatManager::EnterMode::Story);
    });
  };
  hands.clothChange = [](int miniGameID, const std::string& title,
                         const std::vector<StoryReviewLine>& recap, Opened opened) {
    std::vector<MiniGameClothChangeView::HintLine> lines;
    for (const auto& line : recap) lines.push_back({line.actorName, line.dialog});
    WithWipe<MiniGameClothChangeView>(false, [miniGameID, title, lines, opened](MiniGameClothChangeView* view) {
      opened(view);
      if (!view) return;
      view->LoadHintText(title, lines);
      auto model = std::make_shared<MiniGameClothChangeViewModel>();
      model->miniGameID = miniGameID;
      view->SetData(model);
    });
  };
  hands.tailor = [](Opened opened) {
    WithWipe<TailorView>(false, [opened](TailorView* view) { opened(view); });
  };
  hands.clothing = [](int, Opened opened) {
    // The role is handed over in the static data the wardrobe reads when it opens.
    WithWipe<ClothingView>(false, [opened](ClothingView* view) { opened(view); });
  };
  hands.soundCall = [](int roleID, const std::string& name, int mainRoleID, bool autoPlay) -> BaseView* {
    auto* call = ViewMgr::ShowView<UISoundCall>(std::any(), ViewMgr::vTopHolder.get());
    if (call) call->SetModel(roleID, name, mainRoleID, autoPlay);
    return call;
  };
  hands.fishing = [](Opened opened) {
    WithWipe<FishingView>(true, [opened](FishingView* view) {
      opened(view);
      if (view) view->LoadTargetFishingSpace(1);
    });
  };
  hands.speech = [](int miniGameID, Opened opened) {
    if (!MiniGameSpeechManager::gi()) MiniGameSpeechManager::Create(true);
    // The story window stays shown through the files check: a story left meanwhile starts no speech over
    // wherever the player went (its next story's entry clears the hand-off).
    auto runner = GameStoryManager::gi();
    engine::Component* window =
        runner && runner->storyWindow ? runner->storyWindow->GetComponent<GameStoryWindow>() : nullptr;
    MiniGameSpeechManager::gi()->StartGameWithResCheck(miniGameID, CallBack<>([opened] {
      auto speech = MiniGameSpeechManager::gi();
      opened(speech ? speech->view.get() : nullptr);
    }), Opening<engine::Component>(window));
  };
  hands.publicOpinion = [] { ViewMgr::ShowView<PublicOpinionView>(); };
  hands.fight = [](int stageID, int fightType) {
    if (!BattleMgr::gi()) BattleMgr::Create(true);
    BattleMgr::gi()->EnterFight(stageID, fightType);
  };
  MinigamesJoins::Get().clothChangeClosing = [](bool byBack) {
    if (auto runner = GameStoryManager::gi()) runner->isMiniGameClothClickClose(byBack);
  };
  CharactersJoins::Get().ShowCGList = [](int roleID, CallBack<> onEnter, Opening<engine::Component> opener) {
    if (auto gallery = CGListManager::gi()) gallery->ShowCGLisvView(roleID, std::move(onEnter), opener);
  };
}

}  // namespace varel::game
