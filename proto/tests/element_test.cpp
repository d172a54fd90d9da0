#include <gtest/gtest.h>

#include "proto/logic.pb.h"

// The shared reward entry keeps the wire form the servers speak.
TEST(PTGameElement, WireBytes) {
  PTGameElement e;
  e.set_etype(GAME_ELE_T_ITEM);
  e.set_nid(300);
  e.set_ncount(2);
  EXPECT_EQ(e.SerializeAsString(), std::string("\x08\x01\x10\xAC\x02\x18\x02", 7));
  EXPECT_EQ(PTGameElement().SerializeAsString(), "");
}
