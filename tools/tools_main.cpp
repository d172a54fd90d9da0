// Command-line tools: `content_host FOLDER [ADDRESS_FILE]` serves a folder until SIGINT or SIGTERM, printing its
// address (and writing it to ADDRESS_FILE); `bundle_pack OUT ROOT NAME...` packs the files NAME under ROOT into
// a bundle.
//
// content_host's exit status: 0 after a stop by signal (and for --help), 1 when it cannot serve, 2 for a bad
// command line, a folder it cannot read or an address file it cannot write (one that is no regular file: a
// FIFO, a device, a socket, a folder).
#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "tools/bundle_packer.h"
#include "tools/content_host.h"

namespace {

constexpr const char* kContentHostUsage =
    "usage: content_host FOLDER [ADDRESS_FILE]\n"
    "  serves the files of FOLDER over HTTP on 127.0.0.1 (a free port) until SIGINT or SIGTERM, printing\n"
    "  its address and writing it to ADDRESS_FILE\n";

volatile std::sig_atomic_t stop = 0;
void OnSignal(int) { stop = 1; }

// The reason a folder cannot be served, else empty.
std::string Unservable(const std::string& folder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return "no folder " + folder;
  std::filesystem::directory_iterator(folder, ec);
  return ec ? "cannot read " + folder + ": " + ec.message() : "";
}

int ContentHostMain(const std::vector<std::string>& args) {
  // First, so that a signal at any point of the start ends it (nothing of the start waits: the address file is
  // opened without blocking), the host stopped as after a normal run.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") {
      std::cout << kContentHostUsage;
      return 0;
    }
  for (const std::string& arg : args)
    if (arg.size() > 1 && arg[0] == '-') {
      std::cerr << "content_host: unknown option " << arg << "\n" << kContentHostUsage;
      return 2;
    }
  if (args.empty() || args.size() > 2) {
    std::cerr << kContentHostUsage;
    return 2;
  }
  if (const std::string why = Unservable(args[0]); !why.empty()) {
    std::cerr << "content_host: " << why << "\n";
    return 2;
  }
  if (stop) return 0;
  varel::tools::ContentHost host(args[0]);
  try {
    host.Start();
  } catch (const std::exception& e) {
    std::cerr << "content_host: " << e.what() << "\n";
    return 1;
  }
  // Nothing is announced before the address is where the caller waits for it, nor for a host that is going.
  if (args.size() > 1 && !stop) {
    if (const std::string why = varel::tools::WriteAddressFile(args[1], host.Url()); !why.empty()) {
      std::cerr << "content_host: cannot write the address to " << args[1] << ": " << why << "\n";
      return 2;
    }
  }
  if (!stop) std::cout << host.Url() << std::endl;
  while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  host.Stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string self = argc > 0 ? argv[0] : "";
  if (self.size() >= 11 && self.compare(self.size() - 11, 11, "bundle_pack") == 0) {
    if (argc < 4) {
      std::cerr << "usage: bundle_pack OUT ROOT NAME...\n";
      return 2;
    }
    try {
      varel::tools::PackBundle(argv[2], std::vector<std::string>(argv + 3, argv + argc), argv[1]);
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      return 1;
    }
    return 0;
  }
  return ContentHostMain(std::vector<std::string>(argv + 1, argv + argc));
}
