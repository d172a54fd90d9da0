/*
 * Shows the three star treasures of a chapter at one difficulty, claims them, and leads the player
 * to a stage that still has something to gain. SetData must come first: it builds the slots once,
 * stores the chapter and difficulty the other methods work with, and puts each slot in one of
 * three states: not reached, claimable or claimed. Claims go to the chapter service as treasure
 * numbers counted from 1, and nothing is redrawn here until SetData runs again.
 */
#include "game/stages/maps/stage_treasure.h"

#include <algorithm>
#include <string>
#include <vector>

#include "config/stage_data_db.h"
#include "config/tables/item_tables.h"
#include "config/tables/reward_tables.h"
#include "config/tables/stage_tables.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/render/material.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/resource_type.h"
#include "game/stages/chapter_service.h"
#include "game/stages/stage_map_manager.h"
#include "resources/resource_manager.h"
#include "ui/widgets/ui_game_item.h"

ENGINE_REGISTER(varel::game::StageTreasure, varel::game::ViewComponent) {
  using T = varel::game::StageTreasure;
  t.Field("currentStar", &T::currentStar);
  t.Field("collectAll", &T::collectAll);
  t.Method("CollectReward", &T::CollectReward);
  t.Method("CollectAll", &T::CollectAll);
  t.Method("JumpTo", &T::JumpTo);
  t.Method("Close", &T::Close);
}

