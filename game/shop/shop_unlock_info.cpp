/*
 * Reads unlock conditions from a config cell, tests them and writes their lock texts. Parse
 * creates the conditions with serverPara1 at 0, which counts a stage condition as met until
 * SetServerParaLock marks it as still limiting; IsSame finds the condition that a server entry
 * means. JoinUnlockTips and UnlockDateTip produce the two parts of a lock text and share "&" as
 * the mark between parts.
 */
#include "game/shop/shop_unlock_info.h"

#include <cstdio>

#include "config/tables/activity_tables.h"
#include "config/tables/engagement_tables.h"
#include "config/tables/stage_tables.h"
#include "config/texts.h"
#include "core/utils/time_text.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "game/characters/character_service.h"
#include "game/shop/shop_text.h"
#include "game/stages/chapter_service.h"

namespace varel::game {
namespace {

constexpr const char* kC = "<color=#c2d0ed>";
constexpr const char* kE = "</color>";
constexpr int kUnlockProtagonist = 1;

// DB is the table to search, so one helper serves stages, engagements and activity stages. A
// missing table or row is logged and gives an empty title, which leaves the brackets in the tip
// empty.
template <class DB>
std::string TitleOf(int id) {
  auto table = DB::gi();
  auto row = table ? table->GetDataById(id) : nullptr;
  if (!row) engine::console::Error("ShopUnlockInfo: no row " + std::to_string(id) + " for a condition's title");
  return row ? TextById(row->Title) : std::string();
}

}  // namespace

bool ShopUnlockInfo::IsAccess() const {
  switch (type) {
    case UnlockType::MainStageUnlocked: {
      // Once the server has marked the condition as limiting, the client's own stage record
      // decides, so passing the stage lifts the lock without a further server message. An unknown
      // stage counts as not passed.
      if (serverPara1 >= 0) return true;
      auto chapters = ChapterService::gi();
      auto stage = chapters ? chapters->GetMainStageData(para1) : nullptr;
      return stage && stage->IsPassed();
    }
    case UnlockType::ActivityStageUnlocked:
      // The activity stages' progress is not held by the client yet: only the server's word counts.
      return serverPara1 >= 0;
    case UnlockType::MainActorLevel: {
      auto roster = CharacterService::gi();
      return roster && roster->GetLevelById(kUnlockProtagonist) >= para1;
    }
    // A type without a test here counts as unmet.
    default:
      return false;
  }
}

// Limited to the two stage types because IsAccess reads serverPara1 for no others.
void ShopUnlockInfo::SetServerParaLock() {
  if (type == UnlockType::MainStageUnlocked || type == UnlockType::ActivityStageUnlocked) serverPara1 = -1;
}

bool ShopUnlockInfo::IsSame(int otherType, const std::vector<int>& para) const {
  // The empty check has to come before para[0] is read below.
  if (otherType != static_cast<int>(type) || para.empty()) return false;
  if (type != UnlockType::MainStageUnlocked && type != UnlockType::ActivityStageUnlocked) return false;
  return para[0] == para1;
}

std::string ShopUnlockInfo::UnlockTip(bool isStore, bool haveOther) const {
  // A condition without a positive parameter has nothing to name and gets no text.
  if (para1 < 1) return {};
  // The closing phrase is left out while another condition follows, so a joined text carries it
  // once, after the last one. A store's text also goes without the line break that a goods entry
  // gets.
  const std::string s = haveOther ? std::string() : kC + TextById(2742) + kE;
  const std::string s2 = haveOther ? std::string() : kC + TextById(2743) + kE;
  switch (type) {
    case UnlockType::MainStageUnlocked:
      return kC + TextById(2744) + "</color>【" + TitleOf<StageDataDB>(para1) + (isStore ? "】" : "】\r\n") + s;
    case UnlockType::DateStage:
      return kC + TextById(2744) + "</color>【" + TitleOf<EngagementDB>(para1) +
             (isStore ? "】" : "】\r\n<color=#c2d0ed>后</color>") + s;
    case UnlockType::ActivityStageUnlocked:
      return kC + TextById(2750) + "</color>【" + TitleOf<ActivityStageDataDB>(para1) + (isStore ? "】" : "】\r\n") + s;
    case UnlockType::Favorability:
      return kC + TextById(2747) + kE + std::to_string(para1) + (isStore ? "" : "\r\n") + s2;
    case UnlockType::MainActorLevel:
      return kC + TextById(2748) + kE + std::to_string(para1) + (isStore ? "" : "\r\n") + s2;
    default:
      return {};
  }
}

// "1_5&3_20" gives type 1 with 5 and type 3 with 20. In "1_5&1_9" the second pair is logged and
// dropped. A type number is not checked against the enum: an unknown one is kept, and then counts
// as unmet and has no tip.
std::vector<ShopUnlockInfo> ShopUnlockInfo::Parse(const std::string& cell) {
  std::vector<ShopUnlockInfo> out;
  size_t start = 0;
  while (start < cell.size()) {
    size_t at = cell.find('&', start);
    std::string pair = cell.substr(start, at == std::string::npos ? std::string::npos : at - start);
    size_t mid = pair.find('_');
    if (!pair.empty()) {
      auto kind = mid == std::string::npos ? std::nullopt : shop::ParseInt(pair.substr(0, mid), "\"" + cell + "\"");
      // The parameter is read only after the type was readable, so a bad type is not followed by a
      // second parse error for the same pair.
      auto param = kind ? shop::ParseInt(pair.substr(mid + 1), "\"" + cell + "\"") : std::nullopt;
      bool repeated = false;
      for (const auto& held : out) repeated = repeated || (kind && static_cast<int>(held.type) == *kind);
      if (!param) engine::console::Error("ShopUnlockInfo: condition \"" + pair + "\" of \"" + cell + "\" skipped");
      else if (repeated)
        engine::console::Error("ShopUnlockInfo: condition type " + std::to_string(*kind) + " repeated in \"" + cell +
                               "\", the first kept");
      else out.emplace_back(static_cast<UnlockType>(*kind), *param);
    }
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return out;
}

std::string JoinUnlockTips(const std::vector<ShopUnlockInfo>& conditions) {
  std::string out;
  for (size_t i = 0; i < conditions.size(); ++i) {
    const bool last = i + 1 == conditions.size();
    // With two conditions the first is told that another follows and drops its closing phrase; the
    // second keeps it.
    out += conditions[i].UnlockTip(false, !last);
    if (!last) out += "&";
  }
  return out;
}

std::string UnlockDateTip(int64_t unlockTime, bool haveConditions) {
  const std::string label = TextById(2742);
  if (unlockTime <= 0 || label.empty()) return {};
  const DateTime at = Utils::ConvertIntDateTime(static_cast<double>(unlockTime));
  // Hour 0 becomes 12 and hour 15 becomes 3, so 00:05:09 is written as 12:05:09.
  int hour = at.Hour() % 12;
  if (hour == 0) hour = 12;
  char clock[16];
  std::snprintf(clock, sizeof clock, " %02d:%02d:%02d", hour, at.Minute(), at.Second());
  const std::string date = std::to_string(at.Year()) + TextById(2242) + std::to_string(at.Month()) + TextById(2243) +
                           std::to_string(at.Day()) + TextById(2244) + clock;
  // Standing alone, the date is followed by the whole label on its own line. Before conditions it
  // takes just the label's first character and ends in "&", ready for the output of JoinUnlockTips
  // to be appended.
  if (!haveConditions) return date + "\r\n" + kC + label + kE;
  return date + kC + engine::Utf16Substring(label, 0, 1) + kE + "\r\n&";
}

}  // namespace varel::game
