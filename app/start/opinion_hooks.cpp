// Public opinion reads the chapters' stage records, the mall's reputation store list and captions and the
// player character's level; all of them live above it.
#include "game/activities/public_opinion_manager.h"
#include "game/characters/character_service.h"
#include "game/shop/shopping_mall_manager.h"
#include "game/stages/chapter_service.h"
#include "game/stages/stage_data.h"

namespace varel::game {
namespace {

const bool g_opinionHooksInstalled = [] {
  PublicOpinionHooks::requestStageData = [](const std::vector<int>& ids, std::function<void()> done) {
    auto chapters = ChapterService::gi();
    if (!chapters) {
      if (done) done();
      return;
    }
    chapters->RequestSpeStageData(ids, CallBack<ChapterService::StageMap>([done](ChapterService::StageMap) {
                                    if (done) done();
                                  }));
  };
  PublicOpinionHooks::stagePassed = [](int chapter, int stageId) {
    auto chapters = ChapterService::gi();
    if (!chapters) return true;
    auto loaded = chapters->ChapterDataDict.find(chapter);
    if (loaded == chapters->ChapterDataDict.end()) return true;
    auto stage = loaded->second.find(stageId);
    return stage == loaded->second.end() || !stage->second || stage->second->IsPassed();
  };
  PublicOpinionHooks::shopIds = [](int group) {
    auto mall = ShoppingMallManager::gi();
    return mall ? mall->ShopIDs(group) : std::vector<int>{};
  };
  PublicOpinionHooks::buyLimitTypeDes = [](int storeId) { return ShoppingMallManager::BuyLimitTypeDes(storeId); };
  PublicOpinionHooks::characterLevel = [](int id) {
    auto characters = CharacterService::gi();
    return characters ? characters->GetLevelById(id) : 0;
  };
  return true;
}();

}  // namespace
}  // namespace varel::game
