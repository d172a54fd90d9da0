#pragma once
// The AT-buff strip beside the action bar: each coming action slot of a wave may carry a buff for the unit
// acting in it. A slot's buff is decided once, when the slot enters the strip twelve slots ahead: the
// weighted pick of its cycle row's list, then the row's chance, both from the bar's seeded random so that
// a battle replays the same. The icons step along the "Pos" children; without that layout the decisions
// still run and only the icons are left out.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "config/tables/skill_tables.h"
#include "engine/base/random.h"
#include "engine/object/game_object.h"
#include "frame/view/view_component.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace varel::game {

class WaitRole;

class ATBuffBar : public ViewComponent {
  ENGINE_REFLECT(ATBuffBar)

 public:
  static constexpr int32_t kSeed = 1;
  static constexpr int kAhead = 12;  // slots decided ahead; the twelfth is not shown

  struct ATBuffItem {
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Text> Num;
    engine::Ref<engine::CanvasGroup> Group;
    int Idx = 0;
  };

  std::vector<engine::Ref<engine::Transform>> positions;
  engine::Ref<engine::Transform> ATBuffsParent;
  std::vector<std::shared_ptr<ATBuffItem>> atBuffItems;
  std::vector<std::shared_ptr<ATBuffItem>> showintBuffItems;
  int showingBuffCount = 0;
  float moveTime = 0.25f;
  int curRound = 0;
  int maxRound = 1;
  std::map<int, std::shared_ptr<BattleBuffModel>> roundATBuffCfg;
  std::map<int, std::shared_ptr<BuffModel>> roundBuffs;

  // A wave's set of rows (0: none); the slot counter starts again.
  void InitATBuffs(int atBuffsType);
  // One slot on; the first call after InitATBuffs decides slots 1 to 12.
  void UpadateATBar();
  // The buff decided for the current slot; null when it has none.
  std::shared_ptr<BuffModel> GetCurRoundBuff() const;
  std::shared_ptr<BuffModel> GetCurRoundBuffModel() const { return GetCurRoundBuff(); }
  void DoGetATAnim(const WaitRole& action);

  // The cycle position of slot counter r.
  int CyclePosition(int r) const { return maxRound == 0 ? r : ((r - 1) % maxRound) + 1; }
  int type() const { return type_; }
  int slot() const { return curRound; }

 protected:
  void Init() override;

 private:
  void PreCreateBuffItem(int r);
  void PlaceIcon(int r, const BuffModel& buff);
  void StepStrip();
  std::shared_ptr<ATBuffItem> TakeItem();
  void ReturnItem(const std::shared_ptr<ATBuffItem>& item);
  engine::Transform* PositionAt(int idx) const;
  // The weighted pick: a single entry without a draw; else each weight plus a draw below the total of
  // (weight + 1), the highest first.
  int PickBuffId(const std::string& list);

  int type_ = 0;
  engine::Random random_{kSeed};
};

}  // namespace varel::game
