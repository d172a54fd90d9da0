/*
 * Shows the pages of a started picture guide one at a time and ends a page only after its last
 * image was reached. The start event gives the screen its guide, and ShowGuide, run each frame,
 * moves by the pages' states: a Ready page is handed to the panel and becomes Proceess, the
 * panel's end control sets End, and the next frame steps on. The states live in the shared guide,
 * through which panel and screen work together.
 */
#include "game/guide/new_bird_view.h"

#include <algorithm>

#include "core/messenger.h"
#include "core/timer_manager.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/guide/new_bird_manager.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/ui_position_effect.h"
#include "ui/widgets/view_parts.h"

namespace varel::game {

// ---- the page panel

void NewBirdGuideUI::InitThreeDays() {
  engine::Transform* root = transform();
  leftBtn = parts::At<::UIPositionEffect>(root, "leftbtn");
  rightBtn = parts::At<::UIPositionEffect>(root, "rightbtn");
  threeDaysImage = parts::At<engine::Image>(root, "Image");
  bomtom = parts::ObjectAt(root, "bottom");
}

void NewBirdGuideUI::Data(NewBirdGuide* page) {
  data = page;
  if (type != GuideShowType::ThreeDays) return;
  // Both counters start over, so each page has to be read to its end by itself.
  spriteIndex = 0;
  recordIndex = 0;
  RefreshThreeDays();
}

void NewBirdGuideUI::RefreshThreeDays() {
  const int count = Count();
  if (threeDaysImage && spriteIndex >= 0 && spriteIndex < count)
    threeDaysImage->sprite(SpriteLoader::LoadSpriteWithFullPath(data->showImage[static_cast<size_t>(spriteIndex)]));
  // With 3 images, index 0 shows only the right arrow, 1 both, 2 only the left; bomtom follows the
  // right arrow.
  const bool more = spriteIndex >= 0 && spriteIndex < count - 1 && count > 1;
  if (leftBtn) {
    leftBtn->gameObject()->SetActive(spriteIndex > 0);
    leftBtn->isAuto = false;
  }
  if (rightBtn) {
    rightBtn->gameObject()->SetActive(more);
    // True only at the furthest image reached, not after going back.
    rightBtn->isAuto = spriteIndex == recordIndex;
  }
  if (bomtom) bomtom->SetActive(more);
}

void NewBirdGuideUI::ClickeLfetBtn() {
  // The inner max keeps the upper bound at 0 for a page without images, as std::clamp needs a low
  // bound not above the high one.
  spriteIndex = std::clamp(spriteIndex - 1, 0, std::max(Count() - 1, 0));
  RefreshThreeDays();
}

void NewBirdGuideUI::ClickeRightBtn() {
  spriteIndex = std::clamp(spriteIndex + 1, 0, std::max(Count() - 1, 0));
  // Going left does not lower it: after images 0, 1, 2, 1 it is still 2.
  recordIndex = std::max(recordIndex, spriteIndex);
  RefreshThreeDays();
}

void NewBirdGuideUI::EndGuideShow() {
  if (!data) return;
  // Of 3 images the third must have been reached, recordIndex 2; which one is on screen now does
  // not matter.
  if (recordIndex < Count() - 1) {
    PopupMessageManager::ShowInfo(std::string("不要急，慢慢来"));
    return;
  }
  if (auto manager = NewBirdManager::gi()) manager->SendNewBridsServerData();
  data->State = GuideShowState::End;
  if (auto timers = TimerManager::gi()) timers->TimeScale(1);
}

// ---- the screen

void NewBird::Init() {
  View::Init();
  threeDaysGuideUI = parts::At<NewBirdGuideUI>(transform(), "Canvas/NewBirdGuide");
}

void NewBird::OnEnabled() {
  View::OnEnabled();
  Messenger::AddEventListener("NEWBIRD_STARTGUIDE", this, ENGINE_BIND(this, NewBird::StartWholeGuide));
}

void NewBird::OnDisabled() {
  View::OnDisabled();
  Messenger::RemoveEventListener("NEWBIRD_STARTGUIDE", ENGINE_BIND(this, NewBird::StartWholeGuide));
}

void NewBird::OnSetData(std::any value) {
  View::OnSetData(value);
  model = VModel::CopyData<NewBirdModel>(this, value);
}

void NewBird::StartWholeGuide(int id) {
  SetLayout(true);
  index = 0;
  curShowGuide = NewBirdInfomation::GetInformation(id);
  // EndGuideShow saves through the manager's pointer, so it must name the guide on screen.
  if (auto manager = NewBirdManager::gi()) manager->CurShowGuide = curShowGuide;
}

void NewBird::ShowGuide() {
  if (!curShowGuide) return;
  // Past the last page (or a guide of none): nothing left to show.
  if (index >= static_cast<int>(curShowGuide->wholeGuide.size())) {
    curShowGuide = nullptr;
    CloseView();
    return;
  }
  NewBirdGuide& page = curShowGuide->wholeGuide[static_cast<size_t>(index)];
  switch (page.State) {
    case GuideShowState::Ready:
      // Leaving Ready makes sure the panel is filled once, not in each frame.
      page.State = GuideShowState::Proceess;
      if (page.type == GuideShowType::ThreeDays && threeDaysGuideUI) {
        threeDaysGuideUI->gameObject()->SetActive(true);
        threeDaysGuideUI->Data(&page);
      }
      return;
    case GuideShowState::End:
      // One step per frame: with pages End, Ready the first frame moves index to 1 and the next
      // one shows that page.
      if (++index >= static_cast<int>(curShowGuide->wholeGuide.size())) {
        curShowGuide = nullptr;
        CloseView();
      }
      return;
    case GuideShowState::Proceess: return;
  }
}

void NewBird::SetLayout(bool show) {
  if (engine::Transform* parent = transform()->parent()) {
    const int n = parent->childCount();
    engine::Transform* last = parent->GetChild(n - 1);
    const bool wipeOnTop = last && last->name() == "ChangeUIEffectView";
    // Of 5 children with the wipe last, the screen goes to 3, under the wipe; without a wipe it
    // goes to 4; hidden, it goes to 0.
    transform()->SetSiblingIndex(show ? (wipeOnTop ? n - 2 : n - 1) : 0);
  }
  if (auto* canvas = gameObject()->GetComponent<engine::Canvas>()) canvas->enabled(show);
}

void NewBird::CloseView() {
  if (threeDaysGuideUI) threeDaysGuideUI->gameObject()->SetActive(false);
  SetLayout(false);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::NewBirdGuideUI, engine::Component) {
  using U = varel::game::NewBirdGuideUI;
  t.Field("type", &U::type);
  t.Method("ClickeLfetBtn", &U::ClickeLfetBtn);
  t.Method("ClickeRightBtn", &U::ClickeRightBtn);
  t.Method("EndGuideShow", &U::EndGuideShow);
}
ENGINE_REGISTER(varel::game::NewBirdModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::NewBird, varel::game::View) {
  using V = varel::game::NewBird;
  t.Field("guideID", &V::guideID);
  t.Field("model", &V::model, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::game::NewBirdController, varel::game::IUIController) {}
