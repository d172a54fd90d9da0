#include <cstdio>

#include "engine/base/log.h"

int main() {
  engine::console::SetEcho(true);
  engine::console::Log("varel: engine core not started yet");
  return 0;
}
