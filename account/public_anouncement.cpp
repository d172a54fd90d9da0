/*
 * Fills the announcement panel, shows it after a delay and runs its close action once. OnCreated
 * hands Close to the popup frame, so closing the frame hides the panel and then runs what
 * SetContent stored. OnFrame keeps the scrolled body as tall as the text needs.
 */
#include "account/public_anouncement.h"

#include <cmath>

#include "account/account_joins.h"
#include "engine/loop/task.h"
#include "engine/reflect/register.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/text.h"

namespace varel::game {

void PublicAnouncement::OnCreated() {
  if (!panel) return;
  if (auto& setClose = AccountJoins::Get().setPopupFrameClose)
    setClose(panel.get(), ENGINE_BIND(this, PublicAnouncement::Close));
}

void PublicAnouncement::Close() {
  // The frame is hidden before the action runs, so an action that shows it again is not undone.
  if (panel) panel->gameObject()->SetActive(false);
  // Emptied before it runs: an action that fills the panel again keeps its new close action.
  CallBack<> action = std::move(CloseCallBack);
  // Set empty explicitly, so that a second Close finds nothing to run.
  CloseCallBack = CallBack<>();
  if (action) action();
}

void PublicAnouncement::SetContent(const std::string& title, const std::string& content, CallBack<> callBack) {
  if (txtAnouncementTitle) txtAnouncementTitle->text(title);
  if (txtAnouncementContent) txtAnouncementContent->text(content);
  if (callBack) CloseCallBack = std::move(callBack);
}

void PublicAnouncement::ShowPanel(float timeLength) {
  engine::StartDetached([](engine::Ref<PublicAnouncement> self, float delay) -> engine::Task<void> {
    if (!self || !self->panel) co_return;
    if (auto& rewind = AccountJoins::Get().rewindPopupFrame) rewind(self->panel.get());
    co_await engine::Delay(delay);
    // Checked again, because the panel or this component may have gone during the delay.
    if (self && self->panel) self->panel->gameObject()->SetActive(true);
  }(engine::Ref<PublicAnouncement>(this), timeLength));
}

void PublicAnouncement::OnFrame() {
  if (!txtAnouncementContent || !rtContent) return;
  auto* textRect = dynamic_cast<engine::RectTransform*>(txtAnouncementContent->transform());
  if (!textRect) return;
  const float wanted = engine::RectTransformUtil::GetRect(textRect).height + kBodyPadding;
  // A text 300 high gives a body of 380. The tolerance keeps rounding differences from setting the
  // size again in each frame.
  if (std::fabs(engine::RectTransformUtil::GetRect(rtContent.get()).height - wanted) > 0.001f)
    engine::RectTransformUtil::SetSizeWithCurrentAnchors(rtContent.get(), engine::RectAxis::Vertical, wanted);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::PublicAnouncement, engine::Component) {
  using P = varel::game::PublicAnouncement;
  t.Field("txtAnouncementContent", &P::txtAnouncementContent);
  t.Field("txtAnouncementTitle", &P::txtAnouncementTitle);
  t.Field("panel", &P::panel);
  t.Field("rtContent", &P::rtContent);
}
