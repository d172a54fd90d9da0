/*
 * Keeps one offered stage on the client and answers questions about it from two sources: the
 * server's record and the config row that the record's id points to. Getters for the parameter
 * columns go through Parsed, which splits the text into numbers and caches them, then mostly
 * through At, which picks one entry. A failure in either travels up as nullopt and ends as a null,
 * a 0 or an empty text. The two countdowns are stored as deadlines on one clock, so nothing has to
 * tick them down.
 */
#include "game/stages/random_stage_client_info.h"

#include <charconv>

#include "config/tables/daily_stage_tables.h"
#include "config/tables/fishing_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "proto/logic.pb.h"

namespace varel::game {

namespace {

float Clock() { return engine::Time::unscaledTime(); }

std::string RandomText(int id, const std::vector<std::string>& parms) {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(id) : nullptr;
  if (!row) {
    engine::console::Error("RandomStageClientInfo: text " + std::to_string(id) + " is missing");
    return "";
  }
  return row->ReplaceParms(parms);
}

}  // namespace

RandomStageClientInfo::RandomStageClientInfo() : serviceData_(std::make_shared<RandomStageInfo>()) {}

RandomStageClientInfo::RandomStageClientInfo(const RandomStageInfo& info)
    : serviceData_(std::make_shared<RandomStageInfo>(info)) {
  // The seconds left become a deadline: 30 seconds received at clock 100 store 130, and a read at
  // 110 gives 20.
  countTime(static_cast<float>(info.cur_secs()));
}

RandomStageClientInfo::~RandomStageClientInfo() { Messenger::ClearListener(this); }

// Assigns into the existing object, so references handed out by serviceData() stay valid and see
// the new values. The parsed columns are not reset; they stay right only while the new record has
// the same id, as it does when the manager finds the offer by that id.
void RandomStageClientInfo::UpdateServiceData(const RandomStageInfo& info) { *serviceData_ = info; }
void RandomStageClientInfo::serviceData(const RandomStageInfo& info) { *serviceData_ = info; }

int RandomStageClientInfo::id() const { return serviceData_->id(); }

std::shared_ptr<RandomStageDataModel> RandomStageClientInfo::randomStageData() const {
  auto table = RandomStageDataDB::gi();
  return table ? table->GetDataById(id()) : nullptr;
}

int RandomStageClientInfo::stageType() const {
  auto row = randomStageData();
  return row ? row->StageType : 0;
}

float RandomStageClientInfo::countTime() const { return std::max(0.f, tempCountTime - Clock()); }
void RandomStageClientInfo::countTime(float seconds) { tempCountTime = Clock() + seconds; }

// A record without these parameters counts as chapter 1, position 1.
int RandomStageClientInfo::chapter() const { return serviceData_->int_param_size() > 0 ? serviceData_->int_param(0) : 1; }
int RandomStageClientInfo::Position() const { return serviceData_->int_param_size() > 1 ? serviceData_->int_param(1) : 1; }

// Both fields are rewritten on each call, so a reference kept from an earlier call changes too;
// copy the key if the old value matters.
const RandomStageIndex& RandomStageClientInfo::randomStageIndex() {
  if (!tempRandomStageIndex) tempRandomStageIndex = std::make_shared<RandomStageIndex>();
  tempRandomStageIndex->set_stage_id(id());
  tempRandomStageIndex->set_create_time(serviceData_->create_time());
  return *tempRandomStageIndex;
}

std::optional<std::vector<int>> RandomStageClientInfo::Parsed(std::vector<int>& cache, const std::string& column,
                                                              char sep, bool emptyOk) {
  // An empty cache means not parsed yet. Failures and an accepted empty column are not stored, so
  // they are worked out again at the next call, and a failure is logged again.
  if (!cache.empty()) return cache;
  auto row = randomStageData();
  if (!row) {
    engine::console::Error("RandomStageClientInfo: random stage " + std::to_string(id()) + " has no row");
    return std::nullopt;
  }
  // A new column needs its own branch here, because an unlisted name reads DropDisplay.
  const std::string& text = column == "StageParm"    ? row->StageParm
                            : column == "StageParm2" ? row->StageParm2
                            : column == "StageParm3" ? row->StageParm3
                                                     : row->DropDisplay;
  std::vector<int> numbers;
  if (text.empty() && emptyOk) return numbers;
  size_t start = 0;
  // "1|20|3" yields 1, 20 and 3, then start is 7, past the size of 6, and the loop ends. The <=
  // makes "1|" run once more on an empty last piece, which is rejected.
  while (start <= text.size()) {
    size_t end = text.find(sep, start);
    if (end == std::string::npos) end = text.size();
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + end, value);
    // ptr has to reach the end of the piece, or "12a" would pass as 12. ec also catches numbers
    // too large for int. One bad piece drops the whole list.
    if (start == end || ec != std::errc() || ptr != text.data() + end) {
      engine::console::Error("RandomStageData " + std::to_string(id()) + ": " + column + " \"" + text +
                             "\" is not a list of numbers");
      return std::nullopt;
    }
    numbers.push_back(value);
    start = end + 1;
  }
  cache = numbers;
  return numbers;
}

