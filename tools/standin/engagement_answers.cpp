// The logic stand-in's answers to the date requests, worked out from the request and the date tables so that a
// test can tell what reached the server. Every role's dates come on one empty page (fixtures give roles their
// records); an item unlock is not answered but pushes the named date's new record (state 0, unlocked now); a
// start is allowed and answered with its date; a date's end pushes the date as finished with the nodes it
// reported, then settles favour level 2 with 100 experience plus the Present table's favour of each gift unit
// and 10 coins per node read; a gift returns 5 coins per unit; a choice unlock succeeds (retcode 0); a fate
// claim pays 100 coins. A date or fate the tables do not hold, a gift that is no present for the date's role,
// and a node or gift count below 0 or above kMaxCount are refused with l2c_error. A fixture for the request
// answers instead (tests script errors, silence and refusals so).
#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/base/log.h"
#include "proto/logic.pb.h"
#include "tools/standin/sample_tables.h"
#include "tools/standin/servers.h"

namespace varel::standin {
namespace {

// Far above any date's nodes or any stack of gifts, and low enough that the coins for them are counted safely.
constexpr int kMaxCount = 1'000'000;

bool InRange(int count) { return count >= 0 && count <= kMaxCount; }

void Coins(google::protobuf::RepeatedPtrField<PTGameElement>& list, int count) {
  PTGameElement* e = list.Add();
  e->set_etype(GAME_ELE_T_COIN);
  e->set_nid(0);
  e->set_ncount(count);
}

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

bool LogicServer::AnswerEngagement(Connection& connection, const Envelope& envelope) {
  auto refuse = [&](const std::string& why) {
    engine::console::Warning("logicStandIn: " + why + ", refused");
    AnswerError(connection, envelope);
    return true;
  };
  auto unknownDate = [](int id) { return tables::Row("Engagement", id) == nullptr; };
  switch (envelope.id) {
    case LOGIC_MSG_C2L_ENGAGEMENT_INIT: {
      c2l_engagement_init request;
      if (!request.ParseFromString(envelope.msg)) return false;
      l2c_engagement_init page;
      page.set_page_num(1);
      page.set_total_page(1);
      Answer(connection, envelope, {{LOGIC_MSG_L2C_ENGAGEMENT_INIT, page.SerializeAsString()}});
      return true;
    }
    case LOGIC_MSG_C2L_ENGAGEMENT_UNLOCK: {
      c2l_engagement_unlock request;
      if (!request.ParseFromString(envelope.msg)) return false;
      if (request.id() < 1) return true;  // names no date: nothing to push
      l2c_engagement_upd record;
      record.set_id(request.id());
      record.set_state(ENGA_NULL);
      record.set_unlock_time(Now());
      connection.Send(LOGIC_MSG_L2C_ENGAGEMENT_UPD, record.SerializeAsString());
      return true;
    }
    case LOGIC_MSG_C2L_START_ENGAGEMENT: {
      c2l_start_engagement request;
      if (!request.ParseFromString(envelope.msg)) return false;
      if (unknownDate(request.engagement_id()))
        return refuse("the start of date " + std::to_string(request.engagement_id()) + ", not one,");
      l2c_start_engagement start;
      start.set_engagement_id(request.engagement_id());
      start.set_result(true);
      Answer(connection, envelope, {{LOGIC_MSG_L2C_START_ENGAGEMENT, start.SerializeAsString()}});
      return true;
    }
    case LOGIC_MSG_C2L_ENDS_ENGAGEMENT: {
      c2l_ends_engagement request;
      if (!request.ParseFromString(envelope.msg)) return false;
      if (!InRange(request.finish_count())) {
        AnswerError(connection, envelope);
        return true;
      }
      const nlohmann::json* date = tables::Row("Engagement", request.engagement_id());
      if (!date) return refuse("the end of date " + std::to_string(request.engagement_id()) + ", not one,");
      int64_t favour = 100;
      for (const auto& gift : request.gifts()) {
        const nlohmann::json* present = tables::Row("Present", gift.id());
        if (!present || tables::Number(present, "RoleId") != tables::Number(date, "RoleId") || !InRange(gift.count()))
          return refuse("the end of date " + std::to_string(request.engagement_id()) + " with gift " +
                        std::to_string(gift.id()) + ", no present for its role,");
        favour += tables::Number(present, "FavorNum") * gift.count();
      }
      l2c_engagement_upd record;
      record.set_id(request.engagement_id());
      record.set_state(ENGA_FINISHED);
      for (uint32_t node : request.choosed_nodes()) record.add_nodes(static_cast<int>(node));
      connection.Send(LOGIC_MSG_L2C_ENGAGEMENT_UPD, record.SerializeAsString());
      l2c_ends_engagement settled;
      settled.set_engagement_id(request.engagement_id());
      settled.set_favor_level(2);
      settled.set_favor_exp(static_cast<int>(std::min<int64_t>(favour, kMaxCount)));
      if (request.finish_count() > 0) Coins(*settled.mutable_rewards(), 10 * request.finish_count());
      Answer(connection, envelope, {{LOGIC_MSG_L2C_ENDS_ENGAGEMENT, settled.SerializeAsString()}});
      return true;
    }
    case LOGIC_MSG_C2L_ENGAGEMENT_PRESENT: {
      c2l_engagement_present request;
      if (!request.ParseFromString(envelope.msg)) return false;
      if (!InRange(request.item_cnts())) {
        AnswerError(connection, envelope);
        return true;
      }
      l2c_return_present back;
      if (request.item_cnts() > 0) Coins(*back.mutable_rewards(), 5 * request.item_cnts());
      Answer(connection, envelope, {{LOGIC_MSG_L2C_RETURN_PRESENT, back.SerializeAsString()}});
      return true;
    }
    case LOGIC_MSG_C2L_UNLOCK_ENGAGEMENT_NODE: {
      c2l_unlock_engagement_node request;
      if (!request.ParseFromString(envelope.msg)) return false;
      if (unknownDate(request.engagement_id()))
        return refuse("a choice of date " + std::to_string(request.engagement_id()) + ", not one,");
      l2c_unlock_engagement_node unlocked;
      unlocked.set_retcode(0);
      Answer(connection, envelope, {{LOGIC_MSG_L2C_UNLOCK_ENGAGEMENT_NODE, unlocked.SerializeAsString()}});
      return true;
    }
    case LOGIC_MSG_C2L_DESTINY_REWARD: {
      c2l_destiny_reward request;
      if (!request.ParseFromString(envelope.msg)) return false;
      if (!tables::Row("Destiny", request.id())) return refuse("the claim of fate " + std::to_string(request.id()) + ", not one,");
      l2c_destiny_reward reward;
      reward.set_result(true);
      Coins(*reward.mutable_reward(), 100);
      Answer(connection, envelope, {{LOGIC_MSG_L2C_DESTINY_REWARD, reward.SerializeAsString()}});
      return true;
    }
    default:
      return false;
  }
}

}  // namespace varel::standin
