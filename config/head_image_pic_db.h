#pragma once
// The avatar pictures the player can choose.
#include <string>

#include "config/base_db.h"

namespace varel::game {

struct HeadImagePicModel {
  int Id = 0;
  std::string Pic;  // picture name under "Icons/Avatar/"
};

class HeadImagePicDB : public BaseDB<HeadImagePicDB, HeadImagePicModel> {};

}  // namespace varel::game