std::optional<int> RandomStageClientInfo::At(std::optional<std::vector<int>> list, size_t index, const char* column) {
  // Parsed has already logged the reason.
  if (!list) return std::nullopt;
  if (list->size() <= index) {
    engine::console::Error("RandomStageData " + std::to_string(id()) + ": " + column + " has no entry " +
                           std::to_string(index));
    return std::nullopt;
  }
  return (*list)[index];
}

std::optional<std::vector<int>> RandomStageClientInfo::StageParm() { return Parsed(stageParam, "StageParm", '|', false); }
std::optional<std::vector<int>> RandomStageClientInfo::StageParm2() { return Parsed(stageParam2, "StageParm2", '_', false); }
std::optional<std::vector<int>> RandomStageClientInfo::StageParm3() { return Parsed(stageParam3, "StageParm3", '|', false); }
std::optional<std::vector<int>> RandomStageClientInfo::DropList() { return Parsed(dropIdArray, "DropDisplay", '|', true); }

std::shared_ptr<StageDataModel> RandomStageClientInfo::stageDataModel() {
  auto stage = At(StageParm(), 0, "StageParm");
  auto table = StageDataDB::gi();
  return stage && table ? table->GetDataById(*stage) : nullptr;
}

std::optional<int> RandomStageClientInfo::FishIndex() { return At(StageParm3(), 0, "StageParm3"); }

bool RandomStageClientInfo::IsNeedCountTime() { return At(StageParm(), 0, "StageParm").value_or(0) == 1; }

// The first entry means seconds only when IsNeedCountTime() is true; for kind 2 it is a count and
// for kind 3 a fish id.
float RandomStageClientInfo::MaxRemainTime() {
  return static_cast<float>(At(StageParm2(), 0, "StageParm2").value_or(0));
}

float RandomStageClientInfo::remainTime() const { return std::max(0.f, tempRemainTime - Clock()); }
void RandomStageClientInfo::remainTime(float seconds) { tempRemainTime = Clock() + seconds; }

std::string RandomStageClientInfo::QualityTxt(int quality) {
  switch (quality) {
    case 2: return "R";
    case 3: return "SR";
    case 4: return "SSR";
    case 5: return "UR";
    default: return "N";
  }
}

// The first entry of StageParm selects how StageParm2 is read. For kind 1, "60_5_3" gives 60
// seconds, 5 fish and quality 3, shown as "SR". A filled list is kept for the object's life, while
// an empty one is tried again at the next call.
const std::vector<std::string>& RandomStageClientInfo::FishConditonDes() {
  if (!fishConditonDes.empty()) return fishConditonDes;
  auto kind = At(StageParm(), 0, "StageParm");
  if (!kind) return fishConditonDes;
  if (*kind == 1) {
    auto seconds = At(StageParm2(), 0, "StageParm2");
    auto count = At(StageParm2(), 1, "StageParm2");
    auto quality = At(StageParm2(), 2, "StageParm2");
    if (seconds && count && quality)
      fishConditonDes.push_back(RandomText(2221, {std::to_string(*seconds), std::to_string(*count), QualityTxt(*quality)}));
  } else if (*kind == 2) {
    if (auto count = At(StageParm2(), 0, "StageParm2")) fishConditonDes.push_back(RandomText(2222, {std::to_string(*count)}));
  } else if (*kind == 3) {
    auto fishId = At(StageParm2(), 0, "StageParm2");
    auto fishes = FishDB::gi();
    auto fish = fishId && fishes ? fishes->GetDataById(*fishId) : nullptr;
    auto texts = TextDB::gi();
    auto name = fish && texts ? texts->GetDataById(fish->Name) : nullptr;
    if (name) fishConditonDes.push_back(RandomText(2223, {name->Text}));
    else engine::console::Error("RandomStageClientInfo: fish " + std::to_string(fishId.value_or(0)) + " or its name is missing");
  }
  return fishConditonDes;
}

const std::vector<std::string>& RandomStageClientInfo::CondionsDes() {
  if (!conditonDes.empty()) return conditonDes;
  // Inside the class StageType is the nested enum, where Fish is 2; the enum of the same name in
  // stage_data.h gives 2 another meaning.
  if (stageType() == static_cast<int>(StageType::Fish)) return FishConditonDes();
  return conditonDes;
}

// The target sits at a different place per kind: with kind 1, "60_5_3" and a fishCount of 2 the
// result is "2/5". Kind 3 asks for a single fish, so its target is fixed at 1. An unknown kind
// gives an empty text without a log.
std::string RandomStageClientInfo::Process() {
  auto kind = At(StageParm(), 0, "StageParm");
  if (!kind) return "";
  std::optional<int> target;
  if (*kind == 1) target = At(StageParm2(), 1, "StageParm2");
  else if (*kind == 2) target = At(StageParm2(), 0, "StageParm2");
  else if (*kind == 3) target = 1;
  return target ? std::to_string(fishCount) + "/" + std::to_string(*target) : "";
}

}  // namespace varel::game
