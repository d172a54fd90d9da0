/*
 * Turns the command line into an Options and meters out game time for the frame loop. ParseFlags
 * walks the arguments once: switches are set on the spot, other options get their value split off,
 * checked by the number helpers and stored, and the first error ends the walk. Rules between flags
 * are checked after the walk, so the order of flags doesn't matter. FrameClock works apart from
 * this, on one running debt: Pass adds to it, NextFrame pays from it.
 */
#include "apps/varel/flags.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace varel::client {

// The defaults and limits here are written by hand. They have to change together with Options,
// kMaxSeconds, kMaxSpeed and the checks in ParseFlags.
const char* const kUsage =
    "usage: varel [options]\n"
    "  --data-dir DIR       writable data folder (default: $XDG_DATA_HOME/varel, else ~/.local/share/varel)\n"
    "  --assets DIR         the client's content folder (default: $VAREL_ASSETS, else found next to the binary)\n"
    "  --host-settings FILE answers of the desktop host to SDK calls (JSON)\n"
    "  --frames N           stop after N frames (a whole number above 0)\n"
    "  --seconds S          stop after S seconds of wall-clock time (above 0, at most 1000000)\n"
    "  --speed F            the game clock runs F times as fast as the wall clock (above 0, at most 1000;\n"
    "                       default 4)\n"
    "  --log-level LEVEL    info, warning or error (default: info)\n"
    "  --content-host URL   fetch the game settings and run the hot update from this host (http://...)\n"
    "  --auth-host H:P      log in at this auth server in place of the game settings' one\n"
    "  --dev-account FILE   the preset development account, {\"account\": ..., \"password\": ...}\n"
    "                       (development builds only)\n"
    "  --auto-login         log in headless with the preset account (naming a new character --new-name),\n"
    "                       print the home screen's player and quit\n"
    "  --new-name NAME      the name a new character gets with --auto-login (default: Varel)\n"
    "  --play-through       with --auto-login: from the home screen, play each feature through its screens,\n"
    "                       one line each (\"play: <name> ok\" or \"... failed: <why>\"); exit 0 when all are ok\n"
    "  --walks A,B,...      with --play-through: only the walks of these names, each once, in the order named\n"
    "  --explore SEED       with --auto-login: from the home screen, random touches picked by SEED (a whole\n"
    "                       number), one line a step and one naming the seed and step for each fault found;\n"
    "                       exit 0 when none was found\n"
    "  --steps N            with --explore: end the run after N steps (a whole number above 0)\n"
    "  --list-walks         print the play-through's walk names, one a line, in their order, and quit\n"
    "  --help               this text\n";

