/*
 * Shows the player's card with a QR code and shares a picture of it to a chosen network. OnCreated
 * finds the parts, wires the buttons and draws the code; OnEnabled fills in the player's details.
 * A click on a target runs Share, which records the network, hides the buttons and starts the
 * ScreenShot coroutine. That captures the frame, writes a PNG to the temporary folder and passes
 * its path to ShareService. An empty path means the picture failed.
 */
#include "game/notices/share_panel.h"

#include <filesystem>

#include "account/account_data_service.h"
#include "account/sdk_manager.h"
#include "account/setting_service.h"
#include "config/tables/text_tables.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/platform/app.h"
#include "engine/platform/files.h"
#include "engine/reflect/register.h"
#include "engine/render/qr_code.h"
#include "engine/render/screen_capture.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/notices/share_service.h"
#include "game/notices/view_parts.h"
#include "net/auth_processor.h"
#include "resources/sprite_loader.h"
#include "ui/widgets/click_traill.h"

namespace fs = std::filesystem;

namespace varel::game {

namespace {

template <class T>
T* SharePart(engine::Transform* root, const char* path) {
  return notices::Part<T>(root, path, "SharePanel");
}

// Replaced whole, never written through a link or a second name, so a failed write leaves no half picture.
bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  // Turns the writer's exception into false, so ScreenShot still reaches its callback and brings
  // the back button back.
  try {
    engine::platform_files::WriteAtomic(path.string(), std::string(bytes.begin(), bytes.end()));
    return true;
  } catch (const std::exception& e) {
    engine::console::Warning(std::string("SharePanel: ") + e.what());
    return false;
  }
}

// The returned function writes through the pointer later, so the variable must outlive the
// capture. In ScreenShot it lives in the coroutine frame, which lasts across the wait.
std::function<void(engine::Texture2D*)> CaptureInto(engine::Texture2D** out) {
  return [out](engine::Texture2D* texture) { *out = texture; };
}

}  // namespace

void SharePanel::OnCreated() {
  View::OnCreated();
  engine::Transform* root = transform();
  backBtn = SharePart<engine::Button>(root, "Back");
  QRCode = SharePart<engine::Image>(root, "Card/QRCode");
  headIcon = SharePart<engine::Image>(root, "Card/HeadIcon");
  headFrame = SharePart<engine::Image>(root, "Card/HeadFrame");
  username = SharePart<engine::Text>(root, "Card/UserName");
  userId = SharePart<engine::Text>(root, "Card/UserId");
  descText = SharePart<engine::Text>(root, "Card/Desc");
  if (auto* native = root->Find("NativeShareBtns")) NativeShareBtns = native->gameObject();
  if (auto* oversea = root->Find("OverseaShareBtns")) OverseaShareBtns = oversea->gameObject();
  // The listeners capture this Ref and test it before use, instead of a bare this.
  engine::Ref<SharePanel> self = this;
  if (backBtn) backBtn->onClick.AddListener(CallBack<>([self] {
      if (self) self->Back();
    }));
  // Each target button carries its network as the number in its name ("Share_5").
  for (engine::GameObject* group : {NativeShareBtns.get(), OverseaShareBtns.get()}) {
    if (!group) continue;
    for (engine::Transform* child : group->transform()->children()) {
      auto* button = child->gameObject()->GetComponent<engine::Button>();
      const std::string& name = child->name();
      // Searches from the end, so "My_Share_12" also gives 12. Children without a button, an
      // underscore or a number are passed over and get no listener.
      const auto cut = name.rfind('_');
      if (!button || cut == std::string::npos) continue;
      int type = -1;
      try {
        type = std::stoi(name.substr(cut + 1));
      } catch (const std::exception&) {
        continue;
      }
      // The number is captured by value, so each button keeps its own.
      button->onClick.AddListener(CallBack<>([self, type] {
        if (self) self->Share(type);
      }));
    }
  }
  // Drawn once per panel, as the link is a constant and does not depend on the player.
  SetQRCode(256, 256);
}

void SharePanel::OnEnabled() {
  View::OnEnabled();
  // Share hides the targets and the back button. ScreenShot brings back only the back button, so
  // the targets return here, at the next opening.
  ShowShareBtns(true);
  if (backBtn) backBtn->gameObject()->SetActive(true);
  if (auto account = AccountDataService::gi()) {
    if (username) username->text(account->getAccountData().name);
  }
  if (userId) userId->text(std::to_string(AuthProcessor::ID));
  auto settings = SettingService::gi();
  // Without the settings service the picture and frame of id 0 are loaded.
  if (headIcon) headIcon->sprite(SpriteLoader::loadHeadImagePic(settings ? settings->GetCurHeadImageID() : 0));
  if (headFrame) headFrame->sprite(SpriteLoader::loadHeadFramePic(settings ? settings->GetCurHeadFrameID() : 0));
  // The trail stays off while the panel is enabled; OnDisabled turns it on again, so the two calls
  // must stay paired.
  if (auto trail = ClickTraill::gi()) trail->turnOffTrail();
}

