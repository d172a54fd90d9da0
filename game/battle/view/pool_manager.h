#pragma once
// The pools of the battle: the effect pool holds the templates a battle registered before its scene
// opened, each with the number of copies to keep ready, makes those copies at the battle's start so that
// no template is loaded while fighting, and hands copies out and takes them back by name.
#include <string>

#include "core/singleton.h"
#include "engine/object/game_object.h"
#include "game/battle/view/effects/base_pool.h"
#include "game/battle/view/effects/effect.h"

namespace varel::game {

class EffectPool : public BasePool<Effect> {
 public:
  static constexpr const char* kFolder = "Prefabs/Effects/";
  static constexpr const char* kErrorEffect = "ErrorEffect";

  // Forgets the templates and destroys every copy, waiting or handed out: the templates of the last
  // battle went with its scene.
  void Clear();
  // Makes the ready copies under the effect helper's holder (under `fallback` while there is no helper).
  void Init(engine::Transform* fallback) override;
  // Asks the resource service to unload every template and forgets them and the copies.
  void UnLoad();
  // Takes back the effect on `copy`; a copy without one is only hidden.
  void ReturnBack(engine::GameObject* copy);

  int PreloadCount(const std::string& name) const;
  size_t ReadyCopies(const std::string& name) const { return WaitingCount(name); }

  // Whether an effect path stays inside the effect folder: no "..", no absolute path, no empty segment.
  static bool SafePath(const std::string& path);

 protected:
  // The named template, else "ErrorEffect", else a built-in one with the default timing, so an owner's
  // callbacks still come.
  engine::GameObject* LoadTemplate(const std::string& path) override;
  std::string TypeName() const override { return "Effect"; }

 private:
  engine::Ref<engine::GameObject> builtIn_;
};

class PoolManager : public SingleMonoBehaviour<PoolManager> {
 public:
  varel::game::EffectPool EffectPool;
};

}  // namespace varel::game
