/*
 * Clears the row, clones one cell for each nonzero entry and starts a routine per cell that waits
 * its turn, reveals the cell's first two children and bounces it. A refill can destroy cells
 * during a wait or a tween, so they are looked up again through their Ref before each use.
 */
#include "game/workshop/obtained_materials.h"

#include "core/ugui_tools.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween.h"
#include "frame/items/resource_type.h"
#include "ui/widgets/ui_game_item.h"

namespace varel::game {

void SpawnObtainMaterial::clearCurrent() { UGUITools::ClearCurrentChildren(transform()); }

void SpawnObtainMaterial::InitObtainMaterials(const engine::OrderedMap<int, int>& dic) {
  clearCurrent();
  engine::GameObject* prefab = _btnPrefab.get();
  if (!prefab) return;
  int made = 0;
  for (const auto& [id, count] : dic) {
    if (count == 0) continue;
    engine::GameObject* cell = engine::Instantiate(prefab, transform());
    cell->SetActive(true);
    if (auto* item = cell->GetComponent<ui::UIGameItem>()) {
      if (id != 0)
        item->WithItemID(id, ResourceType::TOOL);
      else
        item->WithResourceType(ResourceType::GOLD, 0);
      item->WithAmount(count)->WithoutName();
    }
    // The delay counts cells made, not entries, so a skipped count leaves no gap: the first three
    // cells enter after 0.6, 0.8 and 1.0 seconds.
    StartRoutine(WaitItemGenerate(engine::Ref<engine::GameObject>(cell), 0.6f + 0.2f * static_cast<float>(made)));
    ++made;
  }
}

engine::Routine SpawnObtainMaterial::WaitItemGenerate(engine::Ref<engine::GameObject> go, float time) {
  co_await engine::WaitSeconds(time);
  engine::GameObject* cell = go.get();
  if (!cell) co_return;  // the row was refilled meanwhile
  engine::Transform* t = cell->transform();
  for (int i = 0; i < 2 && i < t->childCount(); ++i) t->GetChild(i)->gameObject()->SetActive(true);
  const engine::Vector3 scale = t->localScale();
  // The scale is read before the tween starts, so the second tween returns to the prefab's own
  // size and not to the enlarged one.
  engine::DoScale(t, scale * 1.2f, 0.3f)->SetEase(engine::Ease::InBounce).OnComplete([go, scale] {
    if (engine::GameObject* c = go.get()) engine::DoScale(c->transform(), scale, 0.3f)->SetEase(engine::Ease::OutBounce);
  });
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::SpawnObtainMaterial, engine::Component) {
  t.Field("_btnPrefab", &varel::game::SpawnObtainMaterial::_btnPrefab);
}
