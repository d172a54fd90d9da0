// The Varel client, headless: starts the engine, loads the first scene and runs frames against the wall
// clock, the game clock running --speed times as fast (nobody watches a headless run), printing each
// scene entered and each view opened.
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/platform/app.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "frame/scene/scene_transition.h"

namespace {

constexpr const char* kUsage =
    "usage: varel [options]\n"
    "  --data-dir DIR       writable data folder (default: ~/.local/share/varel)\n"
    "  --assets DIR         the client's content folder (default: found next to the binary)\n"
    "  --host-settings FILE answers of the desktop host to SDK calls (JSON)\n"
    "  --frames N           stop after N frames\n"
    "  --seconds S          stop after S seconds of wall-clock time\n"
    "  --speed F            the game clock runs F times as fast as the wall clock (default 4)\n"
    "  --log-level LEVEL    info, warning or error (default: info)\n"
    "  --help               this text\n";

struct Options {
  engine::AppSettings settings;
  int64_t frames = -1;
  double seconds = -1;
  double speed = 4;
  engine::LogLevel level = engine::LogLevel::Info;
  bool help = false;
};

// Returns an error text, or nothing when the flags are good.
std::optional<std::string> Parse(int argc, char** argv, Options& out) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string value;
    auto take = [&](std::string_view name) -> bool {
      if (arg == name) {
        if (i + 1 >= argc) return false;
        value = argv[++i];
        return true;
      }
      if (arg.size() > name.size() + 1 && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
        value = std::string(arg.substr(name.size() + 1));
        return true;
      }
      return false;
    };
    try {
      if (arg == "--help" || arg == "-h") {
        out.help = true;
      } else if (take("--data-dir")) {
        out.settings.dataRoot = value;
      } else if (take("--assets")) {
        out.settings.assetsPath = value;
      } else if (take("--host-settings")) {
        out.settings.hostSettingsPath = value;
      } else if (take("--frames")) {
        out.frames = std::stoll(value);
      } else if (take("--seconds")) {
        out.seconds = std::stod(value);
      } else if (take("--speed")) {
        out.speed = std::stod(value);
        if (!(out.speed > 0 && out.speed <= 1000)) return fmt::format("--speed must be above 0 and at most 1000, not '{}'", value);
      } else if (take("--log-level")) {
        if (value == "info") out.level = engine::LogLevel::Info;
        else if (value == "warning") out.level = engine::LogLevel::Warning;
        else if (value == "error") out.level = engine::LogLevel::Error;
        else return fmt::format("unknown log level '{}'", value);
      } else {
        return fmt::format("unknown or incomplete option '{}'", arg);
      }
    } catch (const std::exception&) {
      return fmt::format("bad value '{}' for {}", value, arg);
    }
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (auto error = Parse(argc, argv, options)) {
    std::fprintf(stderr, "varel: %s\n%s", error->c_str(), kUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  engine::console::SetEcho(true);
  engine::console::SetMinLevel(options.level);

  try {
    engine::StartEngine(options.settings);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "varel: %s\n", e.what());
    return 1;
  }
  // The walk through the client, one line per scene entered and per view opened. Always printed, whatever
  // the log level.
  engine::scenes::AddSceneLoadedListener([](engine::Scene& scene, engine::LoadSceneMode) {
    std::printf("scene: %s\n", scene.name().c_str());
    std::fflush(stdout);
  });
  varel::game::Messenger::AddEventListener(varel::game::Notif::VIEW_OPEN,
                                           varel::game::CallBack<engine::GameObject*>([](engine::GameObject* view) {
                                             std::printf("view: %s\n", view ? view->name().c_str() : "(none)");
                                             std::fflush(stdout);
                                           }));
  engine::scenes::LoadScene(varel::game::SceneMgr::GAME_START);

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto last = start;
  int64_t ran = 0;
  for (;;) {
    if (options.frames >= 0 && ran >= options.frames) break;
    if (options.seconds >= 0 && std::chrono::duration<double>(Clock::now() - start).count() >= options.seconds) break;
    if (engine::app::QuitRequested()) break;
    const auto now = Clock::now();
    const double wall = std::chrono::duration<double>(now - last).count();
    last = now;
    engine::loop::RunFrame(ran == 0 ? 0.0f : static_cast<float>(wall * options.speed));
    ++ran;
    const int fps = engine::Time::targetFrameRate() > 0 ? engine::Time::targetFrameRate() : 30;
    auto next = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    // The next frame is due on time; a limit that falls earlier ends the wait (and the run) then.
    if (options.seconds >= 0) next = std::min(next, start + std::chrono::duration_cast<Clock::duration>(
                                                                std::chrono::duration<double>(options.seconds)));
    std::this_thread::sleep_until(next);
  }
  engine::StopEngine();
  engine::console::Log(fmt::format("stopped after {} frames", ran));
  return 0;
}
