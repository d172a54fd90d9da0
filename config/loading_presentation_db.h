#pragma once
// The loading-picture table: the pictures the scene transition overlay shows while it loads.
#include <memory>
#include <string>
#include <vector>

#include "config/base_db.h"

namespace varel::game {

struct LoadingPresentationModel {
  int Id = 0;
  int Type = 0;   // 1: picture placed lower with the bottom-right ornament; else centred between the top masks
  int Title = 0;  // text id
  int Desc = 0;   // text id
  std::string Pic;    // sprite path
  std::string Limit;  // "1_<n>": furthest normal stage n; "4_<n>": player character level n; else none
};

class LoadingPresentationDB : public BaseDB<LoadingPresentationDB, LoadingPresentationModel> {};

}  // namespace varel::game
