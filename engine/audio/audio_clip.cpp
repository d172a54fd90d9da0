/*
 * Decodes whole audio files into interleaved float samples kept in memory, and copies samples in
 * and out of clips. Both loaders pass their bytes to Decode, which runs libsndfile over an
 * in-memory stream, then Make checks the format and creates the clip, and the samples are moved
 * in. Make leaves the sample buffer empty, so its callers must fill it with samples times channels
 * floats, the size that GetData and SetData wrap around.
 */
#include "engine/audio/audio_clip.h"

#include <sndfile.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

namespace engine {

namespace {

// libsndfile reads through these callbacks, so files and downloaded bytes share one decoder path.
struct MemoryStream {
  // A view, not a copy: the bytes must outlive the open SNDFILE.
  std::span<const uint8_t> bytes;
  sf_count_t pos = 0;
};

sf_count_t StreamLength(void* user) {
  return static_cast<sf_count_t>(static_cast<MemoryStream*>(user)->bytes.size());
}

// Keeps pos between 0 and the size. With 100 bytes and pos 40, SEEK_CUR by 80 stops at 100 and
// SEEK_END by -10 gives 90. A target before the start returns -1 and leaves pos alone.
sf_count_t StreamSeek(sf_count_t offset, int whence, void* user) {
  auto* s = static_cast<MemoryStream*>(user);
  sf_count_t base = whence == SEEK_SET   ? 0
                    : whence == SEEK_CUR ? s->pos
                                         : static_cast<sf_count_t>(s->bytes.size());
  sf_count_t target = base + offset;
  if (target < 0) return -1;
  s->pos = std::min<sf_count_t>(target, static_cast<sf_count_t>(s->bytes.size()));
  return s->pos;
}

sf_count_t StreamRead(void* ptr, sf_count_t count, void* user) {
  auto* s = static_cast<MemoryStream*>(user);
  sf_count_t left = static_cast<sf_count_t>(s->bytes.size()) - s->pos;
  // Near the end the read is short: at 90 of 100 bytes, a request for 40 gives 10, and the next
  // one gives 0, which means end of data.
  sf_count_t n = std::clamp<sf_count_t>(count, 0, std::max<sf_count_t>(left, 0));
  std::copy_n(s->bytes.data() + s->pos, n, static_cast<uint8_t*>(ptr));
  s->pos += n;
  return n;
}

// The callback table has a slot for writing, but Decode opens streams with SFM_READ only, so this
// accepts nothing.
sf_count_t StreamWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t StreamTell(void* user) { return static_cast<MemoryStream*>(user)->pos; }

struct Decoded {
  std::vector<float> data;
  int64_t frames = 0;
  int channels = 0;
  int frequency = 0;
};

// Returns the whole stream as interleaved floats or throws AudioLoadError; `what` only serves the
// messages.
Decoded Decode(std::span<const uint8_t> bytes, const std::string& what) {
  if (bytes.empty()) throw AudioLoadError("cannot decode audio " + what + ": no data");
  MemoryStream stream{bytes, 0};
  // Filled by position, so the order must stay length, seek, read, write, tell.
  SF_VIRTUAL_IO io{StreamLength, StreamSeek, StreamRead, StreamWrite, StreamTell};
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &stream);
  if (!file) throw AudioLoadError("cannot decode audio " + what + ": " + sf_strerror(nullptr));
  // Closes the handle on every exit, throws included. It is declared after `stream` and so
  // destroyed before it, which keeps the callbacks' data alive during sf_close.
  struct Closer {
    SNDFILE* f;
    ~Closer() { sf_close(f); }
  } closer{file};
  if (info.channels <= 0 || info.samplerate <= 0)
    throw AudioLoadError("cannot decode audio " + what + ": no channels or sample rate");

