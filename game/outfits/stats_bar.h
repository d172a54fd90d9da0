#pragma once
// The attribute rows of the outfit screens: a fixed row (icon, name, value), the change rows that roll from
// the current value to the new one while the change counts up and then blinks away, and the triangle of
// effective health, speed and attack.
#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/tween/tween.h"

namespace engine {
class Image;
class Text;
class Sprite;
class RectTransform;
}  // namespace engine

namespace varel::game {

class StatsBar : public engine::Component {
 public:
  engine::Ref<engine::Image> _icon;
  engine::Ref<engine::Text> _name;
  engine::Ref<engine::Text> _num;

  void inil(engine::Sprite* icon, const std::string& name, const std::string& num);
  // The attribute's icon and name, the value in plain form.
  void initbyIDandNum(int id, int num);
  // The blue icon and the value as a bonus ("+12", "+2.5%").
  void initBlueAttrIconbyIDandNum(int id, int num);
};

// One value of a change row and how far its roll has come.
struct RollingValue {
  float origin = 0, shown = 0, whole = 0, target = 0;
  bool rolling = false, percent = false;
};

class StatsChangingBar : public engine::Component {
 public:
  engine::Ref<engine::Image> _icon;
  engine::Ref<engine::Text> _name;
  engine::Ref<engine::Text> _origNumText;
  engine::Ref<engine::Text> _sign;
  engine::Ref<engine::Text> _changeNumText;
  engine::Ref<engine::Image> _signImage;  // may be left out
  engine::Ref<engine::Sprite> upSign, downSign;
  float _origNum = 0, _changingNum = 0, _changingNum2 = 0, _targetNum = 0;
  float changingDuration = 1;
  bool startRolling = false;
  bool m_isPercent = false;
  float blinkInterval = 0.1f;

  // A null icon keeps the template's; the roll starts 0.5 s later.
  void inil(engine::Sprite* icon, const std::string& name, int orgNum, int changingNum, bool isPercent);
  void setRollingTrue() { startRolling = true; }

 protected:
  void OnFrame() override;
};

class DetailedStatsChangingBar : public engine::Component {
 public:
  engine::Ref<engine::Image> _icon;
  engine::Ref<engine::Text> _name;
  engine::Ref<engine::Text> _origNumText, _sign, _changeNumText;
  engine::Ref<engine::Image> _signImage;
  engine::Ref<engine::Text> _origNumTextSEC, _signSEC, _changeNumTextSEC;
  engine::Ref<engine::Image> _signImageSEC;
  engine::Ref<engine::GameObject> nothaveSecNumSign;
  engine::Ref<engine::Sprite> upSign, downSign;
  float _origNum = 0, _changingNum = 0, _changingNum2 = 0, _targetNum = 0;
  float _origNumSEC = 0, _changingNumSEC = 0, _changingNum2SEC = 0, _targetNumSEC = 0;
  float changingDuration = 1;
  bool startRolling = false, startRollingSEC = false;
  bool m_isPercent = false, m_isPercentSEC = false;
  float blinkInterval = 0.1f;

  void inil(engine::Sprite* icon, const std::string& name, int orgNum, int changingNum, int orgNumSEC,
            int changingNumSEC, bool isPercent, bool isPercentSEC, bool hasSecValue);
  void setRollingTrue() { startRolling = startRollingSEC = true; }

 protected:
  void OnFrame() override;
};

class StatsTrianglePointControl : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> point1, point2, point3;
  float point1Percentage = 1, point2Percentage = 1, point3Percentage = 1;
  float baseLength = 0, dynamicLength = 0.95f;
  float maxAtk = 0, maxEHP = 0, maxSpd = 0;
  float atkLength = 0, ehpLength = 0, spdLength = 0;
  std::vector<engine::TweenRef> tweeners;
  bool inited = false;

  void initConstent();
  // The corners of effective health (top), speed (lower left) and attack (lower right), moved over 1 s.
  void Calculate(int roleID);

 protected:
  void OnFrame() override;
  void OnDestroyed() override;
};

}  // namespace varel::game
