// The Varel client, headless: starts the engine, loads the first scene and runs frames against the wall
// clock, the game clock running --speed times as fast in short frames (FrameClock; nobody watches a headless
// run), printing each scene entered and each view opened.
//
// Exit status: 0 after a run that ended by its limit or by a quit request; 1 when the client cannot start
// (bad settings, no content, the data folder unusable or in use, the game cannot start) or, with --auto-login,
// when the run ends before the home screen, and with --play-through, when a walk failed or the run ended
// before the last one, with --explore when the explorer found a fault (a frame that has not returned in a
// minute ends the run at once), and when the run is not through its end within RunGuard::kGrace of its limit;
// 2 for bad flags; 128 + the signal's number after SIGINT or SIGTERM (the client ends within kGrace of it,
// at once on a second one).
#include <fmt/format.h>

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "app/start/login_steps.h"
#include "app/start/engagement_summary.h"
#include "app/start/game_start.h"
#include "app/start/guide_summary.h"
#include "app/start/stages_summary.h"
#include "app/start/wiring.h"
#include "game/recharge/recharge_summary.h"
#include "account/login_service.h"
#include "account/login_view.h"
#include "apps/varel/auto_login.h"
#include "apps/varel/flags.h"
#include "apps/varel/play/explore.h"
#include "apps/varel/play/play_through.h"
#include "apps/varel/play/walks.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/platform/app.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "engine/templates/template.h"
#include "frame/scene/scene_transition.h"
#include "net/wall_clock.h"
#include "resources/game_setting.h"
#include "resources/resource_manager.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string SignalName(int signal) { return signal == SIGINT ? "SIGINT" : "SIGTERM"; }

// The run's end, kept on a thread of its own: the limit, SIGINT and SIGTERM are seen there and not only
// between two frames, so a frame that never returns (a handler stuck on what a server sent, a log line blocked
// on a pipe nobody reads) cannot keep the run going. The loop is asked to stop; when the client is not through
// its end within kGrace, or on a second signal, the process ends at once. The two signals are blocked in
// every thread (the mask is set before any thread starts, and threads inherit it) and taken only here, so
// they interrupt no other thread's calls.
class RunGuard {
 public:
  static constexpr std::chrono::seconds kGrace{15};

  // `seconds`: the run's limit from now; 0 for none.
  explicit RunGuard(double seconds)
      : deadline_(seconds > 0 ? std::optional(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                               std::chrono::duration<double>(seconds)))
                              : std::nullopt) {
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
    thread_ = std::thread([this] { Watch(); });
  }
  ~RunGuard() {
    finished_ = true;
    thread_.join();
  }
  RunGuard(const RunGuard&) = delete;
  RunGuard& operator=(const RunGuard&) = delete;

  const std::optional<Clock::time_point>& Deadline() const { return deadline_; }
  // From now on a frame that runs longer than `limit` ends the process at once, saying `where()` (called on
  // the guard's thread: it must read only what is safe there). Set before the first frame.
  void WatchFrames(std::chrono::seconds limit, std::function<std::string()> where) {
    where_ = std::move(where);
    frameLimit_ = limit.count();
  }
  void FrameBegins() { frameStart_ = Clock::now().time_since_epoch().count(); }
  void FrameEnded() { frameStart_ = 0; }
  // The limit has passed or a signal came: the loop ends.
  bool StopRequested() const { return stop_; }
  // The signal that came, else 0.
  int Signal() const { return signal_; }

 private:
  // Waits a tenth of a second at most for one of the signals: its number, else 0.
  int Take(Clock::time_point until) {
    const auto wait = std::clamp(until - Clock::now(), Clock::duration::zero(),
                                 std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(100)));
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
    timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    const int taken = sigtimedwait(&signals_, nullptr, &ts);
    return taken > 0 ? taken : 0;
  }

  void Watch() {
    const auto deadline = deadline_.value_or(Clock::time_point::max());
    while (!finished_) {
      if (const int taken = Take(deadline)) {
        signal_ = taken;
        break;
      }
      if (deadline_ && Clock::now() >= deadline) break;
      const auto start = frameStart_.load();
      if (const int64_t limit = frameLimit_.load(); limit > 0 && start != 0 &&
          Clock::now().time_since_epoch().count() - start >
              std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(limit)).count())
        End(1, fmt::format("{}: a frame has not returned within {} s: ended", where_(), limit));
    }
    if (finished_) return;
    stop_ = true;
    const auto until = Clock::now() + kGrace;
    while (!finished_) {
      if (const int again = Take(until)) End(128 + again, fmt::format("{} again: ended at once", SignalName(again)));
      if (Clock::now() >= until)
        End(signal_ ? 128 + signal_ : 1,
            fmt::format("the run did not end within {} s of {} (a frame has not returned): ended", kGrace.count(),
                        signal_ ? SignalName(signal_) : std::string("its limit")));
    }
  }

  // Says why without waiting on a stream that may be what holds the run (a full pipe), and ends.
  [[noreturn]] static void End(int status, const std::string& why) {
    const std::string line = "varel: " + why + "\n";
    pollfd out{STDERR_FILENO, POLLOUT, 0};
    if (::poll(&out, 1, 0) == 1 && (out.revents & POLLOUT)) (void)!::write(STDERR_FILENO, line.data(), line.size());
    std::_Exit(status);
  }

  const std::optional<Clock::time_point> deadline_;
  sigset_t signals_{};
  std::atomic<bool> stop_{false}, finished_{false};
  std::atomic<int> signal_{0};
  std::atomic<int64_t> frameLimit_{0};
  std::atomic<Clock::rep> frameStart_{0};
  std::function<std::string()> where_;
  std::thread thread_;
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "varel: %s\n", message.c_str());
  return 1;
}

