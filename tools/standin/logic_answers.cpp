// The logic stand-in's own answers: those worked out from the request (the battle log's verification, the
// team and outfit changes per character, the purchase of attempts, the multi-character tower's start).
#include <google/protobuf/util/json_util.h>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "proto/logic.pb.h"
#include "tools/standin/servers.h"

namespace varel::standin {

namespace {

bool HasId(const nlohmann::json& entry, int id) {
  return entry.is_object() && entry.contains("id") && entry["id"].is_number_integer() && entry["id"].get<int>() == id;
}

// The account's record of a character, as the roster answer has it; empty when the account has none.
l2c_upd_character CharacterOf(const nlohmann::json& player, int id) {
  l2c_upd_character character;
  if (!player.contains("characters") || !player["characters"].is_array()) return character;
  for (const auto& entry : player["characters"]) {
    if (!HasId(entry, id)) continue;
    if (!google::protobuf::util::JsonStringToMessage(entry.dump(), &character).ok()) character.Clear();
    break;
  }
  return character;
}

nlohmann::json PlayerOf(const AccountStore& accounts, uint32_t accountId) {
  auto account = accounts.FindById(accountId);
  if (!account || account->player.empty()) return nlohmann::json::object();
  return nlohmann::json::parse(account->player);
}

void SetSlots(l2c_upd_character& c, const c2l_equip_outfits::Outfit& o) {
  c.set_first_hair(o.first_hair());
  c.set_first_face(o.first_face());
  c.set_first_dress(o.first_dress());
  c.set_first_chest(o.first_chest());
  c.set_first_cape(o.first_cape());
  c.set_first_extra(o.first_extra());
  c.set_second_hair(o.second_hair());
  c.set_second_face(o.second_face());
  c.set_second_dress(o.second_dress());
  c.set_second_chest(o.second_chest());
  c.set_second_cape(o.second_cape());
  c.set_second_extra(o.second_extra());
}

}  // namespace

std::vector<LogicServer::VerifyPage> LogicServer::VerifyPages() const {
  std::lock_guard lock(verifyMutex_);
  return verifyPages_;
}

void LogicServer::ClearVerifyPages() {
  std::lock_guard lock(verifyMutex_);
  verifyPages_.clear();
}

// Pages must come in order from 1 with one `total_page`, each with a record; a page out of step is refused
// whatever the fixtures say, and ends the upload. In step, a fixture for the page (by `cur_idx`) may refuse it or
// leave it unanswered; otherwise it is accepted. A resend of the page last answered gets the same verdict;
// one of a page left unanswered is weighed again.
void LogicServer::AnswerVerify(Connection& connection, const Envelope& envelope, VerifyState& state,
                               const Fixture* fixture) {
  if (fixture)
    for (const auto& push : fixture->pushes) connection.Send(push.id, push.body);
  c2l_combat_verify page;
  const bool parsed = page.ParseFromString(envelope.msg);
  VerifyPage record{connection.Number(), page.total_page(), page.cur_idx(), page.combat_type(), page.stage_id(),
                    page.round_info_size(), Verdict::Refused};
  std::optional<Verdict> verdict;
  if (!envelope.opId.empty() && envelope.opId == state.lastOpId && state.lastVerdict != Verdict::Unanswered) {
    verdict = state.lastVerdict;
  } else if (!parsed || page.total_page() < 1 || page.cur_idx() < 1 || page.cur_idx() > page.total_page() ||
             page.round_info_size() == 0) {
    verdict = Verdict::Refused;
  } else if (page.cur_idx() != 1 && (page.cur_idx() != state.next || page.total_page() != state.total)) {
    verdict = Verdict::Refused;
  }
  FrameServer::Replies replies;
  if (!verdict && fixture && fixture->Answers()) {
    if (fixture->silence) {
      verdict = Verdict::Unanswered;
    } else if (fixture->error) {
      verdict = Verdict::Refused;
      replies.emplace_back(kErrorId, ErrorBody(envelope.id));
    } else {
      l2c_combat_verify answer;
      const auto scripted = FixtureTable::RepliesFor(*fixture, envelope);
      for (const auto& r : scripted)
        if (r.id == LOGIC_MSG_L2C_COMBAT_VERIFY) answer.ParseFromString(r.body);
      verdict = answer.result() ? Verdict::Accepted : Verdict::Refused;
      for (const auto& r : scripted) replies.emplace_back(r.id, r.body);
    }
  }
  if (!verdict) verdict = Verdict::Accepted;
  if (replies.empty() && *verdict != Verdict::Unanswered) {
    l2c_combat_verify answer;
    answer.set_result(*verdict == Verdict::Accepted);
    replies.emplace_back(LOGIC_MSG_L2C_COMBAT_VERIFY, answer.SerializeAsString());
  }
  if (*verdict == Verdict::Accepted && page.cur_idx() < page.total_page()) {
    state.next = page.cur_idx() + 1;
    state.total = page.total_page();
  } else if (*verdict != Verdict::Unanswered) {
    state.next = 1;  // the upload is over, verified or not
    state.total = 0;
  }
  state.lastOpId = envelope.opId;
  state.lastVerdict = *verdict;
  record.verdict = *verdict;
  {
    std::lock_guard lock(verifyMutex_);
    verifyPages_.push_back(record);
  }
  if (*verdict == Verdict::Unanswered) {
    script().Take(envelope.id);
    return;
  }
  Answer(connection, envelope, std::move(replies));
}

bool LogicServer::AnswerOwn(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  switch (envelope.id) {
    case LOGIC_MSG_C2L_UPD_PHALANX: {
      // One character record per operation, each as it stands after the change.
      c2l_upd_phalanx request;
      if (!request.ParseFromString(envelope.msg)) return false;
      const nlohmann::json player = PlayerOf(accounts_, accountId);
      FrameServer::Replies replies;
      for (const auto& op : request.op_info()) {
        l2c_upd_character character = CharacterOf(player, op.id());
        character.set_id(op.id());
        character.set_inphalanx(op.inphalanx());
        replies.emplace_back(LOGIC_MSG_L2C_UPD_CHARACTER, character.SerializeAsString());
      }
      KeepCharacters(accountId, replies);
      Answer(connection, envelope, std::move(replies));
      return true;
    }
    case LOGIC_MSG_C2L_EQUIP_OUTFITS: {
      // One answer, for the first character; the others' records follow as pushes.
      c2l_equip_outfits request;
      if (!request.ParseFromString(envelope.msg)) return false;
      const nlohmann::json player = PlayerOf(accounts_, accountId);
      FrameServer::Replies records;
      for (const auto& outfit : request.char_outfits()) {
        l2c_upd_character character = CharacterOf(player, outfit.character_id());
        character.set_id(outfit.character_id());
        SetSlots(character, outfit);
        records.emplace_back(LOGIC_MSG_L2C_UPD_CHARACTER, character.SerializeAsString());
      }
      KeepCharacters(accountId, records);
      if (records.empty()) records.emplace_back(LOGIC_MSG_L2C_UPD_CHARACTER, std::string());
      Answer(connection, envelope, {records.front()});
      for (size_t i = 1; i < records.size(); ++i) connection.Send(records[i].first, records[i].second);
      return true;
    }
    case LOGIC_MSG_C2L_STORY_ADD_CNTS: {
      c2l_story_add_cnts request;
      if (!request.ParseFromString(envelope.msg)) return false;
      l2c_story_upd stage;
      stage.set_stage_id(request.story_id());
      Answer(connection, envelope, {{LOGIC_MSG_L2C_STORY_UPD, stage.SerializeAsString()}});
      return true;
    }
    case LOGIC_MSG_C2L_MULTI_TOWER_START: {
      c2l_multi_tower_start request;
      if (!request.ParseFromString(envelope.msg)) return false;
      l2c_multi_tower_start start;
      start.set_stage_id(request.stage_id());
      start.set_result(true);
      Answer(connection, envelope, {{LOGIC_MSG_L2C_MULTI_TOWER_START, start.SerializeAsString()}});
      return true;
    }
    default:
      return false;
  }
}

// The account's characters take the records the server sent, so that the next login shows them; characters
// the account does not hold are not made up.
void LogicServer::KeepCharacters(uint32_t accountId, const FrameServer::Replies& records) {
  auto account = accounts_.FindById(accountId);
  if (!account || account->player.empty()) return;
  nlohmann::json player = nlohmann::json::parse(account->player);
  if (!player.contains("characters") || !player["characters"].is_array()) return;
  bool changed = false;
  for (const auto& [id, body] : records) {
    l2c_upd_character record;
    if (!record.ParseFromString(body)) continue;
    for (auto& entry : player["characters"]) {
      if (!HasId(entry, record.id())) continue;
      std::string text;
      google::protobuf::util::JsonPrintOptions options;
      options.preserve_proto_field_names = false;
      if (!google::protobuf::util::MessageToJsonString(record, &text, options).ok()) break;
      entry = nlohmann::json::parse(text);
      changed = true;
      break;
    }
  }
  if (!changed) return;
  try {
    accounts_.SetPlayer(account->name, player.dump());
  } catch (const AccountFileError& e) {
    engine::console::Error("logicStandIn: " + std::string(e.what()));
  }
}

void LogicServer::KeepFixtureCharacters(uint32_t accountId, const Envelope& envelope, const Fixture& fixture) {
  auto account = accounts_.FindById(accountId);
  if (!account) return;
  nlohmann::json player = account->player.empty() ? nlohmann::json::object() : nlohmann::json::parse(account->player);
  if (envelope.id == LOGIC_MSG_C2L_INITIALIZE_CHARACTER && !player.contains("characters")) {
    nlohmann::json characters = nlohmann::json::array();
    for (const auto& reply : fixture.replies) {
      l2c_initialize_character roster;
      if (reply.id != LOGIC_MSG_L2C_INITIALIZE_CHARACTER || !roster.ParseFromString(reply.body)) continue;
      for (const auto& c : roster.characters()) {
        std::string text;
        if (google::protobuf::util::MessageToJsonString(c, &text).ok()) characters.push_back(nlohmann::json::parse(text));
      }
    }
    player["characters"] = std::move(characters);
    try {
      accounts_.SetPlayer(account->name, player.dump());
    } catch (const AccountFileError& e) {
      engine::console::Error("logicStandIn: " + std::string(e.what()));
    }
    return;
  }
  FrameServer::Replies records;
  for (const auto& push : fixture.pushes)
    if (push.id == LOGIC_MSG_L2C_UPD_CHARACTER) records.emplace_back(push.id, push.body);
  if (!records.empty()) KeepCharacters(accountId, records);
}

}  // namespace varel::standin
