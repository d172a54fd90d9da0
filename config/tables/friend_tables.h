/*
 * Describes the badge, title and upvote reward tables as column lists and declares them.
 */
#pragma once
// Badges, titles and friend like rewards.
#include "config/table_decl.h"

#define VAREL_COLS_Badge(C) \
  C(int, Id) \
  C(int, Quality) \
  C(int, Kind) \
  C(string, Target) \
  C(int, Name) \
  C(int, Desc) \
  C(string, Display) \
  C(int, ConditionDesc) \
  C(string, CchId)
// As in Badge, Kind is a number while Target is a string cell that needs parsing.
#define VAREL_COLS_Title(C) \
  C(int, Id) \
  C(int, Type) \
  C(int, Kind) \
  C(string, Target) \
  C(int, Name)
#define VAREL_COLS_FriendUpvoteReward(C) \
  C(int, Id) \
  C(int, UpvoteNum) \
  C(int, Reward)

namespace varel::game {

VAREL_TABLE(Badge)
VAREL_TABLE(Title)
VAREL_TABLE(FriendUpvoteReward)

}  // namespace varel::game
