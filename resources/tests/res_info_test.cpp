// The resource lists as the content host serves them: numbers read into their fields, and those that do
// not fit refused rather than converted.
#include "resources/res_info.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace varel::game {
namespace {

TEST(ResListParse, ReadsEachEntryInFileOrder) {
  ResList list = ResList::Parse(R"({"b.json": {"ver": 3, "packageVer": "1.0.1", "resType": 2, "md5": "m", "len": 8589934592},
                                    "a.png": {"ver": 2.9}})");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.entries()[0].first, "b.json");
  const ResInfo& b = list.entries()[0].second;
  EXPECT_EQ(b.ver, 3);
  EXPECT_EQ(b.resType, 2);
  EXPECT_EQ(b.len, 8589934592);
  const ResInfo* a = list.Find("a.png");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->ver, 2) << "a fraction is dropped";
  EXPECT_EQ(a->len, 0);
  EXPECT_EQ(a->resType, 0);
}

// Found by the fuzzer: a number beyond the field's range was converted, which is undefined.
TEST(ResListParse, RefusesNumbersThatDoNotFitTheirField) {
  for (const char* text : {R"({"a": {"ver": 1e100}})", R"({"a": {"ver": 2147483648}})", R"({"a": {"resType": -3e9}})",
                           R"({"a": {"len": 1e300}})", R"({"a": {"len": 18446744073709551615}})",
                           R"({"a": {"ver": "1"}})"}) {
    try {
      (void)ResList::Parse(text);
      ADD_FAILURE() << text << " was read";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("entry a: "), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(ResList::Parse(R"({"a": {"ver": -2147483648, "len": -9223372036854775808}})").Find("a")->ver, -2147483648);
}

}  // namespace
}  // namespace varel::game
