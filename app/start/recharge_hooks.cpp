// The recharge screens reach the features above them through hooks: the outfit preview dresses the shared
// character model, the home screen's character gets its outfit back, the month-card panel reads the
// sign-in service's card and the accumulated-recharge screen fills the missions' progress bar.
#include "app/home/main_view.h"
#include "app/start/top_wiring.h"
#include "engine/base/join.h"
#include "engine/base/log.h"
#include "frame/items/equip_item.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/characters/magic_positions.h"
#include "game/characters/role_show_at_main.h"
#include "game/missions/trophy_effect.h"
#include "game/models/custom_animation_player.h"
#include "game/models/live2_d_capture.h"
#include "game/notices/bulletin_sign_service.h"
#include "game/outfits/cloth_changing.h"
#include "game/recharge/recharge_joins.h"
#include "game/recharge/recharge_rewards.h"
#include "game/recharge/total_credits_view_model.h"

namespace varel::game {
namespace {

void ShowPreview(const OutfitPreview& preview, engine::GameObject* rawImage) {
  auto capture = Live2DCapture::gi();
  const int role = preview.role;
  // Roles count from 1 and the position table from 0, so role 1 reads entry 0. This bound keeps
  // the later role - 1 lookup inside the table, and a refused role returns before the shared model
  // or the panel is touched.
  if (!capture || role < 1 || role > static_cast<int>(MagicPositions::PositionForMainV4.size())) return;
  capture->OpenTheOnlyLive2D(role, Live2DCapture::BGType::empty, 1);
  // Positions 1 to 6 read items[0] to items[5]. A 0 means nothing is worn there, so that position
  // is stripped and no part from an earlier outfit stays on the shared model: items[2] == 0 takes
  // off position 3.
  for (int position = 1; position <= 6; ++position) {
    const int item = preview.items[position - 1];
    if (item != 0) ClothChanging::changePart(role, EquipItem(item, 1, 1, 1, 1, 1));
    else ClothChanging::takeOffCloth(role, position);
  }
  capture->SetLive2DHolderWithRenderTexture(role, MagicPositions::PositionForMainV4[role - 1], true);
  if (rawImage) {
    // The parent is switched on as well, since an active image under an inactive parent would
    // still not show. A null image skips only this step; the model is already dressed.
    if (engine::Transform* panel = rawImage->transform()->parent()) panel->gameObject()->SetActive(true);
    rawImage->SetActive(true);
  }
  // The animation is optional: with no name, asset, model or player, the dressed model stays on
  // show without one.
  if (preview.animation.empty()) return;
  auto cat = CAT2SO::Load("CATs/" + preview.animation);
  engine::GameObject* model = capture->GetRoleObject(role);
  auto* player = model ? model->GetComponent<CustomAnimationPlayer>() : nullptr;
  if (!cat || !player) return;
  player->m_CAT2SO = cat;
  player->PlayACustomAnimation(cat->customAnimation);
}

}  // namespace

void top::WireRecharge() {
  const engine::joins::WiringStep step("top::WireRecharge");
  RechargeJoins::Get().showOutfitPreview = ShowPreview;
  RechargeJoins::Get().restoreHomeOutfit = [] {
    auto* home = ViewMgr::GetView<ui::MainView>(ViewMap::MainView);
    if (home && home->roleShowAtMain) home->roleShowAtMain->InitRoleAtMain(true);
  };
  RechargeJoins::Get().creditsProgress = [](engine::GameObject* bar, int64_t current, int64_t total, bool animated) {
    // A null bar, or one without the progress component, is ignored.
    auto* progress = bar ? bar->GetComponent<ui::TrophyProgressBar>() : nullptr;
    if (progress) progress->SetProgress(static_cast<int>(current), static_cast<int>(total), animated);
  };
}

}  // namespace varel::game