namespace {

// The whole text as a number, or nothing (from_chars takes no sign '+', no blanks, no hex prefix).
template <typename T>
std::optional<T> WholeNumber(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // Both tests are needed: "12x" parses as 12 without an error but stops at the x, while empty
  // text or a number too big for T sets the error.
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::optional<std::string> PositiveNumber(std::string_view flag, std::string_view text, double max, double& out) {
  auto value = WholeNumber<double>(text);
  // from_chars reads "nan" and "inf" as doubles, and NaN would slip past both comparisons, so
  // isfinite has to be asked as well. `out` keeps its old value on an error.
  if (!value || !std::isfinite(*value) || *value <= 0 || *value > max)
    return fmt::format("{} must be a number above 0 and at most {}, not '{}'", flag, static_cast<long long>(max),
                       text);
  out = *value;
  return std::nullopt;
}

}  // namespace

// A repeated flag overwrites its earlier value. On an error `out` keeps what was stored before it,
// so it is only complete when nothing is returned. --help doesn't end the walk: a bad argument
// after it is still reported.
std::optional<std::string> ParseFlags(int argc, const char* const* argv, Options& out) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      out.help = true;
      continue;
    }
    if (arg == "--list-walks") {
      out.listWalks = true;
      continue;
    }
    // Switches match the whole argument, so "--auto-login=1" isn't taken here and ends as an
    // unknown option.
    if (arg == "--auto-login" || arg == "--play-through") {
      (arg == "--auto-login" ? out.autoLogin : out.playThrough) = true;
      continue;
    }
    std::string_view name = arg;
    std::string_view value;
    bool hasValue = false;
    // Only the first '=' splits, so a value may hold more of them: "--new-name=a=b" gives the
    // value "a=b".
    if (size_t eq = arg.find('='); arg.substr(0, 2) == "--" && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      hasValue = true;
    }
    static constexpr std::string_view kWithValue[] = {"--data-dir", "--assets",  "--host-settings", "--frames",
                                                      "--seconds",  "--speed",   "--log-level", "--content-host",
                                                      "--auth-host",  "--dev-account", "--new-name", "--walks",
                                                      "--explore", "--steps"};
    bool known = false;
    for (std::string_view k : kWithValue) known = known || name == k;
    if (!known) return fmt::format("unknown option '{}'", arg);
    // Asks hasValue rather than an empty value: "--walks=" has been given its (empty) value and
    // must not swallow the next argument. Without '=', the next argument is taken whatever it
    // looks like, so "--frames --help" tries "--help" as the number.
    if (!hasValue) {
      if (i + 1 >= argc) return fmt::format("{} needs a value", name);
      value = argv[++i];
    }

    if (name == "--data-dir" || name == "--assets" || name == "--host-settings") {
      if (value.empty()) return fmt::format("{} needs a value", name);
      std::string& field = name == "--data-dir" ? out.settings.dataRoot
                           : name == "--assets" ? out.settings.assetsPath
                                                : out.settings.hostSettingsPath;
      field = std::string(value);
    } else if (name == "--content-host") {
      // rfind from position 0 can only match at the start, which makes it a prefix test.
      if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0)
        return fmt::format("--content-host must be an http(s) address, not '{}'", value);
      out.contentHost = std::string(value);
      while (!out.contentHost.empty() && out.contentHost.back() == '/') out.contentHost.pop_back();
    } else if (name == "--auth-host") {
      // The last colon parts host from port, so a host with colons of its own stays whole:
      // "[::1]:80" gives "[::1]" and 80.
      const size_t colon = value.rfind(':');
      auto port = colon == std::string_view::npos ? std::nullopt : WholeNumber<uint32_t>(value.substr(colon + 1));
      if (colon == 0 || !port || *port == 0 || *port > 65535)
        return fmt::format("--auth-host must be HOST:PORT with a port from 1 to 65535, not '{}'", value);
      out.authHost = std::string(value.substr(0, colon));
      out.authPort = *port;
    } else if (name == "--dev-account" || name == "--new-name") {
      if (value.empty()) return fmt::format("{} needs a value", name);
      (name == "--dev-account" ? out.devAccount : out.newName) = std::string(value);
    } else if (name == "--walks") {
      // A second --walks replaces the first list instead of adding to it.
      out.walks.clear();
      for (size_t from = 0;;) {
        const size_t comma = value.find(',', from);
        // With no comma left, npos as the length takes the rest of the text. "a,b" gives "a", then
        // "b" from position 2; "a," leaves an empty last name and is refused. Whether a walk of
        // that name exists isn't checked here.
        std::string_view walk = value.substr(from, comma == std::string_view::npos ? comma : comma - from);
        if (walk.empty()) return fmt::format("--walks needs names parted by commas, not '{}'", value);
        if (std::find(out.walks.begin(), out.walks.end(), walk) != out.walks.end())
          return fmt::format("--walks names '{}' twice", walk);
        out.walks.emplace_back(walk);
        if (comma == std::string_view::npos) break;
        from = comma + 1;
      }
    } else if (name == "--explore") {
      // Seed 0 is valid, so whether exploring was asked for is told by the optional being set, not
      // by its value.
      auto seed = WholeNumber<uint64_t>(value);
      if (!seed) return fmt::format("--explore must be a whole number from 0 to {}, not '{}'", UINT64_MAX, value);
      out.explore = *seed;
    } else if (name == "--steps") {
      auto n = WholeNumber<int64_t>(value);
      if (!n || *n <= 0) return fmt::format("--steps must be a whole number above 0, not '{}'", value);
      out.exploreSteps = *n;
    } else if (name == "--frames") {
      auto n = WholeNumber<int64_t>(value);
      if (!n || *n <= 0) return fmt::format("--frames must be a whole number above 0, not '{}'", value);
      out.frames = *n;
    } else if (name == "--seconds") {
      if (auto error = PositiveNumber(name, value, kMaxSeconds, out.seconds)) return error;
    } else if (name == "--speed") {
      if (auto error = PositiveNumber(name, value, kMaxSpeed, out.speed)) return error;
    } else {
      // Reached by --log-level as the one name left. A name added to kWithValue without its own
      // branch above would land here and be read as a log level.
      if (value == "info") out.level = engine::LogLevel::Info;
      else if (value == "warning") out.level = engine::LogLevel::Warning;
      else if (value == "error") out.level = engine::LogLevel::Error;
      else return fmt::format("unknown log level '{}' (info, warning or error)", value);
    }
  }
  if (out.playThrough && !out.autoLogin) return std::string("--play-through needs --auto-login");
  if (out.explore && !out.autoLogin) return std::string("--explore needs --auto-login");
  if (out.explore && out.playThrough) return std::string("--explore and --play-through are two kinds of run: pick one");
  // 0 can stand for "not given" because the parsing above refuses it.
  if (out.exploreSteps > 0 && !out.explore) return std::string("--steps needs --explore");
  if (!out.walks.empty() && !out.playThrough) return std::string("--walks needs --play-through");
  return std::nullopt;
}

// Zero, negative and NaN stretches add nothing. At speed 4, 0.05 s of wall time owes 0.2 s of game
// time, while a full second would owe 4 s and is cut to kMaxOwedSeconds.
void FrameClock::Pass(double wallSeconds) {
  if (wallSeconds > 0) owed_ = std::min(owed_ + wallSeconds * speed_, kMaxOwedSeconds);
}

// Pays at most one frame and never more than is owed, so the debt can't go below zero. From 0.25 s
// owed, calls give 0.1, 0.1 and 0.05, then 0 until Pass adds more.
float FrameClock::NextFrame() {
  const double frame = std::min(owed_, kMaxFrameSeconds);
  owed_ -= frame;
  return static_cast<float>(frame);
}

}  // namespace varel::client
