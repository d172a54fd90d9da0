// Command-line tools: `content_host FOLDER [PORT_FILE]` serves a folder until killed, printing its address
// (and writing it to PORT_FILE); `bundle_pack OUT ROOT NAME...` packs the files NAME under ROOT into a bundle.
#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <thread>

#include "tools/bundle_packer.h"
#include "tools/content_host.h"

namespace {
volatile std::sig_atomic_t stop = 0;
void OnSignal(int) { stop = 1; }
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
  if (argc < 2) {
    std::cerr << "usage: content_host FOLDER [ADDRESS_FILE]\n";
    return 2;
  }
  varel::tools::ContentHost host(argv[1]);
  try {
    host.Start();
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  std::cout << host.Url() << std::endl;
  if (argc > 2) std::ofstream(argv[2]) << host.Url() << "\n";
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  host.Stop();
  return 0;
}
