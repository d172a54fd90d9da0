// The logic stand-in's record of the tutorial: each step the client reports (57603) replaces its section's
// entry in the account's "guide", which the next login's progress load (57601) answers with. The step is
// kept as sent, lower or not, so a test sees what the client told the server. Only the sections of the
// PlayerGuideGroup table are kept, so the login's answer holds one entry for each at most; one the table does
// not hold is refused, and the login answers with the table's sections alone whatever the file holds. A step
// is one of its section's (section x 1000 + 1 to StepCount), or such a step given up with its reason (the
// step x 1000 + 555, 666, 777 or 888, as the tutorial records a step it could not show); any other is refused.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

#include "proto/logic.pb.h"
#include "tools/standin/player_state.h"
#include "tools/standin/sample_tables.h"
#include "tools/standin/servers.h"

namespace varel::standin {

namespace {

// The section of a kept entry (either spelling of its field); 0 when it names none.
int SectionOf(const nlohmann::json& kept) {
  const auto within = state::Within(state::kLeast, state::kMost);
  return static_cast<int>(kept.is_object() && kept.contains("sectionID") ? state::IdField(kept, "sectionID", within)
                                                                         : state::IdField(kept, "sectionid", within));
}

// Whether `step` is one of the section's steps, or one of them given up with the tutorial's reason for it.
bool StepOfSection(int64_t section, int64_t stepCount, int64_t step) {
  constexpr int kGivenUp[] = {555, 666, 777, 888};
  if (step > 1000 * 1000 * section &&
      std::find(std::begin(kGivenUp), std::end(kGivenUp), step % 1000) != std::end(kGivenUp))
    step /= 1000;
  return step / 1000 == section && step % 1000 >= 1 && step % 1000 <= stepCount;
}

}  // namespace

nlohmann::json LogicServer::GuideOfTables(const nlohmann::json& guide) {
  nlohmann::json kept = nlohmann::json::array();
  if (!guide.is_array()) return kept;
  std::vector<int> seen;
  for (const auto& entry : guide) {
    const int section = SectionOf(entry);
    if (!tables::Row("PlayerGuideGroup", section) || std::find(seen.begin(), seen.end(), section) != seen.end())
      continue;
    seen.push_back(section);
    kept.push_back(entry);
  }
  return kept;
}

bool LogicServer::AnswerGuideSection(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  c2l_guide_section request;
  if (!request.ParseFromString(envelope.msg)) return false;
  if (request.guide().sectionid() == 0) {  // no section: nothing to keep
    Answer(connection, envelope, {});
    return true;
  }
  const nlohmann::json* group = tables::Row("PlayerGuideGroup", request.guide().sectionid());
  if (!group)
    return Refused(connection, envelope,
                   "tutorial section " + std::to_string(request.guide().sectionid()) + ", no section of the tables");
  if (const int64_t steps = tables::Number(group, "StepCount");
      !StepOfSection(request.guide().sectionid(), steps, request.guide().stepid()))
    return Refused(connection, envelope,
                   "tutorial step " + std::to_string(request.guide().stepid()) + " of section " +
                       std::to_string(request.guide().sectionid()) + ", not one of its " +
                       std::to_string(steps) + " steps");
  bool known = false;
  const Kept kept = accounts_.Update(accountId, [&](nlohmann::json& player) {
    known = true;
    nlohmann::json& guide = player["guide"];
    if (!guide.is_array()) guide = nlohmann::json::array();
    const int section = request.guide().sectionid();
    nlohmann::json entry = {{"sectionID", section}, {"stepID", request.guide().stepid()}};
    // What the file held beyond the tables goes as the account changes.
    guide = GuideOfTables(guide);
    for (auto& kept : guide) {
      if (SectionOf(kept) != section) continue;
      kept = entry;
      return true;
    }
    guide.push_back(std::move(entry));
    return true;
  });
  if (!known) return false;
  return AnswerKept(connection, envelope, kept, {});  // a plain send: only the test's rules act on it
}

LogicServer::Routes LogicServer::GuideRoutes() {
  Routes routes;
  routes.push_back({LOGIC_MSG_C2L_GUIDE_SECTION, Stage::Own, &LogicServer::AnswerGuideSection});
  return routes;
}

}  // namespace varel::standin
