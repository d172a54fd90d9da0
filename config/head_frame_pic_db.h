#pragma once
// The avatar frames the player can choose.
#include <string>

#include "config/base_db.h"

namespace varel::game {

struct HeadFramePicModel {
  int Id = 0;
  std::string Pic;  // picture name under "Icons/HeadFrames/"
};

class HeadFramePicDB : public BaseDB<HeadFramePicDB, HeadFramePicModel> {};

}  // namespace varel::game
