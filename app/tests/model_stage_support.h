#pragma once
// A bare model stage for the screens' tests: the background, the two model cameras and the camera rig,
// and roles hung on anchors as set-up would leave them.
#include <string>

#include "engine/object/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "game/models/live2_d_capture.h"

namespace varel::testing {

inline game::Live2DCapture* MakeModelStage() {
  auto* root = engine::GameObject::Create("Live2DCapture");
  auto child = [root](const char* name) {
    auto* made = engine::GameObject::Create(name);
    made->transform()->SetParent(root->transform(), false);
    return made;
  };
  auto* stage = game::Live2DCapture::Create(root->AddComponent<game::Live2DCapture>()).get();
  stage->BGSprite = child("BGSprite")->AddComponent<engine::SpriteRenderer>();
  stage->BottomMaskSprite = child("BottomMaskSprite")->AddComponent<engine::SpriteRenderer>();
  stage->CameraHolder = child("CameraHolder")->transform();
  stage->Live2DCameraWithRenderTexture = child("Live2DCameraWithRenderTexture")->AddComponent<engine::Camera>();
  stage->Live2DCameraWithoutRenderTexture = child("Live2DCameraWithoutRenderTexture")->AddComponent<engine::Camera>();
  return stage;
}

// Hangs `holder` (with `model` under it, when given) on a new anchor of the stage, as a loaded role.
inline game::Live2DCaptureHolder* HangRole(game::Live2DCapture* stage, int role, engine::GameObject* holder,
                                           engine::GameObject* model = nullptr) {
  auto* anchor = engine::GameObject::Create("AnchorRole" + std::to_string(role));
  anchor->transform()->SetParent(stage->transform(), false);
  auto* record = anchor->AddComponent<game::Live2DCaptureHolder>();
  record->index = record->roleId = role;
  record->holder = holder;
  record->live2D = model;
  stage->avatarHolderMap[role] = record;
  return record;
}

}  // namespace varel::testing
