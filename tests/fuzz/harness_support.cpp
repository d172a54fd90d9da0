/*
 * Aborts the process on a broken contract and keeps one temporary folder per process for input
 * files. Setup fills the shared folder pointer and later calls return at once. Both scratch
 * functions read that pointer, so Setup must come first.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/platform/app.h"
#include "engine/platform/testing.h"
#include "engine/runtime/runtime.h"
#include "tests/fuzz/harness.h"

namespace varel::fuzz {

void Violation(std::string_view reader, std::string_view what) {
  // A view need not end in a null, so its length bounds the print.
  std::fprintf(stderr, "fuzz contract broken by %.*s: %.*s\n", static_cast<int>(reader.size()), reader.data(),
               static_cast<int>(what.size()), what.data());
  std::abort();
}

void CheckRefusal(std::string_view reader, const char* what) {
  Check(what && *what, reader, "refused the input with an empty message");
}

namespace {
std::unique_ptr<engine::TempDataFolder>& Data() {
  static std::unique_ptr<engine::TempDataFolder> data;
  return data;
}
}  // namespace

void Setup() {
  if (Data()) return;
  engine::ResetEngine();
  engine::InstallEngineHooks();
  engine::console::SetEnabled(false);
  // Must precede ScratchDir(), which dereferences it and fixes its path at the first call.
  Data() = std::make_unique<engine::TempDataFolder>();
  std::filesystem::create_directories(ScratchDir());
  // The folder goes with the process, also when libFuzzer ends it.
  std::atexit([] { Data().reset(); });
}

const std::string& ScratchDir() {
  static const std::string dir = Data()->Path() + "/fuzz";
  return dir;
}

std::string WriteScratch(const std::string& name, std::string_view bytes) {
  std::string path = ScratchDir() + "/" + name;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // The temporary stream closes with this statement, before a reader gets the path; an older file
  // is replaced whole.
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace varel::fuzz
