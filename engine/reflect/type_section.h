#pragma once
// The registrations of one module (a library, or an executable's own files) as entries of the linker section
// "engine_types": the compiler lays them out, nothing runs while the program loads, and the module's walker
// registers them when the start-up calls it. Each module has one walker, compiled into it, since the section's
// bounds are the module's own: the engine's is engine::RegisterEngineTypes, a library's the generated
// Register<Name>Types (cmake/Varel.cmake). One executable over static libraries holds one section for all.
namespace engine {

// Laid end to end by the linker: the walk steps by the size, so size and alignment are one.
struct alignas(16) TypeEntry {
  const char* name;  // the registered C++ name, as written
  void (*add)();
};
static_assert(sizeof(TypeEntry) == alignof(TypeEntry));

namespace registry {
// Registers each entry that no walk has registered yet; returns how many it registered. Throws ReflectError
// when a registration fails (a class registered twice, two classes of one name).
int AddTypeEntries(const TypeEntry* begin, const TypeEntry* end);
}  // namespace registry

// The engine's own types: the engine's start registers them before anything else.
void RegisterEngineTypes();

}  // namespace engine

// The linker makes these for a module whose files register something; weak, so a module without any reads
// them as null, and hidden, so each module sees its own section.
extern "C" {
extern const engine::TypeEntry __start_engine_types[] __attribute__((weak, visibility("hidden")));
extern const engine::TypeEntry __stop_engine_types[] __attribute__((weak, visibility("hidden")));
}

// The body of a module's walker.
#define ENGINE_REGISTER_MODULE_TYPES() ::engine::registry::AddTypeEntries(__start_engine_types, __stop_engine_types)
