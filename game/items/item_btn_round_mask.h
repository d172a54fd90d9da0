#pragma once
// A round material cell (icon, quality frame, count, name). The screen that fills it chooses the event a
// tap announces and whether the tap keeps one selection among the sibling cells.
#include <string>
#include <vector>

#include "engine/object/game_object.h"

namespace engine {
class Image;
class RawImage;
class Sprite;
class Text;
}  // namespace engine

namespace varel::game {

class ItemBtn_RoundMask : public engine::Component {
 public:
  engine::Ref<engine::RawImage> MatIcon;
  engine::Ref<engine::Image> QualityImage;
  engine::Ref<engine::Text> MatCount;
  // Quality q uses entry q - 1.
  std::vector<engine::Ref<engine::Sprite>> ObtainMatQualitySP;
  engine::Ref<engine::Image> SelectedImage;
  engine::Ref<engine::Text> ItemNameText;

  int _matID = 0;
  int _matCount = 0;
  bool _onClickSendMsg = false;
  bool _onClickUnSelectOtherChildren = false;
  std::string _m_messenger;

  void Init(int matID, int matCount, bool OnClickSendMsg, bool OnClickUnSelectOtherChildren);
  void InitQuality();
  void LoadMatIcon();
  void InitCount();
  void InitItemName();
  void SetMessenger(const std::string& name) { _m_messenger = name; }
  void OnClickThisBtn();
  void OnclickMessenger();
  void OnClickUnSelectOtherChildren();
  void SelectThis();
  void UnSelectThis();
};

}  // namespace varel::game
