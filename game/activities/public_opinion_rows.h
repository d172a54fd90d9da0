#pragma once
// The reputation feature's own table readings, shared by its state, shop and tour halves.
#include <memory>
#include <string>
#include <vector>

namespace google::protobuf {
class Message;
}

namespace varel::game {

struct CountryExpModel;
struct StageDataModel;

namespace opinion {

// The level row of (nation, level): the first in table order, or null.
std::shared_ptr<CountryExpModel> LevelRow(int nation, int level);
// An id list cell ("a|b|c"); a malformed cell is logged with `what` and read as empty.
std::vector<int> IdList(const std::string& cell, const std::string& what);
// A stage id cell: the stage's row when the cell is a positive id that StageData holds; a malformed cell
// is logged and read as none.
std::shared_ptr<StageDataModel> StageRow(const std::string& cell, const std::string& what);
// The pass rule for a required stage cell: no stage, an unknown stage or an unloaded chapter pass.
bool StageCellPassed(const std::string& cell, const std::string& what);
// Logs a message as JSON.
void LogMessage(const std::string& prefix, const google::protobuf::Message& msg);

}  // namespace opinion
}  // namespace varel::game
