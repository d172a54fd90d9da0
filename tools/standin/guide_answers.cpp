// The logic stand-in's record of the tutorial: each step the client reports (57603) replaces its section's
// entry in the account's "guide", which the next login's progress load (57601) answers with. The step is
// kept as sent, lower or not, so a test sees what the client told the server.
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "proto/logic.pb.h"
#include "tools/standin/servers.h"

namespace varel::standin {

bool LogicServer::AnswerGuideSection(Connection& connection, const Envelope& envelope, uint32_t accountId) {
  c2l_guide_section request;
  if (!request.ParseFromString(envelope.msg)) return false;
  if (request.guide().sectionid() == 0) {  // no section: nothing to keep
    Answer(connection, envelope, {});
    return true;
  }
  bool known = false;
  accounts_.Update(accountId, [&](nlohmann::json& player) {
    known = true;
    nlohmann::json& guide = player["guide"];
    if (!guide.is_array()) guide = nlohmann::json::array();
    const int section = request.guide().sectionid();
    nlohmann::json entry = {{"sectionID", section}, {"stepID", request.guide().stepid()}};
    for (auto& kept : guide) {
      if (!kept.is_object()) continue;
      const auto id = kept.contains("sectionID") ? kept["sectionID"] : kept.value("sectionid", nlohmann::json());
      if (!id.is_number_integer() || id.get<int>() != section) continue;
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
