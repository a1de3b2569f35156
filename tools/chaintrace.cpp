// chaintrace: the chain core from the command line, for seeing and measuring it.
//   chaintrace build FILE   the building trace of FILE's content
//   chaintrace chain FILE   the chain's text form on one line, no trace
//   chaintrace say FILE [--steps N] [--times K] [--seed S]
//                           K generations of N steps over FILE's chain, with their trace
//   chaintrace --help       the usage, on standard output
// FILE "-" is standard input; the options may come before or after it. The content
// is taken byte for byte. Exit status: 0 when done; 1 when a generation met a dead
// end (one line on stderr for each); 2 for a bad call or a read error (one line on
// stderr). Once standard output goes away (its reader quits), chaintrace stops, with
// the status it had so far.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "markov/build.h"
#include "markov/generate.h"
#include "textform/textform.h"
#include "textform/trace.h"

namespace {

constexpr std::string_view usage_text =
    "usage: chaintrace build FILE | chaintrace chain FILE | "
    "chaintrace say FILE [--steps N] [--times K] [--seed S] | chaintrace --help";

constexpr std::string_view help_text =
    "\n"
    "  build FILE  the building trace of FILE's content\n"
    "  chain FILE  the chain's text form on one line, no trace\n"
    "  say FILE    K generations of N steps over FILE's chain, with their trace:\n"
    "              --steps N (8), --times K (1), --seed S (unpredictable by default)\n"
    "FILE - is standard input. Options may come before or after FILE.\n"
    "Exit status: 0 done, 1 a generation met a dead end, 2 a bad call or a read error.\n";

// A failure that ends the run: its one-line message and exit status 2.
struct Failure {
  std::string message;
};

// A user-given text as a message quotes it: one line, and short however long it is.
std::string shown(std::string_view text) {
  return textform::quoted_for_message(text);
}

// Closes a descriptor that this program opened.
class OwnedFd {
 public:
  explicit OwnedFd(int fd) : fd_(fd) {}
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  ~OwnedFd() { ::close(fd_); }
  [[nodiscard]] int get() const { return fd_; }

 private:
  int fd_;
};

// Everything `fd` gives until its end. Any failure of read() (a folder, a descriptor
// open for writing only, an I/O error) throws, naming `source`.
std::string read_to_end(int fd, const std::string& source) {
  std::string content;
  struct stat info = {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    content.reserve(static_cast<std::size_t>(info.st_size));
  }
  std::array<char, std::size_t{1} << 16> buffer{};
  while (true) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got == 0) return content;
    if (got < 0) {
      if (errno == EINTR) continue;
      throw Failure{"chaintrace: cannot read " + source + ": " + std::strerror(errno)};
    }
    content.append(buffer.data(), static_cast<std::size_t>(got));
  }
}

std::string read_all(std::string_view path) {
  if (path == "-") return read_to_end(STDIN_FILENO, "standard input");
  const std::string name(path);
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw Failure{"chaintrace: cannot open " + shown(path) + ": " + std::strerror(errno)};
  const OwnedFd file(fd);
  return read_to_end(file.get(), shown(path));
}

std::uint64_t parse_number(std::string_view option, std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range && end == text.data() + text.size()) {
    throw Failure{"chaintrace: " + std::string(option) + " is at most " +
                  std::to_string(std::numeric_limits<std::uint64_t>::max()) + ", not " +
                  shown(text)};
  }
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
    throw Failure{"chaintrace: " + std::string(option) + " takes a whole number, not " +
                  shown(text)};
  }
  return value;
}

struct SayOptions {
  std::uint64_t steps = 8;
  std::uint64_t times = 1;
  std::optional<std::uint64_t> seed;
};

struct Call {
  std::string_view command;
  std::string_view file;
  SayOptions say;
};

bool is_option(std::string_view arg) {
  return arg.size() > 1 && arg.front() == '-';  // "-" alone is standard input
}

