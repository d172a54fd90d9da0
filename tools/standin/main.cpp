// varel-standin: the stand-in auth and logic servers on 127.0.0.1, for running the client without the real
// servers, and with --web-api the publisher web API at the address the client's game settings name (with
// --web-api-port, on a port of the caller's choice or a free one). Prints the addresses, then serves until
// SIGINT or SIGTERM (or --seconds run out).
//
// Exit status: 0 after a normal stop, 1 when the servers (or the web API on the port asked for) cannot start or
// the accounts file is lost while they run (its lock could not be taken back, the store says why), 2 for bad
// flags.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/log.h"
#include "engine/sys/thread.h"
#include "tools/standin/hostile_values.h"
#include "tools/standin/servers.h"
#include "tools/standin/web_api.h"

namespace {

constexpr const char* kUsage =
    "usage: varel-standin [--auth-port N] [--logic-port N] [--accounts FILE] [--settings FILE]\n"
    "                     [--fixtures DIR] [--seconds N] [--no-character]\n"
    "                     [--avatar-host HOST:PORT/PATH] [--web-api] [--web-api-port N]\n"
    "                     [--journal FILE] [--development] [--hostile-values SPEC]\n"
    "  --auth-port, --logic-port  ports on 127.0.0.1 (default 0: any free port)\n"
    "  --accounts FILE            keep the accounts in FILE (default: in memory)\n"
    "  --settings FILE            the client's game settings asset, for the SRP-6 group and the\n"
    "                             web API (default: the source tree's)\n"
    "  --fixtures DIR             the logic server's answer tables, every DIR/*.json\n"
    "                             (default: the source tree's; \"\" for none)\n"
    "  --seconds N                stop after N seconds (default: run until a signal)\n"
    "  --no-character             accounts have no character yet\n"
    "  --avatar-host ADDR         where the players' pictures are fetched from (default: none)\n"
    "  --web-api                  also serve the publisher web API where the game settings name it\n"
    "                             (a loopback address; when its port is taken, it is left out)\n"
    "  --web-api-port N           serve the web API on 127.0.0.1:N instead (0: a free port), or fail\n"
    "  --journal FILE             append the requests, answers and account changes to FILE, one JSON\n"
    "                             object a line (default: none)\n"
    "  --development              open the development doors: the name-only logon, binding without a\n"
    "                             logon, the recharge's test mode (delivery without a payment) and a\n"
    "                             clock running ahead for exploration (a started task finishes at once)\n"
    "  --hostile-values SPEC      a test peer: the logic server's answers and pushes carry extreme\n"
    "                             numbers. KIND[:SEED]: INT_MAX, INT_MIN, -1, 0, a table's top + 1,\n"
    "                             drawn under SEED (default 1), in every field of KIND, told by the\n"
    "                             field's name: levels, stars, stages, indices, experiences, favours,\n"
    "                             counts, currencies, times, ids; all (every kind) or random (a field of\n"
    "                             any kind at a chance in four).\n"
    "                             NAME[,NAME...]=max|min|-1|0|top: every field of those kinds or of\n"
    "                             those names (an integer field's: vitality) at that one extreme.\n"
    "                             The logon's messages, l2c_error and the envelopes are left alone\n";

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

bool ParseNumber(const char* text, long max, long& out) {
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < 0 || value > max) return false;
  out = value;
  return true;
}

// The web API on the port asked for (throwing when it cannot be had), else where the settings name it, or
// none (said why) when that is not a loopback address or its port is taken: the client then finds no web API,
// as on a network without one.
std::unique_ptr<varel::standin::WebApi> StartWebApi(const std::string& settingsFile, std::optional<uint16_t> port) {
  const varel::standin::WebApiSettings where = varel::standin::WebApiFromSettingsFile(settingsFile);
  auto web = std::make_unique<varel::standin::WebApi>(where.secret);
  if (port) {
    web->Start(*port);
    return web;
  }
  if (where.host != "127.0.0.1" && where.host != "localhost") {
    std::fprintf(stderr, "varel-standin: the web API of the settings is at %s, not on loopback: not served\n",
                 where.host.c_str());
    return nullptr;
  }
  try {
    web->Start(where.port);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "varel-standin: %s: not served (--web-api-port 0 serves it on a free port)\n", e.what());
    return nullptr;
  }
  return web;
}

}  // namespace

