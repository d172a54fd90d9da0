#pragma once
// The settings screen: its tab group (titles, gated tabs, the guest red dot) and the small panels under
// the quality and "Others" tabs. The common tab and the binding tabs have their own files.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/gradient.h"
#include "engine/object/game_object.h"
#include "engine/reflect/reflect.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"
#include "ui/widgets/ui_tab.h"

namespace engine {
class Button;
class Image;
class InputField;
class Text;
}  // namespace engine

namespace varel::game {


class SettingTab;

class SettingViewModel : public VModel {};

class SettingView : public View {
  ENGINE_REFLECT(SettingView)

 public:
  engine::Ref<SettingTab> tab;
  engine::Ref<engine::GameObject> bg;
  engine::Ref<engine::GameObject> RedDot;

  // The marker shows for a guest without a bound account until the binding page has been opened.
  void CheckRedDot();

  void Init() override;
  void OnEnabled() override;

 private:
  std::shared_ptr<SettingViewModel> model;
};

class SettingViewController : public UIController<SettingView, SettingViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

class SettingTab : public ui::UITab {
 public:
  struct TabInfo {
    const char* name;
    int titleTextId;
    float innerBgY;
  };
  static const std::vector<TabInfo>& Tabs();

  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> titleSub;
  engine::Ref<engine::Image> InnerBgImage;
  engine::Color activeColor_A{1, 1, 1, 1};
  engine::Color activeColor_B{181 / 255.f, 178 / 255.f, 1, 1};
  engine::Color inActiveColor_A{181 / 255.f, 178 / 255.f, 1, 1};
  engine::Color inActiveColor_B{111 / 255.f, 112 / 255.f, 156 / 255.f, 1};
  engine::Gradient gradient_Active;
  engine::Gradient gradient_Inactive;

  void Init() override;
  void ChangeTab(engine::Button* tab, bool state) override;
  // Shows the "Phone" and "BindAcount" tab buttons only while their functions are open.
  void InitTabState();

 protected:
  void OnEnabled() override;

 private:
  // What each showing of the tab group re-evaluates.
  void Shown();
  bool ready = false;
};

class OtherSetting : public engine::Component {
 public:
  static constexpr int kGiftFunctionId = 2701;

  engine::Ref<engine::Button> btnGotGift;
  engine::Ref<engine::GameObject> gotGiftPanel;
  engine::Ref<engine::Button> btnUserTerms;
  engine::Ref<engine::Button> btnPrivacyAgreement;

  void OpenWebUserTerms();
  void OpenWebPrivacyAgreement();

 protected:
  void OnCreated() override;
};

class GotGitSetting : public engine::Component {
 public:
  engine::Ref<engine::InputField> codeInput;
  engine::Ref<engine::Button> confirmBtn;

  void CheckCode();

 protected:
  void OnCreated() override;
};

struct QualityImgModel : engine::Reflected {
  engine::Ref<engine::GameObject> btn;
  engine::Ref<engine::Button> bg;
  engine::Ref<engine::Text> text1;
  engine::Ref<engine::Text> text2;
  engine::Ref<engine::GameObject> icon;
  engine::Ref<engine::GameObject> sample;
};

class QualitySetting : public engine::Component {
 public:
  int curLevel = 0;
  std::vector<QualityImgModel> qualityImgs;
  engine::Ref<engine::Text> defaultQualityInfo;

  void SetState(const QualityImgModel& entry, bool selected);
  void LookSample(int index);
  void OnSampleClose();
  void SetQuality(int level);

 protected:
  void OnEnabled() override;
};

}  // namespace varel::game
