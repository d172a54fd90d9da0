#pragma once
// A voice call started from a story. Its script, models and auto mode come with the messenger's screens;
// until then the call keeps what it was given, logged, and its close button hands the player back.
#include <string>

#include "frame/view/view.h"

namespace varel::game {

class UISoundCall : public View {
  ENGINE_REFLECT(UISoundCall)

 public:
  int roleID = 0;
  std::string soundCallName;
  int mainRoleID = 0;
  bool isAuto = false;

  void SetModel(int roleID, const std::string& soundCallName, int mainRoleID, bool isAuto);
};

}  // namespace varel::game