void SharePanel::OnDisabled() {
  if (auto trail = ClickTraill::gi()) trail->turnOnTrail();
  View::OnDisabled();
}

void SharePanel::SetText(const std::string& text) {
  if (descText) descText->text(text);
}

void SharePanel::Back() {
  // The panel does not close itself; ending the share is left to the service.
  if (auto share = ShareService::gi()) share->EndShare();
}

void SharePanel::ShowShareBtns(bool IsShow) {
  auto sdk = SDKManager::gi();
  // Without an SDK the build counts as native. At most one of the two groups is shown, and with
  // IsShow false neither is.
  const bool oversea = sdk && sdk->IsOversea();
  if (NativeShareBtns) NativeShareBtns->SetActive(IsShow && !oversea);
  if (OverseaShareBtns) OverseaShareBtns->SetActive(IsShow && oversea);
}

void SharePanel::SetQRCode(int width, int height) {
  const std::string link = notices::ConstantText("ShareLink");
  if (link.empty()) {
    engine::console::Warning("SharePanel: no \"ShareLink\" constant; the card has no QR code");
    return;
  }
  // Encoding and rendering share one try block, so a link that cannot be turned into a code costs
  // the card its QR picture but not the rest of OnCreated.
  try {
    engine::Texture2D* picture = engine::RenderQr(engine::EncodeQr(link), width, height);
    engine::Sprite* sprite = engine::Sprite::Create(picture, engine::Rect(0, 0, static_cast<float>(width),
                                                                          static_cast<float>(height)),
                                                    engine::Vector2(0, 0));
    if (QRCode) QRCode->sprite(sprite);
  } catch (const std::exception& e) {
    engine::console::Error(std::string("SharePanel: no QR code for the share link: ") + e.what());
  }
}

void SharePanel::Share(int type) {
  // Set before the capture starts, so the network is already recorded when the path reaches
  // ShareService.
  if (auto sdk = SDKManager::gi()) sdk->shareType = static_cast<ShareType>(type);
  if (backBtn) backBtn->gameObject()->SetActive(false);
  // Must come before the capture, or the buttons would be in the picture.
  ShowShareBtns(false);
  // Captures nothing from the panel, and passes the path on even when it is empty.
  GetScreenShot([](std::string path) {
    if (auto share = ShareService::gi()) share->Share(path);
  });
}

void SharePanel::GetScreenShot(std::function<void(std::string)> callback) {
  engine::StartRoutine(this, ScreenShot(this, std::move(callback)));
}

// The capture's texture as a plain pointer: a coroutine frame keeps no local types.
engine::Routine SharePanel::ScreenShot(engine::Ref<SharePanel> self, std::function<void(std::string)> callback) {
  engine::Texture2D* picture = nullptr;
  // The pointer is still null afterwards if no texture was delivered, and the whole writing step
  // is then skipped.
  co_await engine::ScreenCapture::CaptureAfterFrame(CaptureInto(&picture));
  std::string written;
  if (picture) {
    const fs::path path = fs::path(engine::app::TemporaryCachePath()) / ShareService::kShareFile;
    // With an error_code these calls report failure instead of throwing. A failed removal is
    // ignored and the write is still tried.
    std::error_code error;
    if (fs::exists(path, error)) {
      fs::remove(path, error);
      engine::console::Log(path.string() + " deleted first!");
    }
    // The PNG bytes must be taken before the texture is destroyed on the next line; from there on
    // only the bytes are needed.
    const auto bytes = picture->EncodeToPNG();
    engine::Object::DestroyImmediate(picture);
    co_await engine::WaitEndOfFrame{};
    if (!bytes.empty() && WriteFile(path, bytes)) written = path.string();
  }
  // One test covers three failures: no texture, an empty PNG or a failed write.
  if (written.empty()) engine::console::Error("SharePanel: the screen could not be captured or written");
  // Called on failure too, with an empty path, so the caller always hears back.
  if (callback) callback(written);
  // The panel may be gone after the waits or the callback, so self is tested again before the
  // button is touched.
  if (self && self->backBtn) self->backBtn->gameObject()->SetActive(true);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::SharePanelModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::SharePanel, varel::game::View) {
  using V = varel::game::SharePanel;
  t.Field("model", &V::model, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::game::SharePanelController, varel::game::IUIController) {}
