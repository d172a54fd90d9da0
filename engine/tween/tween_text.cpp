#include <cmath>

#include "engine/tween/rich_text.h"
#include "engine/tween/tween_internal.h"

namespace engine {

namespace {

class TextTween final : public Tween {
 public:
  TextTween(std::function<void(const std::string&)> setter, std::string text, float duration)
      : Tween(duration, Ease::Linear), setter_(std::move(setter)), reveal_(std::move(text)) {}

 protected:
  void Startup() override {
    // Room for the whole text and the closing tags of a partial one, so typing does not allocate.
    buffer_.reserve(reveal_.Text().size() * 2 + 8);
  }
  void Render(int, double, Mode) override {
    if (TargetGone()) return;
    const size_t total = reveal_.VisibleLength();
    // A character shows once its share of the time has fully passed (the last one at the end); the slack
    // absorbs the rounding of summed frame times.
    double shown = std::floor(static_cast<double>(Eased(Progress())) * static_cast<double>(total) + 1e-4);
    size_t units = shown <= 0 ? 0 : (shown >= static_cast<double>(total) ? total : static_cast<size_t>(shown));
    if (units == shown_) return;
    shown_ = units;
    reveal_.Build(units, buffer_);
    setter_(buffer_);
  }

 private:
  std::function<void(const std::string&)> setter_;
  RichTextReveal reveal_;
  std::string buffer_;
  size_t shown_ = static_cast<size_t>(-1);
};

}  // namespace

TweenRef Tweens::TypeText(std::function<void(const std::string&)> setter, std::string fullText, float duration) {
  if (!setter) throw TweenError("Tweens::TypeText needs a setter");
  return TweenManager::Make(new TextTween(std::move(setter), std::move(fullText), duration));
}

}  // namespace engine
