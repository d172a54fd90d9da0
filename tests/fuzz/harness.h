#pragma once
// One harness per reader of outside input. Each takes the bytes as the client would receive or read them,
// hands them to the reader the way the client does and checks the reader's contract: the input is accepted,
// or refused with an error that says why; never a crash, a hang, a read out of bounds, an allocation without
// bound, or a half-built object left behind. A broken contract aborts (libFuzzer and the replay test both
// see it); a refused input returns 0 like an accepted one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace varel::fuzz {

using Harness = int (*)(const uint8_t* data, size_t size);

// Frames as the network client's receive path reads them, each body's envelope and the message inside.
int FuzzFrames(const uint8_t* data, size_t size);
// A config table file, plain or enciphered, through the loader into a registered table, then its cells.
int FuzzConfigTable(const uint8_t* data, size_t size);
// The first byte picks a cell parser, the rest is the cell.
int FuzzCells(const uint8_t* data, size_t size);
// A template file through the strict loader.
int FuzzTemplate(const uint8_t* data, size_t size);
// A scene file into a scene.
int FuzzScene(const uint8_t* data, size_t size);
// A bundle file through the bundle reader, every asset in it loaded.
int FuzzBundle(const uint8_t* data, size_t size);
// The stored preferences file.
int FuzzPrefs(const uint8_t* data, size_t size);
// A content host resource list.
int FuzzResList(const uint8_t* data, size_t size);
// The per-account store as kept in the preferences.
int FuzzAccountData(const uint8_t* data, size_t size);
// The stand-in's accounts file as its next start loads it, then every request answered for an account of it.
int FuzzStandinAnswers(const uint8_t* data, size_t size);

// Aborts with the reader's name and what broke.
[[noreturn]] void Violation(std::string_view reader, std::string_view what);
inline void Check(bool ok, std::string_view reader, std::string_view what) {
  if (!ok) Violation(reader, what);
}
// A refusal must say why.
void CheckRefusal(std::string_view reader, const char* what);

// Once per process: the engine reset, the log quiet, a data folder of the run's own.
void Setup();
// The folder harnesses write their files into (under the data folder).
const std::string& ScratchDir();
std::string WriteScratch(const std::string& name, std::string_view bytes);

}  // namespace varel::fuzz
