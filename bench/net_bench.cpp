// The game server frame: encoding a request into its envelope and frame, and decoding a frame's header and
// envelope as the receive path does.
#include <benchmark/benchmark.h>

#include <string>

#include "net/frame.h"

namespace {

using varel::game::Envelope;
using varel::game::GameMessage;

// Sent in each envelope, so its 36 characters add to the size of the encoded message.
const std::string kOpId = "0123abcd-0123-4567-89ab-0123456789ab";

void BM_FrameEncode(benchmark::State& state) {
  const std::string inner(static_cast<size_t>(state.range(0)), 'm');
  int8_t counter = 0;
  for (auto _ : state) {
    // The frame is rebuilt on each pass, so the time covers the envelope, the frame and the
    // header.
    GameMessage frame(varel::game::EncodeEnvelope({57303, kOpId, 0, inner}));
    frame.encode_header(varel::game::StepCounter(counter));
    benchmark::DoNotOptimize(frame.Data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameEncode)->Arg(16)->Arg(512)->Arg(4051);

void BM_FrameDecode(benchmark::State& state) {
  const std::string inner(static_cast<size_t>(state.range(0)), 'm');
  // Encoded once before the loop, so that only the copy and the decoding are timed.
  GameMessage sent(varel::game::EncodeEnvelope({57303, kOpId, 0, inner}));
  sent.encode_header(1);
  for (auto _ : state) {
    GameMessage read;
    // std::copy checks no bounds: a default-constructed message must already have room for
    // sent.Length() bytes.
    std::copy(sent.Data(), sent.Data() + sent.Length(), read.Data());
    // The argument matches the 1 given to encode_header above.
    if (!read.decode_header(1)) state.SkipWithError("bad header");
    Envelope env;
    if (!varel::game::DecodeEnvelope(read.Body(), env)) state.SkipWithError("bad envelope");
    benchmark::DoNotOptimize(env.msg.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameDecode)->Arg(16)->Arg(512)->Arg(4051);

}  // namespace
