#pragma once
// The speech screen's panels: the intro cover, the stage (dialog box, score gauge, badges), the audience
// with the speech's countdown, the result, the answer cards, the line history and the audience reactions.
// They keep no game rules: they show what the screen hands them and report back through callbacks.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/loop/routine.h"
#include "engine/loop/task.h"
#include "engine/object/game_object.h"
#include "engine/tween/tween.h"

class PTGameElement;

namespace engine {
class CanvasGroup;
class Image;
class RawImage;
class RectTransform;
class Text;
class TimelinePlayer;
}  // namespace engine

namespace varel::game::ui {

class GachaAnimation;
class SpeechInteraction;

class SpeechIntro : public engine::Component {
  ENGINE_REFLECT(SpeechIntro)

 public:
  static constexpr const char* countryPath = "Atlas/UI/SpeechGame/Intro/country/";
  static constexpr const char* titlePath = "Atlas/UI/SpeechGame/Intro/title/";

  engine::Ref<GachaAnimation> ani;
  engine::Ref<engine::TimelinePlayer> timeLine;
  engine::Ref<engine::Image> map, map1, map2, map3, icon, icon1, title;
  engine::Ref<engine::Text> desc;

  // The picture file of a speech kind.
  static const char* TitleFile(int titleType);
  void SetData(int titleType, int countryId, int textId);
  void PlayTimeline();
  void TimelineFadeOut();
  // Moves the element to the middle; done on the first frame after it got there.
  engine::Task<> PlayAnimation(engine::RectTransform* live2dRaw);
  // The callback runs when the cover's first panel has slid in.
  void PlayIntro(std::function<void()> callback);
};

class SpeechAudience : public engine::Component {
  ENGINE_REFLECT(SpeechAudience)

 public:
  float timer = 0, countDown = 0, displayTime = 0;
  bool isTimerStart = false;
  float audienceSlop = 2;  // audience gained per second
  engine::Ref<engine::Text> remainTime, audienceCount, audienceCount2;
  std::function<void()> TimeupCallback;
  engine::TweenRef t;
  float currentAudience = 0;

  // Whole minutes and the whole seconds left over, two digits each: 75 s "01:15".
  static std::string TimeText(float seconds);
  void StartTimer(int countDown, std::function<void()> TimeUp);
  void SetInit(float initAudience);
  // A burst of audience in proportion to the score, then back to the steady flow.
  void SetSlop(int score);
  void PlayAnimation();

 protected:
  void OnFrame() override;
};

class SpeechMain : public engine::Component {
  ENGINE_REFLECT(SpeechMain)

 public:
  static constexpr const char* HIGHLIGHTPATH = "Atlas/UI/SpeechGame/HighLight_";
  static constexpr const char* BuffPATH = "Atlas/UI/SpeechGame/情绪感染";
  static constexpr const char* spriteRootPath = "Atlas/UI/SpeechGame/";

  engine::Ref<SpeechAudience> audienceControl;
  engine::Ref<engine::Image> progressBar, highlight, progressHandle, progressMark, dialog, dialogNameBg;
  engine::Ref<engine::GameObject> buff_0, buff_1, frame;
  engine::Ref<engine::Text> dialogText, talkerName;
  engine::Ref<SpeechInteraction> interation;
  int successScore = 0, maxScore = 0;
  float targetFill = 0;
  float buffTimer = 0;
  engine::Color t0_textColor, t0_outlineColor, t1_textColor, t1_outlineColor;
  std::string targetText;
  std::function<void()> textFinishCallback, clickCallback;
  engine::TweenRef textTweener;

  void PlayFrameZoomIn();
  void PlayEnterAni();
  void Reset();
  // type 1: the player's own line, 2: another speaker's, 0 (or no talker): narration.
  void PlayText(const std::string& content, float duration, const std::string& talker,
                std::function<void()> finishCallback, std::function<void()> clickCallback, int type);
  void OnClick();
  void CloseDialog();
  void InitScore(int successScore, int maxScore, int score);
  void SetScore(int score, int highLightState, bool needAnimation);
  // type 1: the dress-up bonus, 2: a combo, 0: none.
  void SetBuff(int type, int number);
  void PlayBuffAni(engine::GameObject* obj);

 protected:
  void OnCreated() override;
  void OnFrame() override;
};

class SpeechResult : public engine::Component {
  ENGINE_REFLECT(SpeechResult)

 public:
  static constexpr const char* lostDecSpPath = "Atlas/UI/SpeechGame/剪头花纹1.png";
  static constexpr const char* winDecSpPath = "Atlas/UI/SpeechGame/剪头花纹2.png";
  static constexpr const char* maxTitlePath = "Atlas/UI/SpeechGame/开始+结算/演讲大成功.png";
  static constexpr const char* winTitlePath = "Atlas/UI/SpeechGame/开始+结算/演讲成功.png";
  static constexpr const char* lossTitlePath = "Atlas/UI/SpeechGame/开始+结算/演讲失败.png";

  std::function<void()> callback;
  engine::Ref<engine::Transform> RewardContentLocation;
  engine::Ref<engine::GameObject> RewardItemPrefab;
  engine::Ref<engine::Image> topDec_0, topDec_1, titleImg;
  engine::Ref<engine::GameObject> rewardRoot, tipsRoot, winFlag;
  engine::Ref<engine::RawImage> live2dRaw;

  // The character's reaction to a grade: 2 laughs, 1 smiles, else hangs her head.
  static const char* ReactionOf(int result);
  // result 0 failed, 1 success, 2 perfect.
  void ShowResult(int result, const std::vector<PTGameElement>& rewards, std::function<void()> finishCallback);
  void Finish();
  void SetUpLive2D(int result);
};

class SpeechChoice : public engine::Component {
  ENGINE_REFLECT(SpeechChoice)

 public:
  static constexpr int kCards = 3;

  std::vector<engine::Ref<engine::RectTransform>> choiceRoot;  // the cards in screen order
  engine::Ref<engine::Image> progressBar;
  float aniTime = 0.3f;
  std::function<void(int)> callback;
  int defaultIndex = 0;
  float timer = 0;
  float countDown = -1;  // below 0: no answer can be taken
  std::map<int, int> randomMatchDic;  // card position -> index in the given answers

  void GoChoice(const std::vector<std::string>& choiceList, int defaultIndex, std::function<void(int)> finishCallback);
  void MakeChoice(int index);
  void MakeARandom(int length);
  int FindOriginal(int choice);
  void PlayChoiceAni(float endValue, std::function<void()> callback);

 protected:
  void OnFrame() override;
};

class SpeechHistory : public engine::Component {
  ENGINE_REFLECT(SpeechHistory)

 public:
  std::function<void()> callback;
  std::vector<std::string> record;
  engine::Ref<engine::Text> content;

  void RecordText(const std::string& title, const std::string& line);
  void ShowHistory(std::function<void()> returnCallback);
  void Return();
  void ClearRecord();
};

class SpeechInteraction : public engine::Component {
  ENGINE_REFLECT(SpeechInteraction)

 public:
  static constexpr int kPieces = 4;
  engine::Ref<engine::GameObject> fail, success;
  float duration = 1.5f;

  engine::Routine PlaySuccess();
  engine::Routine PlayFail();
  engine::Routine Close();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  engine::Routine Burst(engine::GameObject* group, float randomness, bool hideImages);
};

}  // namespace varel::game::ui
