// The character screen opens the CG gallery, which sits above it in the story player.
#include "game/characters/character_view.h"
#include "game/story/cg_list_manager.h"

namespace varel::game {
namespace {

const bool g_galleryInstalled = [] {
  CharacterView::ShowCGList = [](int roleID, CallBack<> onEnter) {
    if (auto gallery = CGListManager::gi()) gallery->ShowCGLisvView(roleID, std::move(onEnter));
  };
  return true;
}();

}  // namespace
}  // namespace varel::game
