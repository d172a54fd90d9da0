// Tests fill joins only through the scoped replacement (tools/replace_join.h): an assignment to a
// join in a test file would leave it changed for every later test of its executable, and grep could not tell
// it from the wiring's fills. This reads every test file of the tree and names each assignment to a join.
//
// What counts as one, from the program's own list of joins ("Holder::member"):
// - `<object>.member = `, `<object>->member = ` or `<object>::member = ` where `member` is a join's member
//   and the object names a holder (`NetJoins::Get().wait`, `BattleJoins::Get().effectInBattle`,
//   `ModelsJoins::Get().putOn`) or is a reference the test folder binds to an expression naming one
//   (`auto& hooks = NetJoins::Get();`);
// - a namespace-scope join assigned by its (qualified) name (`ConfigDecipher = `);
// - a whole set: an accessor call naming a holder (`StagesJoins::Get() = `,
//   `AccountJoins::Get().setMainViewBGName = `) or such a reference (`hooks = NetJoins{}`).
// A test's own callables are not joins: its members are reached through `this` or its own objects, its
// locals by a bare name, and declarations (`std::function<void()> wait = ...`) assign nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/join.h"

namespace {

namespace fs = std::filesystem;

struct Token {
  std::string text;
  int line;
  bool ident() const {
    return !text.empty() && (std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_');
  }
};

// Comments, strings and characters go; numbers and words are tokens, and the two-character operators stay
// whole so that `==`, `<=` or `+=` is never taken for an assignment.
std::vector<Token> Tokens(const std::string& s) {
  std::vector<Token> out;
  int line = 1;
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    const char c = s[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (s.compare(i, 2, "//") == 0) {
      while (i < n && s[i] != '\n') ++i;
    } else if (s.compare(i, 2, "/*") == 0) {
      const size_t end = s.find("*/", i + 2);
      const size_t stop = end == std::string::npos ? n : end + 2;
      line += static_cast<int>(std::count(s.begin() + i, s.begin() + stop, '\n'));
      i = stop;
    } else if (s.compare(i, 2, "R\"") == 0) {
      const size_t open = s.find('(', i);
      const std::string close = ")" + s.substr(i + 2, open - i - 2) + "\"";
      const size_t end = s.find(close, open);
      const size_t stop = end == std::string::npos ? n : end + close.size();
      line += static_cast<int>(std::count(s.begin() + i, s.begin() + stop, '\n'));
      out.push_back({"\"\"", line});
      i = stop;
    } else if (c == '"' || c == '\'') {
      size_t j = i + 1;
      while (j < n && s[j] != c && s[j] != '\n') j += s[j] == '\\' ? 2 : 1;
      out.push_back({"\"\"", line});
      i = j + 1;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      size_t j = i;
      while (j < n && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_' || s[j] == '\'')) ++j;
      out.push_back({s.substr(i, j - i), line});
      i = j;
    } else {
      static const char* const kPairs[] = {"::", "->", "==", "!=", "<=", ">=", "+=", "-=", "*=", "/=",
                                           "%=", "&=", "|=", "^=", "&&", "||", "<<", ">>", "++", "--"};
      size_t len = 1;
      for (const char* p : kPairs)
        if (s.compare(i, 2, p) == 0) len = 2;
      out.push_back({s.substr(i, len), line});
      i += len;
    }
  }
  return out;
}

struct Joins {
  std::map<std::string, std::vector<std::vector<std::string>>> holdersByMember;
  std::set<std::string> holderNames;  // every segment of every holder path
};

Joins ProgramJoins() {
  Joins joins;
  for (const engine::JoinBase* join : engine::joins::All()) {
    if (join->declaredIn().find("/tests/") != std::string::npos)
      continue;  // a test's own, for the join itself
    std::vector<std::string> parts;
    std::string name = join->name();
    for (size_t at; (at = name.find("::")) != std::string::npos; name.erase(0, at + 2))
      parts.push_back(name.substr(0, at));
    joins.holdersByMember[name].push_back(parts);
    joins.holderNames.insert(parts.begin(), parts.end());
  }
  return joins;
}

struct Finding {
  int line;
  std::string what;
};

class Reader {
 public:
  explicit Reader(const Joins& joins) : joins_(joins) {}

