/*
 * Splits a raw text into the text shown and the ranges of its links, then answers taps from those
 * ranges. The setter parses the anchors and hands the stripped text to the base class; a click
 * goes through LinkAt, which finds the character under the point and the link whose range holds
 * it.
 */
#include "ui/widgets/link_image_text.h"

#include <regex>

#include "engine/base/text.h"
#include "engine/platform/host.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events/event_data.h"
#include "engine/ui/rect_util.h"

namespace varel::game {

// A raw text already stored is left alone: the base class holds its stripped form, and parsing
// that would lose the links.
void LinkImageText::OnCreated() {
  // A template writes the text through the base class.
  if (rawText_.empty() && !Text::text().empty()) text(Text::text());
}

void LinkImageText::text(std::string value) {
  // The link text is matched lazily, so each of two anchors ends at its own closing tag.
  static const std::regex anchor(R"(<a href=([^>\s]+)>([\s\S]*?)</a>)");
  std::string shown;
  std::vector<HrefInfo> links;
  auto last = value.cbegin();
  for (std::sregex_iterator it(value.begin(), value.end(), anchor), end; it != end; ++it) {
    const std::smatch& m = *it;
    shown.append(last, m[0].first);
    HrefInfo link;
    link.url = m[1].str();
    // With "Go " before a link reading "here", the range is 3 to 7, the end excluded.
    link.startIndex = static_cast<int>(engine::Utf16Length(shown));
    shown += m[2].str();
    link.endIndex = static_cast<int>(engine::Utf16Length(shown));
    links.push_back(std::move(link));
    last = m[0].second;
  }
  shown.append(last, value.cend());
  // Moved only now, because the matches and last point into value until the tail has been copied.
  rawText_ = std::move(value);
  links_ = std::move(links);
  Text::text(std::move(shown));
}

std::string LinkImageText::LinkAt(engine::Vector2 screenPoint) {
  engine::RectTransform* rt = rectTransform();
  if (!rt || links_.empty()) return {};
  engine::Canvas* c = canvas();
  std::optional<engine::CanvasCamera> camera = c ? c->eventCamera() : std::nullopt;
  engine::Vector2 local;
  if (!engine::RectTransformUtil::ScreenPointToLocalPointInRectangle(rt, screenPoint, camera ? &*camera : nullptr,
                                                                     local))
    return {};
  for (const engine::TextCharInfo& ch : cachedTextGenerator().characters()) {
    // Each character's box is its advance wide and one em high, from its top-left corner.
    const bool inside = local.x >= ch.cursorPos.x && local.x <= ch.cursorPos.x + ch.charWidth &&
                        local.y <= ch.cursorPos.y && local.y >= ch.cursorPos.y - ch.size;
    if (!inside) continue;
    // A character outside the links doesn't end the search, as a later box may also hold the
    // point.
    for (const HrefInfo& link : links_)
      if (ch.sourceIndex >= link.startIndex && ch.sourceIndex < link.endIndex) return link.url;
  }
  return {};
}

void LinkImageText::OnPointerClick(engine::PointerEventData& data) {
  const std::string url = LinkAt(data.position);
  if (!url.empty()) engine::host::Current()->OpenUrl(url);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::LinkImageText, engine::Text) {}
