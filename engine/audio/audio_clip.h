#pragma once
// Decoded sound data. Clips are decoded in full when loaded (they are short: effects, voices, music
// loops), so reading samples back for lip movement costs nothing during playback.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/object/object.h"

namespace engine {

class AudioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file or byte buffer that can't be read or decoded as sound.
class AudioLoadError : public AudioError {
 public:
  using AudioError::AudioError;
};

class AudioClip final : public Object {
 public:
  // Decodes a .wav, .ogg (Vorbis) or .mp3 file (any format libsndfile reads); named after the file's stem.
  // Throws AudioLoadError.
  static AudioClip* LoadFromFile(const std::string& path);
  // The same from bytes held in memory (downloaded packs). Throws AudioLoadError.
  static AudioClip* LoadFromMemory(std::span<const uint8_t> bytes, std::string name);
  // A silent clip of `samples` frames; throws AudioError unless all three counts are positive.
  static AudioClip* Create(std::string name, int64_t samples, int channels, int frequency);

  float length() const {
    return frequency_ > 0 ? static_cast<float>(static_cast<double>(samples_) / frequency_) : 0;
  }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  // Frames: one sample per channel each.
  int64_t samples() const { return samples_; }

  // Fills `out` with interleaved samples starting at frame `offsetSamples`; a read past the end wraps
  // to the start. False (and nothing written) when the offset is outside the clip or the clip is empty.
  bool GetData(std::span<float> out, int64_t offsetSamples) const;
  bool GetData(float* out, size_t count, int64_t offsetSamples) const {
    return GetData({out, count}, offsetSamples);
  }
  // Writes interleaved samples from frame `offsetSamples`, wrapping like GetData.
  bool SetData(std::span<const float> data, int64_t offsetSamples);

  // The whole interleaved buffer.
  const std::vector<float>& data() const { return data_; }

 private:
  friend class Object;
  AudioClip() = default;
  // Validated and registered, with no sample buffer yet.
  static AudioClip* Make(std::string name, int64_t samples, int channels, int frequency);

  std::vector<float> data_;
  int64_t samples_ = 0;
  int channels_ = 0;
  int frequency_ = 0;
};

}  // namespace engine
