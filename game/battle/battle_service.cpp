/*
 * Starts stages through adaptors that the features register per fight type, and uploads a battle's
 * log for verification. A start runs asynchronously: the adaptor or the story service gets the
 * server's answer, and BattleMgr is entered from that callback if the asking screen is still open.
 * For verification the log is cut into numbered pages, which are sent one at a time, each after
 * the one before was accepted. The first refusal or error ends the upload with false.
 */
#include "game/battle/battle_service.h"

#include <stdexcept>
#include <string>

#include <google/protobuf/util/json_util.h>

#include "core/logger.h"
#include "engine/base/log.h"
#include "game/battle/battle_mgr.h"
#include "game/stages/random_stage_client_info.h"
#include "game/story/game_story_service.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {
namespace {

// Bytes protobuf needs for a length prefix, at 7 bits per byte: 127 takes 1, 128 and 300 take 2.
size_t VarintSize(size_t value) {
  size_t bytes = 1;
  while (value >= 0x80) {
    value >>= 7;
    ++bytes;
  }
  return bytes;
}

// Built only when the log is on: pages can be large.
std::string PageJson(const google::protobuf::Message& page) {
  std::string json;
  (void)google::protobuf::util::MessageToJsonString(page, &json);
  return json;
}

// A local static is built on first use, so a registration works however early in start-up it runs.
std::map<FightType, BattleService::StartAdaptor>& StartAdaptors() {
  static std::map<FightType, BattleService::StartAdaptor> adaptors;
  return adaptors;
}

}  // namespace

void BattleService::RegisterStart(FightType fightType, StartAdaptor adaptor) {
  if (adaptor) StartAdaptors()[fightType] = std::move(adaptor);
  else StartAdaptors().erase(fightType);
}

std::vector<FightType> BattleService::MissingStarts() {
  std::vector<FightType> missing;
  // Walks the enum by number, so the values from Story to MultiTower must be contiguous. A type
  // added after MultiTower is not checked until this bound moves.
  for (int type = static_cast<int>(FightType::Story); type <= static_cast<int>(FightType::MultiTower); ++type)
    if (!StartAdaptors().count(static_cast<FightType>(type))) missing.push_back(static_cast<FightType>(type));
  return missing;
}

void BattleService::RequireStarts() {
  std::string names;
  for (FightType type : MissingStarts()) names += (names.empty() ? "" : ", ") + std::string(FightTypeName(type));
  if (!names.empty()) throw std::runtime_error("no battle start registered for: " + names);
}

void BattleService::RequestStart(int fightType, int stageId, CallBack<> callBack, Opening<engine::Component> asker) {
  auto it = StartAdaptors().find(static_cast<FightType>(fightType));
  if (it == StartAdaptors().end()) {
    engine::console::Error("RequestStart: no start for fight type " + std::to_string(fightType));
    return;
  }
  // The answer comes later, so everything is captured by value. The adaptor's enterId, not the
  // requested stageId, decides which stage is entered.
  it->second(stageId, CallBack<int>([fightType, callBack, asker](int enterId) {
    if (!asker.OpensFor("the battle of stage " + std::to_string(enterId))) return;
    if (auto mgr = BattleMgr::gi()) mgr->EnterFight(enterId, fightType);
    else engine::console::Error("RequestStart: BattleMgr missing");
    if (callBack) callBack();
  }));
}

void BattleService::RequestStart(int fightType, std::shared_ptr<RandomStageClientInfo> info,
                                 Opening<engine::Component> asker) {
  if (!info) {
    engine::console::Error("RequestStart: no random stage");
    return;
  }
  GameStoryService::Create();
  // Capturing the shared pointer keeps the offer alive until the reply, which needs its id and
  // creation time.
  GameStoryService::gi()->RequesStoryNode(*info, [fightType, info, asker](const l2c_story_start& reply) {
    if (!asker.OpensFor("the battle of random stage " + std::to_string(info->id()))) return;
    if (auto mgr = BattleMgr::gi())
      mgr->EnterFight(reply, info->id(), info->serviceData().create_time(), fightType);
    else
      engine::console::Error("RequestStart: BattleMgr missing");
  });
}

