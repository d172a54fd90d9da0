#pragma once
// Start and stop of the engine for the client, and the wiring between the platform and the object model.
#include "engine/platform/app.h"

namespace engine {

// Configures the platform, installs the modules, the engine's hooks and the content sources. Throws PlatformError for
// bad settings.
void StartEngine(const AppSettings& settings);
// Quit notifications to every live component, the platform's quit (preferences saved), then every object
// is freed.
void StopEngine();

// Registers the engine's types, then installs every engine module (their loop handlers, reset handlers and
// resource kinds) in one stated order, once per process; nothing in the engine registers itself at static
// set-up. InstallEngineHooks calls it.
void InstallModules();

// Installs the modules, then binds the main thread to the caller; application pause, focus and quit reach
// components' hooks; host messages reach objects by name in the input phase. Idempotent; tests call it again
// after resetting the platform.
void InstallEngineHooks();

}  // namespace engine
