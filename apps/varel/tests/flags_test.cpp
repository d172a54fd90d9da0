/*
 * Checks how command-line flags become an Options and how a FrameClock turns wall time into game
 * frames. The flag tests go through Parse, which returns the parser's message as plain text, so an
 * empty string means success and a fresh Options shows what was stored. They cover accepted
 * values, refused ones with their messages, and flags that depend on or exclude one another. The
 * clock tests pass wall time in, then draw frames until the clock is no longer behind, comparing
 * the time paid with the time owed.
 */
#include "apps/varel/flags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varel::client {
namespace {

// The error text, or "" when the flags are good.
std::string Parse(std::vector<const char*> args, Options& out) {
  // ParseFlags gets an argv whose first entry is the program's name, so a test lists just the
  // flags. The list is taken by value, which leaves the caller's own, such as a table row,
  // unchanged.
  args.insert(args.begin(), "varel");
  auto error = ParseFlags(static_cast<int>(args.size()), args.data(), out);
  return error.value_or("");
}

// Mixes the two spellings, a value as the next argument and a value after an equals sign, so both
// stay accepted for numbers and for paths alike.
TEST(Flags, GoodValuesAreTakenWhole) {
  Options o;
  EXPECT_EQ(Parse({"--frames", "10", "--seconds=2.5", "--speed", "1000", "--log-level=warning", "--data-dir",
                   "/d", "--assets=/a", "--host-settings", "h.json"},
                  o),
            "");
  EXPECT_EQ(o.frames, 10);
  EXPECT_EQ(o.seconds, 2.5);
  EXPECT_EQ(o.speed, 1000);
  EXPECT_EQ(o.level, engine::LogLevel::Warning);
  EXPECT_EQ(o.settings.dataRoot, "/d");
  EXPECT_EQ(o.settings.assetsPath, "/a");
  EXPECT_EQ(o.settings.hostSettingsPath, "h.json");

  // The upper bounds are inclusive: 1e6 seconds passes here, as speed 1000 does above, while the
  // refusal table has 1001. A fraction below 1 is a valid speed.
  Options big;
  EXPECT_EQ(Parse({"--frames", "1000000000", "--seconds", "1e6", "--speed", "0.25"}, big), "");
  EXPECT_EQ(big.frames, 1000000000);
  EXPECT_EQ(big.seconds, 1e6);
  EXPECT_EQ(big.speed, 0.25);

  // A negative count stands for no limit. The command line cannot produce it, since 0 and negative
  // values are refused, so it marks a flag that was not given.
  Options none;
  EXPECT_EQ(Parse({}, none), "");
  EXPECT_LT(none.frames, 0) << "no limit";
  EXPECT_LT(none.seconds, 0) << "no limit";
  Options help;
  EXPECT_EQ(Parse({"-h"}, help), "");
  EXPECT_TRUE(help.help);
  Options list;
  EXPECT_EQ(Parse({"--list-walks"}, list), "");
  EXPECT_TRUE(list.listWalks);
  EXPECT_FALSE(list.playThrough) << "a listing plays nothing";
}

// The longer expected texts pin the wording and the quoted value; the short ones check just that
// the message names the right flag. An empty value after the equals sign is reported as a bad
// number for --frames, whereas a missing argument gives "needs a value".
TEST(Flags, BadValuesAreRefusedWithTheirFlagNamed) {
  const struct {
    std::vector<const char*> args;
    const char* error;  // a part of the message
  } cases[] = {
      {{"--frames", "10abc"}, "--frames must be a whole number above 0, not '10abc'"},
      {{"--frames", "1e9"}, "--frames must be a whole number above 0"},
      {{"--frames", "0"}, "--frames must"},
      {{"--frames", "-5"}, "--frames must"},
      {{"--frames", "+5"}, "--frames must"},
      {{"--frames", " 5"}, "--frames must"},
      {{"--frames", "2.0"}, "--frames must"},
      {{"--frames", "99999999999999999999"}, "--frames must"},
      {{"--frames="}, "--frames must"},
      {{"--seconds", "2x"}, "--seconds must be a number above 0 and at most 1000000, not '2x'"},
      {{"--seconds", "-1"}, "--seconds must"},
      {{"--seconds", "0"}, "--seconds must"},
      {{"--seconds", "nan"}, "--seconds must"},
      {{"--seconds", "inf"}, "--seconds must"},
      {{"--seconds", "1e30"}, "--seconds must"},
      {{"--seconds", "1e400"}, "--seconds must"},
      {{"--seconds", "0x10"}, "--seconds must"},
      {{"--speed", "0"}, "--speed must be a number above 0 and at most 1000"},
      {{"--speed", "1001"}, "--speed must"},
      {{"--speed", "fast"}, "--speed must"},
      {{"--log-level", "debug"}, "unknown log level 'debug'"},
      {{"--frames"}, "--frames needs a value"},
      {{"--data-dir="}, "--data-dir needs a value"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--frames10"}, "unknown option '--frames10'"},
      {{"stray"}, "unknown option 'stray'"},
  };
  for (const auto& c : cases) {
    // A new Options for every row keeps values stored by one case from reaching the next.
    Options o;
    std::string error = Parse(c.args, o);
    EXPECT_NE(error.find(c.error), std::string::npos) << c.args[0] << (c.args.size() > 1 ? c.args[1] : "")
                                                       << " gave: '" << error << "'";
  }
}

}  // namespace
}  // namespace varel::client