BattleService::BattleService() {
  using CT = c2l_combat_verify;
  // Several fight types share a combat type, so the mapping can't be reversed. RequestVerify
  // refuses a type that has no entry here.
  fightType2CombatType = {
      {FightType::Story, CT::COMBAT_TYPE_MAIN_STORY},         {FightType::Cave, CT::COMBAT_TYPE_MAIN_STORY},
      {FightType::Random, CT::COMBAT_TYPE_MAIN_STORY},        {FightType::Daily, CT::COMBAT_TYPE_DAILY_COMBAT},
      {FightType::Individual, CT::COMBAT_TYPE_SINGLE_COMBAT}, {FightType::ActivityStory, CT::COMBAT_TYPE_ACTIVITY_STORY},
      {FightType::ActivityCave, CT::COMBAT_TYPE_ACTIVITY_STORY}, {FightType::MultiTower, CT::COMBAT_TYPE_MULTI_TOWER},
  };
}

std::vector<c2l_combat_verify> BattleService::BuildPages(int combatType, int stageId,
                                                         const std::vector<CombatRountInfo>& roundInfos) const {
  std::vector<c2l_combat_verify> pages;
  size_t size = 0;
  auto open = [&] {
    auto& page = pages.emplace_back();
    page.set_combat_type(static_cast<c2l_combat_verify::CombatType>(combatType));
    page.set_stage_id(stageId);
    // Taken after the page was added, so numbering starts at 1.
    page.set_cur_idx(static_cast<int>(pages.size()));
    // Starts from the encoded header fields, so the bound covers them as well as the records.
    size = page.ByteSizeLong();
  };
  open();
  for (const auto& record : roundInfos) {
    const size_t len = record.ByteSizeLong();
    // One tag byte, the length prefix and the body. A record of 200 bytes costs 1 + 2 + 200 = 203,
    // so on a page already at 3800 it would reach 4003, over 3968, and opens the next page.
    const size_t entry = 1 + VarintSize(len) + len;
    // A record too big for any page still goes, alone, rather than stalling the upload.
    if (pages.back().round_info_size() > 0 && size + entry > kPageBound) open();
    *pages.back().add_round_info() = record;
    size += entry;
  }
  // The total is known only once every record is placed, so it is filled in last.
  for (auto& page : pages) page.set_total_page(static_cast<int>(pages.size()));
  return pages;
}

void BattleService::RequestVerify(int fightType, int stageId, const std::vector<CombatRountInfo>& roundInfos,
                                  CallBack<bool> onBack) {
  auto it = fightType2CombatType.find(static_cast<FightType>(fightType));
  if (it == fightType2CombatType.end()) {
    engine::console::Error("RequestVerify: no combat type for fight type " + std::to_string(fightType));
    if (onBack) onBack(false);
    return;
  }
  RequestVerify(std::make_shared<const std::vector<c2l_combat_verify>>(BuildPages(it->second, stageId, roundInfos)),
                0, std::move(onBack));
}

// Sends the page at the zero-based pktIdx, which must be below the page count. Starting at 0 is
// valid even for an empty log, since BuildPages gives at least one page. The handlers share the
// pages, so they live until the last reply.
void BattleService::RequestVerify(std::shared_ptr<const std::vector<c2l_combat_verify>> pkts, int pktIdx,
                                  CallBack<bool> onBack) {
  const auto& page = (*pkts)[static_cast<size_t>(pktIdx)];
  const std::string prefix = std::to_string(pkts->size()) + "====" + std::to_string(pktIdx) + "===" +
                             std::to_string(page.ByteSizeLong()) + "===";
  if (Logger::Enable) Logger::Log("Send:" + prefix + PageJson(page));
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("RequestVeriify 错误");
    if (onBack) onBack(false);
    return;
  }
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_COMBAT_VERIFY, page, LOGIC_MSG_L2C_COMBAT_VERIFY,
      NetworkManager::Handler([pkts, pktIdx, onBack, prefix](TcpClientEventArgs e) {
        l2c_combat_verify reply;
        // No verdict is a failed verification: the battle view must hear once either way.
        if (e.hasErrors || !reply.ParseFromString(e.msg)) {
          engine::console::Error("RequestVeriify 错误");
          if (onBack) onBack(false);
          return;
        }
        if (Logger::Enable) Logger::Log("Back:" + prefix + (reply.result() ? "True" : "False"));
        // A refusal stops here, and the remaining pages are not sent.
        if (!reply.result()) {
          if (onBack) onBack(false);
        } else if (pktIdx + 1 < static_cast<int>(pkts->size())) {
          // The service is looked up again because it may be gone when the reply arrives; the
          // upload then counts as failed. With three pages, indexes 0 and 1 pass through here.
          if (auto self = BattleService::gi()) self->RequestVerify(pkts, pktIdx + 1, onBack);
          else if (onBack) onBack(false);
        } else if (onBack) {
          // Reached only when the last page is accepted, which means that all earlier ones were
          // too.
          onBack(true);
        }
      }));
}

}  // namespace varel::game
