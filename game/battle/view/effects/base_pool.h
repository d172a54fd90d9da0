#pragma once
// A pool of scene-object copies keyed by name. Templates are registered with the number of copies to keep
// ready; `Init` makes those copies, `Create` hands one out (making another when none waits) and `Destroy`
// takes it back. A copy's key is its object name, which is the last segment of the path it was asked by.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "game/battle/view/effects/pool_object.h"

namespace varel::game {

template <class T>
class BasePool {
 public:
  virtual ~BasePool() = default;

  // Registered templates with their preload counts, in registration order.
  std::vector<std::pair<engine::Ref<engine::GameObject>, int>> prefabWithLoadNum;
  bool IsInited = false;
  std::map<std::string, engine::Ref<engine::GameObject>> map;
  std::map<std::string, std::vector<engine::Ref<T>>> waitPool;
  std::map<std::string, std::vector<engine::Ref<T>>> activePool;

  // A template registered again keeps the larger count, not the sum.
  void Add2Pool(engine::GameObject* prefab, int preloadCount) {
    if (!prefab) return;
    for (auto& [known, count] : prefabWithLoadNum)
      if (known.get() == prefab) {
        count = std::max(count, preloadCount);
        return;
      }
    prefabWithLoadNum.emplace_back(prefab, preloadCount);
  }

  // Makes the ready copies of every registered template under `parent`. A second call only tops the
  // waiting lists up to their counts.
  virtual void Init(engine::Transform* parent) {
    for (auto& [prefab, count] : prefabWithLoadNum) {
      if (!prefab) continue;
      const std::string& name = prefab->name();
      map.emplace(name, prefab);
      const T* pooled = prefab->template GetComponent<T>();
      if (!pooled || !pooled->IsPreLoad()) continue;
      for (int made = static_cast<int>(GetPool(waitPool, name).size()); made < count; ++made) PreLoad(name, parent);
    }
    IsInited = true;
  }

  void PreLoad(const std::string& name, engine::Transform* parent) {
    auto found = map.find(name);
    if (found == map.end() || !found->second) return;
    T* pooled = found->second->template GetComponent<T>();
    if (!pooled || !pooled->IsPool()) return;
    // Made from an inactive template, the copy runs no hook before it is first handed out.
    engine::GameObject* prefab = found->second.get();
    const bool wasActive = prefab->activeSelf();
    prefab->SetActive(false);
    engine::GameObject* copy = engine::Instantiate(prefab, parent);
    prefab->SetActive(wasActive);
    copy->SetActive(false);
    copy->name(name);
    T* obj = copy->template GetComponent<T>();
    obj->IsEnabled(false);
    copy->transform()->localPosition(engine::Vector3{});
    copy->transform()->localRotation(engine::Quaternion::identity());
    Add2WaitPool(name, obj);
  }

  // Hands out a copy for `path` (folders allowed; the key is its last segment). The copy is still
  // inactive: the caller activates it once its fields are set.
  T* Create(const std::string& path, engine::Transform* parent) {
    const size_t slash = path.rfind('/');
    const std::string key = slash == std::string::npos ? path : path.substr(slash + 1);
    T* obj = GetObj(key);
    if (!obj) {
      auto found = map.find(key);
      if (found == map.end() || !found->second) {
        engine::console::Error("使用未预加载的特效：" + key);
        map[key] = LoadTemplate(path);
        found = map.find(key);
      }
      engine::GameObject* prefab = found->second.get();
      if (!prefab) return nullptr;
      const bool wasActive = prefab->activeSelf();
      prefab->SetActive(false);
      engine::console::Warning("----- 动态生成特效：" + key + " -----");
      engine::GameObject* copy = engine::Instantiate(prefab);
      copy->name(key);
      prefab->SetActive(wasActive);
      obj = copy->template GetComponent<T>();
      if (!obj) {
        obj = copy->template AddComponent<T>();
        engine::console::Error("错误PoolObj，缺乏组件" + TypeName());
      }
      if (obj->IsPool()) Add2ActivePool(key, obj);
    }
    obj->IsEnabled(true);
    engine::Transform* t = obj->transform();
    if (parent) t->SetParent(parent, false);
    t->localPosition(engine::Vector3{});
    t->localRotation(engine::Quaternion::identity());
    return obj;
  }

  // The first waiting copy of `name`, now active-listed; null when none waits.
  T* GetObj(const std::string& name) {
    auto& waiting = GetPool(waitPool, name);
    std::erase_if(waiting, [](const engine::Ref<T>& r) { return !r; });
    if (waiting.empty()) return nullptr;
    T* obj = waiting.front().get();
    waiting.erase(waiting.begin());
    Add2ActivePool(name, obj);
    return obj;
  }
  static std::vector<engine::Ref<T>>& GetPool(std::map<std::string, std::vector<engine::Ref<T>>>& pools,
                                              const std::string& name) {
    return pools[name];
  }
  void Add2WaitPool(const std::string& name, T* obj) { GetPool(waitPool, name).emplace_back(obj); }
  void Add2ActivePool(const std::string& name, T* obj) { GetPool(activePool, name).emplace_back(obj); }

  // Takes a copy back; a copy already back (or never out) is left alone. A copy of a template that is
  // not poolable is destroyed.
  void Destroy(T* obj) {
    if (!obj) return;
    if (!obj->IsPool()) {
      engine::Object::Destroy(obj->gameObject());
      return;
    }
    const std::string name = obj->gameObject()->name();
    auto& waiting = GetPool(waitPool, name);
    if (!obj->IsEnabled() ||
        std::any_of(waiting.begin(), waiting.end(), [obj](const engine::Ref<T>& r) { return r.get() == obj; }))
      return;
    obj->IsEnabled(false);
    obj->gameObject()->SetActive(false);
    std::erase_if(GetPool(activePool, name), [obj](const engine::Ref<T>& r) { return !r || r.get() == obj; });
    waiting.emplace_back(obj);
  }

  size_t WaitingCount(const std::string& name) const {
    auto found = waitPool.find(name);
    return found == waitPool.end() ? 0 : found->second.size();
  }
  size_t ActiveCount(const std::string& name) const {
    auto found = activePool.find(name);
    return found == activePool.end() ? 0 : found->second.size();
  }

 protected:
  // The template for a key nobody registered; null when there is none.
  virtual engine::GameObject* LoadTemplate(const std::string& path) = 0;
  virtual std::string TypeName() const = 0;
};

}  // namespace varel::game
