// The logic stand-in's answer to a handed-in dress-up challenge (57901): the outfit is scored from the pieces
// the client names against the challenge's DressStageData row, as the challenge's screen scores it (each
// wanted tag counts up to its wanted amount, each unwanted one takes off up to its cap, the whole out of 100
// of what is wanted), and the row's Reward is paid into the account. A challenge the tables do not hold, or a
// piece that is neither the account's nor one of the challenge's lent pieces, is refused with l2c_error and
// changes nothing. The challenge and its score are kept as the account's last ("dressUp"): the speech after it
// is scored with that rank.
//
// A finished speech (55402) is scored as the speech game's gauge runs, from the steps the client reports and
// the speech's tables: the gauge starts at the row's InitRatio of the standard score (SpeechBaseValue raised
// by the last challenge's rank), and each step moves it by its outcome's share (a fixed step's outcome is its
// SpeechStep row's); the score is held to the row's maximum. Above the row's success score the speech is
// passed: its FirstDrop is paid on the first pass, its NormalDrop on every pass. The result is kept in the
// account's "speeches"; a speech the tables do not hold, a step that is neither an outcome nor one of the
// speech's steps, a step reported twice, more steps than the speech's SpeechStep rows hold, a piece the
// account neither holds nor was lent, or a speech played past its DailyLimit today is refused and changes
// nothing.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "proto/logic.pb.h"
#include "tools/standin/player_state.h"
#include "tools/standin/purse.h"
#include "tools/standin/sample_tables.h"
#include "tools/standin/servers.h"

