/*
 * Tests AudioClip and AudioMixer directly, without the resources layer, so failed loads show up as
 * exceptions. Clips are decoded from WAV, Ogg and MP3 fixtures, by path or from bytes in memory,
 * and compared with signals recomputed here. Clip data is interleaved floats, while offsets and
 * lengths count frames, and reads and writes that pass the end wrap to the start. Mixers are trees
 * of named groups under a single "Master", built from a JSON document or in code and searched by
 * path.
 */
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

std::string Fixture(const std::string& name) {
  return std::string(VAREL_SOURCE_DIR) + "/engine/tests/fixtures/audio/Resources/" + name;
}

// A missing file yields an empty vector, which LoadFromMemory rejects by throwing.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The generator's 16-bit ramp (make_fixtures.py), as libsndfile scales it to float.
float Ramp(int64_t i) { return static_cast<float>(((i * 37) % 2001 - 1000) * 16) / 32768.0f; }

using AudioClipTest = varel::testing::EngineTest;

TEST_F(AudioClipTest, WavFixtureDecodesExactly) {
  AudioClip* clip = AudioClip::LoadFromFile(Fixture("Sounds/tone_stereo_8k.wav"));
  EXPECT_EQ(clip->name(), "tone_stereo_8k");
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 8000);
  // Samples are counted per channel: 4000 frames at 8000 Hz last 0.5 s, though the stereo data
  // holds 8000 floats.
  EXPECT_EQ(clip->samples(), 4000);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);

  std::vector<float> window(8);
  // The size counts floats and the offset counts frames, so 8 floats take the four stereo frames
  // 1234 to 1237.
  ASSERT_TRUE(clip->GetData(window.data(), window.size(), 1234));
  // The right channel is the left one negated, so swapped channels would show. Exact comparison
  // works because a 16-bit value divided by 32768 fits a float without rounding: frame 1234 gives
  // (1636 - 1000) * 16 / 32768 = 0.310546875.
  for (int f = 0; f < 4; ++f) {
    EXPECT_EQ(window[2 * f], Ramp(1234 + f)) << f;
    EXPECT_EQ(window[2 * f + 1], -Ramp(1234 + f)) << f;
  }
  // A read past the end goes on from the start.
  ASSERT_TRUE(clip->GetData(window, 3998));
  // The four frames read are 3998, 3999, 0 and 1; the even indices hold their left channel.
  EXPECT_EQ(window[0], Ramp(3998));
  EXPECT_EQ(window[2], Ramp(3999));
  EXPECT_EQ(window[4], Ramp(0));
  EXPECT_EQ(window[6], Ramp(1));

  std::vector<float> untouched(2, 7.0f);
  // Frame 4000 is the first offset out of range. A refused read returns false and leaves the
  // buffer as it was.
  EXPECT_FALSE(clip->GetData(untouched, 4000));
  EXPECT_FALSE(clip->GetData(untouched, -1));
  EXPECT_EQ(untouched[0], 7.0f);
}

// Lossy formats: the exact frame count, and a signal close to the 440 Hz sine that was encoded.
TEST_F(AudioClipTest, CompressedFixturesDecode) {
  for (const char* file : {"tone_mono_22k.ogg", "voice_mono_22k.mp3"}) {
    SCOPED_TRACE(file);
    AudioClip* clip = AudioClip::LoadFromFile(Fixture(std::string("Sounds/") + file));
    EXPECT_EQ(clip->name(), std::string(file).substr(0, std::string(file).find('.')));
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    // Half a second at 22050 Hz. MP3 encoders add delay and padding around the signal, so the
    // exact count requires that these are not part of the clip.
    EXPECT_EQ(clip->samples(), 11025);
    EXPECT_NEAR(clip->length(), 0.5f, 1e-6);
    double err = 0;
    for (int64_t i = 0; i < clip->samples(); ++i) {
      double expected = 0.5 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / 22050);
      err += std::pow(clip->data()[static_cast<size_t>(i)] - expected, 2);
    }
    // This is the root mean square error. The sine itself has about 0.35, so silence would fail,
    // and so would a shift of only two samples, at about 0.09.
    EXPECT_LT(std::sqrt(err / static_cast<double>(clip->samples())), 0.05);
  }
}

