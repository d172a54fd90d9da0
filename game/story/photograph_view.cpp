/*
 * Runs the photo screen: the player places a character, picks a pose and background, takes a
 * picture, then saves it to the gallery or wears the close-up as an avatar. InitView must run with
 * a character id to set up the stage, the panel and both lists. The list cells do not call the
 * view; they send a Messenger event with their id, which the view hears while enabled and applies
 * to the shared Live2DCapture stage. The shutter fills tmpAvatar at once and tmpPhoto a frame
 * later, and the save and avatar buttons work from those two. UIDrag moves character 1 as its
 * surface is dragged, from a base position that the zoom steps replace.
 */
#include "game/story/photograph_view.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "account/setting_service.h"
#include "config/stage_data_db.h"
#include "config/tables/character_tables.h"
#include "config/tables/profile_tables.h"
#include "config/tables/stage_tables.h"
#include "config/texts.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/ugui_tools.h"
#include "core/utils/cells.h"
#include "core/utils/texture.h"
#include "core/utils/time_text.h"
#include "engine/anim/timeline.h"
#include "engine/audio/audio_clip.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/object/transform.h"
#include "engine/platform/host.h"
#include "engine/platform/prefs.h"
#include "engine/reflect/register.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/events/event_data.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/text.h"
#include "frame/view/opening.h"
#include "frame/view/view_mgr.h"
#include "game/characters/magic_positions.h"
#include "game/items/inventory_service.h"
#include "game/models/custom_animation_player.h"
#include "game/models/live2_d_capture.h"
#include "game/models/model_portraits.h"
#include "game/outfits/cloth_changing.h"
#include "game/outfits/cloth_equipping.h"
#include "net/http_service.h"
#include "proto/logic.pb.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/mesh_gradients.h"
#include "ui/widgets/panel_controller.h"

// ---- The drag surface

void UIDrag::OnFirstFrame() { m_rt = dynamic_cast<engine::RectTransform*>(transform()); }

// Sets the base for later drags without moving anything itself. The fourth component of the vector
// is dropped, and the factor scales surface movement down to stage movement.
void UIDrag::SetRolePosition(const engine::Vector4& defaultpostion, float factor) {
  RoleDefaultPosition = {defaultpostion.x, defaultpostion.y, defaultpostion.z};
  m_factor = factor;
}

bool UIDrag::PointerOnPlane(const engine::PointerEventData& data, engine::Vector3& world) const {
  // Falls back to the object's own transform while m_rt is unset, as it is before OnFirstFrame. An
  // object without a RectTransform gives false, and the callers then leave positions alone.
  auto* rect = m_rt ? m_rt.get() : dynamic_cast<engine::RectTransform*>(transform());
  if (!rect) return false;
  auto* canvas = GetComponentInParent<engine::Canvas>();
  const std::optional<engine::CanvasCamera> camera = canvas ? canvas->eventCamera() : std::nullopt;
  return engine::RectTransformUtil::ScreenPointToWorldPointInRectangle(rect, data.position, camera ? &*camera : nullptr,
                                                                        world);
}

void UIDrag::OnBeginDrag(engine::PointerEventData& data) {
  // With m_isPrecision the surface keeps its distance from the pointer: at x 10, grabbed at 7, the
  // offset is 3, and a pointer at 9 puts it at 12. Otherwise the offset stays zero and the surface
  // jumps to the pointer.
  m_offset = {};
  engine::Vector3 point;
  if (m_isPrecision && PointerOnPlane(data, point)) m_offset = transform()->position() - point;
  SetDraggedPosition(data);
}

void UIDrag::OnDrag(engine::PointerEventData& data) { SetDraggedPosition(data); }

void UIDrag::OnEndDrag(engine::PointerEventData& data) { SetDraggedPosition(data); }

void UIDrag::SetDraggedPosition(const engine::PointerEventData& data) {
  engine::Vector3 point;
  if (!PointerOnPlane(data, point)) return;
  transform()->position(point + m_offset);
  auto stage = varel::game::Live2DCapture::gi();
  // The character's place is computed afresh from the base plus the surface's world position times
  // the factor, so moves do not add up over events. At a factor of 0.01, a surface at world x 100
  // puts the holder 1 unit from its base. The holder is that of character 1, the one InitView
  // shows the surface for.
  if (engine::GameObject* holder = stage ? stage->GetRoleHolder(1) : nullptr)
    holder->transform()->localPosition(RoleDefaultPosition + (point + m_offset) * m_factor);
}

