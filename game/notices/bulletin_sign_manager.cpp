/*
 * Decides whether the bulletin screen should open by itself and opens it with one view model that
 * is reused between openings. The check reads the sign-in service, the function locks and the
 * tutorial state, and changes nothing itself. A failed opening sets a flag that makes later checks
 * answer no.
 */
#include "game/notices/bulletin_sign_manager.h"

#include "config/tables/sign_in_tables.h"
#include "engine/base/log.h"
#include "frame/function/function_service.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/guide/player_guide_manager.h"
#include "game/notices/bulletin_sign_service.h"
#include "game/notices/bulletin_sign_view.h"

namespace varel::game {

namespace {

// A missing function service counts as a closed function.
bool Open(int type) {
  auto functions = FunctionService::gi();
  return functions && functions->IsFunctionAllOpen(type);
}

}  // namespace

bool BulletinSignManager::IsNeedToShowBulletin() const {
  if (openFailed_) return false;
  auto guide = PlayerGuideManager::gi();
  if (guide && guide->isInGuideProgressing()) return false;
  auto data = BulletinSignService::gi();
  if (!data) return false;
  // The first source that has something to show decides; the later ones are then not looked at.
  if (data->NewBulletin && Open(FunctionService::FunctionType::Bulletin)) {
    engine::console::Log("New bulletin");
    return true;
  }
  auto days = AccumulatingSignRewardDB::gi();
  const int rows = days ? static_cast<int>(days->GetAllData().size()) : 0;
  // The grant's day must still lie within the table: with 7 rows, day 7 passes and day 8 does not.
  if (!data->SignData.Showed && rows >= data->SignData.TotalDay && Open(FunctionService::FunctionType::FirstSign)) {
    engine::console::Log("sign data");
    return true;
  }
  if (!data->signInRewards.empty() && Open(FunctionService::FunctionType::DailySign)) {
    engine::console::Log("calender");
    return true;
  }
  if (data->needShowActivity() && Open(FunctionService::FunctionType::ActivitySign)) {
    engine::console::Log("activity");
    return true;
  }
  return false;
}

void BulletinSignManager::ShowView() {
  // Kept for the run; one disposed with a destroyed screen is made anew.
  if (!pages_ || pages_->disposed()) pages_ = VModel::New<BulletinSignViewModel>();
  // Runs before every opening, because the model may be one kept from an earlier opening.
  pages_->Init();
  if (ViewMgr::ShowView(std::string(ViewMap::BulletinSignView), std::any(pages_))) return;
  engine::console::Error("BulletinSignManager: the bulletin screen could not be opened; it will not open by itself");
  openFailed_ = true;
}

void BulletinSignManager::PreloadSignView() {
  // A screen that already exists is left alone, so one in use is not hidden.
  if (ViewMgr::GetView(std::string(ViewMap::BulletinSignView))) return;
  if (engine::GameObject* go = ViewMgr::GetUIPrefab(std::string(ViewMap::BulletinSignView))) go->SetActive(false);
}

}  // namespace varel::game
