// Anchors in a text: the link text shown in their place, and a tap on it (only on it) opening the address.
#include "ui/widgets/link_image_text.h"

#include "engine/platform/host.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"

namespace varel::testing {
namespace {

using game::LinkImageText;

class LinkImageTextTest : public UiScreen<GameTest> {
 protected:
  void SetUp() override {
    UiScreen<GameTest>::SetUp();
    host = engine::host::InstallTestHost();
    // 1000 x 100 at the screen's middle: its left edge at x 40, its top at y 1010.
    engine::GameObject* go = At("Body", {540, 960}, {1000, 100});
    link = go->AddComponent<LinkImageText>();
    link->fontSize(20);
    link->horizontalOverflow(engine::HorizontalWrapMode::Overflow);
  }
  std::shared_ptr<engine::TestHost> host;
  LinkImageText* link = nullptr;
};

TEST_F(LinkImageTextTest, AnchorsShowTheirLinkText) {
  struct Case {
    const char* given;
    const char* shown;
    size_t links;
  };
  for (const Case& c : {Case{"See <a href=https://a.example/x>the notice</a> now", "See the notice now", 1},
                        Case{"<a href=u1>一</a>和<a href=u2>二</a>", "一和二", 2},
                        Case{"<a href=has space>x</a>", "<a href=has space>x</a>", 0},
                        Case{"plain", "plain", 0}}) {
    link->text(c.given);
    EXPECT_EQ(link->text(), c.given);
    EXPECT_EQ(link->engine::Text::text(), c.shown);
    EXPECT_EQ(link->links().size(), c.links) << c.given;
  }
  link->text("<a href=u1>一</a>和<a href=u2>二</a>");
  EXPECT_EQ(link->links()[1].url, "u2");
  EXPECT_EQ(link->links()[1].startIndex, 2);
  EXPECT_EQ(link->links()[1].endIndex, 3);
}

TEST_F(LinkImageTextTest, ATapOnTheLinkTextOpensItsAddress) {
  // Characters are 10 wide: "See " covers x 40..80, "link" 80..120.
  link->text("See <a href=https://a.example/x>link</a> text");
  driver.Step();
  EXPECT_EQ(link->LinkAt({100, 1000}), "https://a.example/x");
  EXPECT_EQ(link->LinkAt({60, 1000}), "");
  EXPECT_EQ(link->LinkAt({100, 960}), "") << "below the line";
  input.Tap({60, 1000});
  driver.Step();
  EXPECT_EQ(host->CallCount("OpenUrl"), 0u);
  input.Tap({105, 1000});
  driver.Step();
  ASSERT_EQ(host->CallCount("OpenUrl"), 1u);
  EXPECT_EQ(host->CallsNamed("OpenUrl")[0].args, (engine::HostArgs{"https://a.example/x"}));
}

}  // namespace
}  // namespace varel::testing