namespace varel::standin {

namespace {

using nlohmann::json;

// "tag_amount|tag_amount" of a row's column; malformed entries are skipped.
std::map<int, int> Tags(const json* row, const char* key) {
  std::map<int, int> tags;
  if (!row || !row->contains(key) || !(*row)[key].is_string()) return tags;
  for (const std::string& entry : tables::Split((*row)[key].get<std::string>(), '|')) {
    const auto pair = tables::Split(entry, '_');
    if (pair.size() != 2) continue;
    try {
      tags[std::stoi(pair[0])] += std::stoi(pair[1]);
    } catch (const std::exception&) {
    }
  }
  return tags;
}

// The pieces the challenge lends for its play: the Constant rows its ExtraCloth names.
std::vector<int> LentPieces(const json* stage) {
  std::vector<int> lent;
  for (const std::string& name : tables::Split(tables::Text(stage, "ExtraCloth"), '|')) {
    if (name.empty()) continue;
    for (const std::string& id : tables::Split(tables::ConstantText(name), '|')) {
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
  c2l_minigame_cloth_star request;
  if (!request.ParseFromString(envelope.msg)) return false;
  const std::string challenge = "dress-up challenge " + std::to_string(request.id());
  const json* stage = tables::Row("DressStageData", request.id());
  const std::string name = NameOf(accountId);
  // Nothing worn is an outfit too: it scores nothing and earns nothing, as the screen shows it.
  std::string fault = !stage ? "the " + challenge + ", not one" : "";
  FrameServer::Replies replies;
  bool known = false;
  Kept stored = Kept::Unchanged;
  if (fault.empty())
    stored = accounts_.Update(accountId, [&](json& player) {
      known = true;
      state::Purse purse(player, name);
      const std::vector<int> lent = LentPieces(stage);
      std::map<int, int> worn;
      for (int piece : request.cloth_id()) {
        const json* row = tables::Row("ItemEquip", piece);
        const bool held = purse.Holds(GAME_ELE_T_ITEM, piece) > 0 || std::count(lent.begin(), lent.end(), piece) > 0;
        if (!row || !held) {
          fault = "the " + challenge + " in piece " + std::to_string(piece) +
                  (row ? ", which the account does not hold" : ", not one");
          return false;
        }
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

      // The reward is the score's: an outfit that scores nothing earns nothing.
      l2c_send_minigame_cloth_success reply;
      reply.set_star(static_cast<uint32_t>(std::lround(score)));
      if (reply.star() > 0)
        for (const tables::Element& reward : tables::Elements(stage, "Reward")) {
          if (!purse.Give(reward)) continue;
          PTGameElement* paid = reply.add_rewards();
          paid->set_etype(static_cast<GameElementType>(reward.type));
          paid->set_nid(reward.id);
          paid->set_ncount(reward.count);
        }
      AddPushes(replies, purse.TakePushes());
      replies.emplace_back(LOGIC_MSG_L2C_MINIGAME_CLOTHCHANGING_SUCCESS, reply.SerializeAsString());
      player["dressUp"] = {{"id", request.id()}, {"star", reply.star()}};
      return true;
    });
  if (!fault.empty()) return Refused(connection, envelope, fault + ", refused");
  if (!known) return false;
  return AnswerKept(connection, envelope, stored, std::move(replies));
}

namespace {

float Float(const json* row, const char* key) {
  return row && row->contains(key) && (*row)[key].is_number() ? (*row)[key].get<float>() : 0.f;
}
float ConstantFloat(const char* id) { return Float(tables::ConstantRow(id), "ValueFloat"); }
// Halves to the even neighbour, as the game rounds.
int Round(float value) { return engine::mathf::RoundToInt(value); }

// The number after the '_' of each '|' group of a Speech row's Score: {maximum, success}.
std::pair<int, int> Thresholds(const json* speech) {
  std::vector<int> numbers;
  for (const std::string& group : tables::Split(tables::Text(speech, "Score"), '|')) {
    const auto pair = tables::Split(group, '_');
    try {
      numbers.push_back(pair.size() == 2 ? std::stoi(pair[1]) : 0);
    } catch (const std::exception&) {
      numbers.push_back(0);
    }
  }
  numbers.resize(2, 0);
  return {numbers[0], numbers[1]};
}

// The speech's steps as its SpeechStep rows hold them: a fixed step (Type 1) is one of its answers, reported by
// the answer's node mark, with the answer's outcome; any other step reports its outcome itself (1 success,
// 2 normal, 3 failed, -1 a chosen option of no fixed outcome), so such steps are told apart only by count.
// Each step is reported at most once.
class SpeechSteps {
 public:
  explicit SpeechSteps(int speechId) {
    std::set<int64_t> open;
    for (const json* row : tables::Rows("SpeechStep")) {
      if (tables::Number(row, "MainId") != speechId) continue;
      const int64_t step = tables::Number(row, "Step");
      if (tables::Number(row, "Type") == 1)
        answers_[static_cast<int>(tables::Number(row, "NodeId"))] = {step, static_cast<int>(tables::Number(row, "Result"))};
      else
        open.insert(step);
    }
    openLeft_ = open.size();
  }
  // The outcome a reported value stands for; `fault` says why there is none.
  std::optional<int> Take(int reported, std::string& fault) {
    if (auto it = answers_.find(reported); it != answers_.end()) {
      if (!taken_.insert(it->second.first).second) {
        fault = "step " + std::to_string(it->second.first) + " reported twice (answer " + std::to_string(reported) + ")";
        return std::nullopt;
      }
      return it->second.second;
    }
    if (reported != -1 && (reported < 1 || reported > 3)) {
      fault = "step " + std::to_string(reported) + " is not one of its steps";
      return std::nullopt;
    }
    if (openLeft_ == 0) {
      fault = "more steps reported than it has";
      return std::nullopt;
    }
    --openLeft_;
    return reported;
  }

 private:
  std::map<int, std::pair<int64_t, int>> answers_;  // node mark: step, outcome
  std::set<int64_t> taken_;
  size_t openLeft_ = 0;
};

// The combo ratio of a success streak; past the table's longest streak, that streak's.
float ComboRatio(int combo) {
  float ratio = 1.f;
  int longest = 0;
  for (const json* row : tables::Rows("SpeechComboRatio")) {
    const int at = static_cast<int>(tables::Number(row, "Combo"));
    if (at == combo) return Float(row, "Ratio");
    if (at > longest && at < combo) longest = at, ratio = Float(row, "Ratio");
  }
  return ratio;
}

}  // namespace

bool LogicServer::AnswerSpeech(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  c2l_speech_result request;
  if (!request.ParseFromString(envelope.msg)) return false;
  const std::string named = "speech " + std::to_string(request.speech_id());
  const std::string name = NameOf(accountId);
  auto refuse = [&](const std::string& why) { return Refused(connection, envelope, named + ": " + why + ", refused"); };
  const json* speech = tables::Row("Speech", request.speech_id());
  if (!speech) return refuse("not one");
  std::string fault;
  FrameServer::Replies replies;
  bool known = false;
  const Kept stored = accounts_.Update(accountId, [&](json& player) {
    known = true;
    // What cannot be read is no new account's. A speech's record: its first pass taken as paid. Its day:
    // today's, with today's plays played, kept so even by the refusal (else the refusal would come back every
    // day). The speeches' record: refused, since written over it, every other speech would lose its own.
    if (state::UnreadList(player, "speeches", true)) {
      fault = "its record among the speeches that cannot be read";
      return false;
    }
    const int64_t today = state::Today();
    const int64_t dailyLimit = tables::Number(speech, "DailyLimit");
    json& kept = player["speeches"][std::to_string(request.speech_id())];
    const bool unread = !kept.is_null() && !kept.is_object();
    if (!kept.is_object()) kept = unread ? json{{"passed", true}, {"day", nullptr}} : json::object();
    const json was = kept;
    if (state::KeepPeriod(kept, "day", today) == today && kept != was)
      kept["playsToday"] =
          std::max(state::Field(kept, "playsToday", 0, 0), engine::saturate::ToInt(dailyLimit));
    const bool marked = unread || kept != was;
    const int playedToday = state::IsId(kept, "day", today) ? state::Field(kept, "playsToday", 0, 0) : 0;
    if (dailyLimit > 0 && playedToday >= dailyLimit) {
      fault = "played " + std::to_string(playedToday) + " times today";
      if (marked) accounts_.KeepRefused();
      return marked;
    }

    // The outfit is the challenge's: the speech's own, else the one the account handed in last.
    const json& last = player.contains("dressUp") && player["dressUp"].is_object() ? player["dressUp"] : json::object();
    int64_t challengeId = tables::Number(speech, "DressStageId");
    if (challengeId == 0) challengeId = state::Field64(last, "id");
    const json* challenge = tables::Row("DressStageData", challengeId);
    state::Purse purse(player, name);
    const std::vector<int> lent = LentPieces(challenge);
    std::map<int, int> worn;
    for (int piece : request.cloth_ids()) {
      const json* row = tables::Row("ItemEquip", piece);
      const bool held = purse.Holds(GAME_ELE_T_ITEM, piece) > 0 || std::count(lent.begin(), lent.end(), piece) > 0;
      if (!row || !held) {
        fault = "piece " + std::to_string(piece) + (row ? " is not the account's" : " is not one");
        return false;
      }
      for (const auto& [tag, amount] : Tags(row, "TagAttr")) worn[tag] += amount;
    }

    // The gauge, in the game's single precision.
    const float base = static_cast<float>(tables::ConstantValue("SpeechBaseValue"));
    const float rank = static_cast<float>(state::Field64(last, "id") == challengeId ? state::Field(last, "star") : 0);
    const float factor = rank / 100.f * ConstantFloat("SpeechBaseValueSlope") + ConstantFloat("SpeechBaseValueIntercept");
    const float standard = base + std::ceil(factor * base);
    int score = engine::mathf::CeilToInt(Float(speech, "InitRatio") * standard);
    int combo = 0;
    SpeechSteps steps(request.speech_id());
    for (int reported : request.options()) {
      const std::optional<int> outcome = steps.Take(reported, fault);
      if (!outcome) return false;
      float share = 1.f, ratio = 1.f;
      switch (*outcome) {
        case 1:
          share = ConstantFloat("SpeechSuccessRatio");
          ratio = ComboRatio(++combo);
          break;
        case 2: share = ConstantFloat("SpeechNormalRatio"), combo = 0; break;
        case 3: share = ConstantFloat("SpeechFailedRatio"), combo = 0; break;
        default: combo = 0; break;
      }
      score = std::max(0, score + Round(ratio * (share * standard)));
    }
    // The gauge runs past its top, but a speech scores at most its row's maximum.
    const auto [maxScore, successScore] = Thresholds(speech);
    if (maxScore > 0) score = std::min(score, maxScore);
    const bool passed = score > successScore;

    l2c_speech_result reply;
    reply.set_score(score);
    // The outfit's verdict against its challenge: every wanted tag worn, or an unwanted one.
    const auto wanted = Tags(challenge, "BestScore"), unwanted = Tags(challenge, "WorstScore");
    reply.set_all_best_tag(!wanted.empty() && std::all_of(wanted.begin(), wanted.end(),
                                                          [&](const auto& w) { return worn.count(w.first) > 0; }));
    reply.set_have_worst_tag(std::any_of(unwanted.begin(), unwanted.end(), [&](const auto& u) { return worn.count(u.first) > 0; }));
    if (passed) {
      std::vector<tables::Element> pay;
      if (!state::Marked(kept, "passed")) pay = tables::Elements(speech, "FirstDrop");
      for (const auto& e : tables::Elements(speech, "NormalDrop")) pay.push_back(e);
      for (const tables::Element& reward : pay) {
        if (!purse.Give(reward)) continue;
        PTGameElement* paid = reply.add_awards();
        paid->set_etype(static_cast<GameElementType>(reward.type));
        paid->set_nid(reward.id);
        paid->set_ncount(static_cast<int32_t>(std::min<int64_t>(reward.count, std::numeric_limits<int32_t>::max())));
      }
    }
    kept["score"] = score;
    kept["best"] = std::max(score, state::Field(kept, "best"));
    kept["passed"] = state::Marked(kept, "passed") || passed;
    kept["day"] = today;
    kept["playsToday"] = state::Plus(playedToday, 1);
    kept["plays"] = state::Plus(state::Field(kept, "plays", 0, 0), 1);
    AddPushes(replies, purse.TakePushes());
    replies.emplace_back(LOGIC_MSG_L2C_SPEECH_RESULT, reply.SerializeAsString());
    return true;
  });
  if (!fault.empty()) return refuse(fault);
  if (!known) return false;
  return AnswerKept(connection, envelope, stored, std::move(replies));
}

LogicServer::Routes LogicServer::MinigameRoutes() {
  Routes routes;
  routes.push_back({LOGIC_MSG_C2L_MINIGAME_CLOTHCHANGING_STAR, Stage::Account, &LogicServer::AnswerDressUp});
  routes.push_back({LOGIC_MSG_C2L_SPEECH_RESULT, Stage::Account, &LogicServer::AnswerSpeech});
  return routes;
}

}  // namespace varel::standin
