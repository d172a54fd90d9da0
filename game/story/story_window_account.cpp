// The settlement of a date on the story window's "Acount" panel: the character, the favour bar running
// level by level from the date's start to its end, the rewards in a row, and the way out.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "config/tables/character_tables.h"
#include "core/audio_manager.h"
#include "core/extension_transform.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/loop/time.h"
#include "engine/loop/waits.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/text.h"
#include "frame/items/resource.h"
#include "game/engagement/engagement_service.h"
#include "game/models/model_mouth.h"
#include "game/story/game_story_window.h"
#include "game/story/story_records.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/scroll_view_util.h"
#include "ui/widgets/ui_game_item.h"

namespace varel::game {
namespace {

constexpr const char* kOfTotal = "<color=#eeca89>/";
constexpr const char* kEndColor = "</color>";

// A missing parent, path or Text leaves the label as it was, so a panel without one of its labels
// still runs the settlement.
void SetLabel(engine::Transform* under, const char* path, const std::string& text) {
  engine::Transform* t = under ? under->Find(path) : nullptr;
  if (auto* label = t ? t->GetComponent<engine::Text>() : nullptr) label->text(text);
}

// The experience that fills `level`; 0 without a row.
int LevelExp(int level) {
  auto db = FavorabilityExpDB::gi();
  auto row = db ? db->GetDataByProperty("Level", level) : nullptr;
  // Callers divide by this value, so each checks that it is above 0 first.
  return row ? row->Exp : 0;
}

// The colour tag opens before the slash, so the gained part keeps the label's own colour: 30 of
// 100 gives 30<color=#eeca89>/100</color>.
std::string ExpText(int exp, int total) { return std::to_string(exp) + kOfTotal + std::to_string(total) + kEndColor; }

}  // namespace

void GameStoryWindow::EnterAccout(const std::shared_ptr<StoryAccountReward>& info) {
  if (!info) return;
  // This exit comes before the settlement sound and the music stop, so a date without a settlement
  // goes straight to closing the window.
  if (info->IsNotNeedShowAcount(DateRoleID())) {
    CloseStoryWindowWithoutTip();
    return;
  }
  if (auto audio = AudioManager::gi()) {
    audio->PlayUISound("Story/jiban_jieshuang.ogg");
    audio->StopBgm(true);
  }
  ShowAccout(*info);
}

void GameStoryWindow::ShowAccout(const StoryAccountReward& info) {
  const int roleID = DateRoleID();
  // Runs before the model is fetched below: it deactivates and makes transparent the models of all
  // other actors and leaves this role's alone.
  HideOtherModel(roleID, false);
  if (sendGiftFeel) sendGiftFeel->gameObject()->SetActive(false);
  if (account) account->gameObject()->SetActive(true);
  if (otherActorRenderTex) otherActorRenderTex->gameObject()->SetActive(false);
  if (engine::Transform* model = GetPeopleModel(roleID)) {
    // The model may already be active on the stage. Switching it off first makes the activation a
    // real change instead of a call with no effect.
    model->gameObject()->SetActive(false);
    model->gameObject()->SetActive(true);
    SetEffectObj(model, true);
    engine::Color tint = otherActorRenderTex ? otherActorRenderTex->color() : engine::Color::white();
    // Keeps the picture's colour but forces full alpha. A model that HideOtherModel hid earlier is
    // still at zero opacity and would otherwise stay invisible here.
    tint.a = 1;
    ExtensionTransform::SetAllPersonModelOpacity(model, tint);
    if (auto* mouth = model->GetComponentInChildren<CubismMouthController>()) mouth->enabled(false);
  }
  // The heroine stands before the main-actor camera, everyone else before the other actors' one.
  engine::Transform* people = account ? account->Find("People/RawImage") : nullptr;
  if (auto* picture = people ? people->GetComponent<engine::RawImage>() : nullptr) {
    engine::Camera* camera = roleID == 1 ? mainActorCamer.get() : otherActorCamera.get();
    picture->texture(camera ? camera->targetTexture() : nullptr);
  }
  auto dates = EngagementService::gi();
  // oldLevel is both the starting point and the running state of the bar: StartSliderAnimation
  // raises it one by one until it meets curLevel. The popup below needs it while it still holds
  // the level before the date.
  oldLevel = dates ? dates->oldFavorabilityLevel : 0;
  oldExp = dates ? static_cast<float>(dates->oldFavorabilityExp) : 0;
  curLevel = info.favorabilitylevel;
  curExp = static_cast<float>(info.favorabilityexp);
  startSliderAnimation = false;
  PopupMessageManager::ShowGoodFeelReward(roleID, oldLevel, curLevel);
  SetLabel(account.get(), "LikeValue/LikeDegree", std::to_string(oldLevel));
  // A level without a row would mean dividing by zero, so the bar and its text then stay as they
  // are. With 30 of 120 the bar starts at 0.25.
  if (const int exp = LevelExp(oldLevel); exp > 0) {
    SetSlider(oldExp / exp);
    SetLabel(account.get(), "LikeValue/LikeValue", ExpText(engine::mathf::TruncToInt(oldExp), exp));
  }
  // The top level has nothing left to fill: it overwrites the starting labels with 0/0 under a
  // full bar, and as no routine starts, startSliderAnimation stays false.
  if (curLevel == EngagementService::FAVORABILITYMAXLEVEL) {
    SetLabel(account.get(), "LikeValue/LikeValue", ExpText(0, 0));
    SetLabel(account.get(), "LikeValue/LikeDegree", std::to_string(curLevel));
    SetSlider(1);
  } else {
    StartRoutine(DelayStartSliderAnimation());
  }

  // The rewards, favour left to the popup, with what the character gave back during the date.
  std::vector<std::shared_ptr<Resource>> all = const_cast<StoryAccountReward&>(info).GetRewradList();
  // The gifts are appended to the local list, so the settlement's own list does not grow, and are
  // then combined with the rewards.
  if (dates) all.insert(all.end(), dates->curStoryRecieveGiftsList.begin(), dates->curStoryRecieveGiftsList.end());
  std::vector<std::shared_ptr<Resource>> rewards = Resource::CombineReward(all);
  engine::Transform* scroll = account ? account->Find("Scroll View") : nullptr;
  engine::Transform* content = scroll ? scroll->Find("Viewport/Content") : nullptr;
  engine::Transform* cellTemplate = scroll ? scroll->Find("UIItem") : nullptr;
  auto* grid = content ? content->GetComponent<engine::GridLayoutGroup>() : nullptr;
  // The favour bar is already set up by now, so a missing row costs only the display of the
  // rewards.
  if (!grid || !cellTemplate) {
    engine::console::Error("GameStoryWindow: the settlement has no reward row");
    return;
  }
  auto cells = ScrollViewUtil::CreatePrefabInGridLayoutGroup<ui::UIGameItem>(
      scroll->GetComponent<engine::ScrollRect>(), grid, cellTemplate->gameObject(), static_cast<int>(rewards.size()));
  float width = 0;
  for (size_t i = 0; i < cells.size() && i < rewards.size(); ++i) {
    const Resource& entry = *rewards[i];
    ui::UIGameItem* cell = cells[i];
    // Cells and rewards are matched by index, so an entry that cannot be shown still has its cell,
    // which is switched off and adds no width.
    const bool shown = entry.CanShow();
    cell->gameObject()->SetActive(shown);
    if (!shown) continue;
    if (entry.Type == ResourceType::TOOL)
      cell->WithItemID(entry.ItemId(), entry.Type)->WithClothinTipsView();
    else
      cell->WithResourceType(entry.Type, entry.id);
    cell->WithAmount(entry.Amount)->WithBelongingTag();
    if (auto* rect = dynamic_cast<engine::RectTransform*>(cell->transform())) width += rect->sizeDelta().x;
  }
  const int n = static_cast<int>(rewards.size());
  // The content gets the cells, the gaps between them and the padding: three shown cells 100 wide
  // with spacing 10 and 20 of horizontal padding give 300 + 20 + 20 = 340. The max keeps an empty
  // list from subtracting a gap.
  width += grid->spacing().x * static_cast<float>(std::max(n - 1, 0)) + static_cast<float>(grid->padding().horizontal());
  if (auto* rect = dynamic_cast<engine::RectTransform*>(content)) rect->sizeDelta({width, rect->sizeDelta().y});
}

engine::Routine GameStoryWindow::DelayStartSliderAnimation() {
  const int64_t levels = int64_t{curLevel} - oldLevel;  // both the server's: 64-bit, so no pair overflows
  // The levels share about one second: four levels give 0.25 each. With no level gained it is 1,
  // which also keeps the division in StartSliderAnimation valid.
  oneLevelTime = levels > 0 ? 1.f / static_cast<float>(levels) : 1.f;
  // Many levels at once, or a level lost, show where the date ended without running the bar.
  if (levels > 7 || levels < 0) {
    ShowAccountFinal();
    co_return;
  }
  co_await engine::WaitSeconds{1};
  startSliderAnimation = true;
}

// Works from curLevel and curExp alone, so it does not depend on how far the bar has run.
void GameStoryWindow::ShowAccountFinal() {
  const int exp = LevelExp(curLevel);
  SetLabel(account.get(), "LikeValue/LikeDegree", std::to_string(curLevel));
  if (exp <= 0) {
    StopSlider("no favour row for level " + std::to_string(curLevel));
    return;
  }
  // Experience beyond the level's total is capped in both bar and text: 150 of 120 shows a full
  // bar and 120/120.
  const float value = std::min(curExp / static_cast<float>(exp), 1.f);
  SetSlider(value);
  SetLabel(account.get(), "LikeValue/LikeValue",
           ExpText(std::min(engine::mathf::TruncToInt(curExp), exp), exp));
}

// Moves the bar by one frame's share per call and does nothing until DelayStartSliderAnimation
// sets the flag.
void GameStoryWindow::StartSliderAnimation() {
  if (!startSliderAnimation) return;
  const int b = LevelExp(oldLevel);
  if (b <= 0) {
    StopSlider("no favour row for level " + std::to_string(oldLevel));
    return;
  }
  // The bar eases towards 1.2 because easing towards 1 would slow down forever just short of the
  // end. From 0, with a frame of 0.02 and oneLevelTime 0.25, it moves by 1.2 * 0.08 = 0.096, and
  // by less on each later frame.
  float value = sliderValue_ + (1.2f - sliderValue_) * engine::Time::deltaTime() / oneLevelTime;
  const bool lastLevel = oldLevel >= curLevel;
  // The last level stops at the new experience, never past a full bar.
  const float target = std::min(curExp / static_cast<float>(b), 1.f);
  // If the experience fell within the same level, say from 60 to 30 of 100, the clamp drops the
  // bar to 0.3 on the first step and the run ends there.
  if (lastLevel) value = std::clamp(value, 0.f, target);
  SetSlider(value);
  SetLabel(account.get(), "LikeValue/LikeValue", ExpText(engine::mathf::FloorToInt(value * b), b));
  SetLabel(account.get(), "LikeValue/LikeDegree", std::to_string(oldLevel));
  if (lastLevel) {
    // The floored text may never reach the new experience: the bar reaching its target ends the run too.
    if (curExp <= std::floor(value * b) || value >= target) {
      SetLabel(account.get(), "LikeValue/LikeValue", ExpText(engine::mathf::TruncToInt(curExp), b));
      startSliderAnimation = false;
    }
  } else if (value >= 1) {
    // The next call reads the new level's total and shows its number. What the bar ran past 1 is
    // dropped, so each new level starts from 0.
    ++oldLevel;
    SetSlider(0);
  }
}

// Clearing the flag ends the run, so the same missing row is not reported again on the next frame.
void GameStoryWindow::StopSlider(const std::string& why) {
  engine::console::Error("GameStoryWindow: the favour bar stops full: " + why);
  SetSlider(1);
  startSliderAnimation = false;
}

void GameStoryWindow::SetSlider(float value) {
  // Stored even when the panel has no slider, because StartSliderAnimation computes its next step
  // from this value and not from the control.
  sliderValue_ = value;
  engine::Transform* bar = account ? account->Find("LikeValue/LikeSlider") : nullptr;
  auto* slider = bar ? bar->GetComponent<engine::Slider>() : nullptr;
  if (slider) slider->value(value);
  engine::Transform* tip = bar ? bar->Find("Fill Area/Tip") : nullptr;
  auto* barRect = dynamic_cast<engine::RectTransform*>(bar);
  if (auto* marker = dynamic_cast<engine::RectTransform*>(tip); marker && barRect) {
    const float width = engine::RectTransformUtil::GetRect(barRect).width;
    // The marker's travel is 10 shorter than the bar: at width 210 and value 0.5 it stands at 100,
    // and at a full bar at 200.
    marker->anchoredPosition({(width - 10) * value, marker->anchoredPosition().y});
  }
}

void GameStoryWindow::AccountConfirm() { CloseStoryWindowWithoutTip(); }

}  // namespace varel::game
