#pragma once
// A label bound to a fixed text id: shows the text table's text of `id` on `target` when it is created and
// again on every refresh.
#include <memory>
#include <optional>
#include <string>

#include "engine/object/game_object.h"
#include "engine/ui/text.h"

namespace varel::game {

class TextLocalization : public engine::Component {
 public:
  int id = 0;
  engine::Ref<engine::Text> target;
  // The text last shown.
  std::string text;

  // Looks `id` up and shows its text (line breaks expanded); a missing row, or a text table not loaded,
  // shows the empty text.
  void RefreshText();
  void SetAndRefreshText(int newid);

  void OnCreated() override;

  // The row last looked up, as stored in the table; nullopt when it was missing.
  const std::optional<std::string>& row() const { return txtRow; }

 private:
  ENGINE_REFLECT(TextLocalization)
  std::optional<std::string> txtRow;
};

}  // namespace varel::game
