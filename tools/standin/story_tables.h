#pragma once
// The stories of the sample content as the logic stand-in's tables know them: which nodes a read of a story
// may name (the marks of its nodes) and how many of its actions a read may count, so that a story's record
// and a date's hold only what the story has.
#include <cstdint>
#include <string>
#include <vector>

namespace varel::standin::tables {

struct StoryNodes {
  std::vector<int> marks;  // the StoryNodeOnlyName rows of the story and the marks of its file's nodes
  int actions = 0;         // the actions of its story file
};

// The story of the Story table's row `id` (its StoryFile found through the story index,
// assets/Resources/StoryData/GameStory.asset); null when the tables hold no such story or no file of it.
const StoryNodes* StoryOf(int64_t id);

// Why a read of `story` naming `nodes` and counting `count` actions is no read of it; empty when it is one:
// the count within its actions, each node one of its marks or one `held` already (the record's own, which
// the client sends back).
std::string ReadFault(const StoryNodes* story, const std::vector<int>& nodes, int64_t count,
                      const std::vector<int>& held = {});
// The nodes of `nodes` that are marks of `story`, each once, in their order.
std::vector<int> StoryMarks(const StoryNodes* story, const std::vector<int>& nodes);

}  // namespace varel::standin::tables
