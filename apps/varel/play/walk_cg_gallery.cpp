// cg-gallery: character 2's voice review with the line the stand-in unlocked played into its box, then his CG
// gallery from the character screen with the stand-in's unlocked pictures shown and one opened full screen.
#include <string>

#include "apps/varel/play/walks.h"
#include "config/tables/character_tables.h"
#include "engine/object/game_object.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/story/cg_list_view.h"
#include "game/story/voice_review_panel.h"

namespace varel::client::play {

namespace {

constexpr const char* kGallery = "CGListView:View/Port/Content";
constexpr const char* kLineTitle = "雨夜";  // character 2's review line 201, unlocked by the stand-in
constexpr const char* kLine = "雨停了，我送你回去。";

// The gallery's cell of `cg`, once laid out.
game::CGListItem* Cell(int cg) {
  // The lambda returns the object only to stop the search; the component itself is kept in `cell`.
  // Items whose model has no row yet are passed over, so the result stays null until the gallery
  // is shown and the picture's cell is filled.
  game::CGListItem* cell = nullptr;
  FindUnder(kGallery, [&](engine::GameObject* object) -> engine::GameObject* {
    auto* item = object->GetComponent<game::CGListItem>();
    if (item && item->model.first && item->model.first->Id == cg) cell = item;
    return cell ? object : nullptr;
  });
  return cell;
}

// A null cell counts as not unlocked, so a caller that wants a locked picture must check that the
// cell exists as well. A cell with no `unlockImg` at all passes on its picture alone.
bool Unlocked(game::CGListItem* cell) {
  return cell && cell->img && cell->img->gameObject()->activeInHierarchy() && cell->img->sprite() &&
         !(cell->unlockImg && cell->unlockImg->activeInHierarchy());
}

}  // namespace

Walk CgGallery() {
  Walk walk{"cg-gallery", {}};
  auto& s = walk.steps;
  s.push_back(Tap("MainView:Canvas/Panel/UI/BottomRightBtns/character"));
  s.push_back(Tap("CharacterView:SelectPanel/Scroll/R8/Male2"));
  // Has to come before the voice button's tap, since the tutorial plays over this panel; an
  // account that has finished it passes straight on.
  s.push_back(TutorialTappedThrough(14));  // the male panel's first showing raises its tutorial
  s.push_back(Tap("CharacterView:MalePanel/Org/Voice"));
  // Searched again each frame until an active row with this title turns up, so the tap waits for
  // the list to fill.
  s.push_back(TapAt("the review line '雨夜'", []() -> engine::GameObject* {
    return FindUnder("VoiceReviewPanel:Scroll View/Viewport/Content", [](engine::GameObject* object) -> engine::GameObject* {
      auto* row = object->GetComponent<game::VoiceReviewItem>();
      return row && row->isActive && row->text && row->text->text() == kLineTitle ? object : nullptr;
    });
  }));
  s.push_back(WaitFor("the line played into the box under character 2's name", [] {
    return TextAt("VoiceReviewPanel:Btm/Content") == kLine && TextAt("VoiceReviewPanel:Btm/Name") == "林渊";
  }));
  s.push_back(Tap("VoiceReviewPanel:Close"));
  s.push_back(Tap("CharacterView:MalePanel/Org/BackToSelect"));
  s.push_back(Tap("CharacterView:SelectPanel/CGList"));
  // All three cells must be right in the same frame. `locked` is tested before
  // `!Unlocked(locked)`, which would also hold for a missing cell.
  s.push_back(WaitFor("pictures 201 and 202 shown, 203 locked", [] {
    game::CGListItem* locked = Cell(203);
    return Unlocked(Cell(201)) && Unlocked(Cell(202)) && locked && !Unlocked(locked) && locked->title &&
           locked->title->text() == "???????";
  }));
  s.push_back(TapAt("picture 201", []() -> engine::GameObject* {
    game::CGListItem* cell = Cell(201);
    return cell && cell->btnImg ? cell->btnImg->gameObject() : nullptr;
  }));
  // Compares sprite pointers, so the full-screen image must hold the very sprite of cell 201. The
  // check for a null sprite keeps an empty image from matching an empty cell.
  s.push_back(WaitFor("picture 201 full screen", [] {
    engine::GameObject* shown = Shown("CGListView:FullScreen/Img");
    auto* image = shown ? shown->GetComponent<engine::Image>() : nullptr;
    game::CGListItem* cell = Cell(201);
    return image && cell && image->sprite() && image->sprite() == cell->img->sprite();
  }));
  s.push_back(Tap("CGListView:Top/BtnBack"));
  // The same back button is tapped twice, first to close the full screen and then to leave the
  // gallery. Without this wait the second tap could come while the picture is still up.
  s.push_back(WaitFor("the gallery without the full screen", [] { return !Shown("CGListView:FullScreen"); }));
  s.push_back(Tap("CGListView:Top/BtnBack"));
  // The way back from the gallery is expected to land on the male panel, although the gallery was
  // opened from the select panel, so the panel is left a second time.
  s.push_back(Tap("CharacterView:MalePanel/Org/BackToSelect"));
  s.push_back(Tap("CharacterView:SelectPanel/Back"));
  return walk;
}

}  // namespace varel::client::play
