#pragma once
// A screen-sized overlay canvas (1080 x 1920) with an event system and a graphic raycaster, so that scripted
// taps and drags go through the engine's real input sampling, raycast and dispatch.
#include <string>

#include "engine/input/input_driver.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/support/game_fixture.h"

namespace varel::testing {

class UiTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::GameObject* es = engine::GameObject::Create("EventSystem");
    system = es->AddComponent<engine::EventSystem>();
    es->AddComponent<engine::PointerInputModule>();
    canvas = engine::GameObject::Create("Canvas", true);
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::GraphicRaycaster>();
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
  // An image on the canvas centred at a screen point: something the raycaster hits.
  engine::GameObject* ImageAt(const std::string& name, engine::Vector2 screen, engine::Vector2 size) {
    engine::GameObject* go = Rect(name, canvas, screen - engine::Vector2(540, 960), size);
    go->AddComponent<engine::Image>();
    return go;
  }

  engine::EventSystem* system = nullptr;
  engine::GameObject* canvas = nullptr;
  engine::InputDriver input{driver};
};

}  // namespace varel::testing
