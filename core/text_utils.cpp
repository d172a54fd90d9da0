/*
 * Packs strings as Base64 text around gzip data and unpacks them again, and fits text into UI
 * labels. The string functions wrap the byte functions, which report zlib failures by throwing
 * StringUtilsError. The label functions first lay the text out in the component's current
 * rectangle, then choose what to show or how to align it from that trial layout.
 */
#include "core/text_utils.h"

#include <zlib.h>

#include <algorithm>
#include <string_view>

#include "engine/base/text.h"
#include "engine/crypto/crypto.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/text.h"

namespace {

// Releases a zlib stream on every path out.
struct Deflater {
  z_stream z{};
  // Set after the init call succeeds, so a throw before that does not end a stream that was never
  // set up.
  bool open = false;
  ~Deflater() {
    if (open) deflateEnd(&z);
  }
};
struct Inflater {
  z_stream z{};
  bool open = false;
  ~Inflater() {
    if (open) inflateEnd(&z);
  }
};

constexpr int kGzipWindow = 15 + 16;  // gzip wrapper, 32 KiB window
constexpr size_t kBlock = 4096;

std::string ZMessage(const char* step, int code, const z_stream& z) {
  // zlib may leave `msg` null, in which case the general text for the code is used.
  return std::string(step) + ": " + (z.msg ? z.msg : zError(code));
}

// UTF-16 units of the code point at the start of a character.
int Units(char32_t cp) { return cp > 0xFFFF ? 2 : 1; }

// The UTF-16 length of the part of `value` that the generator put on its lines.
size_t ShownUnits(const engine::TextGenerator& gen) {
  // The furthest end among the placed characters; a negative line marks one that was not placed. A
  // surrogate pair at index 4 ends at 4 + 2 = 6.
  size_t shown = 0;
  for (const engine::TextCharInfo& c : gen.characters())
    if (c.line >= 0) shown = std::max(shown, static_cast<size_t>(c.sourceIndex + Units(c.codepoint)));
  return shown;
}

engine::TextGenerator LayOut(engine::Text* component, const std::string& value) {
  engine::Rect rect = engine::RectTransformUtil::GetRect(component->gameObject()->rectTransform());
  engine::TextGenerator gen;
  gen.Populate(value, component->GetGenerationSettings(rect.size()));
  return gen;
}

}  // namespace

std::string StringUtils::CompressString(const std::string& str) {
  std::vector<uint8_t> packed = Compress(std::vector<uint8_t>(str.begin(), str.end()));
  return engine::crypto::Base64Encode(std::span<const uint8_t>(packed));
}

std::string StringUtils::DecompressString(const std::string& str) {
  std::string bytes = engine::crypto::Base64Decode(str);
  std::vector<uint8_t> plain = Decompress(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  std::string_view text(reinterpret_cast<const char*>(plain.data()), plain.size());
  return engine::FromUtf16(engine::ToUtf16(text));
}

std::vector<uint8_t> StringUtils::Compress(const std::vector<uint8_t>& data) {
  Deflater d;
  int rc = deflateInit2(&d.z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY);
  if (rc != Z_OK) throw StringUtilsError(ZMessage("gzip", rc, d.z));
  d.open = true;
  // deflateBound needs the initialised stream. It gives the worst-case size, so a single Z_FINISH
  // call can complete, and the buffer is then cut to what was written.
  std::vector<uint8_t> out(deflateBound(&d.z, static_cast<uLong>(data.size())));
  d.z.next_in = const_cast<Bytef*>(data.data());
  d.z.avail_in = static_cast<uInt>(data.size());
  d.z.next_out = out.data();
  d.z.avail_out = static_cast<uInt>(out.size());
  rc = deflate(&d.z, Z_FINISH);
  if (rc != Z_STREAM_END) throw StringUtilsError(ZMessage("gzip", rc, d.z));
  out.resize(d.z.total_out);
  return out;
}

std::vector<uint8_t> StringUtils::Decompress(const std::vector<uint8_t>& data) {
  Inflater f;
  int rc = inflateInit2(&f.z, kGzipWindow);
  if (rc != Z_OK) throw StringUtilsError(ZMessage("gunzip", rc, f.z));
  f.open = true;
  f.z.next_in = const_cast<Bytef*>(data.data());
  f.z.avail_in = static_cast<uInt>(data.size());
  std::vector<uint8_t> out;
  uint8_t block[kBlock];
  for (;;) {
    f.z.next_out = block;
    f.z.avail_out = kBlock;
    rc = inflate(&f.z, Z_NO_FLUSH);
    // Appended before `rc` is examined, because the last bytes arrive together with Z_STREAM_END.
    out.insert(out.end(), block, block + (kBlock - f.z.avail_out));
    if (rc == Z_STREAM_END) {
      if (f.z.avail_in == 0) return out;
      rc = inflateReset(&f.z);  // another member follows
      if (rc != Z_OK) throw StringUtilsError(ZMessage("gunzip", rc, f.z));
      continue;
    }
    // No progress and no input left means a cut-off stream. Empty input ends here too.
    if (rc == Z_BUF_ERROR && f.z.avail_in == 0) throw StringUtilsError("gunzip: the stream ends too early");
    if (rc != Z_OK) throw StringUtilsError(ZMessage("gunzip", rc, f.z));
  }
}

bool TextExtension::SetTextWithEllipsis(engine::Text* component, const std::string& value) {
  engine::TextGenerator gen = LayOut(component, value);
  size_t visible = ShownUnits(gen);
  size_t length = engine::Utf16Length(value);
  if (visible >= length) {
    component->text(value);
    return false;
  }
  // One more unit makes way for the dots: 10 visible of 14 keeps 9. If nothing fits, the label
  // shows just the dots.
  size_t keep = visible > 0 ? visible - 1 : 0;
  // Whole characters only: a cut inside a surrogate pair keeps neither half.
  std::u16string units = engine::ToUtf16(value);
  // Example: in "ab😀c" with 4 units visible, `keep` is 3 and points at the pair's second half, so
  // it drops to 2 and the label reads "ab...".
  if (keep > 0 && keep < units.size() && units[keep] >= 0xDC00 && units[keep] <= 0xDFFF) --keep;
  component->text(engine::FromUtf16(std::u16string_view(units).substr(0, keep)) + "...");
  return true;
}

void TextExtension::SetDynamicAlignment(engine::Text* component, const std::string& value) {
  engine::TextGenerator gen = LayOut(component, value);
  // Empty text has fewer than two lines as well, so it is centred like a single line.
  component->alignment(gen.lineCount() < 2 ? engine::TextAnchor::MiddleCenter : engine::TextAnchor::MiddleLeft);
  component->text(value);
}