int main(int argc, char** argv) {
  // First, so that a signal at any point of the start ends it (no read of the start waits: the files are read
  // bounded, a FIFO refused), the servers stopped as after a normal run.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  long authPort = 0, logicPort = 0, seconds = 0;
  bool noCharacter = false, webApi = false, development = false;
  std::optional<uint16_t> webApiPort;
  std::string accounts, journal;
  std::string avatarHost;
  std::unique_ptr<varel::standin::HostileValues> hostile;
  std::string fixtures = varel::standin::DefaultFixturesDirectory();
  std::string settings = std::string(VAREL_SOURCE_DIR) + "/assets/Resources/ScriptableObjects/GameSetting.asset";
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    auto value = [&](long max, long& out) {
      if (i + 1 >= argc || !ParseNumber(argv[++i], max, out)) {
        std::fprintf(stderr, "varel-standin: %s needs a number from 0 to %ld\n%s", flag.c_str(), max, kUsage);
        std::exit(2);
      }
    };
    if (flag == "--auth-port") {
      value(65535, authPort);
    } else if (flag == "--logic-port") {
      value(65535, logicPort);
    } else if (flag == "--seconds") {
      value(1000000, seconds);
    } else if (flag == "--no-character") {
      noCharacter = true;
    } else if (flag == "--development") {
      development = true;
    } else if (flag == "--web-api") {
      webApi = true;
    } else if (flag == "--web-api-port") {
      long port = 0;
      value(65535, port);
      webApi = true;
      webApiPort = static_cast<uint16_t>(port);
    } else if (flag == "--accounts" && i + 1 < argc) {
      accounts = argv[++i];
    } else if (flag == "--journal" && i + 1 < argc) {
      journal = argv[++i];
    } else if (flag == "--fixtures" && i + 1 < argc) {
      fixtures = argv[++i];
    } else if (flag == "--hostile-values" && i + 1 < argc) {
      try {
        hostile = varel::standin::HostileValues::Parse(argv[++i]);
      } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "varel-standin: %s\n%s", e.what(), kUsage);
        return 2;
      }
    } else if (flag == "--avatar-host" && i + 1 < argc) {
      avatarHost = argv[++i];
    } else if (flag == "--settings" && i + 1 < argc) {
      settings = argv[++i];
    } else if (flag == "--help" || flag == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      std::fprintf(stderr, "varel-standin: unknown flag %s\n%s", flag.c_str(), kUsage);
      return 2;
    }
  }
  if (!fixtures.empty()) {
    // Something there that cannot be read as a folder is refused as the settings are; nothing there at all is
    // a flag's mistake.
    if (const std::string why = varel::standin::FolderFault(fixtures); !why.empty()) {
      std::fprintf(stderr, "varel-standin: cannot read the fixtures folder %s: %s\n", fixtures.c_str(), why.c_str());
      return 1;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(fixtures, ec)) {
      std::fprintf(stderr, "varel-standin: no fixtures folder %s\n", fixtures.c_str());
      return 2;
    }
  }
  engine::console::SetEcho(true);
  try {
    varel::standin::StandIn standIn(accounts, varel::standin::GroupFromSettingsFile(settings), fixtures, journal);
    standIn.logic.noCharacter = noCharacter;
    standIn.SetDevelopment(development);
    standIn.auth.httpDownload = avatarHost;
    if (hostile)
      standIn.logic.rewriteSent = [&hostile](int id, const std::string& body) { return hostile->Rewrite(id, body); };
    standIn.Start(static_cast<uint16_t>(authPort), static_cast<uint16_t>(logicPort));
    std::unique_ptr<varel::standin::WebApi> web;
    if (webApi && !g_stop) web = StartWebApi(settings, webApiPort);
    // Stopped during the start: no addresses of servers that are going away.
    if (!g_stop) {
      std::printf("auth 127.0.0.1:%u\nlogic 127.0.0.1:%u\n", standIn.auth.Port(), standIn.logic.Port());
      if (web) std::printf("web-api 127.0.0.1:%u\n", web->Port());
      std::fflush(stdout);
    }
    // A stand-in whose accounts file's lock could not be taken back writes nothing more and ends.
    for (long ticks = 0; !g_stop && !standIn.accounts.Lost() && (seconds == 0 || ticks < seconds * 10); ++ticks) {
      engine::sys::SleepFor(std::chrono::milliseconds(100));
    }
    if (web) web->Stop();
    standIn.Stop();
    if (hostile) std::fprintf(stderr, "varel-standin: %llu numbers of the answers made extreme\n",
                              static_cast<unsigned long long>(hostile->Rewritten()));
    if (standIn.accounts.Lost()) {
      std::fprintf(stderr, "varel-standin: stopped: %s\n", standIn.accounts.LostWhy().c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "varel-standin: %s\n", e.what());
    return 1;
  }
  return 0;
}
