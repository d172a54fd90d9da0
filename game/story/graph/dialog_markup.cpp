/*
 * Pulls the coloured and sized segments out of a dialogue line and swaps the name placeholder for
 * the player's account name. One PCRE2 pattern, compiled on first use and then shared, finds the
 * segments; their spans count UTF-16 units although the matching works in bytes. Replacing the
 * name also strips spaces, so spans measured on a raw line need not fit the replaced one;
 * DialogNoneRegex therefore replaces first and searches afterwards.
 */
#include "game/story/graph/dialog_markup.h"
#include "game/story/graph/table_name.h"

// Has to precede the include: it selects PCRE2's 8-bit functions, which report offsets in bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "account/account_data_service.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/reflect/register.h"
#include "engine/ui/text.h"
#include "game/story/graph/story_types.h"

namespace varel::game {
namespace {

// The lazy groups stop at the nearest closing tag, so two marks on one line give two matches, not
// one long one.
constexpr const char* kMarkPattern = "<color=(.+?)><size=(.+?)>(.+?)</size></color>";

struct Pattern {
  pcre2_code* code = nullptr;
  Pattern() {
    int error = 0;
    PCRE2_SIZE offset = 0;
    code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kMarkPattern), PCRE2_ZERO_TERMINATED,
                         PCRE2_DOTALL | PCRE2_UTF, &error, &offset, nullptr);
  }
  ~Pattern() { pcre2_code_free(code); }
};

const Pattern& MarkPattern() {
  static const Pattern pattern;
  return pattern;
}

// The length of the white space character at `at` (ASCII, no-break and ideographic spaces), 0 for none.
size_t SpaceAt(const std::string& text, size_t at) {
  const auto c = static_cast<unsigned char>(text[at]);
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  // compare() stops at the end of the text, so a sequence cut off there matches nothing.
  if (text.compare(at, 2, "\xC2\xA0") == 0) return 2;
  if (text.compare(at, 3, "\xE3\x80\x80") == 0) return 3;
  return 0;
}

// The length of a white space character ending at `end`, 0 for none.
size_t SpaceBefore(const std::string& text, size_t end) {
  for (size_t n : {1, 2, 3})
    if (end >= n && SpaceAt(text, end - n) == n) return n;
  return 0;
}

}  // namespace

std::vector<DialogMark> FindDialogMarks(const std::string& line) {
  std::vector<DialogMark> marks;
  const Pattern& pattern = MarkPattern();
  // A pattern that failed to compile has a null code; lines then count as unmarked.
  if (!pattern.code || line.empty()) return marks;
  pcre2_match_data* match = pcre2_match_data_create_from_pattern(pattern.code, nullptr);
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(line.data());
  PCRE2_SIZE from = 0;
  // PCRE2 answers in bytes; the spans count UTF-16 units, so each offset is measured over the text before it.
  while (from <= line.size()) {
    const int found = pcre2_match(pattern.code, subject, line.size(), from, 0, match, nullptr);
    if (found < 4) {
      if (found < 0 && found != PCRE2_ERROR_NOMATCH)
        engine::console::Error("dialogue marks: the line is no valid UTF-8");
      break;
    }
    const PCRE2_SIZE* at = pcre2_get_ovector_pointer(match);
    auto group = [&](int i) { return line.substr(at[2 * i], at[2 * i + 1] - at[2 * i]); };
    DialogMark mark{group(1), group(2), group(3), {}};
    const std::string_view view(line);
    // Offset 6 is where group 3, the text, begins. With "Hi " (3 units), a colour tag of 11 and a
    // size tag of 9 ahead of "yes", the span runs from 23 to 26.
    mark.span.startCharIndex = static_cast<int>(engine::Utf16Length(view.substr(0, at[6])));
    mark.span.endCharIndex = mark.span.startCharIndex + static_cast<int>(engine::Utf16Length(mark.text));
    marks.push_back(std::move(mark));
    from = at[1] > at[0] ? at[1] : at[1] + 1;
  }
  pcre2_match_data_free(match);
  return marks;
}

std::vector<RegexInfo> DialogRegexInfos(const std::string& line) {
  std::vector<RegexInfo> spans;
  for (const DialogMark& mark : FindDialogMarks(line)) spans.push_back(mark.span);
  return spans;
}

std::string StoryDialog::ReplaceName(const std::string& content) {
  std::string text = content;
  const std::string placeholder = replaceName;
  auto account = AccountDataService::gi();
  const std::string name = account ? account->getAccountData().name : std::string();
  // The search resumes behind the inserted name, so a name containing the placeholder is not
  // replaced again without end. Without an account service the placeholder is just removed.
  for (size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + name.size()))
    text.replace(at, placeholder.size(), name);
  size_t begin = 0, end = text.size();
  while (begin < end && SpaceAt(text, begin)) begin += SpaceAt(text, begin);
  while (end > begin && SpaceBefore(text, end)) end -= SpaceBefore(text, end);
  std::string out;
  out.reserve(end - begin);
  // The ends lost all kinds of white space above; inside, only ASCII spaces go: " A b " becomes
  // "Ab", while an inner ideographic space stays.
  for (size_t i = begin; i < end; ++i)
    if (text[i] != ' ') out.push_back(text[i]);
  return out;
}

// Unlike ReplaceName, this leaves the white space of the text alone.
std::string ReplaceTableName(std::string text) {
  auto account = AccountDataService::gi();
  const std::string name = account ? account->getAccountData().name : std::string();
  for (size_t at = text.find("[/name]"); at != std::string::npos; at = text.find("[/name]", at + name.size()))
    text.replace(at, 7, name);
  return text;
}

std::string StoryDialog::Dialog() const { return ReplaceName(dialog()); }

std::string StoryDialog::DialogNoneRegex() const {
  const std::string input = Dialog();
  std::string result;
  // Once a line has a mark, only the marked texts are joined and the words around them are left
  // out; a line without marks comes back whole.
  if (!dialog().empty())
    for (const DialogMark& mark : FindDialogMarks(input)) result += mark.text;
  return result.empty() ? input : result;
}

// The label's own text is overwritten, so the placeholder is gone after the first enabling, and
// the text loses its ASCII spaces as well.
void NameReplacement::OnEnabled() {
  auto* label = gameObject()->GetComponent<engine::Text>();
  if (!label) return;
  label->text(StoryDialog::ReplaceName(label->text()));
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::NameReplacement, engine::Component) {}
ENGINE_REGISTER(varel::game::DialogTexts, void) { t.Field("Texts", &varel::game::DialogTexts::Texts); }
