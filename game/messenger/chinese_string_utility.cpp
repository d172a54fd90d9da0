/*
 * Sends text to a web translation service as a signed request, parses the JSON answer, and offers
 * small helpers for Chinese text. WeChatOAModel::Translate builds on it: it joins an article's
 * texts into one string, has them translated by a single Location call, splits the answer and
 * writes the parts back by position. Location reads the shared settings(), so host, app id and key
 * have to be set before the first request. Failures of the request are logged and come back as an
 * empty optional, while the script conversions throw.
 */
#include "game/messenger/chinese_string_utility.h"

#include <iconv.h>

#include <cctype>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/crypto/crypto.h"
#include "engine/net/http.h"
#include "game/messenger/wechat_oa_model.h"

#ifdef VAREL_OPENCC
#include <opencc/opencc.h>
#endif

namespace varel::game {
namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The member of `object` named `key` in any case; null when none.
const nlohmann::json* Member(const nlohmann::json& object, const std::string& key) {
  // Both sides are lowered, so "error_code" in an answer matches the "Error_code" asked for. If
  // two keys differ only in case, the first one met wins.
  const std::string want = Lower(key);
  for (auto it = object.begin(); it != object.end(); ++it)
    if (Lower(it.key()) == want) return &it.value();
  return nullptr;
}

// Numbers are turned into text, so a code sent as 7 or as "7" reads the same. A missing key, null,
// a boolean, an array or an object gives an empty string.
std::string TextMember(const nlohmann::json& object, const char* key) {
  const nlohmann::json* value = Member(object, key);
  if (!value) return {};
  if (value->is_string()) return value->get<std::string>();
  if (value->is_number()) return value->dump();
  return {};
}

#ifdef VAREL_OPENCC
std::string Convert(const char* config, const std::string& source) {
  opencc_t converter = opencc_open(config);
  // opencc_open reports failure with the handle value -1, not null.
  if (converter == reinterpret_cast<opencc_t>(-1)) throw std::runtime_error("opencc: cannot open " + std::string(config));
  char* out = opencc_convert_utf8(converter, source.data(), source.size());
  // The converted buffer belongs to the library, so it is copied into a string before being freed.
  // A failed conversion gives an empty string.
  std::string result = out ? out : "";
  if (out) opencc_convert_utf8_free(out);
  opencc_close(converter);
  return result;
}
#endif

}  // namespace

std::optional<TranslationResult> TranslationResult::FromJson(const std::string& text) {
  // With exceptions switched off, broken JSON yields a discarded value that is not an object, so
  // one check covers both cases. An object without "trans_result" still gives a result, with its
  // error fields filled and no lines.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) return std::nullopt;
  TranslationResult result;
  result.Error_code = TextMember(doc, "Error_code");
  result.Error_msg = TextMember(doc, "Error_msg");
  result.from = TextMember(doc, "from");
  result.to = TextMember(doc, "to");
  result.Query = TextMember(doc, "Query");
  if (const nlohmann::json* lines = Member(doc, "trans_result"); lines && lines->is_array())
    for (const auto& line : *lines)
      if (line.is_object()) result.trans_result.push_back({TextMember(line, "src"), TextMember(line, "dst")});
  return result;
}

ChineseStringUtility::Settings& ChineseStringUtility::settings() {
  // One instance serves the whole program, and callers get a writable reference to it.
  static Settings values;
  return values;
}

std::string ChineseStringUtility::EncryptString(const std::string& text) { return engine::crypto::Md5Hex(text); }

