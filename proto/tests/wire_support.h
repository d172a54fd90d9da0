#pragma once
// Byte strings and message builders the wire tests share.
#include <google/protobuf/message.h>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "proto/message_util.h"

namespace varel::game::wire_testing {

inline std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s.push_back(static_cast<char>(c));
  return s;
}

// -1 as a varint: ten bytes.
inline const std::string kMinusOne = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01});

// A factory for a message of type M filled by `fill`.
template <typename M>
std::function<std::unique_ptr<google::protobuf::Message>()> Build(std::function<void(M&)> fill) {
  return [fill] {
    auto m = std::make_unique<M>();
    fill(*m);
    return std::unique_ptr<google::protobuf::Message>(std::move(m));
  };
}

// A message as built, the bytes it writes, and other forms (field order, packing) that read back to it.
struct WireCase {
  const char* what;
  std::function<std::unique_ptr<google::protobuf::Message>()> build;
  std::string bytes;
  std::vector<std::string> alsoReads;
};

// Each case writes its bytes exactly, and every form it reads gives the message back.
inline void ExpectWireForms(const std::vector<WireCase>& cases) {
  for (const WireCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<google::protobuf::Message> built = c.build();
    EXPECT_EQ(built->SerializeAsString(), c.bytes);
    EXPECT_EQ(built->ByteSizeLong(), c.bytes.size());
    std::vector<std::string> forms = c.alsoReads;
    forms.push_back(c.bytes);
    for (const std::string& form : forms) {
      std::unique_ptr<google::protobuf::Message> read(built->New());
      ASSERT_TRUE(read->ParseFromString(form));
      EXPECT_TRUE(SameMessage(*read, *built)) << read->ShortDebugString();
    }
  }
}

}  // namespace varel::game::wire_testing