  Decoded out;
  out.channels = info.channels;
  out.frequency = info.samplerate;
  // The header's frame count is only a hint (some streams can't tell it exactly): read to the end.
  if (info.frames > 0 && info.frames < (int64_t{1} << 28))
    out.data.reserve(static_cast<size_t>(info.frames * info.channels));
  // Counted in frames, one sample per channel: a stereo chunk holds 4096 * 2 = 8192 floats, and n
  // frames read fill n * 2 of them.
  constexpr sf_count_t kChunk = 4096;
  std::vector<float> chunk(static_cast<size_t>(kChunk * info.channels));
  for (;;) {
    sf_count_t n = sf_readf_float(file, chunk.data(), kChunk);
    if (n <= 0) break;
    out.data.insert(out.data.end(), chunk.begin(), chunk.begin() + n * info.channels);
    out.frames += n;
  }
  // The loop stops the same way at the end and on a failure, so the error state tells them apart.
  // After an error the samples read so far are dropped.
  if (sf_error(file) != SF_ERR_NO_ERROR)
    throw AudioLoadError("cannot decode audio " + what + ": " + sf_strerror(file));
  if (out.frames == 0) throw AudioLoadError("cannot decode audio " + what + ": no samples");
  return out;
}

}  // namespace

AudioClip* AudioClip::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw AudioLoadError("cannot open audio file " + path);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw AudioLoadError("cannot read audio file " + path);
  Decoded d = Decode(bytes, path);
  // Decoding comes first, so a file that fails to decode creates no clip. The clip is named after
  // the file: "sfx/hit.wav" gives "hit".
  AudioClip* clip = Make(std::filesystem::path(path).stem().string(), d.frames, d.channels, d.frequency);
  clip->data_ = std::move(d.data);
  return clip;
}

AudioClip* AudioClip::LoadFromMemory(std::span<const uint8_t> bytes, std::string name) {
  Decoded d = Decode(bytes, "\"" + name + "\"");
  AudioClip* clip = Make(std::move(name), d.frames, d.channels, d.frequency);
  clip->data_ = std::move(d.data);
  return clip;
}

// Makes a silent clip. `samples` counts per channel, so 44100 samples in stereo allocate 88200
// floats.
AudioClip* AudioClip::Create(std::string name, int64_t samples, int channels, int frequency) {
  AudioClip* clip = Make(std::move(name), samples, channels, frequency);
  clip->data_.assign(static_cast<size_t>(samples * channels), 0.0f);
  return clip;
}

AudioClip* AudioClip::Make(std::string name, int64_t samples, int channels, int frequency) {
  if (samples <= 0 || channels <= 0 || frequency <= 0)
    throw AudioError("audio clip \"" + name + "\" needs positive samples, channels and frequency");
  // Tested by division because the product itself could overflow. Both checks run before the
  // object is created, so a refusal leaves nothing behind.
  if (samples > std::numeric_limits<int64_t>::max() / channels)
    throw AudioError("audio clip \"" + name + "\" is too long");
  auto* clip = Object::New<AudioClip>();
  clip->Object::name(std::move(name));
  clip->samples_ = samples;
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  return clip;
}

// Reads from the offset and wraps to the start until `out` is full. In a stereo clip of 4 samples
// (8 floats), offset 3 starts at float 6: an `out` of 6 floats gets floats 6 and 7, then 0 to 3.
// An offset outside the clip returns false and leaves `out` untouched.
bool AudioClip::GetData(std::span<float> out, int64_t offsetSamples) const {
  if (data_.empty() || offsetSamples < 0 || offsetSamples >= samples_) return false;
  size_t total = data_.size();
  size_t at = static_cast<size_t>(offsetSamples) * static_cast<size_t>(channels_);
  for (size_t done = 0; done < out.size();) {
    size_t n = std::min(out.size() - done, total - at);
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(at), n,
                out.begin() + static_cast<std::ptrdiff_t>(done));
    done += n;
    at = 0;
  }
  return true;
}

bool AudioClip::SetData(std::span<const float> data, int64_t offsetSamples) {
  if (data_.empty() || offsetSamples < 0 || offsetSamples >= samples_) return false;
  size_t total = data_.size();
  size_t at = static_cast<size_t>(offsetSamples) * static_cast<size_t>(channels_);
  // Wraps like GetData, so input longer than the clip overwrites its own beginning: 10 floats
  // written at offset 0 into 8 leave the last two at floats 0 and 1. As `at` starts below `total`,
  // every pass copies at least one float and the loop ends.
  for (size_t done = 0; done < data.size();) {
    size_t n = std::min(data.size() - done, total - at);
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(done), n,
                data_.begin() + static_cast<std::ptrdiff_t>(at));
    done += n;
    at = 0;
  }
  return true;
}

}  // namespace engine
