#pragma once
// Profile backgrounds, head frames, head pictures and stage tracking.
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

}  // namespace varel::game