void Walk(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Nobody answers the download confirmation of the hot update in a headless run, so it is taken as given, and
// its notices as read; retries of a failing fetch then wait longer after each failure.
void AcceptDownloads() { varel::game::ResourceManager::unattended = &Walk; }

}  // namespace

int main(int argc, char** argv) {
  varel::client::Options options;
  if (auto error = varel::client::ParseFlags(argc, argv, options)) {
    std::fprintf(stderr, "varel: %s\n%s", error->c_str(), varel::client::kUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(varel::client::kUsage, stdout);
    return 0;
  }
  if (options.listWalks) {
    for (const auto& walk : varel::client::play::Walks()) std::puts(walk.name.c_str());
    return 0;
  }
  // The limit counts from here: a start that never gets through is held to it too.
  RunGuard guard(options.seconds);
  engine::console::SetEcho(true);
  engine::console::SetMinLevel(options.level);

  try {
    engine::StartEngine(options.settings);
    varel::game::RegisterAppTypes();
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  const std::string assets = engine::app::AssetsPath();
  if (assets.empty()) return Fail("no assets folder found: pass --assets or set VAREL_ASSETS");
  std::optional<engine::app::DataFolderLock> lock;
  try {
    lock.emplace();
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  const std::string first = varel::game::SceneMgr::GAME_START;
  if (!engine::scenes::SceneExists(first))
    return Fail(fmt::format("the game cannot start: there is no scene '{}' in {}/Scenes", first, assets));

  // The walk through the client, one line per scene entered and per view opened, always printed whatever
  // the log level. A scene whose file fails keeps the engine's behaviour (logged, loaded empty) but says so.
  std::string failedScene, sceneError, lastError;
  std::optional<std::string> firstSceneError;
  // Set until this function ends, before the locals it holds go.
  engine::ScopedSeam onSceneFailure(engine::templates::SceneFailureHandler,
                                    [&](std::string_view scene, const std::string& error) {
                                      failedScene = std::string(scene);
                                      sceneError = error;
                                    });
  bool firstLoad = true;
  const int sceneListener = engine::scenes::AddSceneLoadedListener([&](engine::Scene& scene, engine::LoadSceneMode) {
    const bool failed = !failedScene.empty() && scene.name() == failedScene;
    if (failed) {
      Walk(fmt::format("scene: {} failed to load: {}", scene.name(), sceneError));
      if (firstLoad) firstSceneError = fmt::format("scene '{}' failed to load: {}", scene.name(), sceneError);
      failedScene.clear();
    } else {
      Walk("scene: " + scene.name());
      // The home scene after a login: what the login brought.
      if (scene.name() == "MainStage") {
        for (const std::string& line : varel::game::LoginSummary()) Walk("  " + line);
        for (const std::string& line : varel::game::StagesLoginSummary()) Walk("  " + line);
        for (const std::string& line : varel::game::RechargeLoginSummary()) Walk("  " + line);
        for (const std::string& line : varel::game::GuideLoginSummary()) Walk("  " + line);
        for (const std::string& line : varel::game::EngagementLoginSummary()) Walk("  " + line);
        for (const std::string& line : varel::game::OpinionLoginSummary()) Walk("  " + line);
      }
    }
    firstLoad = false;
  });
  varel::game::Messenger::AddEventListener(
      varel::game::Notif::VIEW_OPEN, varel::game::CallBack<engine::GameObject*>([](engine::GameObject* view) {
        Walk(std::string("view: ") + (view ? view->name() : "(none)"));
      }));
  // Named in the message when the start-up does not begin.
  const int errorListener = engine::console::AddListener([&](const engine::LogEntry& entry) {
    if (entry.level == engine::LogLevel::Error) lastError = entry.text;
  });
  // The hooks above hold this function's locals: they go before the locals do.
  struct Unhook {
    int scene, error;
    ~Unhook() {
      engine::console::RemoveListener(error);
      engine::scenes::RemoveSceneLoadedListener(scene);
    }
  } unhook{sceneListener, errorListener};
  if (!options.contentHost.empty()) {
    if (auto settings = varel::game::GameSetting::gi()) settings->CDN_ADDRESS = options.contentHost;
  }
  if (!options.authHost.empty()) varel::game::LoginView::authHostOverride = std::pair(options.authHost, options.authPort);
  if (!options.devAccount.empty()) {
    if (auto error = varel::game::LoginService::LoadPresetAccount(options.devAccount)) {
      engine::StopEngine();
      return Fail(*error);
    }
  }
  if (options.autoLogin && !varel::game::LoginService::Preset()) {
    engine::StopEngine();
    return Fail("--auto-login needs the preset account: pass --dev-account FILE");
  }
  // The servers answer in wall time however fast the game clock runs.
  varel::game::gameClockSpeed = options.speed;
  varel::client::AutoLogin player(options.autoLogin, options.newName, Walk);
  varel::client::PlayThrough play(options.playThrough, options.walks, Walk);
  if (!play.UnknownWalk().empty()) {
    engine::StopEngine();
    return Fail("--walks: the play-through has no walk named '" + play.UnknownWalk() + "'");
  }
  varel::client::Explorer explorer(options.explore.has_value(), options.explore.value_or(0), options.exploreSteps,
                                  Walk);
  // A frame that hangs is one of the faults the explorer looks for: it is named with the step that led to it.
  if (options.explore)
    guard.WatchFrames(std::chrono::seconds(60),
                      [] { return "explore: FAULT " + varel::client::Explorer::Where(); });
  bool reachedTheGame = false;
  engine::scenes::LoadScene(first);

  const auto& deadline = guard.Deadline();
  auto last = Clock::now();
  varel::client::FrameClock gameClock(options.speed);
  int64_t ran = 0;
  for (;;) {
    if (guard.StopRequested()) break;
    if (options.frames > 0 && ran >= options.frames) break;
    if (deadline && Clock::now() >= *deadline) break;
    if (engine::app::QuitRequested()) break;
    const auto now = Clock::now();
    gameClock.Pass(std::chrono::duration<double>(now - last).count());
    last = now;
    const float frame = gameClock.NextFrame();
    guard.FrameBegins();
    engine::loop::RunFrame(ran == 0 ? 0.0f : frame);
    guard.FrameEnded();
    ++ran;
    if (player.Step()) {
      reachedTheGame = player.ReachedTheGame();
      // The play-through or the explorer takes over at the home screen; a login that ended short of it ends
      // the run.
      if (!reachedTheGame || (options.explore ? explorer.Step() : play.Step())) break;
    }
    if (ran == 1) {
      // The first scene's load has run: its loader has made the game manager, whose creation hook has run the
      // start-up.
      std::optional<std::string> why = firstSceneError;
      auto* gameStart = engine::FindObjectOfType<varel::game::GameStart>();
      if (!why && !gameStart) {
        why = lastError.empty() ? fmt::format("scene '{}' made no game manager", first) : lastError;
      } else if (!why && !gameStart->startedUp) {
        const auto& done = varel::game::GameStart::startupTrace;
        why = fmt::format("the start-up stopped{}: {}", done.empty() ? "" : " after " + done.back(),
                          lastError.empty() ? "no error was given" : lastError);
      }
      if (why) {
        engine::StopEngine();
        return Fail("the game cannot start: " + *why);
      }
      if (!options.contentHost.empty()) AcceptDownloads();
    }
    // A fast run owes the game clock more than a frame: the next one runs at once.
    if (gameClock.Behind()) continue;
    const int fps = engine::Time::targetFrameRate() > 0 ? engine::Time::targetFrameRate() : 30;
    auto next = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    // The next frame is due on time; a limit that falls earlier ends the wait (and the run) then.
    if (deadline) next = std::min(next, *deadline);
    std::this_thread::sleep_until(next);
  }
  const int signal = guard.Signal();
  if (!signal) player.RunEnded();
  reachedTheGame = player.ReachedTheGame();
  engine::StopEngine();
  if (signal) {
    engine::console::Log(fmt::format("stopped after {} frames, on {}", ran, SignalName(signal)));
    return 128 + signal;
  }
  engine::console::Log(fmt::format("stopped after {} frames", ran));
  if (options.autoLogin && !reachedTheGame) {
    const std::string why = player.Failure().empty() ? "" : ": " + player.Failure();
    std::fprintf(stderr, "varel: the run ended before the home screen or the first story was reached%s\n", why.c_str());
    return 1;
  }
  return options.explore ? explorer.Finish() : play.Finish();
}