std::string ChineseStringUtility::UrlEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type keeps bytes above 127 valid for isalnum and for the table lookup: 0xE4 gives
  // hex[14] and hex[4], so "%E4".
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '*') {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

std::optional<TranslationResult> ChineseStringUtility::Location(const std::string& from, const std::string& to,
                                                                const std::string& src) {
  static std::mt19937 engine{std::random_device{}()};
  return Location(from, to, src, std::to_string(std::uniform_int_distribution<int>(0, 99999)(engine)));
}

std::optional<TranslationResult> ChineseStringUtility::Location(const std::string& from, const std::string& to,
                                                                const std::string& src, const std::string& salt) {
  const Settings& s = settings();
  // The signature covers the raw text, in the order app id, text, salt, key. Only the copy in the
  // query is URL-encoded; signing the encoded form would give a different hash.
  const std::string sign = EncryptString(s.appId + src + salt + s.key);
  const std::string query = "/api/trans/vip/translate?q=" + UrlEncode(src) + "&from=" + from + "&to=" + to +
                            "&appid=" + s.appId + "&salt=" + salt + "&sign=" + sign;
  engine::http::Options options;
  options.headers = {{"Content-Type", "text/html;charset=UTF-8"}};
  auto request = engine::http::Send(s.host + query, options, kTimeoutSeconds);
  // Waits 7 seconds against the request's own limit of 6, which leaves the request time to end
  // itself and report its own error.
  request->Wait(kTimeoutSeconds + 1);
  const engine::http::Response answer = request->result();
  if (!request->isDone() || !answer.ok()) {
    engine::console::Error("ChineseStringUtility: the translation request failed: " +
                           (answer.error.empty() ? "status " + std::to_string(answer.status) : answer.error));
    return std::nullopt;
  }
  auto result = TranslationResult::FromJson(answer.body);
  if (!result) engine::console::Error("ChineseStringUtility: the translation answer is not JSON");
  return result;
}

std::string ChineseStringUtility::ToSimplified(const std::string& source) {
#ifdef VAREL_OPENCC
  return Convert("t2s.json", source);
#else
  (void)source;
  throw std::logic_error("ToSimplified: not supported in this build");
#endif
}

std::string ChineseStringUtility::ToTraditional(const std::string& source) {
#ifdef VAREL_OPENCC
  return Convert("s2t.json", source);
#else
  (void)source;
  throw std::logic_error("ToTraditional: not supported in this build");
#endif
}

bool ChineseStringUtility::WordsIScn(const std::string& words) {
  // From here each character is converted on its own, so one outside GB2312 does not stop the
  // search. Any two-byte result counts, full-width punctuation included.
  if (words.empty()) return false;
  iconv_t cd = iconv_open("GB2312", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    engine::console::Error("WordsIScn: no GB2312 conversion");
    return false;
  }
  bool found = false;
  for (size_t at = 0; at < words.size() && !found;) {
    const unsigned char lead = static_cast<unsigned char>(words[at]);
    // The lead byte gives the length of the UTF-8 sequence: 0x41 is one byte, 0xE4 starts three.
    // At the end of the text substr clips a cut-off sequence, which iconv then rejects.
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::string one = words.substr(at, length);
    at += length;
    char out[8];
    char* in = one.data();
    size_t inLeft = one.size();
    char* outPtr = out;
    size_t outLeft = sizeof(out);
    // A call with null buffers puts the converter back in its initial state, so a character that
    // failed does not affect the next one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // The bytes written are the buffer size less what is left: a Chinese character leaves 6 of 8,
    // so 2 were used, while "A" leaves 7.
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) && inLeft == 0)
      found = sizeof(out) - outLeft == 2;
  }
  iconv_close(cd);
  return found;
}

// ---- The article

namespace {
// Applied in this order to the whole answer, so a later pair also sees what earlier pairs put in.
constexpr std::pair<const char*, const char*> kCorrections[] = {
    {"比特", "位"}, {"介面", "界面"}, {"不会", "不客氣"}, {"阿兵哥", "士兵"}};

}  // namespace

void WeChatOAModel::Translate() {
  // An absent head becomes an empty one even before the request, so title, author and tag fill the
  // first three places and the text fields follow.
  if (!head) head = Head{};
  std::vector<std::string> texts = {head->title.value_or(""), head->author.value_or(""), head->tag.value_or("")};
  for (const Field& field : bodyList)
    if (field.fieldType == FieldType::Text) texts.push_back(field.text.value_or(""));
  std::string joined;
  // Empty texts are joined as well and keep their place: title "A", no author, tag "B" and one
  // body text "C" make "A$$B$C".
  for (size_t i = 0; i < texts.size(); ++i) joined += (i ? "$" : "") + texts[i];

  auto result = ChineseStringUtility::Location("zh", "cht", joined);
  if (!result || result->trans_result.empty()) {
    engine::console::Error("翻译失败;错误代码:" + (result ? result->Error_code : std::string()) + ";开始重试");
    return;
  }
  std::string message;
  // Entries are joined with line breaks, and the split below looks only for "$", so a text that
  // came back as several lines stays one part.
  for (size_t i = 0; i < result->trans_result.size(); ++i) message += (i ? "\r\n" : "") + result->trans_result[i].dst;
  engine::console::Log(message);
  for (const auto& [found, replacement] : kCorrections)
    if (message.find(found) != std::string::npos) message = engine::ReplaceAll(message, found, replacement);

  const std::vector<std::string> parts = engine::Split(message, '$');
  // A "$" inside a text, or a service that merges or splits lines, would put texts in the wrong places.
  if (parts.size() != texts.size()) {
    engine::console::Error("翻译失败: " + std::to_string(parts.size()) + " parts came back for " +
                           std::to_string(texts.size()) + " texts; the article is unchanged");
    return;
  }
  head->title = parts[0];
  head->author = parts[1];
  head->tag = parts[2];
  // This loop has to use the same filter and order as the one that collected the texts. The size
  // check above then guarantees a part for each text field.
  size_t next = 3;
  for (Field& field : bodyList)
    if (field.fieldType == FieldType::Text) field.text = parts[next++];
  engine::console::Log("翻译完成");
}

}  // namespace varel::game
