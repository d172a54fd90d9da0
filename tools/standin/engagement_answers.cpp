// The logic stand-in's answers to the date requests, worked out from the request so that a test can tell
// what reached the server. Every role's dates come on one empty page (fixtures give roles their records);
// an item unlock is not answered but pushes the named date's new record (state 0, unlocked now); a start is
// allowed; a date's end pushes the date as finished with the nodes it reported, then settles favour level 2
// with 100 experience plus 10 per gift unit and 10 coins per node read; a gift returns 5 coins per unit; a
// choice unlock succeeds (retcode 0); a fate claim pays 100 coins. A node or gift count below 0 or above
// kMaxCount is refused with l2c_error. A fixture for the request answers instead (tests script errors,
// silence and refusals so).
#include <chrono>

#include "proto/logic.pb.h"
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
      l2c_start_engagement start;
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
      l2c_engagement_upd record;
      record.set_id(request.engagement_id());
      record.set_state(ENGA_FINISHED);
      for (uint32_t node : request.choosed_nodes()) record.add_nodes(static_cast<int>(node));
      connection.Send(LOGIC_MSG_L2C_ENGAGEMENT_UPD, record.SerializeAsString());
      l2c_ends_engagement settled;
      settled.set_favor_level(2);
      settled.set_favor_exp(100 + 10 * request.gifts_size());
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
      l2c_unlock_engagement_node unlocked;
      unlocked.set_retcode(0);
      Answer(connection, envelope, {{LOGIC_MSG_L2C_UNLOCK_ENGAGEMENT_NODE, unlocked.SerializeAsString()}});
      return true;
    }
    case LOGIC_MSG_C2L_DESTINY_REWARD: {
      c2l_destiny_reward request;
      if (!request.ParseFromString(envelope.msg)) return false;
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
