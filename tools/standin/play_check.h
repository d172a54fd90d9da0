#pragma once
// The play-through's server side: what the stand-in journaled (tools/standin/accounts.h, Journal) checked
// walk by walk against a table of facts, and the walks played against the table's pinned list.
//
// The table: {"walks": [{"walk": "cave-stage", "facts": [fact, ...]}, ...]}, the walks in the order they are
// played. A fact holds when some request of the journal matches it and its answer and the account changes it
// brought do too:
//   "fact": "..."                                  what it says, for the failure
//   "request": {"message": "c2l_story_result",     the request's message
//               "where": {"stageId": 103, "combateResult.win": true}}   fields that must hold (dotted paths)
//   "refused": false                               the answer was (not) the server's error (default false)
//   "plain": true                                  a send the server answers with nothing
//   "reply": {"message": "l2c_x", "where": {...}}  a message among its answer
//   "changes": [{"path": "stages.{stageId}.state", "equals": "STAGE_STATE_FINISH"}, ...]
//       parts of the account as the request left them (from the account's snapshot at the run's start and
//       its changes): "{field}" in a path is the request's field; a part "equals" a value, has a "size",
//       holds a list entry "contains", or "decreased"/"increased" from what it was before the request
//       ("default": what it counts as when it is not there, before or after; "by": exactly this much;
//       "over": by more than this much), or was "from" a value before it (null: was not there)
//   "any": [fact, ...]                             instead of the above: one of these holds (a walk that
//                                                  takes a returning player's way on a later run)
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace varel::standin {

// The failures, one line each; none when every fact holds and the walks played are the table's. Only the
// journal's entries after its last "started" mark (the stand-in's last run) count.
std::vector<std::string> CheckPlay(const nlohmann::json& table, const std::vector<nlohmann::json>& journal,
                                   const std::vector<std::string>& walksPlayed);
// The entries of the journal at `path`, in order: those of "<path>.1" first, when it is there (the part the
// stand-in moved aside as the file reached its limit: a run may begin in it), then the file's. A
// std::runtime_error names a file that cannot be read or the file and line of one that is no JSON.
std::vector<nlohmann::json> ReadJournal(const std::string& path);
// The walk names of "play: <walk> ok" and "play: <walk> failed: ..." lines, in order.
std::vector<std::string> WalksPlayed(const std::string& playOutput);

}  // namespace varel::standin
