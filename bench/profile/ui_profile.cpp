// The UI benchmarks' screens and steps for callgrind, linked against the engine alone, so that instruction
// counts can be compared before and after a change whatever the machine's load:
//   valgrind --tool=callgrind --instr-atstart=no bench/ui_profile label
// (cases: label, pulse, steady, touch, instantiate; instrumentation covers the measured steps only).
// Outside valgrind it prints the mean wall-clock time of a step: bench/ui_profile label 300.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <string>

#include "bench/ui_screens.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/loop/loop.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/runtime/runtime.h"

namespace ui_profile {

using namespace engine;

// One reference per cell, as the instantiate benchmark's template has.
class Linked : public Component {
 public:
  Ref<Transform> target;
};

using bench::BuildScreen;

// Runs `step` `count` times under instrumentation; `between` (untimed) after each.
double Measure(int count, const std::function<void(int)>& step, const std::function<void()>& between = {}) {
  double total = 0;
  for (int i = 0; i < count; ++i) {
    CALLGRIND_START_INSTRUMENTATION;
    auto start = std::chrono::steady_clock::now();
    step(i);
    total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    CALLGRIND_STOP_INSTRUMENTATION;
    if (between) between();
  }
  return count > 0 ? total / count : 0;
}

int Run(const std::string& which, int count) {
  auto frame = [](int) { loop::RunFrame(0.033f); };
  double perStep = 0;
  if (which == "label" || which == "pulse" || which == "steady") {
    GameObject* canvas = BuildScreen();
    loop::RunFrame(0.033f);
    Transform* row = canvas->transform()->Find("List")->GetChild(20);
    if (which == "pulse") DoScale(row->GetChild(3), Vector3{1.2f, 1.2f, 1}, 0.5f)->SetLoops(-1, LoopType::Yoyo);
    loop::RunFrame(0.033f);
    auto* label = row->Find("Label")->gameObject()->GetComponent<Text>();
    perStep = which == "label" ? Measure(count, [&](int i) {
      label->text("row " + std::to_string(i));
      loop::RunFrame(0.033f);
    })
                               : Measure(count, frame);
  } else if (which == "touch") {
    auto* es = GameObject::Create("EventSystem");
    es->AddComponent<EventSystem>();
    es->AddComponent<PointerInputModule>();
    BuildScreen();
    InputDevice::TouchDown(0, Vector2{500, 900});
    loop::RunFrame(0.033f);
    loop::RunFrame(0.033f);
    perStep = Measure(count, frame);
    InputDevice::Reset();
  } else if (which == "instantiate") {
    for (int i = 0; i < 10000; ++i) GameObject::Create("Root");
    auto* host = GameObject::Create("UIRoot", true);
    host->AddComponent<Canvas>();
    GameObject* screen = bench::BuildScreenTemplate<Linked>();
    loop::RunFrame(0.033f);
    GameObject* copy = nullptr;
    perStep = Measure(
        count,
        [&](int) {
          copy = Instantiate(screen, host->transform(), false);
          loop::RunFrame(0.033f);
        },
        [&] {
          Object::DestroyImmediate(copy);
          loop::RunFrame(0.033f);
        });
  } else {
    std::fprintf(stderr, "unknown case '%s' (label, pulse, steady, touch, instantiate)\n", which.c_str());
    return 2;
  }
  std::printf("%s: %.2f us per step\n", which.c_str(), perStep);
  return 0;
}

}  // namespace ui_profile

ENGINE_REGISTER(ui_profile::Linked, engine::Component) { t.Field("target", &ui_profile::Linked::target); }

int main(int argc, char** argv) {
  engine::console::SetMinLevel(engine::LogLevel::Error);
  const std::string which = argc > 1 ? argv[1] : "label";
  const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : (which == "instantiate" ? 3 : 20);
  engine::InstallModules();
  ENGINE_REGISTER_MODULE_TYPES();  // Linked, registered above
  engine::ResetEngine();
  int rc = ui_profile::Run(which, count);
  engine::ResetEngine();
  return rc;
}