namespace varel::game {
namespace {

constexpr int kStageLockedText = 202;
constexpr int kElementGold = 3, kElementDiamond = 4;
// Local y of the options panel when it is slid away; 0 is its open position.
constexpr float kOptionsHidden = -660;
const engine::Color kTabOff{185 / 255.f, 185 / 255.f, 254 / 255.f, 1};

// Both overloads accept null, so a part that is not assigned is skipped and callers need no test
// of their own.
void Show(engine::GameObject* object, bool on) {
  if (object) object->SetActive(on);
}
void Show(engine::Component* part, bool on) {
  if (part) part->gameObject()->SetActive(on);
}

// The chosen tab is lit and takes no tap: choosing it again would change nothing.
void SetTabText(engine::Text* label, bool on) {
  if (!label) return;
  label->color(on ? engine::Color::white() : kTabOff);
  if (auto* gradient = label->GetComponent<ui::Gradient>()) gradient->enabled(on);
  if (auto* tab = label->GetComponentInParent<engine::Button>()) tab->interactable(!on);
}

template <class Cell>
std::vector<Cell*> Siblings(Cell* cell) {
  // The result includes the cell itself, so callers clear the mark on the whole list first and
  // then set their own.
  std::vector<Cell*> out;
  engine::Transform* parent = cell->transform()->parent();
  for (int i = 0; parent && i < parent->childCount(); ++i)
    if (auto* other = parent->GetChild(i)->GetComponent<Cell>()) out.push_back(other);
  return out;
}

int NumberOr0(const std::string& text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: "12" gives 12, while "12a" and "" give 0, which callers treat
  // as no number.
  return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

engine::Vector4 RolePlace(int roleID) {
  if (roleID == 1) return MagicPositions::Role1PositionForCharacter;
  // Ids from 2 up use the entry one below them, so character 3 takes entry 2. The clamp keeps an
  // id above 8 inside the table by giving it the last place used here.
  return MagicPositions::PositionForMainV4[static_cast<size_t>(std::clamp(roleID, 1, 8) - 1)];
}

void TellBought() { PopupMessageManager::ShowInfo(std::string("购买成功")); }

}  // namespace

// ---- Opening and the panel

void PhotographView::OnEnabled() {
  View::OnEnabled();
  // Both events carry the id of the tapped cell. They are dropped again in OnDisabled, so a
  // disabled view does not react to a selection.
  Messenger::AddEventListener(Notif::PHOTOGRAPG_BG_SELECT, this, CallBack<int>([this](int id) { OnBgSelect(id); }));
  Messenger::AddEventListener(Notif::PHOTOGRAPG_POSE_SELECT, this, CallBack<int>([this](int id) { OnPoseSelect(id); }));
}

void PhotographView::OnDisabled() {
  Messenger::ClearListener(this);
  View::OnDisabled();
}

void PhotographView::OnSetData(std::any value) {
  View::OnSetData(value);
  // The pointer form of any_cast yields null for a value of another type instead of throwing, so
  // an empty, foreign or null argument leads to a fresh model.
  auto* given = std::any_cast<std::shared_ptr<PhotographViewModel>>(&value);
  model = given && *given ? *given : VModel::New<PhotographViewModel>();
}

void PhotographView::InitView(int RoleID) {
  // An id out of range leaves the view untouched, before m_roleID or the stage is changed.
  if (RoleID < 1 || RoleID > Live2DCapture::CURRENTHAVELIVE2DROLE) {
    engine::console::Error("PhotographView: no character " + std::to_string(RoleID));
    return;
  }
  m_roleID = RoleID;
  auto stage = Live2DCapture::gi();
  if (stage) stage->OpenTheOnlyLive2D(RoleID, Live2DCapture::BGType::Photograph, 1);
  ClothChanging::UpdateRoleDress(RoleID, ClothChanging::ClothingMode::AVG, false);
  // Zoom and drag are offered for character 1 alone; the others stay where RolePlace puts them.
  const bool heroine = RoleID == 1;
  if (stage) stage->SetLive2DHolderWithoutRenderTexture(RoleID, RolePlace(RoleID), false);
  Show(ZoomBtn.get(), heroine);
  Show(DragImage.get(), heroine);
  // The same position and factor as the zoom step that returns to state 1, so the first drag
  // behaves like one after a full zoom round.
  if (heroine && m_UIDrag) m_UIDrag->SetRolePosition(MagicPositions::Role1PositionForCharacter, 0.01f);
  Show(ZoomBtnHolder.get(), true);
  if (DragImage) DragImage->transform()->localPosition({0, 0, 0});
  if (rawImage) {
    rawImage->texture(stage ? stage->GetRenderTexture(RoleID) : nullptr);
    Show(rawImage.get(), false);
  }
  Show(Photo.get(), false);
  // The panel is put at its hidden height first so that the call below has a distance to slide it
  // up.
  if (moveGroup) moveGroup->localPosition({0, kOptionsHidden, 0});
  OnShowOptionBtnClick();
  OnPoseTagBtnClicked();
  Show(PhotoCheckUIs.get(), false);
  Show(RetakeBackBtn.get(), false);
  Show(TakePhotoBtn.get(), true);
  Show(ShowOptionBtn.get(), false);
  // Both selections must be set before the lists are built, because the lists mark the cell whose
  // id matches. The pose starts at none, while the background comes from a static and so survives
  // from one opening to the next.
  selected_poseID = 0;
  selected_bgID = Live2DCapture::PhotographBGID;
  InitBgSelect();
  InitPoseSelect();
  InitZoom();
}

void PhotographView::OnShowOptionBtnClick() {
  Show(Options.get(), true);
  Show(ShowOptionBtn.get(), false);
  if (moveGroup) {
    // Only the height is animated; x and z keep their current values.
    const engine::Vector3 at = moveGroup->localPosition();
    engine::DoLocalMove(moveGroup.get(), {at.x, 0, at.z}, 0.5f);
  }
}

void PhotographView::OnHideOptionBtnClick() {
  Show(ShowOptionBtn.get(), true);
  if (!moveGroup) return;
  const engine::Vector3 at = moveGroup->localPosition();
  // The panel is switched off when the slide ends, not before, or it would vanish at once. The
  // callback holds the panel's Ref rather than the view, so it does not depend on the view still
  // being there.
  engine::Ref<engine::GameObject> options = Options;
  engine::DoLocalMove(moveGroup.get(), {at.x, kOptionsHidden, at.z}, 0.5f)->OnComplete([options] {
    if (options) options->SetActive(false);
  });
}

void PhotographView::SetTab(bool pose) {
  Show(PoseScrollView.get(), pose);
  Show(BgScrollView.get(), !pose);
  SetTabText(PoseTagText.get(), pose);
  SetTabText(BgTagText.get(), !pose);
}

void PhotographView::OnPoseTagBtnClicked() { SetTab(true); }

void PhotographView::OnBgTagBtnClicked() { SetTab(false); }

// ---- Zoom

void PhotographView::SetZoomImages(bool zoomOut) {
  if (!ZoomBtn) return;
  if (auto* image = ZoomBtn->GetComponent<engine::Image>()) image->sprite((zoomOut ? ZoomOut1 : ZoomIn1).get());
  // The pressed picture belongs to a state struct that is read, changed in one field and written
  // back, which keeps the other state pictures.
  engine::SpriteState state = ZoomBtn->spriteState();
  state.pressedSprite = zoomOut ? ZoomOut2 : ZoomIn2;
  ZoomBtn->spriteState(state);
}

void PhotographView::InitZoom() {
  // State 1 stands for the position InitView has just given character 1. The first tap therefore
  // looks up the step that starts from 1.
  ZoomState = 1;
  SetZoomImages(false);
}

void PhotographView::OnZoomClicked() {
  struct Step {
    int from;
    engine::Vector4 to;
    int next;
    bool zoomOut;
    float factor;
  };
  // The steps form a ring, 1 to 2 to 0 and back to 1. From 1, a tap moves to the first main
  // position and shows the zoom-out picture; from 2, to the far position with the zoom-in picture;
  // from 0, back to the start. Each `next` must be the `from` of another row, or the button stops
  // responding.
  static const Step kSteps[] = {{1, MagicPositions::PositionForMainV4[0], 2, true, 0.006f},
                                {2, MagicPositions::Role1PositionForPhotoFar, 0, false, 0.015f},
                                {0, MagicPositions::Role1PositionForCharacter, 1, false, 0.01f}};
  const Step* step = nullptr;
  for (const Step& s : kSteps)
    if (s.from == ZoomState) step = &s;
  if (!step) return;
  auto stage = Live2DCapture::gi();
  if (engine::GameObject* holder = stage ? stage->GetRoleHolder(1) : nullptr)
    engine::DoLocalMove(holder->transform(), {step->to.x, step->to.y, step->to.z}, ZOOMTRANSITIONTIME);
  ZoomState = step->next;
  SetZoomImages(step->zoomOut);
  // The drag base has to follow the zoom. With the old base, the next drag would throw the
  // character back to the previous distance.
  if (m_UIDrag) m_UIDrag->SetRolePosition(step->to, step->factor);
  // The surface returns to its centre along with the new base, so an earlier drag is not carried
  // into the new zoom step.
  if (DragImage) DragImage->transform()->localPosition({0, 0, 0});
}

// ---- The shutter

void PhotographView::OnTakePhotoBtnClick() {
  auto stage = Live2DCapture::gi();
  // The photo camera is turned on here because it needs a frame to draw; takepic reads its texture
  // after that and turns it off again. The close-up comes from a separate taker and is ready
  // immediately.
  if (stage) stage->TurnPhotoCamera(true);
  tmpAvatar = stage && stage->customAvatarTaker ? stage->customAvatarTaker->TakePhoto(m_roleID) : nullptr;
  // The shooting controls give way to the check controls. OnRetakeBtnClicked undoes this, except
  // that the options panel stays closed behind its button.
  Show(ZoomBtnHolder.get(), false);
  Show(TakePhotoBtn.get(), false);
  Show(ShowOptionBtn.get(), false);
  Show(Options.get(), false);
  Show(PhotoCheckUIs.get(), true);
  // Without a close-up (no model of the character on the stage to frame) there is no avatar to offer.
  if (engine::Transform* avatarBtn = PhotoCheckUIs ? PhotoCheckUIs->transform()->Find("AvatarBtn") : nullptr)
    avatarBtn->gameObject()->SetActive(static_cast<bool>(tmpAvatar));
  Show(RetakeBackBtn.get(), true);
  if (takingphotoTimeline) takingphotoTimeline->Play();
  if (auto audio = AudioManager::gi(); audio && effectsound)
    audio->PlaySound(effectsound.get(), false, CallBack<>(), MixerGroup::UI, -1);
  StartRoutine(takepic());
}

engine::Routine PhotographView::takepic() {
  // The photo camera draws into its texture during this frame.
  co_await engine::NextFrame{};
  // The stage is fetched again after the wait, since it may have gone in the meantime. Without it
  // the photo is null and saving reports an error.
  auto stage = Live2DCapture::gi();
  engine::RenderTexture* picture = stage ? stage->GetPhotoRenderTexture() : nullptr;
  tmpPhoto = picture ? Utils::RenderTexture2TextureNoAlpha(picture, -1, -1) : nullptr;
  if (Photo) {
    Photo->sprite(tmpPhoto ? Utils::CreateSprite(tmpPhoto.get()) : nullptr);
    // The image takes the size of the new sprite, so this has to follow the assignment.
    Photo->SetNativeSize();
    Show(Photo.get(), true);
  }
  // The live camera goes off while the still picture is being checked; OnRetakeBtnClicked switches
  // it on again.
  if (engine::Camera* direct = stage ? stage->GetCameraWithoutRT() : nullptr) direct->gameObject()->SetActive(false);
  if (stage) stage->TurnPhotoCamera(false);
}

void PhotographView::OnRetakeBtnClicked() {
  // tmpPhoto and tmpAvatar are not cleared here; the next shot replaces them.
  Show(ZoomBtnHolder.get(), true);
  Show(Photo.get(), false);
  Show(PhotoCheckUIs.get(), false);
  Show(RetakeBackBtn.get(), false);
  Show(TakePhotoBtn.get(), true);
  Show(ShowOptionBtn.get(), true);
  auto stage = Live2DCapture::gi();
  if (engine::Camera* direct = stage ? stage->GetCameraWithoutRT() : nullptr) direct->gameObject()->SetActive(true);
}

void PhotographView::OnSaveToGalleryBtnClicked() {
  if (!tmpPhoto) {
    engine::console::Error("PhotographView: no photo to save");
    return;
  }
  // The stored number counts refused permission requests and outlives the session. It starts at 0
  // and is raised below, up to 2.
  if (!engine::Prefs::HasKey(kAskedKey)) engine::Prefs::SetInt(kAskedKey, 0);
  const int asked = engine::Prefs::GetInt(kAskedKey, 0);
  auto host = engine::host::Current();
  switch (host->GalleryPermissionState()) {
    case engine::GalleryPermission::Granted: {
      const DateTime now = DateTime::Now();
      // Month, day and time parts are padded to two digits, so the names sort in the order the
      // photos were saved.
      const std::string name = fmt::format("{:04}_{:02}_{:02}_{:02}_{:02}_{:02}", now.Year(), now.Month(), now.Day(),
                                           now.Hour(), now.Minute(), now.Second());
      if (host->SaveImageToAlbum(tmpPhoto->EncodeToPNG(), kAlbum, name).empty()) {
        // Telling the player it was saved would lose the photo without a word.
        engine::console::Error("PhotographView: the gallery did not take " + name);
        PopupMessageManager::ShowInfo(std::string("保存失败"));
        return;
      }
      PopupMessageManager::ShowInfo(std::string("保存成功"));
      return;
    }
    case engine::GalleryPermission::Denied:
      PopupMessageManager::ShowInfo(std::string("保存失败，需要存储权限"));
      return;
    case engine::GalleryPermission::ShouldAsk:
      // After two refusals the player is no longer asked, just told that the permission is
      // missing.
      if (asked == 2) {
        PopupMessageManager::ShowInfo(std::string("保存失败，需要存储权限"));
        return;
      }
      // A grant saves nothing yet: the next tap saves.
      if (host->RequestGalleryPermission()) return;
      // The first refusal stores 1 and the second stores 2, which also brings up the host's own
      // dialog. Save writes the count out right away, so it is not lost if the app is closed.
      engine::Prefs::SetInt(kAskedKey, asked + 1);
      engine::Prefs::Save();
      if (asked + 1 == 2) host->Call("showWaringDialog", {});
      return;
  }
}

// ---- The avatar

void PhotographView::OnSetAsAvatarBtnClicked() {
  if (!tmpAvatar) {
    engine::console::Error("PhotographView: no close-up to use as the avatar");
    return;
  }
  // This is a preview: the upload waits for the confirm button, and cancelling merely hides the
  // window.
  if (Avatar) Avatar->sprite(tmpAvatar.get());
  if (AvatarComfirmWindow) AvatarComfirmWindow->ShowPanel();
  UGUITools::BgFadeWindowPopUpEffect(AvatarComfirmWindowBlackBg.get(), window.get());
}

void PhotographView::OnAvatarWindowCancelClicked() {
  if (AvatarComfirmWindow) AvatarComfirmWindow->HidePanel();
}

void PhotographView::OnAvatarWindowComfirmClicked() {
  if (AvatarComfirmWindow) AvatarComfirmWindow->HidePanel();
  auto http = HttpService::gi();
  if (!tmpAvatar || !http) {
    engine::console::Error("PhotographView: the avatar cannot be uploaded");
    return;
  }
  // The profile takes the picture only once the host has it: a failed upload leaves the old avatar.
  engine::Ref<engine::Sprite> avatar = tmpAvatar;
  // The callback holds its own Ref to the picture and not the view. A new shot that replaces
  // tmpAvatar during the upload does not change which picture is worn, and closing the view does
  // not stop it.
  http->UploadTexture2D(avatar->texture(), CallBack<>([avatar] { WearUploadedAvatar(avatar); }));
}

void PhotographView::WearUploadedAvatar(const engine::Ref<engine::Sprite>& avatar) {
  auto settings = SettingService::gi();
  if (!settings) return;
  // The host has the picture whatever the server answers: the profile shows it from now on.
  settings->CustomAvatar = avatar;
  // CustomAvatar is set before this call, so displays that redraw on the event find the new
  // picture already in place.
  settings->ChangeAvatar(kOwnPictureAvatarId, CallBack<>([] {
    // Every display of the worn avatar draws the new picture, whether the own picture was worn before or not.
    Messenger::DispatchEvent(Notif::SETTING_AVATAR_SELECT, kOwnPictureAvatarId);
    PopupMessageManager::ShowInfo(kAvatarSetText);
  }));
}

// ---- Background and pose

void PhotographView::OnBgSelect(int bgid) {
  selected_bgID = bgid;
  // SetBGSprite is given a background type but no id, so the chosen id has to be in the static
  // before the call. The static also makes the choice last until the next opening.
  Live2DCapture::PhotographBGID = bgid;
  if (auto stage = Live2DCapture::gi()) stage->SetBGSprite(Live2DCapture::BGType::Photograph);
}

void PhotographView::OnPoseSelect(int poseid) {
  selected_poseID = poseid;
  auto poses = PoseDB::gi();
  auto row = poses ? poses->GetDataById(poseid) : nullptr;
  if (!row) {
    engine::console::Error("PhotographView: no pose " + std::to_string(poseid));
    return;
  }
  auto stage = Live2DCapture::gi();
  // The model is looked up by the pose row's own character, not by m_roleID.
  Live2DCaptureHolder* holder = stage ? stage->GetLive2DCaptureHolder(row->RoleId) : nullptr;
  auto* player = holder && holder->live2D ? holder->live2D->GetComponent<CustomAnimationPlayer>() : nullptr;
  // Without a player on the model, or an action in the row, the current animation keeps running.
  if (!player || row->PoseAction.empty()) return;
  player->m_CAT2SO = CAT2SO::Load("CATs/" + row->PoseAction);
  if (player->m_CAT2SO) player->PlayACustomAnimation(player->m_CAT2SO->customAnimation);
}

void PhotographView::OnBackBtnClick() {
  Close();
  // Id 0 is below the range InitView accepts, so no character is named here, and the background
  // goes to the empty type.
  if (auto stage = Live2DCapture::gi()) stage->OpenTheOnlyLive2D(0, Live2DCapture::BGType::empty, 1);
  ViewMgr::ShowView(std::string("ClothingView"));
}

void PhotographView::InitBgSelect() {
  // The old cells go first, so building the list again does not double it.
  UGUITools::ClearCurrentChildren(BgScrollViewContent.get());
  auto rows = BackgroundImageDB::gi();
  if (!rows || !BgSelectPrefab || !BgScrollViewContent) return;
  auto settings = SettingService::gi();
  auto owned = settings ? settings->GetOwnedBGList() : nullptr;
  for (const auto& row : rows->GetAllData()) {
    // Backgrounds that are not owned are listed too, as locked cells. When the owned list is not
    // available, every cell is locked.
    const bool has = owned && std::find(owned->begin(), owned->end(), row->Id) != owned->end();
    engine::GameObject* cell = engine::Instantiate(BgSelectPrefab.get(), BgScrollViewContent.get());
    cell->SetActive(true);
    if (auto* picker = cell->GetComponent<PhotoBgSelectPrefab>()) picker->Init(row->Id, row->Id == selected_bgID, has);
  }
}

void PhotographView::InitPoseSelect() {
  UGUITools::ClearCurrentChildren(PoseScrollViewContent.get());
  auto rows = PoseDB::gi();
  if (!rows || !PoseSelectPrefab || !PoseScrollViewContent) return;
  auto outfits = ClothEquipping::gi();
  // What character m_roleID wears in slot 3 decides which special poses are listed. InGrid is
  // asked first because the ids index the grid directly; null means nothing is worn there, and
  // then no special pose appears.
  const std::shared_ptr<EquipItem> worn =
      outfits && ClothEquipping::InGrid(m_roleID, 3) ? outfits->AVGRoleEquipping[static_cast<size_t>(m_roleID)][3] : nullptr;
  for (const auto& row : rows->GetDatasByProperty("RoleId", m_roleID)) {
    bool special = false;
    // A row without outfit ids is an ordinary pose and is always listed. With "101|102", the pose
    // needs outfit 101 or 102 to be worn.
    if (!row->EquipId.empty()) {
      std::vector<int32_t> ids;
      try {
        ids = Utils::ParseEncodedIntArray(row->EquipId, '|');
      } catch (const FormatException&) {
        // One bad row must not take the rest of the list with it.
        engine::console::Error("PhotographView: pose " + std::to_string(row->Id) + " names no outfit");
        continue;
      }
      // A special pose shows only while its outfit is worn.
      if (!worn || std::find(ids.begin(), ids.end(), worn->id) == ids.end()) continue;
      special = true;
    }
    engine::GameObject* cell = engine::Instantiate(PoseSelectPrefab.get(), PoseScrollViewContent.get());
    cell->SetActive(true);
    // Each special pose goes to the very front, so several of them end up in reverse row order:
    // rows A, S1, S2 show as S2, S1, A.
    if (special) cell->transform()->SetAsFirstSibling();
    if (auto* picker = cell->GetComponent<PhotoPoseSelectPrefab>()) picker->Init(row->Id, row->Id == selected_poseID, special);
  }
}

// ---- A background cell

void PhotoBgSelectPrefab::Init(int bgid, bool select, bool Unlocked) {
  m_bgid = bgid;
  if (BGImage) BGImage->sprite(SpriteLoader::loadSettingSmallBG(bgid));
  // The flag set here decides what a tap does later: select the background, or explain or sell the
  // unlock.
  if (Unlocked)
    UnlockThis();
  else
    LockThis();
  Show(Mark.get(), select);
  auto rows = BackgroundImageDB::gi();
  auto row = rows ? rows->GetDataById(bgid) : nullptr;
  if (BgnameText) BgnameText->text(row ? ReturnTextById(row->Name) : std::string());
}

void PhotoBgSelectPrefab::UnlockThis() {
  unlocked = true;
  Show(LockImage.get(), false);
  if (BGImage) BGImage->color(engine::Color::white());
}

void PhotoBgSelectPrefab::LockThis() {
  unlocked = false;
  Show(LockImage.get(), true);
  // A locked picture is darkened by tint, which UnlockThis undoes with white.
  if (BGImage) BGImage->color({76 / 255.f, 76 / 255.f, 76 / 255.f, 1});
}

void PhotoBgSelectPrefab::MarkThis() { Show(Mark.get(), true); }
void PhotoBgSelectPrefab::UnMarkThis() { Show(Mark.get(), false); }

void PhotoBgSelectPrefab::OnBgSelectClick() {
  if (unlocked) {
    // The marks are moved by the cells themselves; the view just receives the id and changes the
    // stage.
    for (auto* cell : Siblings(this)) cell->UnMarkThis();
    MarkThis();
    Messenger::DispatchEvent(Notif::PHOTOGRAPG_BG_SELECT, m_bgid);
    return;
  }
  auto rows = BackgroundImageDB::gi();
  auto row = rows ? rows->GetDataById(m_bgid) : nullptr;
  if (!row) return;
  // Type 2 is unlocked by buying, type 1 by a stage; for other types the tap does nothing.
  if (row->UnlockType == 2) {
    auto cost = Utils::ParseEncodedPTGameElement(row->Cost, '_');
    if (!cost) {
      engine::console::Error("PhotoBgSelectPrefab: background " + std::to_string(m_bgid) + " has no readable cost");
      return;
    }
    const int type = static_cast<int>(cost->etype());
    const int64_t count = cost->ncount();
    // A cost in any element other than these two counts as not affordable, whatever the player
    // holds.
    const bool affordable = (type == kElementDiamond && InventoryService::Diamond() >= count) ||
                            (type == kElementGold && InventoryService::Gold() >= count);
    engine::Ref<PhotoBgSelectPrefab> self(this);
    PopupMessageManager::ShowBuyComfirm(static_cast<int>(count), type, ReturnTextById(row->Name), affordable,
                                        CallBack<CallBack<>>([self](CallBack<> done) {
                                          if (self) self->ComfirmBuy(done);
                                        }),
                                        CallBack<>([self] {
                                          if (self) self->OnBuySuccess();
                                        }));
    return;
  }
  if (row->UnlockType == 1) {
    // The limit reads as kind and stage id: "1_205" is kind 1, stage 205, and the tip names that
    // stage's title. A kind other than 1, or a stage that is not a number, shows no tip.
    const std::vector<std::string> parts = engine::Split(row->Limit, '_');
    if (parts.size() < 2) return;
    const int kind = NumberOr0(parts[0]), stage = NumberOr0(parts[1]);
    if (kind != 1 || stage == 0) return;
    auto stages = StageDataDB::gi();
    auto stageRow = stages ? stages->GetDataById(stage) : nullptr;
    PopupMessageManager::ShowInfo(
        engine::ReplaceAll(ReturnTextById(kStageLockedText), "<p1>", stageRow ? ReturnTextById(stageRow->Title) : std::string()));
  }
}

void PhotoBgSelectPrefab::ComfirmBuy(CallBack<> /*BuySuccessCallBack*/) {
  // The callback handed over by the popup is not called; success arrives through the purchase
  // callback below.
  auto settings = SettingService::gi();
  if (!settings) return;
  // The player is told of a purchase whenever it lands; only the cell of the opening that bought unlocks (the
  // next opening draws its cells from what is owned).
  Opening<PhotoBgSelectPrefab> self = this;
  settings->PurchaseBackgroundImage(m_bgid, CallBack<>([self] {
                                      if (self)
                                        self->OnBuySuccess();
                                      else
                                        TellBought();
                                    }),
                                    CallBack<>([] { PopupMessageManager::ShowInfo(std::string("购买失败")); }));
}

void PhotoBgSelectPrefab::OnBuySuccess() {
  TellBought();
  // The bought background is unlocked but not selected: it takes another tap to put it on the
  // stage.
  UnlockThis();
}

// ---- A pose cell

void PhotoPoseSelectPrefab::Init(int poseid, bool select, bool special) {
  poseID = poseid;
  if (PoseImage) PoseImage->sprite(SpriteLoader::loadPhotoPoseImage(poseid));
  Show(Mark.get(), select);
  auto rows = PoseDB::gi();
  auto row = rows ? rows->GetDataById(poseid) : nullptr;
  if (PosenameText) PosenameText->text(row ? ReturnTextById(row->PoseName) : std::string());
  // An ordinary pose stops here and keeps the prefab's own frame, clicked picture and text. Cells
  // are made new for each list, so there is no special look to take back.
  if (!special) return;
  if (kuangImage) kuangImage->sprite(kuangSP.get());
  if (ClickedImage) ClickedImage->sprite(SPclicked.get());
  Show(specialTextGameObject.get(), true);
}

void PhotoPoseSelectPrefab::MarkThis() { Show(Mark.get(), true); }
void PhotoPoseSelectPrefab::UnMarkThis() { Show(Mark.get(), false); }

void PhotoPoseSelectPrefab::OnPoseSelectClick() {
  // Poses have no lock, because InitPoseSelect already left out those whose outfit is not worn.
  // Each tap therefore selects and is sent to the view.
  for (auto* cell : Siblings(this)) cell->UnMarkThis();
  MarkThis();
  Messenger::DispatchEvent(Notif::PHOTOGRAPG_POSE_SELECT, poseID);
}

}  // namespace varel::game

ENGINE_REGISTER(UIDrag, engine::Component) {
  t.Field("m_isPrecision", &UIDrag::m_isPrecision);
  t.Field("m_factor", &UIDrag::m_factor);
}

ENGINE_REGISTER(varel::game::PhotographView, varel::game::View) {
  using V = varel::game::PhotographView;
  // Registered with private visibility, unlike the fields below, which use the default.
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("rawImage", &V::rawImage);
  t.Field("m_UIDrag", &V::m_UIDrag);
  t.Field("DragImage", &V::DragImage);
  t.Field("Options", &V::Options);
  t.Field("moveGroup", &V::moveGroup);
  t.Field("ShowOptionBtn", &V::ShowOptionBtn);
  t.Field("TakePhotoBtn", &V::TakePhotoBtn);
  t.Field("PhotoCheckUIs", &V::PhotoCheckUIs);
  t.Field("RetakeBackBtn", &V::RetakeBackBtn);
  t.Field("ZoomBtnHolder", &V::ZoomBtnHolder);
  t.Field("ZoomBtn", &V::ZoomBtn);
  t.Field("ZoomIn1", &V::ZoomIn1);
  t.Field("ZoomIn2", &V::ZoomIn2);
  t.Field("ZoomOut1", &V::ZoomOut1);
  t.Field("ZoomOut2", &V::ZoomOut2);
  t.Field("BgScrollView", &V::BgScrollView);
  t.Field("PoseScrollView", &V::PoseScrollView);
  t.Field("BgTagText", &V::BgTagText);
  t.Field("PoseTagText", &V::PoseTagText);
  t.Field("BgScrollViewContent", &V::BgScrollViewContent);
  t.Field("PoseScrollViewContent", &V::PoseScrollViewContent);
  t.Field("BgSelectPrefab", &V::BgSelectPrefab);
  t.Field("PoseSelectPrefab", &V::PoseSelectPrefab);
  t.Field("Photo", &V::Photo);
  t.Field("AvatarComfirmWindow", &V::AvatarComfirmWindow);
  t.Field("AvatarComfirmWindowBlackBg", &V::AvatarComfirmWindowBlackBg);
  t.Field("window", &V::window);
  t.Field("Avatar", &V::Avatar);
  t.Field("effectsound", &V::effectsound);
  t.Field("takingphotoTimeline", &V::takingphotoTimeline);
  // The view's handlers are registered by name. The strings are separate from the C++ names, so
  // renaming a method does not rename its reflected entry.
  t.Method("InitView", &V::InitView);
  t.Method("OnShowOptionBtnClick", &V::OnShowOptionBtnClick);
  t.Method("OnHideOptionBtnClick", &V::OnHideOptionBtnClick);
  t.Method("OnPoseTagBtnClicked", &V::OnPoseTagBtnClicked);
  t.Method("OnBgTagBtnClicked", &V::OnBgTagBtnClicked);
  t.Method("OnZoomClicked", &V::OnZoomClicked);
  t.Method("OnTakePhotoBtnClick", &V::OnTakePhotoBtnClick);
  t.Method("OnRetakeBtnClicked", &V::OnRetakeBtnClicked);
  t.Method("OnSaveToGalleryBtnClicked", &V::OnSaveToGalleryBtnClicked);
  t.Method("OnSetAsAvatarBtnClicked", &V::OnSetAsAvatarBtnClicked);
  t.Method("OnAvatarWindowCancelClicked", &V::OnAvatarWindowCancelClicked);
  t.Method("OnAvatarWindowComfirmClicked", &V::OnAvatarWindowComfirmClicked);
  t.Method("OnBackBtnClick", &V::OnBackBtnClick);
}
ENGINE_REGISTER(varel::game::PhotographViewController, varel::game::IUIController) {}

ENGINE_REGISTER(varel::game::PhotoBgSelectPrefab, engine::Component) {
  using P = varel::game::PhotoBgSelectPrefab;
  t.Field("BGImage", &P::BGImage);
  t.Field("BgnameText", &P::BgnameText);
  t.Field("Mark", &P::Mark);
  t.Field("LockImage", &P::LockImage);
  t.Method("OnBgSelectClick", &P::OnBgSelectClick);
}

ENGINE_REGISTER(varel::game::PhotoPoseSelectPrefab, engine::Component) {
  using P = varel::game::PhotoPoseSelectPrefab;
  t.Field("PoseImage", &P::PoseImage);
  t.Field("PosenameText", &P::PosenameText);
  t.Field("Mark", &P::Mark);
  t.Field("kuangImage", &P::kuangImage);
  t.Field("ClickedImage", &P::ClickedImage);
  t.Field("specialTextGameObject", &P::specialTextGameObject);
  t.Field("kuangSP", &P::kuangSP);
  t.Field("SPclicked", &P::SPclicked);
  t.Method("OnPoseSelectClick", &P::OnPoseSelectClick);
}
