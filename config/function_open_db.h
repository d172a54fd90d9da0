#pragma once
// The function-open table: what each game function needs before the player may use it.
#include <memory>
#include <string>
#include <vector>

#include "config/base_db.h"

namespace varel::game {

struct FunctionOpenModel {
  int Id = 0;       // function id
  int Level = 0;    // required level of the player character
  int StageId = 0;  // stage that must be cleared, 0 for none
  int Name = 0;     // text id
  std::string Pic;
};

class FunctionOpenDB : public BaseDB<FunctionOpenDB, FunctionOpenModel> {};

}  // namespace varel::game
