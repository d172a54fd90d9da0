#pragma once
// Profile backgrounds, head frames, head pictures (and the ids of the player's own picture) and stage tracking.
#include "config/table_decl.h"

#define VAREL_COLS_BackgroundImage(C) \
  C(int, Id) \
  C(int, UnlockType) \
  C(int, Name) \
  C(string, PicS) \
  C(string, PicL) \
  C(string, Limit) \
  C(string, Cost)
#define VAREL_COLS_HeadFramePic(C) \
  C(int, Id) \
  C(int, Pic) \
  C(string, Limit) \
  C(int, UnlockTips) \
  C(string, CchId)
#define VAREL_COLS_HeadImagePic(C) \
  C(int, Id) \
  C(int, Pic) \
  C(string, Limit)
#define VAREL_COLS_StageTracking(C) \
  C(int, Id) \
  C(string, ADGP) \
  C(string, ADios)

namespace varel::game {

VAREL_TABLE(BackgroundImage)
VAREL_TABLE(HeadFramePic)
VAREL_TABLE(HeadImagePic)
VAREL_TABLE(StageTracking)

// The avatar id of the player's own picture, what a pick of it sends and the server keeps. A record of 0 (no
// avatar chosen yet) names that picture too; neither id is ever a row of the avatar table.
inline constexpr int kOwnPictureAvatarId = 9999;
constexpr bool IsOwnPicture(int avatarId) { return avatarId == 0 || avatarId == kOwnPictureAvatarId; }
// One avatar to wear and show, the own picture's two ids alike.
constexpr bool SameAvatar(int a, int b) { return a == b || (IsOwnPicture(a) && IsOwnPicture(b)); }

}  // namespace varel::game
