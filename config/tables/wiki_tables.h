#pragma once
// Encyclopedia subjects and entries.
#include "config/table_decl.h"

#define VAREL_COLS_WikiTitle(C) \
  C(int, Id) \
  C(int, Type) \
  C(int, Name) \
  C(int, ShortName) \
  C(int, EnglishName) \
  C(string, Pic) \
  C(string, BigPic) \
  C(string, SkillId) \
  C(string, Weekness) \
  C(string, Parm1) \
  C(string, Parm2) \
  C(string, Parm3)
#define VAREL_COLS_WikiInfo(C) \
  C(int, Id) \
  C(int, TitleId) \
  C(int, Type) \
  C(string, Pic) \
  C(int, Desc) \
  C(int, Middle) \
  C(string, Limit) \
  C(string, StageParm)

namespace varel::game {

VAREL_TABLE(WikiTitle)
VAREL_TABLE(WikiInfo)

}  // namespace varel::game
