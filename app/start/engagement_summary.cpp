/*
 * Turns what the login left in the engagement and public opinion managers into lines of text. The
 * first function gathers the roles found in three date tables, sorts each role's date ids by state
 * and adds the role's fates; the second walks the nation records. Both hand back an empty list
 * when their manager does not exist.
 */
#include "app/start/engagement_summary.h"

#include <set>

#include "config/tables/engagement_tables.h"
#include "game/activities/public_opinion_manager.h"
#include "game/engagement/engagement_fate_info.h"
#include "game/engagement/engagement_info.h"
#include "game/engagement/engagement_manager.h"

namespace varel::game {

std::vector<std::string> EngagementLoginSummary() {
  std::vector<std::string> lines;
  auto manager = EngagementManager::gi();
  if (!manager) return lines;
  // A role can be in more than one of the three tables; the set gives it a single line and puts
  // the lines in ascending role order.
  std::set<int> roles;
  for (const auto* kind : {&manager->constData, &manager->sceneData, &manager->branchData})
    for (const auto& [role, list] : *kind) roles.insert(role);
  static const char* const kStates[] = {"locked", "new", "entered", "finished"};
  for (int role : roles) {
    std::vector<int> byState[4];
    for (const auto* kind : {&manager->constData, &manager->sceneData, &manager->branchData})
      if (const auto* list = kind->Find(role))
        for (const auto& info : *list) {
          if (!info || !info->LocalData) continue;
          const int state = info->SerData->state;
          // The index picks the name in kStates: -1 goes to 0 (locked), 0 to 1 (new), 1 to 2
          // (entered), and 2 or more to 3 (finished).
          byState[state < 0 ? 0 : state == 0 ? 1 : state == 1 ? 2 : 3].push_back(info->LocalData->Id);
        }
    std::string line = "role " + std::to_string(role) + " dates:";
    for (int s = 0; s < 4; ++s) {
      line += std::string(" ") + kStates[s] + " [";
      for (size_t i = 0; i < byState[s].size(); ++i) line += (i ? " " : "") + std::to_string(byState[s][i]);
      line += "]";
    }
    const auto fates = manager->GetEnagementFateInfos(role);
    if (!fates.empty()) {
      static const char* const kStages[] = {"not yet", "claimable", "claimed"};
      line += "; fates";
      // The stage's number is the index into kStages, so the enum must keep to 0, 1 and 2 in that
      // order.
      for (const auto& fate : fates)
        line += " " + std::to_string(fate->id) + " (" + kStages[static_cast<int>(fate->rewardStage())] + ")";
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> OpinionLoginSummary() {
  std::vector<std::string> lines;
  auto manager = PublicOpinionManager::gi();
  if (!manager) return lines;
  for (const auto& [nation, record] : manager->levles) {
    if (!record) continue;
    std::string line = "nation " + std::to_string(record->id) + ": ";
    if (!record->unLock) {
      lines.push_back(line + "not reached");
      continue;
    }
    lines.push_back(line + record->curLevelStageName() + " " + std::to_string(record->curLevelStageValue()) + " (level " +
                    std::to_string(record->curLevel) + ", exp " + std::to_string(record->exp) + ")");
  }
  return lines;
}

}  // namespace varel::game
