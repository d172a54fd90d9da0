#pragma once
// The pool preview: every outfit piece a pool can give, one page per character chosen by a row of heads;
// the featured pieces in a framed block first, then the character's pieces by suit and, outside a suit, by
// quality. Pages are built once per pool and again only after the pool's content has changed.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/object/game_object.h"

namespace engine {
class ScrollRect;
class Sprite;
}  // namespace engine

namespace varel::game {

class GachaPopUps;
struct ItemEquipModel;

namespace ui {

class GachaPreview : public engine::Component {
  ENGINE_REFLECT(GachaPreview)

 public:
  using Equip = std::shared_ptr<ItemEquipModel>;

  class PreviewPage {
   public:
    struct PageCompare {
      bool operator()(const Equip& a, const Equip& b) const;
      static int SlotRank(int position);
    };

    int roleId = 0;
    std::vector<Equip> upList;
    // Group key: the suit id when 1 or more, else quality - 5.
    std::map<int, std::vector<Equip>> groupData;

    void AddUp(Equip item);
    void AddItem(Equip item);
    bool isUp(int id) const;
    void Sort();
    // The keys in showing order: suits by their first piece's quality, then by key, higher first.
    std::vector<int> GroupOrder() const;
  };

  static constexpr const char* kBarTemplate = "Prefabs/ItemRender/Gacha/bar.prefab";
  static constexpr const char* kItemTemplate = "Prefabs/ItemRender/Gacha/item.prefab";
  static constexpr const char* kItemsTemplate = "Prefabs/ItemRender/Gacha/items.prefab";

  engine::Ref<engine::ScrollRect> headScroll, mainScroll;
  engine::Ref<engine::Transform> upFrame;
  engine::Ref<engine::GameObject> barPref, itemPref, itemsPref;
  engine::Ref<GachaPopUps> popup;
  std::map<int, std::vector<PreviewPage>> pageDic;
  int64_t decodeTime = 0;
  int currentPool = 0;
  engine::Ref<engine::Sprite> bg_0, bg_1, q2, q3, q4;
  int currentPageRole = 0;

  void Init();
  void SetData(int poolID);
  void HeadOnClick(int roldId);
  void ShowDetail(int equipId);

  std::vector<PreviewPage>* pageList();
  void DecodeData(int poolID);
  PreviewPage& GetPage(int roleId);
  void SetHead(int currentRole);
  void ShowPage(const PreviewPage& page);
  void SetBar(engine::Transform* barRoot, int groupId);
  void SetBody(engine::Transform* itemRoot, const std::vector<Equip>& itemList, const PreviewPage& page,
               bool isFrame);
  void SetItem(engine::Transform* item, const ItemEquipModel& model, bool isUp, bool isFrame);

 private:
  bool inited_ = false;
};

}  // namespace ui
}  // namespace varel::game
