#pragma once
// A text with anchors, written <a href=ADDRESS>link text</a> (the address holds no ">" and no white
// space): the link text is shown in place of the anchor, and a tap on it opens the address in the
// system browser. Set the text through this class: the text laid out is the one without the anchor tags.
#include <string>
#include <vector>

#include "engine/ui/events/handlers.h"
#include "engine/ui/text.h"

namespace varel::game {

class LinkImageText : public engine::Text, public engine::IPointerClickHandler {
 public:
  struct HrefInfo {
    std::string url;
    // UTF-16 range of the link text in the text shown.
    int startIndex = 0;
    int endIndex = 0;
  };

  // The text as given, anchors included.
  const std::string& text() const { return rawText_; }
  void text(std::string value);
  const std::vector<HrefInfo>& links() const { return links_; }

  // The address of the link under a screen point, empty when there is none.
  std::string LinkAt(engine::Vector2 screenPoint);
  void OnPointerClick(engine::PointerEventData& data) override;

 protected:
  void OnCreated() override;

 private:
  std::string rawText_;
  std::vector<HrefInfo> links_;
};

}  // namespace varel::game
