/*
 * Describes the tutorial tables as column lists and declares both of them.
 */
#pragma once
// Tutorial guide sections and steps.
#include "config/table_decl.h"

#define VAREL_COLS_PlayerGuideGroup(C) \
  C(int, Id) \
  C(int, StepCount) \
  C(int, TriggerType) \
  C(int, TriggerParm) \
  C(string, StringParm)
// Step is an int but RecoverStep is a string, so comparing them takes a conversion. Yes-or-no
// columns such as IsForce are ints, not bools.
#define VAREL_COLS_PlayerGuide(C) \
  C(int, Id) \
  C(int, Section) \
  C(int, Step) \
  C(string, UiElement) \
  C(int, Effect) \
  C(string, EffectPos) \
  C(string, EffectSize) \
  C(string, Text) \
  C(string, TextPos) \
  C(int, TextWidth) \
  C(int, IsKeyStep) \
  C(int, SkipOnRecover) \
  C(string, RecoverStep) \
  C(int, NeedToWait) \
  C(int, IsForce) \
  C(string, Image)

namespace varel::game {

VAREL_TABLE(PlayerGuideGroup)
VAREL_TABLE(PlayerGuide)

}  // namespace varel::game