  // Names bound to a holder in these texts (a folder's files share their fixtures' references).
  void Bind(const std::string& text) {
    const std::vector<Token> t = Tokens(text);
    for (size_t i = 0; i + 2 < t.size(); ++i) {
      const bool ref = t[i].text == "&" && t[i + 1].ident();
      const bool ptr = t[i].text == "*" && t[i + 1].ident() && i + 3 < t.size() && t[i + 3].text == "&";
      if (!(ref || ptr) || (t[i + 2].text != "=" && t[i + 2].text != "{" && t[i + 2].text != "(")) continue;
      for (size_t j = i + 3; j < t.size() && t[j].text != ";" && t[j].text != "{"; ++j)
        if (joins_.holderNames.count(t[j].text)) {
          bound_.insert(t[i + 1].text);
          break;
        }
    }
  }

  std::vector<Finding> Assignments(const std::string& text) const {
    std::vector<Finding> found;
    const std::vector<Token> t = Tokens(text);
    for (size_t eq = 1; eq < t.size(); ++eq) {
      if (t[eq].text != "=") continue;
      // The target: words joined by `::`, `.`, `->`, with empty calls.
      size_t b = eq;
      while (b > 0) {
        const std::string& p = t[b - 1].text;
        if (t[b - 1].ident() || p == "::" || p == "." || p == "->") {
          --b;
        } else if (p == ")" && b >= 2 && t[b - 2].text == "(") {
          b -= 2;
        } else {
          break;
        }
      }
      if (b == eq) continue;
      if (b > 0) {
        const Token& before = t[b - 1];
        if (before.ident() || before.text == "&" || before.text == "*" || before.text == ">" ||
            before.text == ",")
          continue;  // a declaration
      }
      const std::vector<Token> target(t.begin() + static_cast<long>(b), t.begin() + static_cast<long>(eq));
      if (IsJoinTarget(target)) {
        std::string what;
        for (const Token& tok : target) what += tok.text;
        found.push_back({target.front().line, what + " ="});
      }
    }
    return found;
  }

 private:
  bool NamesHolder(const std::vector<Token>& tokens) const {
    for (const Token& tok : tokens)
      if (joins_.holderNames.count(tok.text)) return true;
    return false;
  }
  bool IsJoinTarget(const std::vector<Token>& e) const {
    const Token& last = e.back();
    if (last.ident()) {
      auto holders = joins_.holdersByMember.find(last.text);
      if (holders != joins_.holdersByMember.end()) {
        const std::vector<Token> object(e.begin(), e.end() - 1);
        for (const auto& holder : holders->second) {
          if (holder.empty()) {
            // A namespace-scope join: its name alone, or qualified by namespaces.
            bool qualified = true;
            for (size_t i = 0; i < object.size(); ++i)
              qualified = qualified && (i % 2 == 0 ? object[i].ident() : object[i].text == "::");
            if (qualified && object.size() % 2 == 0) return true;
            continue;
          }
          if (object.empty() || object.back().text == "(") continue;
          if (NamesHolder(object)) return true;
          if (bound_.count(object.front().text) && object.size() == 2) return true;
        }
      }
      // A reference to a set or to a join itself.
      return e.size() == 1 && bound_.count(last.text);
    }
    // An accessor's result: the set or the join it returns.
    return last.text == ")" && NamesHolder(e);
  }

