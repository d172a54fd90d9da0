/*
 * Fills the hint's text from a row of the text table and plays its entrance. Both setters look the
 * row up through Row and differ in the form of the text they take. Play starts the wink and the
 * timeline a frame later, and a linked part that is absent is skipped.
 */
#include "ui/widgets/empty_duve_helper.h"

#include "config/text_db.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/anim/timeline.h"
#include "engine/reflect/register.h"
#include "engine/ui/text.h"

namespace varel::game::ui {
namespace {

// Null when there is no table; the setters turn a null row into an empty text.
std::shared_ptr<TextModel> Row(int id) {
  auto table = TextDB::gi();
  return table ? table->GetDataById(id) : nullptr;
}

}  // namespace

void EmptyDUVEHelper::SetTextID(int id) {
  auto row = Row(id);
  if (engine::Text* text = tipsText.get()) text->text(row ? row->Text : std::string());
}

void EmptyDUVEHelper::SetReturnTextID(int id) {
  auto row = Row(id);
  if (engine::Text* text = tipsText.get()) text->text(row ? row->ReturnText() : std::string());
}

engine::Task<void> EmptyDUVEHelper::Play() {
  // The component may be destroyed during the wait, so the members are reached through this
  // reference afterwards.
  engine::Ref<EmptyDUVEHelper> self(this);
  co_await engine::NextFrameTask();
  if (!self) co_return;
  if (engine::SkeletonAnimation* wink = self->mascot.get()) wink->SetAnimation(0, "wink", false);
  if (engine::TimelinePlayer* timeline = self->TipsPlayable.get()) timeline->Play();
}

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::EmptyDUVEHelper, engine::Component) {
  using varel::game::ui::EmptyDUVEHelper;
  t.Field("tipsText", &EmptyDUVEHelper::tipsText);
  t.Field("TipsPlayable", &EmptyDUVEHelper::TipsPlayable);
  t.Field("mascot", &EmptyDUVEHelper::mascot);
  t.Method("SetTextID", &EmptyDUVEHelper::SetTextID);
  t.Method("SetReturnTextID", &EmptyDUVEHelper::SetReturnTextID);
}
