#pragma once

// Where this checkout's sources lie: the last place the client looks for its content folder, and where tests,
// benchmarks and the stand-ins find assets and fixtures. It is compiled into one file only, so that no other
// file's compile line names the checkout and two checkouts share compiled objects; the build includes this header
// into every file of the targets that read VAREL_SOURCE_DIR.
namespace engine {
const char* SourceDir();
}  // namespace engine

#define VAREL_SOURCE_DIR (::engine::SourceDir())