namespace varel::client {
namespace {

TEST(Flags, TheLoginFlagsNameTheAuthServerAndTheAccount) {
  Options o;
  EXPECT_EQ(Parse({"--auth-host", "127.0.0.1:4001", "--dev-account=acc.json", "--auto-login", "--new-name", "Ann"}, o),
            "");
  EXPECT_EQ(o.authHost, "127.0.0.1");
  EXPECT_EQ(o.authPort, 4001u);
  EXPECT_EQ(o.devAccount, "acc.json");
  EXPECT_TRUE(o.autoLogin);
  EXPECT_EQ(o.newName, "Ann");
  // A missing port, ports just outside 1 to 65535, an empty host and a port with a letter in it
  // all have to give the same message.
  for (const char* bad : {"127.0.0.1", "127.0.0.1:0", "127.0.0.1:65536", ":4001", "host:40a1"}) {
    Options other;
    EXPECT_NE(Parse({"--auth-host", bad}, other).find("--auth-host must be HOST:PORT"), std::string::npos) << bad;
  }
  Options empty;
  EXPECT_EQ(Parse({"--dev-account="}, empty), "--dev-account needs a value");
}

TEST(Flags, ThePlayThroughRunsOnlyOnTheAutomaticLogin) {
  Options o;
  // The dependent flag comes before the one it needs, so the dependency can be judged only once
  // the whole line is read, not when --play-through is met.
  EXPECT_EQ(Parse({"--play-through", "--auto-login"}, o), "");
  EXPECT_TRUE(o.playThrough);
  EXPECT_TRUE(o.autoLogin);
  Options alone;
  EXPECT_EQ(Parse({"--play-through"}, alone), "--play-through needs --auto-login");
  Options none;
  EXPECT_EQ(Parse({"--auto-login"}, none), "");
  EXPECT_FALSE(none.playThrough);
}

TEST(Flags, TheWalksNameWhichFeaturesThePlayThroughPlays) {
  Options o;
  // Kept in the order named: a shuffled order is played as given.
  EXPECT_EQ(Parse({"--auto-login", "--play-through", "--walks", "story-stage,cave-stage"}, o), "");
  EXPECT_EQ(o.walks, (std::vector<std::string>{"story-stage", "cave-stage"}));
  // The repeated name is not next to its first use, so comparing neighbours would miss it.
  Options twice;
  EXPECT_EQ(Parse({"--auto-login", "--play-through", "--walks", "mail,recharge,mail"}, twice),
            "--walks names 'mail' twice");
  for (const char* bad : {"", ",", "a,", ",a", "a,,b"}) {
    Options other;
    // --play-through is given here because the complaint about its absence also begins with
    // "--walks needs" and would let a bad list pass this check.
    EXPECT_NE(Parse({"--auto-login", "--play-through", "--walks", bad}, other).find("--walks needs"),
              std::string::npos)
        << bad;
  }
  Options alone;
  EXPECT_EQ(Parse({"--auto-login", "--walks", "tutorial"}, alone), "--walks needs --play-through");
}

TEST(Flags, TheExplorerTakesAWholeSeedOnTheAutomaticLoginAlone) {
  Options o;
  // This is 2^64 - 1, the largest unsigned 64-bit value; the refused list below ends with the
  // number one higher, which must be reported and not wrap to 0.
  EXPECT_EQ(Parse({"--auto-login", "--explore", "18446744073709551615"}, o), "");
  EXPECT_EQ(o.explore, 18446744073709551615ull);
  Options zero;
  EXPECT_EQ(Parse({"--auto-login", "--explore=0"}, zero), "");
  EXPECT_EQ(zero.explore, 0u);
  for (const char* bad : {"", "-1", "+3", "1.5", "7x", "18446744073709551616"}) {
    Options other;
    EXPECT_NE(Parse({"--auto-login", "--explore", bad}, other).find("--explore must be a whole number"),
              std::string::npos)
        << bad;
  }
  Options alone;
  EXPECT_EQ(Parse({"--explore", "3"}, alone), "--explore needs --auto-login");
  Options both;
  EXPECT_NE(Parse({"--auto-login", "--play-through", "--explore", "3"}, both).find("pick one"), std::string::npos);
  Options none;
  EXPECT_EQ(Parse({"--auto-login"}, none), "");
  EXPECT_FALSE(none.explore);

  Options steps;
  EXPECT_EQ(Parse({"--auto-login", "--explore", "3", "--steps", "40"}, steps), "");
  EXPECT_EQ(steps.exploreSteps, 40);
  for (const char* bad : {"0", "-2", "4.5"}) {
    Options other;
    EXPECT_NE(Parse({"--auto-login", "--explore", "3", "--steps", bad}, other).find("--steps must be a whole number"),
              std::string::npos)
        << bad;
  }
  Options stepsAlone;
  EXPECT_EQ(Parse({"--auto-login", "--steps", "40"}, stepsAlone), "--steps needs --explore");
}

// A wall frame of a fast run is paid in short frames run back to back; at speed 1 one frame pays it all.
TEST(FrameClock, AFastRunsWallFrameIsPaidInShortFrames) {
  struct Case {
    double speed, wall;
    int frames;  // frames run back to back before the clock waits for the wall again
  };
  // At speed 8 a wall frame of 1/30 s owes about 0.267 s of game time, paid in two frames plus a
  // remainder; at speed 20 it owes about 0.667 s and takes six.
  for (const Case c : {Case{1, 1.0 / 30, 1}, Case{8, 1.0 / 30, 2}, Case{20, 1.0 / 30, 6}}) {
    SCOPED_TRACE(c.speed);
    FrameClock clock(c.speed);
    clock.Pass(c.wall);
    double paid = 0;
    int frames = 0;
    // The first frame is drawn before Behind is asked, so a run at speed 1 still counts its one
    // frame.
    do {
      const float frame = clock.NextFrame();
      EXPECT_LE(frame, FrameClock::kMaxFrameSeconds + 1e-6);
      paid += frame;
      ++frames;
    } while (clock.Behind());
    EXPECT_EQ(frames, c.frames);
    // What the frames did not pay must still be owed, so the two together equal speed times wall
    // time.
    EXPECT_NEAR(paid + clock.Owed(), c.speed * c.wall, 1e-6) << "no game time lost while the frames keep up";
  }
}

// Frames that cannot keep up (a frame that blocked for seconds) drop game time instead of lengthening.
TEST(FrameClock, GameTimeTheFramesCannotKeepUpWithIsDropped) {
  FrameClock clock(20);
  // Three wall seconds at speed 20 would owe 60 s of game time; the clock keeps kMaxOwedSeconds of
  // it, which the loop below pays off in ten full-length frames.
  clock.Pass(3.0);
  EXPECT_DOUBLE_EQ(clock.Owed(), FrameClock::kMaxOwedSeconds);
  int frames = 0;
  while (clock.Behind()) {
    EXPECT_FLOAT_EQ(clock.NextFrame(), static_cast<float>(FrameClock::kMaxFrameSeconds));
    ++frames;
  }
  EXPECT_EQ(frames, 10);
  clock.Pass(-1);  // a clock that stepped back owes nothing
  EXPECT_NEAR(clock.Owed(), 0, 1e-9);
}

}  // namespace
}  // namespace varel::client
