// chaintrace: the chain core from the command line, for seeing and measuring it.
//   chaintrace build FILE   the building trace of FILE's content
//   chaintrace chain FILE   the chain's text form on one line, no trace
//   chaintrace say FILE [--steps N] [--times K] [--seed S]
//                           K generations of N steps over FILE's chain, with their trace
// FILE "-" is standard input. The content is taken byte for byte.
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "markov/build.h"
#include "markov/generate.h"
#include "textform/trace.h"

namespace {

constexpr std::string_view kUsage =
    "usage: chaintrace build FILE | chaintrace chain FILE | "
    "chaintrace say FILE [--steps N] [--times K] [--seed S]";

struct UsageError {
  std::string message;
};

std::string read_all(const std::string& path) {
  std::ostringstream content;
  if (path == "-") {
    content << std::cin.rdbuf();
    if (std::cin.bad()) throw UsageError{"chaintrace: cannot read standard input"};
  } else {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw UsageError{"chaintrace: cannot read " + path + ": " + std::strerror(errno)};
    content << file.rdbuf();
    if (file.bad()) throw UsageError{"chaintrace: cannot read " + path};
  }
  return std::move(content).str();
}

std::uint64_t parse_number(std::string_view option, std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
    throw UsageError{"chaintrace: " + std::string(option) + " takes a whole number, not '" +
                     std::string(text) + "'"};
  }
  return value;
}

struct SayOptions {
  std::uint64_t steps = 8;
  std::uint64_t times = 1;
  std::optional<std::uint64_t> seed;
};

SayOptions parse_say_options(const std::vector<std::string_view>& args) {
  SayOptions options;
  for (std::size_t i = 0; i < args.size(); i += 2) {
    if (i + 1 == args.size())
      throw UsageError{"chaintrace: " + std::string(args[i]) + " needs a value"};
    const std::uint64_t value = parse_number(args[i], args[i + 1]);
    if (args[i] == "--steps") {
      options.steps = value;
    } else if (args[i] == "--times") {
      options.times = value;
    } else if (args[i] == "--seed") {
      options.seed = value;
    } else {
      throw UsageError{"chaintrace: unknown option " + std::string(args[i])};
    }
  }
  return options;
}

int run_say(const std::string& text, const SayOptions& options, textform::TraceWriter& trace) {
  textform::TraceWriter no_trace = textform::TraceWriter::discarding();
  const markov::Chain chain = markov::gen(text, no_trace);
  markov::UniformDraw draw =
      options.seed ? markov::seeded_draw(*options.seed) : markov::unpredictable_draw();
  int status = 0;
  for (std::uint64_t run = 0; run < options.times; ++run) {
    try {
      (void)markov::say(chain, options.steps, draw, trace);
    } catch (const markov::DeadEnd& dead_end) {
      trace.flush();
      std::cerr << "chaintrace: " << dead_end.what() << '\n';
      status = 1;
    }
  }
  return status;
}

int run(const std::vector<std::string_view>& args) {
  if (args.size() < 2) throw UsageError{std::string(kUsage)};
  const std::string_view command = args[0];
  const std::vector<std::string_view> options(args.begin() + 2, args.end());
  if (command != "say" && !options.empty()) throw UsageError{std::string(kUsage)};
  if (command != "build" && command != "chain" && command != "say") {
    throw UsageError{std::string(kUsage)};
  }
  const SayOptions say_options = command == "say" ? parse_say_options(options) : SayOptions{};
  const std::string text = read_all(std::string(args[1]));

  textform::TraceWriter trace(STDOUT_FILENO);
  if (command == "build") {
    (void)markov::gen(text, trace);
    return 0;
  }
  if (command == "chain") {
    textform::TraceWriter no_trace = textform::TraceWriter::discarding();
    const markov::Chain chain = markov::gen(text, no_trace);
    if (trace.active()) textform::write_line(trace, markov::chain_text(chain));
    return 0;
  }
  return run_say(text, say_options, trace);
}

}  // namespace

int main(int argc, char** argv) {
  textform::prepare_standard_streams();
  try {
    return run(std::vector<std::string_view>(argv + 1, argv + argc));
  } catch (const UsageError& error) {
    std::cerr << error.message << '\n';
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "chaintrace: " << error.what() << '\n';
    return 2;
  }
}
