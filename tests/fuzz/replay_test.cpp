// Keeps every reader honest without a fuzzer: each corpus file through its harness, then a bounded number
// of fresh mutations of the corpus from a fixed seed, so a run is the same on every machine. A broken
// contract aborts the test executable with the reader's name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/fuzz/readers.h"

namespace varel::fuzz {
namespace {

// Per reader; the whole replay stays within a few seconds under the sanitizers. VAREL_FUZZ_MUTATIONS asks
// for more (a longer search where libFuzzer is not at hand).
int Mutations() {
  const char* asked = std::getenv("VAREL_FUZZ_MUTATIONS");
  return asked && std::atoi(asked) > 0 ? std::atoi(asked) : 400;
}

std::vector<std::string> Corpus(const std::string& reader) {
  std::vector<std::string> files;
  const std::filesystem::path dir = std::filesystem::path(VAREL_SOURCE_DIR) / "tests/fuzz/corpus" / reader;
  if (!std::filesystem::is_directory(dir)) return files;
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.is_regular_file()) paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  for (const auto& path : paths) {
    std::ifstream in(path, std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

// libFuzzer's cheaper moves: bytes flipped, set to edge values, dropped, repeated, inserted, and parts of
// two inputs joined.
std::string Mutate(const std::vector<std::string>& corpus, std::mt19937& rng) {
  auto pick = [&](size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0; };
  std::string s = corpus[pick(corpus.size())];
  static constexpr char kEdges[] = {'\0', '\xff', '\x7f', '\x80', '0', '9', '-', '"', '{', '}', '[', ']', '|', '_'};
  const int moves = 1 + static_cast<int>(pick(8));
  for (int m = 0; m < moves; ++m) {
    switch (pick(6)) {
      case 0:
        if (!s.empty()) s[pick(s.size())] ^= static_cast<char>(1u << pick(8));
        break;
      case 1:
        if (!s.empty()) s[pick(s.size())] = kEdges[pick(sizeof kEdges)];
        break;
      case 2:
        if (!s.empty()) {
          size_t at = pick(s.size());
          s.erase(at, 1 + pick(std::min<size_t>(16, s.size() - at)));
        }
        break;
      case 3:
        if (!s.empty()) {
          size_t at = pick(s.size());
          std::string part = s.substr(at, 1 + pick(16));
          s.insert(pick(s.size() + 1), part);
        }
        break;
      case 4: s.insert(pick(s.size() + 1), 1, kEdges[pick(sizeof kEdges)]); break;
      case 5: {
        const std::string& other = corpus[pick(corpus.size())];
        size_t cut = pick(s.size() + 1);
        s = s.substr(0, cut) + other.substr(pick(other.size() + 1));
        break;
      }
    }
  }
  return s;
}

int Feed(const Reader& reader, const std::string& bytes) {
  return reader.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

class FuzzReplay : public ::testing::TestWithParam<Reader> {};

TEST_P(FuzzReplay, CorpusAndMutations) {
  const Reader& reader = GetParam();
  const std::vector<std::string> corpus = Corpus(reader.name);
  ASSERT_FALSE(corpus.empty()) << "no corpus for " << reader.name;
  for (const std::string& input : corpus) EXPECT_EQ(Feed(reader, input), 0);
  std::mt19937 rng(0x5eed);
  for (int i = 0, n = Mutations(); i < n; ++i) EXPECT_EQ(Feed(reader, Mutate(corpus, rng)), 0);
  EXPECT_EQ(Feed(reader, ""), 0);
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzReplay, ::testing::ValuesIn(kReaders),
                         [](const ::testing::TestParamInfo<Reader>& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace varel::fuzz
