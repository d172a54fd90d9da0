#pragma once
// The dress-up challenge's screen as a story opens it: the hint panel with the story's title and recap,
// the challenge to play, and its two ways out. The challenge itself comes with the mini-games' screens;
// until then both buttons close the screen, each telling the story how it was left.
#include <functional>
#include <string>
#include <vector>

#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace varel::game {

class MiniGameClothChangeViewModel : public VModel {
 public:
  int miniGameID = 0;
};

class MiniGameClothChangeView : public View {
  ENGINE_REFLECT(MiniGameClothChangeView)

 public:
  struct HintLine {
    std::string actorName;
    std::string dialog;
  };
  // Told while the screen closes: true when left by the back button, false after the result's confirmation.
  static inline std::function<void(bool byBack)> closing;

  engine::Ref<engine::Text> hintTitle, hintText;
  engine::Ref<engine::Button> btnBack, btnConfirm;
  int miniGameID = 0;

  // The title, then one line per recap entry: speaker, "：", text.
  void LoadHintText(const std::string& title, const std::vector<HintLine>& lines);
  void ClickBack();
  void ClickConfirm();

 protected:
  void OnSetData(std::any value) override;

 private:
  std::shared_ptr<MiniGameClothChangeViewModel> model;
  void CloseAs(bool byBack);
};

}  // namespace varel::game