TEST_F(AudioClipTest, LoadsFromMemoryLikeFromFile) {
  std::vector<uint8_t> bytes = ReadBytes(Fixture("Sounds/tone_mono_22k.ogg"));
  // Bytes in memory have no file name, so the caller supplies the clip's name. The decoded samples
  // must equal those from the file exactly.
  AudioClip* fromMemory = AudioClip::LoadFromMemory(bytes, "voice_001");
  AudioClip* fromFile = AudioClip::LoadFromFile(Fixture("Sounds/tone_mono_22k.ogg"));
  EXPECT_EQ(fromMemory->name(), "voice_001");
  EXPECT_EQ(fromMemory->samples(), fromFile->samples());
  EXPECT_EQ(fromMemory->data(), fromFile->data());
  // MPEG streams carry no container header; they are recognised from memory too.
  EXPECT_EQ(AudioClip::LoadFromMemory(ReadBytes(Fixture("Sounds/voice_mono_22k.mp3")), "m")->samples(),
            11025);
}

TEST_F(AudioClipTest, UnreadableInputThrows) {
  EXPECT_THROW(AudioClip::LoadFromFile(Fixture("Sounds/missing.wav")), AudioLoadError);
  // This file exists but holds a mixer document, so the failure comes from its content and not
  // from opening it.
  EXPECT_THROW(AudioClip::LoadFromFile(Fixture("Mixer.mixer")), AudioLoadError);
  std::vector<uint8_t> garbage(64, 0x5a);
  EXPECT_THROW(AudioClip::LoadFromMemory(garbage, "g"), AudioLoadError);
  EXPECT_THROW(AudioClip::LoadFromMemory({}, "empty"), AudioLoadError);
  // A truncated header.
  std::vector<uint8_t> wav = ReadBytes(Fixture("Sounds/tone_stereo_8k.wav"));
  wav.resize(20);
  EXPECT_THROW(AudioClip::LoadFromMemory(wav, "cut"), AudioLoadError);
}

TEST_F(AudioClipTest, CreatedClipIsSilentAndWritable) {
  AudioClip* clip = AudioClip::Create("mic", 100, 2, 16000);
  EXPECT_EQ(clip->name(), "mic");
  EXPECT_EQ(clip->samples(), 100);
  EXPECT_FLOAT_EQ(clip->length(), 100.0f / 16000);
  // Filled with ones beforehand, so the zeros compared below must have been written by GetData.
  // 100 frames of two channels need 200 floats.
  std::vector<float> out(200, 1.0f);
  ASSERT_TRUE(clip->GetData(out, 0));
  EXPECT_EQ(out, std::vector<float>(200, 0.0f));

  std::vector<float> in{0.1f, 0.2f, 0.3f, 0.4f};
  ASSERT_TRUE(clip->SetData(in, 99));  // wraps: frame 99, then frame 0
  std::vector<float> back(4);
  ASSERT_TRUE(clip->GetData(back, 99));
  EXPECT_EQ(back, in);
  // The first two values went into frame 99, so the third, 0.3, is the left sample of frame 0.
  EXPECT_EQ(clip->data()[0], 0.3f);

  EXPECT_THROW(AudioClip::Create("bad", 0, 1, 8000), AudioError);
  EXPECT_THROW(AudioClip::Create("bad", 10, 0, 8000), AudioError);
  EXPECT_THROW(AudioClip::Create("bad", 10, 1, 0), AudioError);
}

using AudioMixerTest = varel::testing::EngineTest;

// Turns groups into their paths and keeps the order, so the comparisons also fix the order in
// which groups are found.
std::vector<std::string> Paths(const std::vector<AudioMixerGroup*>& groups) {
  std::vector<std::string> out;
  for (auto* g : groups) out.push_back(g->path());
  return out;
}

