#pragma once
// Each engine module's one set-up: its loop handlers, reset handlers and resource kinds. Only
// InstallModules (runtime.cpp) calls these, once per process, in the order it states.
namespace engine::modules {

void InstallResources();   // the built-in kinds (text, textures, sprites, templates, data, materials)
void InstallAudioKinds();  // clips and mixers as resource kinds
void InstallRenderKinds(); // render textures and shaders as resource kinds
void InstallAnimKinds();   // animator controllers and timelines as resource kinds
void InstallInput();       // samples the device first in the input phase
void InstallEventSystem(); // pointer dispatch, after the input sample
void InstallHttp();        // the transfer pump
void InstallBundles();     // the bundle load queue
void InstallAudio();       // playing sources advance in the animation phase
void InstallHotPatch();    // loaded patches are forgotten at a reset

// What has been registered so far: the loop's phase and fixed-step handlers, and the resource kinds. Nothing
// registers them at static set-up, so both read 0 until the engine starts.
int PhaseHandlerCount();
int ResourceKindCount();
// The loop's reset handlers: the engine's modules and the libraries' Add<Lib>ResetHandlers add them, so this
// too reads 0 until the engine starts.
int ResetHandlerCount();

}  // namespace engine::modules
