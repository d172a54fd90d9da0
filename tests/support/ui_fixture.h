#pragma once
// A screen-sized overlay canvas (1080 x 1920) with an event system and a graphic raycaster over any test
// fixture, so that scripted taps and drags go through the engine's real input sampling, raycast and
// dispatch. A child placed with At() is centred at that screen point.
#include <string>

#include "engine/input/input_driver.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace varel::testing {

template <class Fixture>
class UiScreen : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    engine::GameObject* es = engine::GameObject::Create("EventSystem");
    system = es->template AddComponent<engine::EventSystem>();
    es->template AddComponent<engine::PointerInputModule>();
    canvas = engine::GameObject::Create("Canvas", true);
    canvas->template AddComponent<engine::Canvas>();
    canvas->template AddComponent<engine::GraphicRaycaster>();
    engine::Canvas::ForceUpdateCanvases();
  }

  // A child rectangle of `parent`, anchored at the parent's centre, `offset` from it.
  static engine::GameObject* Rect(const std::string& name, engine::GameObject* parent, engine::Vector2 offset = {0, 0},
                                  engine::Vector2 size = {100, 100}) {
    engine::GameObject* go = engine::GameObject::Create(name, true);
    go->transform()->SetParent(parent->transform(), false);
    go->rectTransform()->sizeDelta(size);
    go->rectTransform()->anchoredPosition(offset);
    return go;
  }
  // A child stretched over the whole of its parent.
  static engine::GameObject* Stretch(const std::string& name, engine::GameObject* parent) {
    engine::GameObject* go = Rect(name, parent, {0, 0}, {0, 0});
    go->rectTransform()->anchorMin({0, 0});
    go->rectTransform()->anchorMax({1, 1});
    return go;
  }
  // A rectangle on the canvas centred at a screen point.
  engine::GameObject* At(const std::string& name, engine::Vector2 screen, engine::Vector2 size) {
    return Rect(name, canvas, screen - engine::Vector2(540, 960), size);
  }
  // An image there: something the raycaster hits.
  engine::GameObject* ImageAt(const std::string& name, engine::Vector2 screen, engine::Vector2 size) {
    engine::GameObject* go = At(name, screen, size);
    go->template AddComponent<engine::Image>();
    return go;
  }

  engine::EventSystem* system = nullptr;
  engine::GameObject* canvas = nullptr;
  engine::InputDriver input{this->driver};
};

}  // namespace varel::testing
