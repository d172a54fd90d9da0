#pragma once
// The services' steps of a logic login (installed at start; tests that reset the hooks install them again).
namespace varel::game {

struct NetHooks;
void InstallLoginSteps(NetHooks& hooks);

}  // namespace varel::game
