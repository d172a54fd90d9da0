/*
 * Describes five tables as column lists and builds the types of each from its list. A list is a
 * macro that takes another macro, C, and applies it to each type and name pair, so a column is
 * written once and can be expanded in several ways.
 */
#pragma once
// Nations, reputation levels and the speech game.
#include "config/table_decl.h"

// Every line but the last needs its backslash, and a // comment inside the list would swallow the
// columns after it, since lines are joined before comments are removed.
#define VAREL_COLS_Country(C) \
  C(int, Id) \
  C(string, Icon) \
  C(string, Background) \
  C(string, ResourceIcon) \
  C(int, Name) \
  C(int, Desc) \
  C(int, ExpName) \
  C(int, ExpDesc) \
  C(string, StageId)
#define VAREL_COLS_CountryExp(C) \
  C(int, Id) \
  C(int, CountryId) \
  C(int, Level) \
  C(int, CurrentLevel) \
  C(int, Exp) \
  C(int, Reward) \
  C(int, StageLevel) \
  C(int, Desc)
#define VAREL_COLS_Speech(C) \
  C(int, Id) \
  C(int, Type) \
  C(int, DressStageId) \
  C(float, InitRatio) \
  C(string, Score) \
  C(int, Cost) \
  C(string, FirstDrop) \
  C(string, NormalDrop) \
  C(string, DropDisplay) \
  C(string, StoryFile) \
  C(int, LoadFile) \
  C(int, Countdown) \
  C(int, DailyLimit) \
  C(int, OpenDay) \
  C(int, StartTime) \
  C(int, EndTime) \
  C(int, CountryId) \
  C(int, ReputationLevel) \
  C(string, StageId) \
  C(int, TagDesc) \
  C(int, TitleDesc) \
  C(int, BodyDesc) \
  C(int, TitleType)
#define VAREL_COLS_SpeechStep(C) \
  C(int, Id) \
  C(int, MainId) \
  C(int, Step) \
  C(int, NodeId) \
  C(int, Type) \
  C(int, Result)
#define VAREL_COLS_SpeechComboRatio(C) \
  C(int, Id) \
  C(int, Combo) \
  C(float, Ratio)

namespace varel::game {

VAREL_TABLE(Country)
VAREL_TABLE(CountryExp)
VAREL_TABLE(Speech)
VAREL_TABLE(SpeechStep)
VAREL_TABLE(SpeechComboRatio)

}  // namespace varel::game
