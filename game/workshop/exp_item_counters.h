#pragma once
// The four experience-item slots of a level-up panel (an outfit's, a character's, a memory card's): the owned
// count left beside each, the chosen amounts that go into the request, the add and remove buttons and their
// press-and-hold repeat on scaled time. A panel brings its item ids, where owned counts come from and what an
// added or removed item's experience does.
#include <array>
#include <memory>

#include "engine/object/game_object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace varel::game {

class UpgradeMaterials;

class ExpItemCounters : public engine::Component {
 public:
  static constexpr float INTERVAL = 0.1f, INTERVAL222 = 0.05f, INTERVAL333 = 0.025f;
  static constexpr float Threshold = 2.0f, Threshold2 = 5.0f;

  engine::Ref<engine::Text> EXPItem1Count, EXPItem2Count, EXPItem3Count, EXPItem4Count;
  engine::Ref<engine::Image> EXPItem1Image, EXPItem2Image, EXPItem3Image, EXPItem4Image;
  engine::Ref<engine::Text> EXPItem1NameText, EXPItem2NameText, EXPItem3NameText, EXPItem4NameText;
  engine::Ref<engine::Text> EXPItem1EXPValueText, EXPItem2EXPValueText, EXPItem3EXPValueText, EXPItem4EXPValueText;
  engine::Ref<engine::GameObject> EXPItem1MinusGroup, EXPItem2MinusGroup, EXPItem3MinusGroup, EXPItem4MinusGroup;
  int tmpItem1Count = 0, tmpItem2Count = 0, tmpItem3Count = 0, tmpItem4Count = 0;
  int Item1EXPAmount = 0, Item2EXPAmount = 0, Item3EXPAmount = 0, Item4EXPAmount = 0;
  std::shared_ptr<UpgradeMaterials> MyUpgradeMaterials;

  // Hold state of each add and remove button (index 0 is slot 1).
  struct Hold {
    bool clicking = false;
    float timer = 0;
    float length = 0;
  };
  Hold EXPItemKey[4];
  Hold RemoveEXPItemKey[4];

  // The owned counts shown afresh, nothing chosen.
  void Init();
  void ClearUpList();
  // The owned count left and the experience of slot 1..4; 0 outside.
  int GetEXPItemCount(int slot) const;
  int GetEXPItemEXPAmount(int slot) const;
  // How many of slot 1..4 are chosen.
  int Chosen(int slot) const;
  void OnEXPItemClick(int slot);
  void OnEXPItemRemove(int slot);
  void OnEXPItemKeyDown(int slot);
  void OnEXPItemKeyUp(int slot);
  void OnRemoveEXPItemKeyDown(int slot);
  void OnRemoveEXPItemKeyUp(int slot);
  // Icons, names and experience per item, read from the item table.
  void FillItems();

#define VAREL_EXP_ITEM_SLOT(n)                                      \
  void OnEXPItem##n##Click() { OnEXPItemClick(n); }                 \
  void OnEXPItem##n##Remove() { OnEXPItemRemove(n); }               \
  void OnEXPItem##n##KeyDown() { OnEXPItemKeyDown(n); }             \
  void OnEXPItem##n##KeyUp() { OnEXPItemKeyUp(n); }                 \
  void OnRemoveEXPItem##n##KeyDown() { OnRemoveEXPItemKeyDown(n); } \
  void OnRemoveEXPItem##n##KeyUp() { OnRemoveEXPItemKeyUp(n); }
  VAREL_EXP_ITEM_SLOT(1)
  VAREL_EXP_ITEM_SLOT(2)
  VAREL_EXP_ITEM_SLOT(3)
  VAREL_EXP_ITEM_SLOT(4)
#undef VAREL_EXP_ITEM_SLOT

 protected:
  virtual std::array<int, 4> ItemIds() const = 0;
  virtual int Owned(int itemId) const = 0;
  // The panel takes an added item's experience; false when the level limit is reached.
  virtual bool AddExp(int exp) = 0;
  virtual void RemoveExp(int exp) = 0;

  void OnFirstFrame() override { FillItems(); }
  void OnFrame() override;

  int& TmpCount(int slot);
  int& EXPAmount(int slot);
  void ShowCount(int slot);

 private:
  engine::Text* CountText(int slot) const;
  engine::GameObject* MinusGroup(int slot) const;
  void Repeat(Hold& hold, int slot, bool add);
};

}  // namespace varel::game
