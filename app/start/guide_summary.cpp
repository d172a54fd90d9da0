// What the login brought of the tutorial and the notices, for the client's own start-up print.
#include "app/start/guide_summary.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/guide/player_guide_manager.h"
#include "game/missions/achievement_service.h"
#include "game/missions/mission_service.h"
#include "game/notices/bulletin_sign_manager.h"
#include "game/notices/bulletin_sign_service.h"
#include "game/notices/bulletin_sign_view.h"
#include "game/notices/mail_service.h"

namespace varel::game {
namespace {

// Prints the values of a map and leaves out its keys: {5: 101, 8: 102} gives " 101 102". The text
// begins with a space, also for " none", so callers put no space after their label.
template <class Map>
std::string Sections(const Map& list) {
  std::string out;
  for (const auto& [key, section] : list) out += " " + std::to_string(section);
  return out.empty() ? " none" : out;
}

// Same format for a plain queue, in queue order. Being no template, it is the overload chosen for
// a vector of int.
std::string Sections(const std::vector<int>& queue) {
  std::string out;
  for (int section : queue) out += " " + std::to_string(section);
  return out.empty() ? " none" : out;
}

// A page type without a case of its own is printed as "reserved" and does not stop the summary.
const char* PageName(BulletinSignViewModel::BulletinTabType type) {
  using T = BulletinSignViewModel::BulletinTabType;
  switch (type) {
    case T::Bulletin: return "notices";
    case T::ActivitySign: return "activity sign-in";
    case T::InitSign: return "7-day sign-in";
    case T::DailySign: return "calendar";
    case T::MonthCard: return "month card";
    default: return "reserved";
  }
}

std::string OnOff(bool value) { return value ? "on" : "off"; }

}  // namespace

// Each part is left out when its service does not exist, so the result has between no and four
// lines: two for the guide, one for the red dots, one for the bulletin.
std::vector<std::string> GuideLoginSummary() {
  std::vector<std::string> lines;
  if (auto guide = PlayerGuideManager::gi()) {
    std::string progress;
    // Each section is written as section:progress, for example " 12:3 (done)" for section 12 at
    // progress 3 once the guide counts it as finished.
    for (const auto& [section, value] : guide->NativePlayerGuideProgress)
      progress += " " + std::to_string(section) + ":" + std::to_string(value) + (guide->IsFinished(section) ? " (done)" : "");
    lines.push_back("guide progress:" + (progress.empty() ? std::string(" none") : progress) +
                    (guide->turnOffPlayerGuide ? "; switched off" : ""));
    // One line for the waiting lists, grouped by what sets a section off. Some are maps and some
    // are queues; the two Sections overloads make them look alike.
    lines.push_back("guide armed: level" + Sections(guide->AccountLevelTriggerredPlayerGuideUnStartedList) + "; stage" +
                    Sections(guide->StageLevelTriggerredPlayerGuideUnStartedList) + "; view" +
                    Sections(guide->FirstEntryScenePlayerGuideUnStartedList) + "; story" +
                    Sections(guide->AVGNodePlayerGuideUnStartedList) + "; battle" +
                    Sections(guide->BattlePlayerGuideUnStartedList) + "; pre-battle" +
                    Sections(guide->SpecificPreBattleUnStartedList) + "; message" +
                    Sections(guide->MessageTriggeredGuideUnstartedList) + "; message, then stage map" +
                    Sections(guide->MessageTriggeredStartAtStageGuideUnstartedList) + "; home screen" +
                    Sections(guide->MainSceneWaitList) + "; stage map" + Sections(guide->StageSceneWaitList));
  }
  // Collects the parts of one line. A later part puts a comma in front only if something is there
  // already, so a missing service leaves no stray separator.
  std::string dots;
  if (auto missions = MissionService::gi())
    dots += "daily " + OnOff(missions->dayRedDot) + ", weekly " + OnOff(missions->weekRedDot) + ", activity " +
            OnOff(missions->activityRedDot);
  if (auto achievements = AchievementService::gi())
    dots += std::string(dots.empty() ? "" : ", ") + "achievements " + OnOff(achievements->GetRedDot());
  if (auto mail = MailService::gi()) dots += std::string(dots.empty() ? "" : ", ") + "mail " + OnOff(mail->hasValidMail);
  if (!dots.empty()) lines.push_back("red dots: " + dots);
  // The view model is local to this block: Init fills pageList, and the pages are listed without a
  // view being shown from here.
  if (BulletinSignService::gi()) {
    BulletinSignViewModel pages;
    pages.Init();
    std::string list;
    // The first page brings the space after "pages:" and the others a comma, as in " notices,
    // activity sign-in 7 (new)". Only activity sign-ins carry their id, because several of them
    // would otherwise read the same.
    for (const auto& page : pages.pageList)
      list += std::string(list.empty() ? " " : ", ") + PageName(page.pageType) +
              (page.pageType == BulletinSignViewModel::BulletinTabType::ActivitySign ? " " + std::to_string(page.id) : "") +
              (page.isMustShow ? " (new)" : "");
    auto manager = BulletinSignManager::gi();
    // Without a manager the bulletin is reported as not opening by itself; the pages are still
    // listed.
    lines.push_back(std::string("bulletin") + (manager && manager->IsNeedToShowBulletin() ? " opens by itself" : "") +
                    ", pages:" + (list.empty() ? " none" : list));
  }
  return lines;
}

}  // namespace varel::game
