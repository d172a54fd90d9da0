#pragma once
// Moves the mission screen's header and its pages. The pages lie as a fanned stack of cards, the last
// child on top; the entry slides everything in, and a page switch pulls the chosen page out to the left
// and lays it on top while the former top page takes its old place. The tutorial hears when each ends.
#include <vector>

#include "core/callback.h"
#include "engine/base/math.h"
#include "engine/loop/routine.h"
#include "engine/object/game_object.h"

namespace varel::game::ui {

class MissionAnimator : public engine::Component {
 public:
  struct pageUIData {
    engine::Vector2 initPos{0, 0};    // off screen, before the entry
    engine::Vector2 targetPos{0, 0};  // in the fan
  };

  // Set in the template.
  engine::Ref<engine::RectTransform> bg, top_Text, top_image;
  engine::Vector2 oBgPos{0, 0}, oIextPos{0, 0}, oImagePos{0, 0};
  engine::Vector2 bgPos{0, 0}, textPos{0, 0}, imagePos{0, 0};
  float bgStart = 0, textStart = 0, imageStart = 0, bgTime = 0.3f, textTime = 0.3f, imageTime = 0.3f;
  engine::Ref<engine::Transform> pageRoot;
  float switch_Step1 = 0.2f, switch_Step2 = 0.2f;
  float pageTop = 0, pageBtm = 0, pageLeft = 0, pageRight = 0;

  // Set by the code.
  engine::Vector2 stopPoint{0, 0};
  std::vector<engine::Ref<engine::RectTransform>> pageTransList;
  std::vector<pageUIData> pageUIDataList;

  void Init(const std::vector<engine::RectTransform*>& pages);
  void ResetPos();
  void Enter();
  void SetPagesStatue(int firstPage);
  void SwitchPage(int id, CallBack<> finishCallBack, bool needAnimation);

  engine::Routine BgMove();
  engine::Routine TextMove();
  engine::Routine ImageMove();
  engine::Routine PagesMove();

 private:
  static engine::Routine Switch(engine::Ref<MissionAnimator> self, int id, CallBack<> finishCallBack, bool needAnimation);
};

}  // namespace varel::game::ui
