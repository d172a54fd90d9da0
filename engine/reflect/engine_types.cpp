// The object model's own classes. Placement is not a field set: templates give it through their "rect" and
// "transform" keys, so the transforms register no fields; they are registered so that references with
// comp "Transform"/"RectTransform" resolve and objects answer GetType().
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"

// Bare objects and components mean nothing on their own, and a second transform would break its object.
ENGINE_REGISTER(engine::Object, void) { t.NotCreatable(); }
ENGINE_REGISTER(engine::GameObject, engine::Object) {}
ENGINE_REGISTER(engine::Component, engine::Object) { t.NotCreatable(); }
ENGINE_REGISTER(engine::Transform, engine::Component) { t.NotCreatable(); }
ENGINE_REGISTER(engine::RectTransform, engine::Transform) { t.NotCreatable(); }

// The engine's walker: every ENGINE_REGISTER of the engine library (in an executable over static libraries,
// of the whole program, whose registrations share one section).
void engine::RegisterEngineTypes() { ENGINE_REGISTER_MODULE_TYPES(); }
