/*
 * Runs a dress-up challenge from loading its stage to receiving the server's rewards. InitMiniGame
 * comes first: it copies the starting outfit, reads the scoring tags, collects the pieces that may
 * be worn and computes a first rank. CalculateRank scores the worn outfit locally, while EndGame
 * sends the outfit to the service, whose answer fills RewardDic and serverRank. OnFrame counts
 * down and ends the challenge when time is up. Other code learns of changes through Messenger
 * events.
 */
#include "game/minigames/mini_game_cloth_change_manager.h"

#include <algorithm>
#include <string>

#include "config/constant_db.h"
#include "config/level_walk.h"
#include "config/item_equip_db.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/text.h"
#include "engine/loop/time.h"
#include "engine/reflect/register.h"
#include "game/guide/player_guide_manager.h"
#include "game/items/inventory_service.h"
#include "game/minigames/mini_game_cloth_change_service.h"
#include "game/minigames/mini_game_speech_manager.h"
#include "game/outfits/cloth_equipping.h"

namespace varel::game {

namespace {
// Positions run from 1 to 6, so index 0 of the slot arrays stays unused.
constexpr int kSlots = 7;
constexpr int kChallengeRole = 1;

std::shared_ptr<ItemEquipModel> EquipRow(int id) {
  auto table = ItemEquipDB::gi();
  return table ? table->GetDataById(id) : nullptr;
}

// A piece's Position as a wardrobe index, or -1 outside 1..6.
int SlotOf(const ItemEquipModel& row) { return row.Position >= 1 && row.Position < kSlots ? row.Position : -1; }
}  // namespace

// The MiniGameOutfit state is shared and not owned by this object, so a new manager empties what
// an earlier one may have left.
MiniGameClothChangeManager::MiniGameClothChangeManager() {
  MiniGameOutfit::worn = {};
  MiniGameOutfit::wardrobe = {};
  MiniGameOutfit::filter = {};
}

MiniGameClothChangeManager::TagMap MiniGameClothChangeManager::TagStrProcess(const std::string& tagStr) {
  return MiniGameOutfit::ParseTags(tagStr);
}

void MiniGameClothChangeManager::InitMiniGame(int miniGameID) {
  // Counted before anything else, so an answer still on its way for the previous challenge no
  // longer matches and cannot finish this one.
  ++challenges;
  m_miniGameID = miniGameID;
  SelectTagList = {1, 2, 3, 4, 5, 6, 7, 8};
  // The challenge starts from the role's current outfit in slots 1 to 6; index 0 stays empty.
  MiniGameRoleEquipping = {};
  if (auto outfits = ClothEquipping::gi())
    for (int slot = 1; slot < kSlots; ++slot) MiniGameRoleEquipping[slot] = outfits->AVGRoleEquipping[kChallengeRole][slot];
  bestScoreDic.Clear();
  worstScoreDic.Clear();
  auto stages = DressStageDataDB::gi();
  auto row = stages ? stages->GetDataById(miniGameID) : nullptr;
  if (!row) {
    engine::console::Error("换装小游戏对应ID在表里找不到:  " + std::to_string(miniGameID));
    return;
  }
  m_dressModel = row;
  bestScoreDic = TagStrProcess(row->BestScore);
  worstScoreDic = TagStrProcess(row->WorstScore);
  gameType = row->Type;
  // Needs m_dressModel, set above, for the stage's extra pieces. CalculateRank in turn needs the
  // tag tables and the starting outfit.
  InitMiniGameInventory();
  GetStageRankInterval();
  CalculateRank();
  CountDown = FullCountDown = static_cast<float>(row->Countdown);
  // A Countdown of 0 starts no clock here; the challenge then ends through EndGame or
  // SetCountdown.
  if (row->Countdown > 0) {
    enterCountDownGame = true;
    countDownBgPlayed = false;
  }
}

void MiniGameClothChangeManager::InitMiniGameInventory() {
  // Fresh maps drop the extra pieces of an earlier challenge. Owned pieces are added below as the
  // inventory's own shared records.
  for (auto& slot : itemEquipInv) slot = std::make_shared<std::map<int, std::shared_ptr<EquipItem>>>();
  for (const auto& [id, record] : InventoryService::EquipItemInventory) {
    auto row = record ? EquipRow(id) : nullptr;
    if (!row || row->RoleId != kChallengeRole) continue;
    const int slot = SlotOf(*row);
    if (slot < 0) {
      engine::console::Warning("MiniGameClothChangeManager: piece " + std::to_string(id) + " has no challenge slot");
      continue;
    }
    (*itemEquipInv[slot])[id] = record;
  }
  if (!m_dressModel) return;
  auto keys = engine::Split(m_dressModel->ExtraCloth, '|');
  // ExtraCloth must name exactly three constants; otherwise no extra pieces are given. Each
  // constant holds piece ids separated by '|'.
  if (m_dressModel->ExtraCloth.empty() || keys.size() != 3) return;
  auto constants = ConstantDB::gi();
  std::array<std::vector<int>, 3> lists;  // A, B, C
  for (size_t k = 0; k < 3; ++k) {
    auto row = constants ? constants->GetDataById(keys[k]) : nullptr;
    if (!row) continue;
    for (const std::string& text : engine::Split(row->ValueStr, '|')) {
      // Text that is not a number becomes 0 and is skipped along with a real 0.
      const int id = Utils::TryParseInt(text).value_or(0);
      if (id == 0) continue;
      auto equip = EquipRow(id);
      const int slot = equip ? SlotOf(*equip) : -1;
      // Pieces the player already owns leave the list before the draw, so they do not use up a
      // place in it.
      if (slot >= 0 && itemEquipInv[slot]->count(id)) continue;
      lists[k].push_back(id);
    }
  }
  // C gives one, B two, A three, each drawn without repeats when the list holds more.
  const std::pair<size_t, int> draws[] = {{2, 1}, {1, 2}, {0, 3}};
  for (auto [list, count] : draws) {
    const auto& ids = lists[list];
    if (static_cast<int>(ids.size()) <= count) {
      for (int id : ids) AddExtraCloth(id);
      continue;
    }
    // Draws positions in the list, not ids: with 5 ids and a count of 2, two different positions
    // from 0 to 4.
    for (int at : GetRandom(0, static_cast<int>(ids.size()), count, true, false, false)) AddExtraCloth(ids[at]);
  }
}

// Lends a piece for this challenge: the new record goes into the manager's map and not into
// InventoryService.
void MiniGameClothChangeManager::AddExtraCloth(int id) {
  auto row = EquipRow(id);
  const int slot = row ? SlotOf(*row) : -1;
  if (slot < 0) {
    engine::console::Error("MiniGameClothChangeManager: extra piece " + std::to_string(id) + " has no challenge slot");
    return;
  }
  // An id may stand in more than one list or twice in one, so it can arrive again; the first
  // record is kept.
  if (itemEquipInv[slot]->count(id)) return;
  (*itemEquipInv[slot])[id] = std::make_shared<EquipItem>(id, 1, 0, 0, 0, 1);
  engine::console::Log("添加了临时装备" + std::to_string(id));
}

// Turns the two inclusion flags into a range with its upper end left out. With 1 and 5, excluding
// the lower and including the upper gives low 2 and high 6, so values from 2 to 5. `isSame` allows
// repeats.
std::vector<int> MiniGameClothChangeManager::GetRandom(int minNum, int maxNum, int ResultCount, bool isIncludeMinNum,
                                                       bool isIncludeMaxNum, bool isSame) {
  const int low = isIncludeMinNum ? minNum : minNum + 1;
  const int high = isIncludeMaxNum ? maxNum + 1 : maxNum;
  engine::Random random(static_cast<int32_t>(engine::SharedRandom().NextUInt()));
  std::vector<int> values;
  if (isSame) {
    for (int i = 0; i < ResultCount; ++i) values.push_back(random.Range(low, high));
    return values;
  }
  // Without this cap the loop would never end when more different values are wanted than exist: 5
  // wanted from 0 to 2 gives 3.
  const int wanted = std::min(ResultCount, std::max(0, high - low));
  while (static_cast<int>(values.size()) < wanted) {
    const int value = random.Range(low, high);
    if (std::find(values.begin(), values.end(), value) == values.end()) values.push_back(value);
  }
  return values;
}

void MiniGameClothChangeManager::GetStageRankInterval() {
  if (!m_dressModel || m_dressModel->Standard.empty()) return;
  const TagMap standard = TagStrProcess(m_dressModel->Standard);
  // Stores the thresholds in reverse: key 4 goes to index 0 and key 1 to index 3.
  for (int key = 1; key <= 4; ++key)
    if (const int* value = standard.Find(key)) RankInterval[static_cast<size_t>(4 - key)] = *value;
}

// Adds up the tags of the worn pieces and scores them from scratch, so it must run again after the
// outfit changes.
void MiniGameClothChangeManager::CalculateRank() {
  NeedToImproveTags.clear();
  EquipingTag.Clear();
  for (int slot = 1; slot < kSlots; ++slot) {
    const auto& worn = MiniGameRoleEquipping[slot];
    auto row = worn ? EquipRow(worn->id) : nullptr;
    if (!row) continue;
    for (const auto& [tag, value] : TagStrProcess(row->TagAttr)) EquipingTag[tag] += value;
  }
  int total = 0, score = 0;
  // A tag earns at most its wanted value, so a surplus in one cannot make up for another. Wanting
  // 10 and 20 while wearing 15 and 10 earns 10 + 10 of 30, and the second tag is listed for
  // improvement.
  for (const auto& [tag, wanted] : bestScoreDic) {
    total += wanted;
    const int* have = EquipingTag.Find(tag);
    if (!have || *have < wanted) NeedToImproveTags.push_back(tag);
    if (have) score += std::min(*have, wanted);
  }
  // Unwanted tags cost points up to their cap: a worn 8 against a cap of 5 takes 5, so the 20
  // above becomes 15.
  for (const auto& [tag, cap] : worstScoreDic)
    if (const int* have = EquipingTag.Find(tag)) score -= std::min(*have, cap);
  // 15 of 30 gives 50. The result can fall below 0 when penalties outweigh points, and a stage
  // without wanted tags gives 0 instead of dividing by zero.
  resultRank = total == 0 ? 0.f : static_cast<float>(score) * 100.0f / static_cast<float>(total);
  Messenger::DispatchEvent("MINIGAME_CLOTH_CHANGE");
}

void MiniGameClothChangeManager::OnFrame() {
  auto guide = PlayerGuideManager::gi();
  // The clock stands still while a player guide is in progress.
  if ((guide && guide->isInGuideProgressing()) || !enterCountDownGame) return;
  // The flag starts the looping sound once, at 10 seconds or on the first running frame of a
  // shorter countdown.
  if (!countDownBgPlayed && CountDown <= 10) {
    if (auto audio = AudioManager::gi()) countdownSoundID = audio->PlayUISound("Claw/sound_effect_CountDown_Loop.ogg", true);
    countDownBgPlayed = true;
  }
  // The frame that takes the clock to 0 or below only subtracts; the next one calls EndGame, which
  // clears enterCountDownGame and so stops this branch.
  if (CountDown > 0)
    CountDown -= engine::Time::deltaTime();
  else
    EndGame();
  Messenger::DispatchEvent("MINIGAMECOUNTDOWN");
}

void MiniGameClothChangeManager::SetCountdown(int countdown) {
  // The object and the seconds are passed as parameters because a coroutine keeps its parameters
  // in its own frame, while captures would vanish with the temporary lambda. This timer is
  // separate from CountDown and is not paused by a guide.
  StartRoutine([](MiniGameClothChangeManager* self, int seconds) -> engine::Routine {
    co_await engine::WaitSeconds{static_cast<float>(seconds)};
    self->EndGame();
  }(this, countdown));
}

void MiniGameClothChangeManager::EndGame() {
  enterCountDownGame = false;
  // An id below 0 means that no countdown sound was started.
  if (auto audio = AudioManager::gi(); audio && countdownSoundID >= 0) audio->StopSound(countdownSoundID);
  countdownSoundID = -1;
  // Emptied before sending, so rewards of an earlier challenge are not shown while the answer is
  // awaited.
  RewardDic.clear();
  MiniGameClothChangeServiceData data(m_miniGameID,
                                      std::vector<std::shared_ptr<EquipItem>>(MiniGameRoleEquipping.begin(),
                                                                              MiniGameRoleEquipping.end()));
  auto service = MiniGameClothChangeService::gi();
  if (!service) {
    engine::console::Error("MiniGameClothChangeManager: no service to send challenge " + std::to_string(m_miniGameID));
    return;
  }
  engine::Ref<MiniGameClothChangeManager> self(this);
  // A copy taken now, to be compared with the live counter when the answer arrives.
  const unsigned challenge = challenges;
  service->GetMiniGameClothChangeReward(
      data, CallBack<MiniGameClothChangeService::RewardTable, unsigned>(
                [self, challenge](MiniGameClothChangeService::RewardTable rewards, unsigned star) {
                  if (!self) return;
                  self->RewardDic = rewards;
                  self->serverRank = std::min(star, kPerfectRank);
                  engine::console::Log("换装游戏结果:" + std::to_string(star) + "奖励：" + std::to_string(rewards.size()));
                  // A challenge started since (the screen opened again) is not the one this answer scores.
                  if (challenge != self->challenges) return;
                  // Types 0 and 1 each have their own finish event; other types raise none.
                  if (self->gameType == 0)
                    Messenger::DispatchEvent("MINIGAME_CLOTHCHANGE_FINISH");
                  else if (self->gameType == 1)
                    Messenger::DispatchEvent("MINIGAME_CLOTHCHANGE_FINISHNORESULT");
                }));
}

MiniGameClothChangeServiceData::MiniGameClothChangeServiceData(int id,
                                                               const std::vector<std::shared_ptr<EquipItem>>& equips)
    : id(id) {
  // Empty slots are left out, so the ids sent are a plain list and their positions say nothing
  // about the slot.
  for (const auto& equip : equips)
    if (equip) this->equips.push_back(equip->id);
}

// Merges groups of type 1 and 3 into one amount per id; an id present in both shares one entry.
// Other groups stay out of the result, yet their items still get their type set, because the loop
// works on the stored items themselves.
std::map<int, int> MiniGameClothChangeReward::GetRewradDic() {
  std::map<int, int> merged;
  for (auto& group : reward)
    for (auto& item : group.items) {
      item.type = static_cast<ResourceType>(group.type);
      if (group.type == 1 || group.type == 3)
        merged[item.id] = level_walk::Plus(merged[item.id], item.amount);
    }
  return merged;
}

}  // namespace varel::game


ENGINE_REGISTER(varel::game::MiniGameClothChangeManager, engine::Component) {
  using M = varel::game::MiniGameClothChangeManager;
  t.Method("SetCountdown", &M::SetCountdown);
  t.Method("EndGame", &M::EndGame);
}