// The command, FILE and the options, in any order after the command.
Call parse(const std::vector<std::string_view>& args) {
  if (args.empty()) throw Failure{std::string(usage_text)};
  Call call{.command = args[0], .file = {}, .say = {}};
  if (call.command != "build" && call.command != "chain" && call.command != "say") {
    throw Failure{"chaintrace: unknown command " + shown(call.command) +
                  " (build, chain or say; chaintrace --help shows the usage)"};
  }
  std::optional<std::string_view> file;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (!is_option(arg)) {
      if (file) {
        throw Failure{"chaintrace: one FILE only, but " + shown(*file) + " and " + shown(arg) +
                      " were given"};
      }
      file = arg;
      continue;
    }
    std::uint64_t* value = nullptr;  // stays null for --seed: call.say.seed is an optional
    if (arg == "--steps") {
      value = &call.say.steps;
    } else if (arg == "--times") {
      value = &call.say.times;
    } else if (arg != "--seed") {
      throw Failure{"chaintrace: unknown option " + shown(arg)};
    }
    if (call.command != "say") {
      throw Failure{"chaintrace: " + std::string(arg) + " is an option of say only"};
    }
    if (i + 1 == args.size() || args[i + 1].starts_with("--")) {
      throw Failure{"chaintrace: the value of " + std::string(arg) + " is missing"};
    }
    const std::uint64_t number = parse_number(arg, args[++i]);
    if (value != nullptr) {
      *value = number;
    } else {
      call.say.seed = number;
    }
  }
  if (!file) throw Failure{"chaintrace: FILE is missing (- reads standard input)"};
  call.file = *file;
  return call;
}

bool asks_for_help(const std::vector<std::string_view>& args) {
  return std::ranges::any_of(args,
                             [](std::string_view arg) { return arg == "--help" || arg == "-h"; });
}

int run_say(const std::string& text, const SayOptions& options, textform::TraceWriter& trace) {
  textform::TraceWriter no_trace = textform::TraceWriter::discarding();
  markov::Chain chain = markov::gen(text, no_trace);
  // Every walk's trace opens with the chain's text form: made once, here.
  if (trace.active()) chain.keep_text_form();
  markov::UniformDraw draw =
      options.seed ? markov::seeded_draw(*options.seed) : markov::unpredictable_draw();
  // The trace is all that say puts out: once a reader that was there has gone, there
  // is nothing left to do. Output sent to /dev/null from the start, as a measurement
  // does, still runs in full.
  const bool read_at_start = trace.active();
  const auto reader_gone = [&] { return read_at_start && !trace.active(); };
  int status = 0;
  for (std::uint64_t run = 0; run < options.times && !reader_gone(); ++run) {
    try {
      markov::walk(chain, options.steps, draw, trace, [&](std::size_t) { return !reader_gone(); });
    } catch (const markov::DeadEnd& dead_end) {
      trace.flush();
      std::cerr << "chaintrace: " << dead_end.what() << '\n';
      status = 1;
    }
  }
  return status;
}

int run(const std::vector<std::string_view>& args) {
  if (asks_for_help(args)) {
    std::cout << usage_text << '\n' << help_text << std::flush;
    return 0;
  }
  const Call call = parse(args);
  const std::string text = read_all(call.file);

  textform::TraceWriter trace(STDOUT_FILENO);
  if (call.command == "build") {
    (void)markov::gen(text, trace);
    return 0;
  }
  if (call.command == "chain") {
    textform::TraceWriter no_trace = textform::TraceWriter::discarding();
    const markov::Chain chain = markov::gen(text, no_trace);
    if (trace.active()) textform::write_line(trace, markov::chain_text(chain));
    return 0;
  }
  return run_say(text, call.say, trace);
}

}  // namespace

int main(int argc, char** argv) {
  textform::prepare_standard_streams();
  try {
    return run(std::vector<std::string_view>(argv + 1, argv + argc));
  } catch (const Failure& failure) {
    std::cerr << failure.message << '\n';
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "chaintrace: " << error.what() << '\n';
    return 2;
  }
}
