#pragma once
// Assets through the resource manager, which lives above this library (CoreJoins::loadAsset): one way in for
// every user here, the audio manager and the utilities.
#include <string>
#include <typeindex>

namespace engine {
class Object;
}  // namespace engine

namespace varel::game {

// Whether a resource manager is plugged in and exists now.
bool ManagedAssetsAvailable();
// The asset through the resource manager; null without one.
engine::Object* LoadManagedAsset(const std::string& url, std::type_index type);

}  // namespace varel::game
