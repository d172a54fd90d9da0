#pragma once
// The voice review screen: one character's review lines, unlocked ones replayed with the model's mouth and
// motion while the line types itself into the dialogue box over the voice's length, locked ones greyed and
// telling how they unlock. The list and what is unlocked are the voice review service's.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "engine/loop/routine.h"
#include "engine/tween/tween.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "game/models/voice_review_service.h"

namespace engine {
class Animator;
class AudioClip;
class CanvasGroup;
class Image;
class RectTransform;
class Sprite;
class Text;
class Transform;
}  // namespace engine

namespace varel::game {

class CubismMouthController;
class TextAnimation;
class VoiceReviewPanel;

class VoiceReviewItem : public engine::Component {
  ENGINE_REFLECT(VoiceReviewItem)

 public:
  static constexpr const char* kSelect = "VOICEREVIEW_SELECT";  // int: the selected row's position, -1 none
  static constexpr const char* col_0 = "#999ac7";  // unlocked, not selected
  static constexpr const char* col_1 = "#FAFAFA";  // selected
  static constexpr const char* col_2 = "#999eb4";  // locked, not selected

  engine::Ref<engine::Text> text;
  engine::Ref<engine::Image> icon, highlight, redDot, btn;
  engine::Ref<engine::Animator> ani;  // the play mark, whose image shows idleSp or lockSp
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::Sprite> idleSp, lockSp, activeSp, inactiveSp, iconSp;
  bool isActive = false;
  std::string lockText;
  engine::Ref<VoiceReviewPanel> panel;

  void SetData(const VoiceReviewItemModel& itemModel, VoiceReviewPanel* owner);
  static std::string GetDisplayText(const std::string& limit);
  void Play();
  void FinishCallback();
  void CheckActive(int index);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  int Position() const;
  engine::Image* MarkImage() const;
};

class VoiceReviewPanel : public View {
  ENGINE_REFLECT(VoiceReviewPanel)

 public:
  static constexpr float kRaised = 0, kLowered = -430, kListIn = -330;

  engine::Ref<engine::Text> contentText, nameText;
  engine::Ref<TextAnimation> nameTextAni;
  engine::Ref<engine::Transform> content;
  engine::Ref<VoiceReviewItem> itemPref;
  engine::Ref<engine::RectTransform> Btm_Ani, scroll;

  int currentRole = 0;
  int CurrentId = 0;
  bool isPlaying = false;
  std::string targetText;
  float voiceLength = 0;
  engine::Ref<engine::AudioClip> clip;
  CallBack<> finishCallback;
  engine::TweenRef t;
  engine::Ref<CubismMouthController> control;

  // The service's list model; the data the view manager hands over is not read.
  std::shared_ptr<VoiceReviewPanelModel> Model() const;
  void Refresh();
  void Play(int index, CallBack<> rowFinished);
  engine::Routine DoPlay(int play);
  engine::Routine PlayEnterAni();
  void PlayLive2D(int roleID, const std::string& aniName);
  void VoiceMouth();
  void ShutUp();
  void HandelBtmClick();
  void RewindBtm();
  void StopVoice();
  void PlayTextAni();
  void StopTextAni();
  void Close() override;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  std::shared_ptr<VoiceReviewPanelModel> model;
  // Counts line starts: the end of an older line's voice, or its box raising, acts on nothing.
  int play_ = 0;
};

class VoiceReviewPanelController : public UIController<VoiceReviewPanel, VoiceReviewPanelModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
