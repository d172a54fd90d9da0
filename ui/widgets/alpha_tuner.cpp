/*
 * Walks the subtree depth first, collecting its images and texts, then writes one alpha over what
 * was collected. ReInit has to run before SetAlpha, and again after children are added, because
 * SetAlpha reaches only the collected lists.
 */
#include "ui/widgets/alpha_tuner.h"

#include <algorithm>

#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

void AlphaTuner::ReInit() {
  transforms.clear();
  images.clear();
  texts.clear();
  GetAllChildren(transform());
}

void AlphaTuner::GetAllChildren(engine::Transform* currentNode) {
  if (!currentNode) return;
  // A node already listed ends the walk there, so ReInit must empty the list first or a second
  // walk would stop at the root.
  if (std::any_of(transforms.begin(), transforms.end(), [&](const auto& t) { return t.get() == currentNode; })) return;
  transforms.emplace_back(currentNode);
  engine::GameObject* go = currentNode->gameObject();
  if (auto* image = go->GetComponent<engine::Image>()) images.emplace_back(image);
  if (auto* text = go->GetComponent<engine::Text>()) texts.emplace_back(text);
  for (int i = 0; i < currentNode->childCount(); ++i) GetAllChildren(currentNode->GetChild(i));
}

void AlphaTuner::SetAlpha() {
  auto apply = [this](engine::Graphic* g) {
    engine::Color c = g->color();
    c.a = alpha;
    g->color(c);
  };
  for (const auto& image : images)
    if (image) apply(image.get());
  for (const auto& text : texts)
    if (text) apply(text.get());
}

ENGINE_REGISTER(AlphaTuner, engine::Component) { t.Field("alpha", &AlphaTuner::alpha); }