namespace varel::game {
namespace {

constexpr int kItemTypeGarment = 1;

template <class T>
engine::Ref<T> Child(engine::Transform* root, const char* path) {
  engine::Transform* t = root ? root->Find(path) : nullptr;
  return engine::Ref<T>(t ? t->gameObject()->GetComponent<T>() : nullptr);
}

// Splits the group's list at each bar: "12|34" is cut at position 2, gives 12, then restarts at 3
// and gives 34. An unknown group or an empty list gives no ids.
std::vector<int> RewardIds(int group) {
  std::vector<int> ids;
  auto groups = RewardGroupDB::gi();
  auto row = groups ? groups->GetDataById(group) : nullptr;
  if (!row || row->RewardId.empty()) return ids;
  size_t start = 0;
  while (start <= row->RewardId.size()) {
    size_t bar = row->RewardId.find('|', start);
    const std::string part = row->RewardId.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    try {
      ids.push_back(std::stoi(part));
    } catch (const std::exception&) {
      // A part that is not a number, an empty one included, is logged and dropped while the rest
      // of the list is still read.
      engine::console::Error("StageTreasure: reward group " + std::to_string(group) + " lists \"" + part + "\"");
    }
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return ids;
}

// A reward a cell can show: a row, and an item where it is one (a cell of item 0 opens an item tip of
// nothing).
bool Showable(int group, int rewardId) {
  auto rewards = RewardDB::gi();
  auto reward = rewards ? rewards->GetDataById(rewardId) : nullptr;
  if (reward && (reward->Type != static_cast<int>(ResourceType::TOOL) || reward->ItemId > 0)) return true;
  engine::console::Error("StageTreasure: reward group " + std::to_string(group) + " lists reward " +
                         std::to_string(rewardId) +
                         (reward ? ", which names no item" : ", which has no row"));
  return false;
}

// A reward without a row, or whose item has no row, counts as no garment.
bool IsGarment(int rewardId) {
  auto rewards = RewardDB::gi();
  auto reward = rewards ? rewards->GetDataById(rewardId) : nullptr;
  auto itemTable = ItemDB::gi();
  auto item = reward && itemTable ? itemTable->GetDataById(reward->ItemId) : nullptr;
  return item && item->Type == kItemTypeGarment;
}

std::shared_ptr<StageRewardModel> TreasureRow(int chapter, int diff, int num) {
  auto table = StageRewardDB::gi();
  if (!table) return nullptr;
  // Num is the treasure's place within the chapter, from 1 to 3, and differs from the row's Id,
  // which the claimed list is compared with.
  for (const auto& row : table->GetDatasByProperty("Chapter", chapter))
    if (row && row->Difficulty == diff && row->Num == num) return row;
  return nullptr;
}

}  // namespace

// Every part is looked up by its name in the template, so renaming a child there silently empties
// the matching reference. A null root leaves the whole slot without parts.
void StageTreasureItem::Init(engine::Transform* root) {
  items = {Child<ui::UIGameItem>(root, "UIItem"), Child<ui::UIGameItem>(root, "UIItem (1)"),
           Child<ui::UIGameItem>(root, "UIItem (2)")};
  starText = Child<engine::Text>(root, "StarText");
  star = Child<engine::Text>(root, "Star");
  StarImage = Child<engine::Image>(root, "StarImage");
  flag = Child<engine::Button>(root, "collectFlag");
  if (engine::Transform* sign = root ? root->Find("Go") : nullptr) go = engine::Ref<engine::GameObject>(sign->gameObject());
  if (root) {
    bg = engine::Ref<engine::Image>(root->gameObject()->GetComponent<engine::Image>());
    auto* group = root->gameObject()->GetComponent<engine::CanvasGroup>();
    // SetLook fades the slot through this group, so one is added when the template has none.
    canvasGroup = engine::Ref<engine::CanvasGroup>(group ? group : root->gameObject()->AddComponent<engine::CanvasGroup>());
  }
  grayMat = ResourceManager::LoadByResources<engine::Material>("Materials/DefaultGray");
}

void StageTreasureItem::SetLook(bool gray) {
  // A null material puts an image back to its default one, which undoes an earlier gray look.
  engine::Material* material = gray ? grayMat : nullptr;
  auto paint = [material](engine::Image* image) {
    if (image) image->material(material);
  };
  for (auto& cell : items)
    if (cell && cell->gameObject()->activeSelf()) {
      paint(cell->icon.get());
      paint(cell->currentBg.get());
    }
  if (flag) paint(flag->gameObject()->GetComponent<engine::Image>());
  paint(StarImage.get());
  paint(bg.get());
  if (canvasGroup) canvasGroup->alpha(gray ? 0.3f : 1.0f);
}

void StageTreasure::SetData(int chapterId, int difficulty) {
  // The slots are built on the first call only and reused for later chapters, so whatever a
  // previous chapter set on them has to be overwritten below.
  if (items.empty()) {
    engine::Transform* holder = transform()->Find("Holder/Rewards");
    for (int i = 0; i < 3; ++i) {
      StageTreasureItem& slot = items.emplace_back();
      slot.Init(holder && i < holder->childCount() ? holder->GetChild(i) : nullptr);
    }
  }
  chapter = chapterId;
  diff = difficulty;
  // Cleared before anything can return or skip a slot, so no claim state of the previous chapter
  // survives.
  claimable.fill(false);
  auto chapters = ChapterService::gi();
  if (!chapters) return;
  auto record = chapters->GetChapterData(chapter, diff);
  if (currentStar) currentStar->text(std::to_string(record->currentStars));
  const auto& claimed = record->collectedTreasures;
  for (int n = 0; n < 3; ++n) {
    StageTreasureItem& slot = items[n];
    auto row = TreasureRow(chapter, diff, n + 1);
    if (!row) {
      engine::console::Error("StageTreasure: chapter " + std::to_string(chapter) + "/" + std::to_string(diff) +
                             " has no treasure " + std::to_string(n + 1));
      for (auto& cell : slot.items)
        if (cell) cell->gameObject()->SetActive(false);
      continue;
    }
    std::vector<int> rewards = RewardIds(row->Reward);
    const int group = row->Reward;
    // Filtering comes before the cells are filled, so a bad reward leaves no gap: of 11, 12 and 13
    // with 12 unusable, the first two cells show 11 and 13 and the third is hidden.
    std::erase_if(rewards, [group](int id) { return !Showable(group, id); });
    for (size_t i = 0; i < slot.items.size(); ++i) {
      ui::UIGameItem* cell = slot.items[i].get();
      if (!cell) continue;
      const bool shown = i < rewards.size();
      cell->gameObject()->SetActive(shown);
      if (!shown) continue;
      cell->WithRewardId(rewards[i])->WithoutName()->WithAmount()->WithBelongingTag();
      // Both cases are set explicitly because the cell may still carry the choice made for its
      // previous reward.
      if (IsGarment(rewards[i])) cell->WithClothinTipsView();
      else cell->WithoutClothinTipsView();
    }
    if (slot.star) slot.star->text(std::to_string(row->NeedStar));
    // Meeting the number exactly is enough: 12 stars reach a treasure that needs 12, while 11 show
    // the go sign instead of the collect button.
    const bool reached = record->currentStars >= row->NeedStar;
    if (slot.flag) slot.flag->gameObject()->SetActive(reached);
    if (slot.go) slot.go->SetActive(!reached);
    if (!reached) {
      slot.SetWhite();
      continue;
    }
    // The claimed list holds row ids, not the numbers 1 to 3 that are sent when claiming.
    const bool open = std::find(claimed.begin(), claimed.end(), row->Id) == claimed.end();
    if (slot.flag) slot.flag->interactable(open);
    claimable[n] = open;
    if (open) slot.SetWhite();
    else slot.SetGray();
  }
  if (collectAll)
    collectAll->SetActive(std::any_of(claimable.begin(), claimable.end(), [](bool on) { return on; }));
}

// The index is passed on unchanged as the treasure number, in the same list form CollectAll uses.
void StageTreasure::CollectReward(int index) {
  if (auto chapters = ChapterService::gi()) chapters->CollectReward(chapter, diff, {index});
}

void StageTreasure::CollectAll() {
  std::vector<int> numbers;
  // Reads the buttons as SetData left them. Both tests are needed: an unreached slot has its
  // button hidden, but interactable may still be on from an earlier chapter.
  for (int n = 0; n < static_cast<int>(items.size()) && n < 3; ++n)
    if (items[n].flag && items[n].flag->interactable() && items[n].flag->gameObject()->activeSelf()) numbers.push_back(n + 1);
  if (numbers.empty()) return;
  if (auto chapters = ChapterService::gi()) chapters->CollectReward(chapter, diff, numbers);
}

// Picks a target in a fixed order: the lowest-sorted playable fight with a star missing, then the
// highest-sorted unfinished story, then the lowest-sorted locked stage. A locked stage cannot be
// entered, so the map is scrolled to it and the panel closes.
void StageTreasure::JumpTo() {
  auto chapters = ChapterService::gi();
  if (!chapters) return;
  struct Entry {
    std::shared_ptr<StageData> record;
    int sorting = 0;
  };
  std::vector<Entry> locked, stories, starsMissing;
  int held = 0;  // records of the chapter at this difficulty
  auto cached = chapters->ChapterDataDict.find(chapter);
  if (cached != chapters->ChapterDataDict.end())
    for (const auto& [id, record] : cached->second) {
      auto row = record ? record->GetCfg<StageDataModel>() : nullptr;
      // Random stages and those of the other difficulty are left out before counting, so they can
      // neither be a target nor make the chapter look filled.
      if (!row || row->Diffculty != diff || row->Type == static_cast<int>(StageType::Random)) continue;
      ++held;
      const Entry entry{record, row->Sorting};
      if (record->State == StageState::Lock) {
        locked.push_back(entry);
        continue;
      }
      if (record->State != StageState::Open && record->State != StageState::Finish) continue;
      const bool story = row->Type == static_cast<int>(StageType::Story);
      const bool mixed = row->Type == static_cast<int>(StageType::StoryNFight);
      const bool fight = row->Type == static_cast<int>(StageType::Fight);
      if ((story || mixed) && record->State != StageState::Finish) stories.push_back(entry);
      // The size test matters because all_of is true for an empty list: a record with no star
      // states yet would otherwise pass as fully lit.
      const bool allLit = record->StarStates.size() >= 3 &&
                          std::all_of(record->StarStates.begin(), record->StarStates.end(), [](bool b) { return b; });
      // An unfinished mixed stage with a star missing lands in both lists, and the star list wins
      // because it is checked first.
      if ((fight || mixed) && !allLit) starsMissing.push_back(entry);
    }
  auto lowFirst = [](const Entry& a, const Entry& b) { return a.sorting < b.sorting; };
  auto maps = StageMapManager::gi();
  if (!starsMissing.empty()) {
    // Equal sorting values keep the order in which the records were read.
    std::stable_sort(starsMissing.begin(), starsMissing.end(), lowFirst);
    if (maps) maps->EnterNode(starsMissing.front().record, this);
  } else if (!stories.empty()) {
    std::stable_sort(stories.begin(), stories.end(), [](const Entry& a, const Entry& b) { return a.sorting > b.sorting; });
    if (maps) maps->EnterNode(stories.front().record, this);
  } else if (!locked.empty()) {
    std::stable_sort(locked.begin(), locked.end(), lowFirst);
    engine::console::Log("StageTreasure: the next stage to unlock is " + std::to_string(locked.front().record->StageID));
    if (ScrollToLocked) ScrollToLocked(locked.front().record->StageID);
    Close();
  } else if (held == 0) {
    // A chapter the server has sent no stage of yet (another difficulty chosen on the map): nowhere to go.
    engine::console::Log("StageTreasure: chapter " + std::to_string(chapter) + " holds no stage of difficulty " +
                         std::to_string(diff) + " yet");
    Close();
  } else {
    // Reached when the chapter holds stages but none fits a list, for example when each is
    // finished with all its stars lit. The dump pairs each cached stage id with its state number,
    // -1 for an empty record, and covers both difficulties.
    std::string dump = "{";
    if (cached != chapters->ChapterDataDict.end())
      for (const auto& [id, record] : cached->second) {
        if (dump.size() > 1) dump += ",";
        dump += "\"" + std::to_string(id) + "\":" + std::to_string(record ? static_cast<int>(record->State) : -1);
      }
    engine::console::Error("星星跳转时发现星星数据出错！ ：" + dump + "}");
  }
}

void StageTreasure::Close() { gameObject()->SetActive(false); }

}  // namespace varel::game
