#pragma once
// Builds the part tree a cell or tip finds by path, for tests that assemble one without its template.
#include <algorithm>
#include <string>
#include <string_view>

#include "engine/object/game_object.h"
#include "engine/object/transform.h"

namespace varel::testing {

// The descendant of `root` at `path`, made (as 100 by 100 rects) with its parents when missing.
inline engine::GameObject* CellPath(engine::GameObject* root, std::string_view path) {
  engine::GameObject* at = root;
  size_t from = 0;
  while (from <= path.size()) {
    const size_t slash = std::min(path.find('/', from), path.size());
    const std::string name(path.substr(from, slash - from));
    engine::Transform* child = at->transform()->Find(name);
    if (child) {
      at = child->gameObject();
    } else {
      engine::GameObject* made = engine::GameObject::Create(name, true);
      made->transform()->SetParent(at->transform(), false);
      made->rectTransform()->sizeDelta({100, 100});
      at = made;
    }
    from = slash + 1;
  }
  return at;
}

}  // namespace varel::testing
