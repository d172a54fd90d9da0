#pragma once
// The screens the UI benchmarks and their callgrind driver measure, so that both count the same work.
#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"

namespace bench {

// A screen of 2,000 elements: 40 rows in a vertical group, each a horizontal group of 24 image cells and
// a text.
inline engine::GameObject* BuildScreen() {
  using namespace engine;
  auto* canvas = GameObject::Create("Canvas", true);
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<GraphicRaycaster>();
  auto* list = GameObject::Create("List", true);
  list->transform()->SetParent(canvas->transform(), false);
  list->rectTransform()->sizeDelta({1080, 1920});
  list->AddComponent<VerticalLayoutGroup>();
  int made = 2;
  for (int r = 0; r < 40; ++r) {
    auto* row = GameObject::Create("Row", true);
    row->transform()->SetParent(list->transform(), false);
    row->AddComponent<HorizontalLayoutGroup>();
    ++made;
    for (int c = 0; c < 24 && made < 2000; ++c, ++made) {
      auto* cell = GameObject::Create("Cell", true);
      cell->transform()->SetParent(row->transform(), false);
      cell->AddComponent<Image>();
    }
    auto* label = GameObject::Create("Label", true);
    label->transform()->SetParent(row->transform(), false);
    label->AddComponent<Text>()->text("row");
    ++made;
  }
  return canvas;
}

// A screen template of 500 elements on the asset side: a vertical list of rows in horizontal groups,
// images and texts, each cell holding one reference (a `Link` with a `target`) to its row.
template <class Link>
engine::GameObject* BuildScreenTemplate() {
  using namespace engine;
  BuildScope asset(nullptr);
  auto* screen = GameObject::Create("Screen", true);
  screen->rectTransform()->sizeDelta({1080, 1920});
  auto* list = GameObject::Create("List", true);
  list->transform()->SetParent(screen->transform(), false);
  list->AddComponent<VerticalLayoutGroup>();
  list->AddComponent<ContentSizeFitter>()->verticalFit(ContentSizeFitter::FitMode::PreferredSize);
  int made = 2;
  while (made < 500) {
    auto* row = GameObject::Create("Row", true);
    row->transform()->SetParent(list->transform(), false);
    row->AddComponent<HorizontalLayoutGroup>();
    ++made;
    for (int c = 0; c < 9 && made < 500; ++c, ++made) {
      auto* cell = GameObject::Create("Cell", true);
      cell->transform()->SetParent(row->transform(), false);
      if (c == 8)
        cell->AddComponent<Text>()->text("count");
      else
        cell->AddComponent<Image>();
      cell->AddComponent<Link>()->target = row->transform();
    }
  }
  return screen;
}

}  // namespace bench
