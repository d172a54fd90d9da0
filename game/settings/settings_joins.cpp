// The settings service reaches the character stage's main background through its hook: the stage sits
// above the account.
#include "account/setting_service.h"
#include "game/models/live2_d_capture.h"

namespace varel::game {
namespace {

const bool g_installed = [] {
  SettingService::setMainViewBGName() = [](const std::string& name) { Live2DCapture::MainViewBGName = name; };
  return true;
}();

}  // namespace
}  // namespace varel::game
