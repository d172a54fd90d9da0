#pragma once
// The audio manager over the test resources in core/tests/fixtures/Resources. This library sits below the
// resource manager, so the tests plug in a loader of their own that, like it, takes paths with their
// extension.
#include <string>

#include "core/audio_manager.h"
#include "core/core_joins.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_source.h"
#include "engine/reflect/reflect.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"

namespace varel::testing {

inline std::string AudioFixtures(const std::string& folder = "Resources") {
  return std::string(VAREL_SOURCE_DIR) + "/core/tests/fixtures/" + folder;
}

class AudioTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::resources::SetRoot(AudioFixtures());
  }

  ReplaceJoin<decltype(game::CoreJoins::assetsAvailable)> available{game::CoreJoins::Get().assetsAvailable,
                                                                    [] { return true; }};
  ReplaceJoin<decltype(game::CoreJoins::loadAsset)> load{
      game::CoreJoins::Get().loadAsset, [](const std::string& url, std::type_index type) -> engine::Object* {
        const engine::TypeInfo* info = engine::registry::Find(type);
        return info ? engine::resources::LoadByTypeName(url, info->name()) : nullptr;
      }};

  game::AudioManager* Manager() {
    auto am = game::AudioManager::Create(true);
    return am.get();
  }
  static engine::AudioSource* Music(game::AudioManager* am) { return am->BgmChannel()->Source.get(); }
  static engine::AudioSource* Voice(game::AudioManager* am) { return am->VoiceSource()->Source.get(); }
  // The clip names of the effect sources that are playing, in pool order.
  static std::vector<std::string> PlayingEffects(game::AudioManager* am) {
    std::vector<std::string> names;
    for (auto* s : am->SoundGo->GetComponents<engine::AudioSource>())
      if (s->isPlaying() && s->clip()) names.push_back(s->clip()->name());
    return names;
  }
};

}  // namespace varel::testing