  const Joins& joins_;
  std::set<std::string> bound_;
};

std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every test source of the tree: files under a folder named tests, and the tests/ folder's own.
std::map<fs::path, std::vector<fs::path>> TestFilesByFolder(const fs::path& root) {
  std::map<fs::path, std::vector<fs::path>> byFolder;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path rel = fs::relative(it->path(), root);
    const std::string first = rel.begin()->string();
    if (it->is_directory() && (first.rfind("build", 0) == 0 || first[0] == '.')) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || (rel.extension() != ".cpp" && rel.extension() != ".h")) continue;
    bool inTests = false;
    for (const auto& part : rel.parent_path()) inTests = inTests || part == "tests";
    if (inTests) byFolder[rel.parent_path()].push_back(rel);
  }
  return byFolder;
}

TEST(JoinFills, TestFilesReplaceJoinsOnlyForTheirScope) {
  const Joins joins = ProgramJoins();
  ASSERT_GT(joins.holdersByMember.size(), 100u) << "the program's joins are registered";
  const fs::path root = VAREL_SOURCE_DIR;
  std::vector<std::string> found;
  size_t files = 0;
  for (const auto& [folder, paths] : TestFilesByFolder(root)) {
    Reader reader(joins);
    for (const fs::path& rel : paths) reader.Bind(Read(root / rel));
    for (const fs::path& rel : paths) {
      ++files;
      for (const Finding& f : reader.Assignments(Read(root / rel)))
        found.push_back(rel.string() + ":" + std::to_string(f.line) + ": " + f.what);
    }
  }
  EXPECT_GT(files, 300u) << "the tree's test files were read from " << root;
  std::string list;
  for (const std::string& f : found) list += "\n  " + f;
  EXPECT_TRUE(found.empty()) << "joins assigned in tests; replace them for the test's scope instead "
                                "(varel::testing::ReplaceJoin, or the fixture's joins.Replace):"
                             << list;
}

// The reader against the forms a test writes, with the program's own joins.
TEST(JoinFills, TheReaderTellsAJoinFromATestsOwnCallables) {
  const Joins joins = ProgramJoins();
  struct Case {
    const char* code;
    int assignments;
  };
  const Case cases[] = {
      {"NetJoins::Get().wait = [] {};", 1},
      {"game::NetJoins::Get().wait = nullptr;", 1},
      {"auto& hooks = NetJoins::Get();\nhooks.wait = f;\nhooks = NetJoins{};", 2},
      {"BattleJoins::Get().effectInBattle = [] { return true; };", 1},
      {"ModelsJoins::Get().putOn = f;", 1},
      {"ResourcesJoins::Get().confirm = f;", 1},
      {"StagesJoins::Get() = saved;", 1},
      {"AccountJoins::Get().setMainViewBGName = f;", 1},
      {"auto& opening = TowersJoins::Get().openIndividualView;\nopening = f;", 1},
      {"game::CoreJoins::Get().decipher = f;", 1},
      // A test's own callables, comparisons, declarations and the scoped replacement itself.
      {"struct Fake { std::function<void()> wait; } fake;\nfake.wait = f;\nthis->wait = f;\nwait = f;", 0},
      {"std::function<void()> showTip = nullptr;\nconst NetJoins saved = NetJoins::Get();", 0},
      {"EXPECT_TRUE(NetJoins::Get().wait == nullptr);\nint a = 1, b = 2;", 0},
      {"varel::testing::ReplaceJoin r(NetJoins::Get().wait, [&] { x = 1; });", 0},
      {"joins.Replace(NetJoins::Get().wait, f);\njoins.Keep(StagesJoins::Get());", 0},
      {"// NetJoins::Get().wait = f;\nconst char* s = \"NetJoins::Get().wait = f;\";", 0},
      {"auto* view = ViewMgr::GetView<BattleView>();\nview = nullptr;\nanim->text = label;", 0},
  };
  for (const Case& c : cases) {
    Reader reader(joins);
    reader.Bind(c.code);
    EXPECT_EQ(static_cast<int>(reader.Assignments(c.code).size()), c.assignments) << c.code;
  }
}

}  // namespace
