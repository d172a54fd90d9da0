// When a story choice is open, which lock holds a closed one, and the tip that explains it.
#include "config/tables/item_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/text_tables.h"
#include "config/tables/wiki_tables.h"
#include "config/texts.h"
#include "engine/base/log.h"
#include "frame/items/resource.h"
#include "game/characters/character_service.h"
#include "game/collection/encyclopedia_service.h"
#include "game/items/inventory_service.h"
#include "game/story/game_story_manager.h"
#include "game/story/graph/story_types.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

// Used when no closed condition can be picked or a table row needed for the specific tip is
// missing.
constexpr int kFallbackTip = 2164;

std::shared_ptr<TextModel> TextRow(int id) {
  auto db = TextDB::gi();
  return db ? db->GetDataById(id) : nullptr;
}

// Gives an empty string, not the fallback tip, when the text table or the row is missing.
std::string Filled(int id, const std::vector<std::string>& parms) {
  auto row = TextRow(id);
  return row ? row->ReplaceParms(parms) : std::string();
}

}  // namespace

// Without the character service the level counts as 1, so a need of 1 is met and a need of 2 is
// not.
bool StoryChoiceUnlock::LikeValueIsEnough() const {
  if (storyUnlockType != StoryUnlockType::LikeValue) return true;
  auto characters = CharacterService::gi();
  const int level = characters ? characters->GetFavorabilityLevelByCharacterId(roleID) : 1;
  return level >= needLikeValue;
}

// An id below 1 asks for nothing and is open; a real id stays closed while there is no story
// manager.
bool StoryChoiceUnlock::NodeIsUnLocked() const {
  if (storyUnlockType != StoryUnlockType::NodeID || needUnlockID < 1) return true;
  auto runner = GameStoryManager::gi();
  return runner && runner->StoryNodeIsFinish(needUnlockID);
}

bool StoryChoiceUnlock::WikiIsUnlocked() const {
  if (storyUnlockType != StoryUnlockType::Wiki || wikiID < 1) return true;
  auto wiki = EncyclopediaService::gi();
  return wiki && wiki->IsUnlocked(wikiID);
}

// Here roleID is the id of a clothing item and needLikeValue the star it must have, 0 accepting
// any star. With a need of 3, an owned item at star 2 still fails.
bool StoryChoiceUnlock::ClothIsOwned() const {
  if (roleID < 1) return true;
  const auto* owned = InventoryService::EquipItemInventory.Find(roleID);
  if (!owned || !*owned) return false;
  return needLikeValue == 0 || (*owned)->star >= needLikeValue;
}

bool StoryChoiceUnlock::UnLocked() const {
  switch (storyUnlockType) {
    case StoryUnlockType::None: return ClothIsOwned();
    case StoryUnlockType::NodeID: return NodeIsUnLocked();
    case StoryUnlockType::LikeValue: return LikeValueIsEnough();
    case StoryUnlockType::Wiki: return WikiIsUnlocked();
  }
  return true;
}

// At most one of these checks can fail, since each passes records of another type. A closed
// clothing condition comes back as None, so None does not mean open; UnLocked tells that.
StoryUnlockType StoryChoiceUnlock::LockType() const {
  if (!LikeValueIsEnough()) return StoryUnlockType::LikeValue;
  if (!NodeIsUnLocked()) return StoryUnlockType::NodeID;
  if (!WikiIsUnlocked()) return StoryUnlockType::Wiki;
  return StoryUnlockType::None;
}

bool StoryChoice::UnLocked() const {
  for (const StoryChoiceUnlock& unlock : storyChoiceUnlock)
    if (!unlock.UnLocked()) return false;
  // Open conditions, or an empty list, are not enough: this flag still has the last word.
  return ConfigureUnlock;
}

bool StoryChoice::NeedUnLock() const { return !storyChoiceUnlock.empty() || engagementChoiceModel != nullptr; }

// Gives the first closed condition that has a type of its own. 0 also covers a choice closed by
// clothing or by ConfigureUnlock.
int StoryChoice::JugeUnlocked() const {
  for (const StoryChoiceUnlock& unlock : storyChoiceUnlock)
    if (unlock.LockType() != StoryUnlockType::None) return static_cast<int>(unlock.LockType());
  return 0;
}

std::string StoryChoice::ChoiceText() const {
  if (UnLocked()) return StoryDialog::ReplaceName(choiceText());
  const std::string des = choiceDes();
  return des.empty() ? "......" : des;
}

// A typed lock outranks clothing whatever their order: with a missing dress first and a low
// favorability level second, the tip is about the level.
void StoryChoice::LockTip() const {
  const int kind = JugeUnlocked();
  const StoryChoiceUnlock* governing = nullptr;
  // The UnLocked test matters for kind 0, where open conditions report None too and would
  // otherwise be taken for the closed clothing one.
  for (const StoryChoiceUnlock& unlock : storyChoiceUnlock)
    if (static_cast<int>(unlock.LockType()) == kind && !unlock.UnLocked()) {
      governing = &unlock;
      break;
    }
  auto fallback = [] { PopupMessageManager::ShowInfo(TextById(kFallbackTip)); };
  // Reached when every condition is open, for example when ConfigureUnlock alone keeps the choice
  // closed.
  if (!governing) {
    fallback();
    return;
  }
  switch (static_cast<StoryUnlockType>(kind)) {
    case StoryUnlockType::LikeValue:
      PopupMessageManager::ShowInfo(Filled(2165, {std::to_string(governing->needLikeValue)}));
      return;
    case StoryUnlockType::NodeID: {
      auto runner = GameStoryManager::gi();
      const int stage = runner ? runner->GetStageIDFromOnlyID(governing->needUnlockID) : -1;
      auto stages = StageDataDB::gi();
      auto row = stages && stage > 0 ? stages->GetDataById(stage) : nullptr;
      if (!row) return fallback();
      PopupMessageManager::ShowInfo(Filled(2166, {TextById(row->Title)}));
      return;
    }
    case StoryUnlockType::Wiki: {
      auto infos = WikiInfoDB::gi();
      auto info = infos ? infos->GetDataById(governing->wikiID) : nullptr;
      auto titles = WikiTitleDB::gi();
      auto title = info && titles ? titles->GetDataById(info->TitleId) : nullptr;
      if (!title) return fallback();
      PopupMessageManager::ShowInfo(Filled(2167, {TextById(title->ShortName)}));
      return;
    }
    case StoryUnlockType::None: {
      if (governing->roleID < 1) return fallback();
      auto items = ItemDB::gi();
      auto item = items ? items->GetDataById(governing->roleID) : nullptr;
      if (!item) return fallback();
      const std::string name = TextById(item->Name);
      const std::string kindName = Resource::GetClothingKindName(item->Kind);
      // The two texts take different parameters: with a star need the star goes between the name
      // and the clothing kind, without one it is left out.
      if (governing->needLikeValue != 0)
        PopupMessageManager::ShowInfo(Filled(23, {name, std::to_string(governing->needLikeValue), kindName}));
      else
        PopupMessageManager::ShowInfo(Filled(27, {name, kindName}));
      return;
    }
  }
  fallback();
}

}  // namespace varel::game
