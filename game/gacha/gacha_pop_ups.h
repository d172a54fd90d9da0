#pragma once
// The gacha screen's own popups: the ten-draw confirmation (0), the ticket shortage (1), the pool
// information (2) and an outfit piece's detail (3). Lines of kinds 0 and 1 are built one element per code
// point, so that "#" and "$" stand for the ticket and diamond icons and digits take the number style.
#include <string>

#include "core/callback.h"
#include "engine/object/game_object.h"

namespace engine {
class Material;
class GridLayoutGroup;
class Image;
class Text;
}  // namespace engine

namespace varel::game {

class AchievementTap;
class GachaView;

class GachaPopUps : public engine::Component {
  ENGINE_REFLECT(GachaPopUps)

 public:
  CallBack<> action;
  CallBack<> cancelCallback;
  engine::Ref<engine::Text> text_confirm, text_cancel;
  engine::Ref<engine::Transform> type1_text1, type1_text2, type1_text3;
  engine::Ref<engine::Transform> itemPool;
  engine::Ref<engine::Text> type2_CnTitle, type2_EnTitle, type2_text1;
  engine::Ref<engine::Image> type2_image;
  engine::Ref<engine::GridLayoutGroup> grid;
  engine::Ref<engine::GameObject> infoPanel, previewPanel;
  // The preview tab and the information tab.
  engine::Ref<AchievementTap> infoTap_L, infoTap_R;
  engine::Ref<engine::Transform> ticket, diamond, text, number;
  // Shared by the cards' quality glows: every popup dims them to a quarter, only a cancel restores them.
  engine::Ref<engine::Material> matSSR, matSR;
  static constexpr const char* kTint = "_TintColor";
  std::string type1_str1, type1_strConfirm, type1_strCancel, type1_str2, type3_str1, type3_str2;

  void Show(int type, CallBack<> confirmCallback = {}, CallBack<> cancelCallback = {}, int gachaCount = -1,
            int equipId = -1);
  void Confirm();
  void Cancel();
  void OpenPreview();
  void OpenInfo();
  // The information popup's close: it covers the whole screen, so this is its only way out.
  void CloseInfo();

  void SetType_1(const std::string& text1, const std::string& text2, int diamondCount);
  void SetText(const std::string& str, engine::Transform* root);
  void ResetType_1();
  // The dialog of kinds 0 and 1 and the information popup.
  engine::GameObject* Dialog() const;
  engine::GameObject* Info() const;
  GachaView* Screen() const;

 protected:
  void OnCreated() override;

 private:
  void Setup();
  void Tint(bool dimmed);
  bool setUp_ = false;
};

}  // namespace varel::game
