// The logic stand-in's answer to a handed-in dress-up challenge (57901): the outfit is scored from the pieces
// the client names against the challenge's DressStageData row, as the challenge's screen scores it (each
// wanted tag counts up to its wanted amount, each unwanted one takes off up to its cap, the whole out of 100
// of what is wanted), and the row's Reward is paid into the account. A challenge the tables do not hold, or a
// piece that is neither the account's nor one of the challenge's lent pieces, is refused with l2c_error and
// changes nothing.
#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "proto/logic.pb.h"
#include "tools/standin/purse.h"
#include "tools/standin/sample_tables.h"
#include "tools/standin/servers.h"

namespace varel::standin {

namespace {

using nlohmann::json;

std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t at; (at = text.find(by, from)) != std::string::npos; from = at + 1) parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

// "tag_amount|tag_amount" of a row's column; malformed entries are skipped.
std::map<int, int> Tags(const json* row, const char* key) {
  std::map<int, int> tags;
  if (!row || !row->contains(key) || !(*row)[key].is_string()) return tags;
  for (const std::string& entry : Split((*row)[key].get<std::string>(), '|')) {
    const auto pair = Split(entry, '_');
    if (pair.size() != 2) continue;
    try {
      tags[std::stoi(pair[0])] += std::stoi(pair[1]);
    } catch (const std::exception&) {
    }
  }
  return tags;
}

std::string Text(const json* row, const char* key) {
  return row && row->contains(key) && (*row)[key].is_string() ? (*row)[key].get<std::string>() : std::string();
}

// The pieces the challenge lends for its play: the Constant rows its ExtraCloth names.
std::vector<int> LentPieces(const json* stage) {
  std::vector<int> lent;
  for (const std::string& name : Split(Text(stage, "ExtraCloth"), '|')) {
    if (name.empty()) continue;
    for (const std::string& id : Split(tables::ConstantText(name), '|')) {
      try {
        lent.push_back(std::stoi(id));
      } catch (const std::exception&) {
      }
    }
  }
  return lent;
}

}  // namespace

bool LogicServer::AnswerDressUp(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  if (envelope.id != LOGIC_MSG_C2L_MINIGAME_CLOTHCHANGING_STAR) return false;
  c2l_minigame_cloth_star request;
  if (!request.ParseFromString(envelope.msg)) return false;
  std::optional<Account> account = accounts_.FindById(accountId);
  if (!account) return false;
  json player = account->player.empty() ? json::object() : json::parse(account->player);
  auto refuse = [&](const std::string& why) {
    engine::console::Warning("logicStandIn: " + why + ", refused");
    AnswerError(connection, envelope);
    return true;
  };
  const std::string challenge = "dress-up challenge " + std::to_string(request.id());
  const json* stage = tables::Row("DressStageData", request.id());
  if (!stage) return refuse("the " + challenge + ", not one");
  state::Purse purse(player, account->name);
  const std::vector<int> lent = LentPieces(stage);
  std::map<int, int> worn;
  for (int piece : request.cloth_id()) {
    const json* row = tables::Row("ItemEquip", piece);
    const bool held = purse.Holds(GAME_ELE_T_ITEM, piece) > 0 || std::count(lent.begin(), lent.end(), piece) > 0;
    if (!row || !held)
      return refuse("the " + challenge + " in piece " + std::to_string(piece) +
                    (row ? ", which the account does not hold" : ", not one"));
    for (const auto& [tag, amount] : Tags(row, "TagAttr")) worn[tag] += amount;
  }
  int wanted = 0, scored = 0;
  for (const auto& [tag, amount] : Tags(stage, "BestScore")) {
    wanted += amount;
    if (auto it = worn.find(tag); it != worn.end()) scored += std::min(it->second, amount);
  }
  for (const auto& [tag, cap] : Tags(stage, "WorstScore"))
    if (auto it = worn.find(tag); it != worn.end()) scored -= std::min(it->second, cap);
  const double score = wanted > 0 ? std::max(0.0, scored * 100.0 / wanted) : 0.0;

  l2c_send_minigame_cloth_success reply;
  reply.set_star(static_cast<uint32_t>(std::lround(score)));
  for (const tables::Element& reward : tables::Elements(stage, "Reward")) {
    if (!purse.Give(reward)) continue;
    PTGameElement* paid = reply.add_rewards();
    paid->set_etype(static_cast<GameElementType>(reward.type));
    paid->set_nid(reward.id);
    paid->set_ncount(reward.count);
  }
  FrameServer::Replies replies;
  for (auto& [id, body] : purse.TakePushes()) replies.emplace_back(id, std::move(body), true);
  replies.emplace_back(LOGIC_MSG_L2C_MINIGAME_CLOTHCHANGING_SUCCESS, reply.SerializeAsString());
  KeepPlayer(account->name, player);
  Answer(connection, envelope, std::move(replies));
  return true;
}

}  // namespace varel::standin
