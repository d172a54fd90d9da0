// The logic stand-in's own answers: those worked out from the request (the battle log's verification, the
// team and outfit changes per character, the App Store receipt's pages).
#include <google/protobuf/util/json_util.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "proto/logic.pb.h"
#include "tools/standin/player_state.h"
#include "tools/standin/purse.h"
#include "tools/standin/servers.h"

namespace varel::standin {

namespace {

// The account's record of a character, as the roster answer has it; empty when the account has none.
l2c_upd_character CharacterOf(const nlohmann::json& player, int id) {
  const nlohmann::json* entry = state::CharacterEntry(player, id);
  return entry ? state::CharacterRecord(*entry) : l2c_upd_character();
}

// Why the account may not wear `outfit` on its character: a character it does not hold, a piece it does not
// hold (no table's, while it holds no wardrobe yet); empty when it may.
std::string OutfitFault(nlohmann::json& player, const c2l_equip_outfits::Outfit& o) {
  if (player.contains("characters") && !state::CharacterEntry(player, o.character_id()))
    return "character " + std::to_string(o.character_id()) + ", not held";
  for (int piece : {o.first_hair(), o.first_face(), o.first_dress(), o.first_chest(), o.first_cape(), o.first_extra(),
                    o.second_hair(), o.second_face(), o.second_dress(), o.second_chest(), o.second_cape(),
                    o.second_extra()}) {
    if (piece == 0) continue;
    if (player.contains("equipments") ? !state::Outfit(player, piece) : !state::IsOutfit(piece))
      return "piece " + std::to_string(piece) + (player.contains("equipments") ? ", not held" : ", no outfit piece");
  }
  return {};
}

// The account's characters take the records (l2c_upd_character replies); characters the account does not hold
// are not made up. Whether one changed.
template <class Replies>
bool TakeRecords(nlohmann::json& player, const Replies& records) {
  bool changed = false;
  for (const auto& reply : records) {
    l2c_upd_character record;
    if (!record.ParseFromString(reply.body)) continue;
    nlohmann::json* entry = state::CharacterEntry(player, record.id());
    if (!entry) continue;
    *entry = state::WriteMessage(record);
    changed = true;
  }
  return changed;
}

// For a keeping whose caller's form has no room for the store's verdict: a change not kept fails the request,
// which is then answered with l2c_error alone.
void MustKeep(Kept kept, const std::string& what, uint32_t accountId) {
  if (kept == Kept::Lost) throw AccountFileError(what + " of account " + std::to_string(accountId) + " not kept");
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
      for (const auto& r : scripted) replies.emplace_back(r.id, r.body, r.push);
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

bool LogicServer::AnswerTeam(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  // One character record per operation, each as it stands after the change.
  c2l_upd_phalanx request;
  if (!request.ParseFromString(envelope.msg)) return false;
  FrameServer::Replies replies;
  std::string fault;
  const Kept kept = accounts_.Update(accountId, [&](nlohmann::json& player) {
    for (const auto& op : request.op_info())
      if (player.contains("characters") && !state::CharacterEntry(player, op.id())) {
        fault = "character " + std::to_string(op.id()) + ", not held";
        return false;
      }
    for (const auto& op : request.op_info()) {
      l2c_upd_character character = CharacterOf(player, op.id());
      character.set_id(op.id());
      character.set_inphalanx(op.inphalanx());
      replies.emplace_back(LOGIC_MSG_L2C_UPD_CHARACTER, character.SerializeAsString());
    }
    return TakeRecords(player, replies);
  });
  if (!fault.empty()) {
    return Refused(connection, envelope, "the team change refused: " + fault);
  }
  return AnswerKept(connection, envelope, kept, std::move(replies));
}

bool LogicServer::AnswerOutfitsWorn(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  // One answer, for the first character; the others' records follow as pushes.
  c2l_equip_outfits request;
  if (!request.ParseFromString(envelope.msg)) return false;
  FrameServer::Replies records;
  std::string fault;
  const Kept kept = accounts_.Update(accountId, [&](nlohmann::json& player) {
    for (const auto& outfit : request.char_outfits())
      if (std::string wrong = OutfitFault(player, outfit); !wrong.empty()) {
        fault = std::move(wrong);
        return false;
      }
    for (const auto& outfit : request.char_outfits()) {
      l2c_upd_character character = CharacterOf(player, outfit.character_id());
      character.set_id(outfit.character_id());
      SetSlots(character, outfit);
      records.emplace_back(LOGIC_MSG_L2C_UPD_CHARACTER, character.SerializeAsString());
    }
    return TakeRecords(player, records);
  });
  if (!fault.empty()) {
    return Refused(connection, envelope, "the outfits worn refused: " + fault);
  }
  if (kept == Kept::Lost) return AnswerKept(connection, envelope, kept, {});
  if (records.empty()) records.emplace_back(LOGIC_MSG_L2C_UPD_CHARACTER, std::string());
  // The first the reply, the others as they go out (no op id), all through Answer to be kept with the change.
  for (size_t i = 1; i < records.size(); ++i) records[i].push = true;
  Answer(connection, envelope, std::move(records));
  return true;
}

bool LogicServer::AnswerVersion(Connection& connection, const Envelope& envelope, uint32_t) {
  // The version of the content this server goes with: the content host's (assets/ContentHost).
  static const std::string version = [] {
    std::ifstream in(std::string(VAREL_SOURCE_DIR) + "/assets/ContentHost/NetAssets/AndroidConfig.json");
    try {
      return nlohmann::json::parse(in).value("version", std::string());
    } catch (const std::exception& e) {
      engine::console::Error(std::string("logicStandIn: no content version: ") + e.what());
      return std::string();
    }
  }();
  l2c_version_init reply;
  reply.set_version(version);
  Answer(connection, envelope, {{LOGIC_MSG_L2C_VERSION_INIT, reply.SerializeAsString()}});
  return true;
}

bool LogicServer::AnswerFunctionLocks(Connection& connection, const Envelope& envelope, uint32_t) {
  // This server locks no function.
  Answer(connection, envelope, {{LOGIC_MSG_L2C_FUNC_LOCK_INIT_GUONEI, l2c_func_lock_init_guonei().SerializeAsString()}});
  return true;
}

bool LogicServer::AnswerNoResourceOffer(Connection& connection, const Envelope& envelope, uint32_t) {
  // An account the server offers no resource for diamonds (state_answers.cpp answers those it does): none
  // left to buy, and a purchase fails.
  c2l_resource_purchase_init request;
  if (!request.ParseFromString(envelope.msg)) return false;
  if (envelope.id == LOGIC_MSG_C2L_RESOURCE_PURCHASE_BUY) {
    Answer(connection, envelope, {{LOGIC_MSG_L2C_RESOURCE_PURCHASE_BUY, l2c_resource_purchase_buy().SerializeAsString()}});
    return true;
  }
  l2c_resource_purchase_init offer;
  offer.set_type_id(request.type_id());
  offer.set_id(request.id());
  Answer(connection, envelope, {{LOGIC_MSG_L2C_RESOURCE_PURCHASE_INIT, offer.SerializeAsString()}});
  return true;
}

bool LogicServer::AnswerLogPage(Connection& connection, const Envelope& envelope, uint32_t) {
  AnswerVerify(connection, envelope, VerifyOf(connection), fixtures.Find(envelope).get());
  return true;
}

LogicServer::Routes LogicServer::OwnRoutes() {
  return {
      {LOGIC_MSG_C2L_UPD_PHALANX, Stage::Own, &LogicServer::AnswerTeam},
      {LOGIC_MSG_C2L_EQUIP_OUTFITS, Stage::Own, &LogicServer::AnswerOutfitsWorn},
      {LOGIC_MSG_C2L_VERSION_INIT, Stage::Own, &LogicServer::AnswerVersion},
      {LOGIC_MSG_C2L_FUNC_LOCK_INIT_GUONEI, Stage::Own, &LogicServer::AnswerFunctionLocks},
      // An account that state_answers.cpp offers none for.
      {LOGIC_MSG_C2L_RESOURCE_PURCHASE_INIT, Stage::Own, &LogicServer::AnswerNoResourceOffer},
      {LOGIC_MSG_C2L_RESOURCE_PURCHASE_BUY, Stage::Own, &LogicServer::AnswerNoResourceOffer},
      {LOGIC_MSG_C2L_COMBAT_VERIFY, Stage::Rules, &LogicServer::AnswerLogPage},
  };
}

std::vector<LogicServer::Receipt> LogicServer::Receipts() const {
  std::lock_guard lock(receiptMutex_);
  return receipts_;
}

void LogicServer::ClearReceipts() {
  std::lock_guard lock(receiptMutex_);
  receipts_.clear();
  receiptPages_.clear();
}

// The account's characters take the records the server sent, so that the next login shows them; characters
// the account does not hold are not made up.
void LogicServer::KeepCharacters(uint32_t accountId, const FrameServer::Replies& records) {
  MustKeep(accounts_.Update(accountId, [&](nlohmann::json& player) { return TakeRecords(player, records); }),
           "the character records", accountId);
}

void LogicServer::KeepFixtureState(uint32_t accountId, const Envelope& envelope, const Fixture& fixture) {
  if (envelope.id == LOGIC_MSG_C2L_INITIALIZE_ITEM || envelope.id == LOGIC_MSG_C2L_INITIALIZE_EQUIP)
    return KeepFixtureHoldings(accountId, envelope, fixture);
  if (envelope.id == LOGIC_MSG_C2L_INITIALIZE_CHARACTER) {
    bool held = false;
    const Kept kept = accounts_.Update(accountId, [&](nlohmann::json& player) {
      if ((held = player.contains("characters"))) return false;
      nlohmann::json characters = nlohmann::json::array();
      for (const auto& reply : fixture.replies) {
        l2c_initialize_character roster;
        if (reply.id != LOGIC_MSG_L2C_INITIALIZE_CHARACTER || !roster.ParseFromString(reply.body)) continue;
        for (const auto& c : roster.characters()) {
          std::string text;
          if (google::protobuf::util::MessageToJsonString(c, &text).ok())
            characters.push_back(nlohmann::json::parse(text));
        }
      }
      player["characters"] = std::move(characters);
      return true;
    });
    MustKeep(kept, "the roster", accountId);
    if (!held) return;
  }
  FrameServer::Replies records;
  for (const auto& push : fixture.pushes)
    if (push.id == LOGIC_MSG_L2C_UPD_CHARACTER) records.emplace_back(push.id, push.body);
  if (!records.empty()) KeepCharacters(accountId, records);
}

void LogicServer::KeepFixtureHoldings(uint32_t accountId, const Envelope& envelope, const Fixture& fixture) {
  const bool items = envelope.id == LOGIC_MSG_C2L_INITIALIZE_ITEM;
  if (!items && envelope.id != LOGIC_MSG_C2L_INITIALIZE_EQUIP) return;
  const char* key = items ? "items" : "equipments";
  nlohmann::json held = nlohmann::json::array();
  auto keep = [&](const google::protobuf::Message& record) {
    std::string text;
    if (google::protobuf::util::MessageToJsonString(record, &text).ok()) held.push_back(nlohmann::json::parse(text));
  };
  for (const auto& reply : fixture.replies) {
    if (items && reply.id == LOGIC_MSG_L2C_INITIALIZE_ITEM) {
      l2c_initialize_item page;
      if (page.ParseFromString(reply.body))
        for (const auto& item : page.items()) keep(item);
    } else if (!items && reply.id == LOGIC_MSG_L2C_INITIALIZE_EQUIP) {
      l2c_initialize_equip page;
      if (page.ParseFromString(reply.body))
        for (const auto& outfit : page.equipments()) keep(outfit);
    }
  }
  MustKeep(accounts_.Update(accountId, [&](nlohmann::json& player) {
    if (player.contains(key)) return false;
    player[key] = std::move(held);
    return true;
  }), items ? "the items" : "the outfits", accountId);
}

nlohmann::json LogicServer::KeepFixtureStart(uint32_t accountId, const Envelope& envelope) {
  auto fixture = fixtures.Find(envelope);
  if (!fixture) return nullptr;
  nlohmann::json start;
  for (const auto& reply : fixture->replies) {
    l2c_initialize snapshot;
    std::string text;
    if (reply.id == LOGIC_MSG_L2C_INITIALIZE && snapshot.ParseFromString(reply.body) &&
        google::protobuf::util::MessageToJsonString(snapshot, &text).ok())
      start = nlohmann::json::parse(text);
  }
  if (start.is_null()) return start;
  bool known = false;
  const Kept kept = accounts_.Update(accountId, [&](nlohmann::json& player) {
    known = true;
    // One that came in since the caller looked is the account's own, not overwritten.
    if (player.contains("initialize")) {
      start = player["initialize"];
      return false;
    }
    player["initialize"] = start;
    return true;
  });
  MustKeep(kept, "the login snapshot", accountId);
  return known ? start : nullptr;
}

}  // namespace varel::standin
