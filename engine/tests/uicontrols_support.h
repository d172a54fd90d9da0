#pragma once
// A screen-sized overlay canvas with an event system, and helpers to place rectangles on it, for the
// control tests. The screen is 1080 x 1920; a child placed with At() is centred at that screen point.
#include <string>

#include "engine/input/input_driver.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/support/engine_fixture.h"

namespace uicontrols_test {

class ControlsTest : public varel::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::GameObject* es = engine::GameObject::Create("EventSystem");
    system = es->AddComponent<engine::EventSystem>();
    es->AddComponent<engine::PointerInputModule>();
    canvas = engine::GameObject::Create("Canvas", true);
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::GraphicRaycaster>();
    engine::Canvas::ForceUpdateCanvases();
  }

  // A child rectangle of `parent` with the parent's centre as anchor, `offset` from it.
  static engine::GameObject* Rect(const std::string& name, engine::GameObject* parent, engine::Vector2 offset,
                                  engine::Vector2 size) {
    engine::GameObject* go = engine::GameObject::Create(name, true);
    go->transform()->SetParent(parent->transform(), false);
    engine::RectTransform* rt = go->rectTransform();
    rt->sizeDelta(size);
    rt->anchoredPosition(offset);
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

  engine::EventSystem* system = nullptr;
  engine::GameObject* canvas = nullptr;
  engine::InputDriver input{driver};
};

}  // namespace uicontrols_test
