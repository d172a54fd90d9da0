// The animation assets as resource kinds: ".controller" animator controllers and ".timeline" timelines.
#include <string>

#include "engine/anim/animator_controller.h"
#include "engine/anim/timeline.h"
#include "engine/assets/resources.h"
#include "engine/runtime/modules.h"

namespace engine {
namespace {

std::string Stem(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Parse errors carry the file's path; the resources module logs them and the load gives null.
void modules::InstallAnimKinds() {
  resources::RegisterLoader<AnimatorController>(
      "AnimatorController", {".controller"}, [](const resources::LoadedFile& f) {
        AnimatorController* c = AnimatorController::FromJson(f.Read(), f.path + f.extension);
        c->name(Stem(f.path));
        return resources::LoadResult{{c}, {}};
      });
  resources::RegisterLoader<TimelineAsset>("TimelineAsset", {".timeline"}, [](const resources::LoadedFile& f) {
    TimelineAsset* a = TimelineAsset::FromJson(f.Read(), f.path + f.extension);
    a->name(Stem(f.path));
    return resources::LoadResult{{a}, {}};
  });
}

}  // namespace engine