TEST_F(AudioMixerTest, FindsGroupsByPathUnderMaster) {
  AudioMixer* mixer = AudioMixer::LoadFromFile(Fixture("Mixer.mixer"));
  EXPECT_EQ(mixer->name(), "Mixer");
  using P = std::vector<std::string>;
  // A query matches whole names along a path, wherever in the path they start, and brings in
  // everything below the match: "Voice" finds Master/Voice and Master/Voice/Battle. An empty query
  // equals "Master", and a trailing slash makes no difference.
  struct Case {
    const char* query;
    P expected;
  } cases[] = {
      {"Master",
       {"Master", "Master/Music", "Master/Voice", "Master/Voice/Battle", "Master/Main", "Master/Story",
        "Master/UI"}},
      {"",
       {"Master", "Master/Music", "Master/Voice", "Master/Voice/Battle", "Master/Main", "Master/Story",
        "Master/UI"}},
      {"Master/Voice", {"Master/Voice", "Master/Voice/Battle"}},
      {"Voice", {"Master/Voice", "Master/Voice/Battle"}},
      {"Voice/Battle", {"Master/Voice/Battle"}},
      {"Master/UI", {"Master/UI"}},
      {"UI/", {"Master/UI"}},
      {"Mai", {}},  // whole names only
      {"Battle", {"Master/Voice/Battle"}},
      {"Nope", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Paths(mixer->FindMatchingGroups(c.query)), c.expected) << c.query;

  // The matched group comes before its descendants, so the front is Voice itself and not Battle.
  AudioMixerGroup* voice = mixer->FindMatchingGroups("Voice").front();
  EXPECT_EQ(voice->name(), "Voice");
  EXPECT_EQ(voice->audioMixer(), mixer);
  EXPECT_EQ(voice->parent(), mixer->master());
}

TEST_F(AudioMixerTest, BuiltInCodeWithLevels) {
  AudioMixer* mixer = AudioMixer::Create("Code", {"BGM", "Sound"});
  AudioMixerGroup* extra = mixer->AddGroup("Jingle", mixer->FindMatchingGroups("BGM")[0]);
  EXPECT_EQ(extra->path(), "Master/BGM/Jingle");
  EXPECT_EQ(Paths(mixer->FindMatchingGroups("BGM")),
            (std::vector<std::string>{"Master/BGM", "Master/BGM/Jingle"}));
  // With no parent given the group would go directly under Master, where "Sound" already exists. A
  // slash is refused in the next call because it separates the names in a path.
  EXPECT_THROW(mixer->AddGroup("Sound"), AudioError);
  EXPECT_THROW(mixer->AddGroup("a/b"), AudioError);

  extra->volume(-12.5f);
  EXPECT_FLOAT_EQ(extra->volume(), -12.5f);
  // Levels out of range are clamped to the nearest limit without an error.
  extra->volume(-200);
  EXPECT_FLOAT_EQ(extra->volume(), AudioMixerGroup::kMinVolume);
  extra->volume(50);
  EXPECT_FLOAT_EQ(extra->volume(), AudioMixerGroup::kMaxVolume);
  extra->mute(true);
  EXPECT_TRUE(extra->mute());

  // The groups go with their mixer.
  Ref<AudioMixerGroup> held = extra;
  Object::DestroyImmediate(mixer);
  EXPECT_FALSE(held);
}

TEST_F(AudioMixerTest, BadDocumentsThrow) {
  // Each document breaks one rule: it must be valid JSON, an object at the top, with "groups" as
  // an array of strings. Those names must be unique, not empty and not "Master", and a nested
  // group needs its parent listed earlier.
  const char* bad[] = {
      "not json",
      "[\"BGM\"]",
      "{\"groups\": \"BGM\"}",
      "{\"groups\": [1]}",
      "{\"groups\": [\"BGM\", \"BGM\"]}",
      "{\"groups\": [\"Master\"]}",
      "{\"groups\": [\"\"]}",
      "{\"groups\": [\"Field/Deep\"]}",  // parent not listed before
  };
  // Duplicate names are expected as AudioLoadError when they come from a document, where the
  // AddGroup call above is checked for AudioError.
  for (const char* text : bad) EXPECT_THROW(AudioMixer::LoadFromJson(text, "m"), AudioLoadError) << text;
  EXPECT_THROW(AudioMixer::LoadFromFile(Fixture("missing.mixer")), AudioLoadError);
  // A mixer with no group list is just the master group.
  EXPECT_EQ(AudioMixer::LoadFromJson("{}", "m")->groups().size(), 1u);
}

}  // namespace
}  // namespace engine
