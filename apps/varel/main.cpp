// The Varel client, headless: starts the engine, loads the first scene and runs frames in real time.
#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/object/game_object.h"
#include "engine/platform/app.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"

namespace {

constexpr const char* kUsage =
    "usage: varel [options]\n"
    "  --data-dir DIR       writable data folder (default: ~/.local/share/varel)\n"
    "  --assets DIR         the client's content folder (default: found next to the binary)\n"
    "  --host-settings FILE answers of the desktop host to SDK calls (JSON)\n"
    "  --frames N           stop after N frames\n"
    "  --seconds S          stop after S seconds\n"
    "  --log-level LEVEL    info, warning or error (default: info)\n"
    "  --help               this text\n";

struct Options {
  engine::AppSettings settings;
  int64_t frames = -1;
  double seconds = -1;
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
  engine::scenes::AddSceneLoadedListener([](engine::Scene& scene, engine::LoadSceneMode) {
    engine::console::Log(fmt::format("scene loaded: {} ({} root objects)", scene.name(), scene.rootCount()));
    for (auto* root : scene.GetRootGameObjects()) engine::console::Log(fmt::format("  {}", root->name()));
  });
  engine::scenes::LoadScene("GameStart");

  engine::RealtimeDriver driver;
  engine::RealtimeDriver::Limits limits;
  limits.frames = options.frames;
  limits.seconds = options.seconds;
  limits.stop = [] { return engine::app::QuitRequested(); };
  int64_t ran = driver.Run(limits);
  engine::StopEngine();
  engine::console::Log(fmt::format("stopped after {} frames", ran));
  return 0;
}
