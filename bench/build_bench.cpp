// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// How chain building grows with the text, with the trace discarded, next to the bare
// minimum any builder needs (split the text and count its words in a hash map); and
// how fast its trace moves through a pipe, next to plain large writes of as many bytes.
#include <benchmark/benchmark.h>

#include <string_view>
#include <unordered_map>

#include "bench/pipe.h"
#include "bench/textgen.h"
#include "markov/build.h"

namespace {

using textform::TraceWriter;

void BM_GenTraceDiscarded(benchmark::State& state) {
  const std::string text = bench::zipf_text(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    TraceWriter no_trace = TraceWriter::discarding();
    benchmark::DoNotOptimize(markov::gen(text, no_trace));
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GenTraceDiscarded)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_SplitAndHashCount(benchmark::State& state) {
  const std::string text = bench::zipf_text(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::unordered_map<std::string_view, std::size_t> counts;
    const std::string_view rest(text);
    std::size_t start = 0;
    while (true) {
      const std::size_t space = rest.find(' ', start);
      ++counts[rest.substr(start, space - start)];
      if (space == std::string_view::npos) break;
      start = space + 1;
    }
    benchmark::DoNotOptimize(counts.size());
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SplitAndHashCount)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// The building trace of a text of range(0) tokens written into a drained pipe.
void BM_GenTraceIntoPipe(benchmark::State& state) {
  const std::string text = bench::zipf_text(static_cast<std::size_t>(state.range(0)));
  const bench::DrainedPipe pipe;
  std::size_t bytes = 0;
  for (auto _ : state) {
    TraceWriter trace(pipe.write_end());
    benchmark::DoNotOptimize(markov::gen(text, trace));
    bytes = trace.written();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["trace_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_GenTraceIntoPipe)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// As many bytes as the trace above, through the same kind of pipe in 128 KiB writes.
void BM_PlainWritesIntoPipe(benchmark::State& state) {
  const std::string text = bench::zipf_text(static_cast<std::size_t>(state.range(0)));
  std::size_t bytes = 0;
  {
    const bench::DrainedPipe counting;
    TraceWriter trace(counting.write_end());
    (void)markov::gen(text, trace);
    bytes = trace.written();
  }
  // A fresh pipe of the default size, as cat would get: the trace writer enlarges its own.
  const bench::DrainedPipe pipe;
  for (auto _ : state) pipe.write_plain(bytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["trace_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_PlainWritesIntoPipe)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
