// The logic stand-in's record of the tutorial: each step the client reports (57603) replaces its section's
// entry in the account's "guide", which the next login's progress load (57601) answers with. The step is
// kept as sent, lower or not, so a test sees what the client told the server. Only the sections of the
// PlayerGuideGroup table are kept, so the login's answer holds one entry for each at most; one the table does
// not hold is refused, and the login answers with the table's sections alone whatever the file holds.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "proto/logic.pb.h"
#include "tools/standin/sample_tables.h"
#include "tools/standin/servers.h"

namespace varel::standin {

namespace {

// The section of a kept entry (either spelling of its field); 0 when it names none.
int SectionOf(const nlohmann::json& kept) {
  if (!kept.is_object()) return 0;
  const auto id = kept.contains("sectionID") ? kept["sectionID"] : kept.value("sectionid", nlohmann::json());
  return id.is_number_integer() && id.get<int64_t>() == id.get<int>() ? id.get<int>() : 0;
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
  if (!tables::Row("PlayerGuideGroup", request.guide().sectionid()))
    return Refused(connection, envelope,
                   "tutorial section " + std::to_string(request.guide().sectionid()) + ", no section of the tables");
  bool known = false;
  accounts_.Update(accountId, [&](nlohmann::json& player) {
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
  Answer(connection, envelope, {});  // a plain send: only the test's rules act on it
  return true;
}

LogicServer::Routes LogicServer::GuideRoutes() {
  Routes routes;
  routes.push_back({LOGIC_MSG_C2L_GUIDE_SECTION, Stage::Own, &LogicServer::AnswerGuideSection});
  return routes;
}

}  // namespace varel::standin
