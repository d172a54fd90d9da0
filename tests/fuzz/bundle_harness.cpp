// A downloaded bundle file through the bundle reader: opened at the prefix offset as the resource manager
// opens it, every asset of its manifest loaded by the kind the name gives, then unloaded with its objects.
// A file that is no bundle opens as null with an error logged; nothing of it stays behind.
#include <string>
#include <typeindex>

#include "engine/assets/bundle.h"
#include "engine/object/lifecycle.h"
#include "tests/fuzz/harness.h"

namespace varel::fuzz {

int FuzzBundle(const uint8_t* data, size_t size) {
  Setup();
  constexpr const char* kReader = "bundle";
  engine::Lifecycle::RunDestroys();
  const size_t before = engine::ObjectTable::Get().LiveCount();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  engine::AssetBundle* bundle = engine::AssetBundle::LoadFromMemory(std::move(bytes), engine::AssetBundle::kPrefixBytes);
  if (bundle) {
    for (const std::string& name : bundle->GetAllAssetNames()) {
      Check(bundle->Contains(name), kReader, "a manifest name is not in the bundle");
      try {
        (void)bundle->LoadAsset(name, typeid(engine::Object));
      } catch (const std::exception& e) {
        CheckRefusal(kReader, e.what());
      }
    }
    bundle->Unload(true);
  }
  engine::Lifecycle::RunDestroys();
  Check(engine::ObjectTable::Get().LiveCount() == before, kReader, "objects of a bundle outlived its unloading");
  return 0;
}

}  // namespace varel::fuzz
