// varel-play-check: the play-through's server side. Checks the stand-in's journal against the walks' table of
// facts and the walks the play-through printed against the table's list; prints each failure.
// usage: varel-play-check FACTS_TABLE JOURNAL PLAY_OUTPUT (JOURNAL.1, the part moved aside at its limit, is
// read before JOURNAL when it is there)
// Exit status: 0 when everything holds, 1 on a failure, 2 for files that cannot be read.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/files.h"
#include "tools/standin/play_check.h"

namespace {

// Bounded and never waiting: a FIFO or an endless file named is refused, saying why.
bool Read(const char* path, std::string& text, std::string& why) {
  std::optional<std::string> read = engine::platform_files::ReadAll(path, &why);
  if (!read) return false;
  text = std::move(*read);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: varel-play-check FACTS_TABLE JOURNAL PLAY_OUTPUT\n", stderr);
    return 2;
  }
  std::string table, output;
  for (auto [path, text] : {std::pair{argv[1], &table}, std::pair{argv[3], &output}})
    if (std::string why; !Read(path, *text, why)) {
      std::fprintf(stderr, "varel-play-check: cannot read %s: %s\n", path, why.c_str());
      return 2;
    }
  nlohmann::json facts;
  std::vector<nlohmann::json> entries;
  try {
    facts = nlohmann::json::parse(table);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "varel-play-check: %s: %s\n", argv[1], e.what());
    return 2;
  }
  try {
    entries = varel::standin::ReadJournal(argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "varel-play-check: %s\n", e.what());
    return 2;
  }
  const auto failures = varel::standin::CheckPlay(facts, entries, varel::standin::WalksPlayed(output));
  for (const auto& failure : failures) std::printf("server side: %s\n", failure.c_str());
  if (failures.empty()) std::printf("server side: every walk's facts hold\n");
  return failures.empty() ? 0 : 1;
}
