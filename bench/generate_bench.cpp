// How a generation step's cost depends on the chain's size with the trace discarded
// (it should not), and how fast the generation trace moves through a pipe next to
// plain large writes of as many bytes.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/pipe.h"
#include "bench/textgen.h"
#include "markov/build.h"
#include "markov/generate.h"

namespace {

using textform::TraceWriter;

// w0 w1 ... w(n-1) w0: n parts, each with one follower, no dead end.
markov::Chain cycle_chain(std::size_t parts) {
  std::string text;
  for (std::size_t i = 0; i <= parts; ++i) text += "w" + std::to_string(i % parts) + " ";
  text.pop_back();
  TraceWriter no_trace = TraceWriter::discarding();
  return markov::gen(text, no_trace);
}

// A walk of range(1) steps over a chain of range(0) parts. The walk's random start
// lands anywhere in the chain, which costs a few cache misses once a chain outgrows
// the caches; the steps themselves go straight to the follower's part. The 64-step
// walks against the 8-step ones show the cost of a step alone.
void BM_SayTraceDiscarded(benchmark::State& state) {
  const markov::Chain chain = cycle_chain(static_cast<std::size_t>(state.range(0)));
  const auto steps = static_cast<std::size_t>(state.range(1));
  markov::UniformDraw draw = markov::seeded_draw(1);
  for (auto _ : state) {
    TraceWriter no_trace = TraceWriter::discarding();
    benchmark::DoNotOptimize(markov::say(chain, steps, draw, no_trace));
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(1));
}
BENCHMARK(BM_SayTraceDiscarded)
    ->ArgsProduct({benchmark::CreateRange(100, 1000000, 10), {8}})
    ->Complexity(benchmark::o1);
BENCHMARK(BM_SayTraceDiscarded)
    ->ArgsProduct({benchmark::CreateRange(100, 1000000, 10), {64}})
    ->Complexity(benchmark::o1);

// The chain of a Zipf text of `tokens` tokens, keeping its text form as a chain built
// for a read trace does.
markov::Chain prose_chain(std::size_t tokens) {
  TraceWriter no_trace = TraceWriter::discarding();
  markov::Chain chain = markov::gen(bench::zipf_text(tokens), no_trace);
  chain.keep_text_form();
  return chain;
}

constexpr int walks_per_round = 200;

// 200 walks over the chain of a text of range(0) tokens, into a drained pipe; at 10^6
// tokens the chain's text form is nearly all of the trace.
void BM_SayTraceIntoPipe(benchmark::State& state) {
  const markov::Chain chain = prose_chain(static_cast<std::size_t>(state.range(0)));
  markov::UniformDraw draw = markov::seeded_draw(1);
  const bench::DrainedPipe pipe;
  std::size_t bytes = 0;
  for (auto _ : state) {
    TraceWriter trace(pipe.write_end());
    for (int walk = 0; walk < walks_per_round; ++walk) {
      try {
        benchmark::DoNotOptimize(markov::say(chain, 8, draw, trace));
      } catch (const markov::DeadEnd&) {
      }
    }
    bytes += trace.written();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_SayTraceIntoPipe)
    ->Arg(20000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PlainWritesIntoPipeLikeSay(benchmark::State& state) {
  const markov::Chain chain = prose_chain(static_cast<std::size_t>(state.range(0)));
  markov::UniformDraw draw = markov::seeded_draw(1);
  std::size_t round_bytes = 0;
  {
    const bench::DrainedPipe counting;
    TraceWriter trace(counting.write_end());
    for (int walk = 0; walk < walks_per_round; ++walk) {
      try {
        (void)markov::say(chain, 8, draw, trace);
      } catch (const markov::DeadEnd&) {
      }
    }
    round_bytes = trace.written();
  }
  // A fresh pipe of the default size, as cat would get: the trace writer enlarges its own.
  const bench::DrainedPipe pipe;
  for (auto _ : state) pipe.write_plain(round_bytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * round_bytes));
}
BENCHMARK(BM_PlainWritesIntoPipeLikeSay)
    ->Arg(20000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
