// The developer tool, run as a user would run it: through the shell, with its
// standard output and error kept apart.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "markov/generate.h"
#include "testing/chain_fixtures.h"
#include "testing/literal_builder/literal_builder.h"
#include "tests/trace_lines.h"

namespace {

using fixtures::trace_lines;
using textform::TraceWriter;

struct Outcome {
  int status = -1;  // the exit status, or -1 when a signal ended it
  std::string out;
  std::string err;
  long max_rss_kb = 0;  // the largest resident set of the command and what it waited for
};

// Reads the two pipes' reading ends into outcome.out and outcome.err until both are at
// their end, or, for standard output, until `out_limit` bytes or so have come, when its
// end is closed early. Closes both.
void read_both(int out_fd, int err_fd, Outcome& outcome, std::size_t out_limit) {
  std::array<pollfd, 2> open_ends{{{.fd = out_fd, .events = POLLIN, .revents = 0},
                                   {.fd = err_fd, .events = POLLIN, .revents = 0}}};
  std::array<std::string*, 2> into{&outcome.out, &outcome.err};
  std::array<char, 1 << 16> buffer{};
  while (open_ends[0].fd >= 0 || open_ends[1].fd >= 0) {
    if (::poll(open_ends.data(), open_ends.size(), -1) < 0) {
      if (errno == EINTR) continue;
      ADD_FAILURE() << "poll: " << std::strerror(errno);
      break;
    }
    for (std::size_t i = 0; i < open_ends.size(); ++i) {
      if (open_ends[i].fd < 0 || open_ends[i].revents == 0) continue;
      const ssize_t got = ::read(open_ends[i].fd, buffer.data(), buffer.size());
      if (got > 0) into[i]->append(buffer.data(), static_cast<std::size_t>(got));
      const bool enough = i == 0 && outcome.out.size() >= out_limit;
      if (got == 0 || (got < 0 && errno != EINTR) || enough) {
        ::close(open_ends[i].fd);
        open_ends[i].fd = -1;
      }
    }
  }
  for (const pollfd& end : open_ends) {
    if (end.fd >= 0) ::close(end.fd);
  }
}

// Runs `command` with /bin/sh and collects what it writes on both streams: all of
// it, or on standard output only the first `out_limit` bytes or so, after which
// the reading end is closed, as a reader that has seen enough would.
Outcome run_shell(const std::string& command,
                  std::size_t out_limit = std::numeric_limits<std::size_t>::max()) {
  std::array<int, 2> out_pipe{};
  std::array<int, 2> err_pipe{};
  Outcome outcome;
  if (::pipe(out_pipe.data()) != 0 || ::pipe(err_pipe.data()) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return outcome;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out_pipe[1], STDOUT_FILENO);
    ::dup2(err_pipe[1], STDERR_FILENO);
    for (const int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) ::close(fd);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  read_both(out_pipe[0], err_pipe[0], outcome, out_limit);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.max_rss_kb = usage.ru_maxrss;
  return outcome;
}

const std::string tool = CHAINTRACE_PATH;

// The seed text on the standard input of what follows in the pipeline.
std::string seed_text_into() {
  return "printf '%s' '" + std::string(fixtures::seed_text) + "' | ";
}

// What `times` generations of `steps` steps from `seed` write, through the library.
std::string library_say_trace(std::string_view text, std::size_t steps, int times,
                              std::uint64_t seed) {
  std::string out;
  {
    TraceWriter trace = TraceWriter::capturing(out);
    const markov::Chain chain = fixtures::build(text);
    markov::UniformDraw draw = markov::seeded_draw(seed);
    for (int run = 0; run < times; ++run) (void)markov::say(chain, steps, draw, trace);
  }
  return out;
}

TEST(Chaintrace, CallsAndWhatTheyWrite) {
  const std::string one_step_on_a_a =
      trace_lines({"[{'_word': 'a', 'a': 100}] input list 2 say", "{'_word': 'a', 'a': 100} wordn",
                   "[100]", "1", "a", "a ybub", "a nextword", "0 b"});
  const struct {
    std::string_view name;
    std::string command;  // a shell command line
    int status;
    std::string out;
    std::string err;        // a part of the one line on stderr; empty: nothing on stderr
    bool whole_out = true;  // false: `out` only begins the output
  } cases[] = {
      {.name = "building trace",
       .command = tool + " build - < /dev/null",
       .status = 0,
       .out = literal::traced_fast_gen("").trace,
       .err = ""},
      {.name = "chain, the line feed in the last token",
       .command = tool + " chain /dev/stdin <<EOF\nx a x b\nEOF",
       .status = 0,
       .out =
           "[{'_word': 'x', 'b\\n': 50, 'a': 50}, {'_word': 'a', 'x': 100}, {'_word': 'b\\n'}]\n",
       .err = ""},
      {.name = "chain of an empty text",
       .command = tool + " chain - < /dev/null",
       .status = 0,
       .out = "[{'_word': ''}]\n",
       .err = ""},
      {.name = "seeded say",
       .command = seed_text_into() + tool + " say - --seed 7 --times 3 --steps 5",
       .status = 0,
       .out = library_say_trace(fixtures::seed_text, 5, 3, 7),
       .err = ""},
      {.name = "options before FILE",
       .command = "printf 'a a' | " + tool + " say --steps 1 -",
       .status = 0,
       .out = one_step_on_a_a,
       .err = ""},
      {.name = "dead end",
       .command = "printf b | " + tool + " say -",
       .status = 1,
       .out = trace_lines({"[{'_word': 'b'}] input list 2 say", "{'_word': 'b'} wordn", "[]"}),
       .err = "chaintrace: тупик: у слова 'b' нет продолжения"},
      {.name = "dead end on a huge word",
       .command = "head -c 1000000 /dev/zero | tr '\\0' x | " + tool + " say - > /dev/null",
       .status = 1,
       .out = "",
       .err = "…' (1000000 символов) нет продолжения"},
      {.name = "dead end on a huge word of four-byte characters",
       .command = "for i in $(seq 1000); do printf '\\360\\237\\230\\200'; done | " + tool +
                  " say - > /dev/null",
       .status = 1,
       .out = "",
       .err = "…' (1000 символов) нет продолжения"},
      {.name = "help",
       .command = tool + " --help",
       .status = 0,
       .out = "usage: chaintrace build FILE",
       .err = "",
       .whole_out = false},
      {.name = "help after a command",
       .command = tool + " say --help",
       .status = 0,
       .out = "usage: chaintrace build FILE",
       .err = "",
       .whole_out = false},
      {.name = "no arguments",
       .command = tool,
       .status = 2,
       .out = "",
       .err = "usage: chaintrace build FILE"},
      {.name = "missing file",
       .command = tool + " build /nonexistent/file",
       .status = 2,
       .out = "",
       .err = "cannot open '/nonexistent/file': No such file"},
      {.name = "no permission",
       // Root reads anything unless it gives up the capabilities that let it.
       .command = "f=$(mktemp); chmod 000 \"$f\"; drop=; [ \"$(id -u)\" = 0 ] && "
                  "drop='setpriv --bounding-set=-dac_override,-dac_read_search'; $drop " +
                  tool + " build \"$f\"; s=$?; rm -f \"$f\"; exit $s",
       .status = 2,
       .out = "",
       .err = "Permission denied"},
      {.name = "folder as FILE",
       .command = tool + " build /",
       .status = 2,
       .out = "",
       .err = "cannot read '/': Is a directory"},
      {.name = "folder as standard input",
       .command = tool + " build - < /",
       .status = 2,
       .out = "",
       .err = "cannot read standard input: Is a directory"},
      {.name = "standard input open for writing only",
       .command = tool + " say - 0> /dev/null",
       .status = 2,
       .out = "",
       .err = "cannot read standard input: Bad file descriptor"},
      {.name = "I/O error",
       .command = tool + " chain /proc/self/mem",
       .status = 2,
       .out = "",
       .err = "cannot read '/proc/self/mem': Input/output error"},
      {.name = "unknown command",
       .command = tool + " frobnicate x",
       .status = 2,
       .out = "",
       .err = "unknown command 'frobnicate'"},
      {.name = "not a number",
       .command = tool + " say - --steps many < /dev/null",
       .status = 2,
       .out = "",
       .err = "--steps takes a whole number, not 'many'"},
      {.name = "a number too large",
       .command = tool + " say - --times 18446744073709551616 < /dev/null",
       .status = 2,
       .out = "",
       .err = "--times is at most 18446744073709551615, not '18446744073709551616'"},
      {.name = "unknown option",
       .command = tool + " say - --bogus abc < /dev/null",
       .status = 2,
       .out = "",
       .err = "unknown option '--bogus'"},
      {.name = "missing value at the end",
       .command = tool + " say - --steps < /dev/null",
       .status = 2,
       .out = "",
       .err = "the value of --steps is missing"},
      {.name = "missing value before an option",
       .command = tool + " say - --times --seed 1 < /dev/null",
       .status = 2,
       .out = "",
       .err = "the value of --times is missing"},
      {.name = "two files",
       .command = tool + " say --steps 3 - extra < /dev/null",
       .status = 2,
       .out = "",
       .err = "one FILE only, but '-' and 'extra' were given"},
      {.name = "no file",
       .command = tool + " say --steps 3",
       .status = 2,
       .out = "",
       .err = "FILE is missing"},
      {.name = "an option of say on build",
       .command = tool + " build - --times 2 < /dev/null",
       .status = 2,
       .out = "",
       .err = "--times is an option of say only"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = run_shell(c.command);
    EXPECT_EQ(outcome.status, c.status);
    if (c.whole_out) {
      EXPECT_EQ(outcome.out.size(), c.out.size());
      EXPECT_TRUE(outcome.out == c.out) << outcome.out.substr(0, 2000);
    } else {
      EXPECT_TRUE(outcome.out.starts_with(c.out)) << outcome.out;
    }
    if (c.err.empty()) {
      EXPECT_EQ(outcome.err, "");
    } else {
      EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
      EXPECT_TRUE(outcome.err.ends_with('\n'));
      EXPECT_NE(outcome.err.find(c.err), std::string::npos) << outcome.err;
      EXPECT_LE(outcome.err.size(), 300u);
    }
  }
}

// How --steps, --times and --seed read their value: decimal digits only, leading zeros
// allowed, from 0 to 2^64 - 1. Anything else stops the call with status 2 and one line
// that tells a number too large from text that is no number, junk after too many digits
// included. The values are read before FILE, so standard input does not matter.
TEST(Chaintrace, OptionValuesAreDecimalWholeNumbers) {
  const std::string largest = std::to_string(std::numeric_limits<std::uint64_t>::max());
  const struct {
    std::string_view name;
    std::string value;
    bool too_large;     // false: not a number
    std::string shown;  // the value as the line quotes it
  } refused[] = {
      {.name = "one more than the largest",
       .value = "18446744073709551616",
       .too_large = true,
       .shown = "'18446744073709551616'"},
      {.name = "twenty nines",
       .value = "99999999999999999999",
       .too_large = true,
       .shown = "'99999999999999999999'"},
      {.name = "one more than the largest, after a leading zero",
       .value = "018446744073709551616",
       .too_large = true,
       .shown = "'018446744073709551616'"},
      {.name = "a thousand nines, quoted by their start",
       .value = std::string(1000, '9'),
       .too_large = true,
       .shown = "'" + std::string(59, '9') + "…' (1000 символов)"},
      {.name = "too large, then junk",
       .value = "99999999999999999999x",
       .too_large = false,
       .shown = "'99999999999999999999x'"},
      {.name = "too large, then a space",
       .value = "99999999999999999999 ",
       .too_large = false,
       .shown = "'99999999999999999999 '"},
      {.name = "a plus sign", .value = "+5", .too_large = false, .shown = "'+5'"},
      {.name = "a minus sign", .value = "-1", .too_large = false, .shown = "'-1'"},
      {.name = "minus zero", .value = "-0", .too_large = false, .shown = "'-0'"},
      {.name = "a lone minus", .value = "-", .too_large = false, .shown = "'-'"},
      {.name = "a space before", .value = " 5", .too_large = false, .shown = "' 5'"},
      {.name = "a space after", .value = "5 ", .too_large = false, .shown = "'5 '"},
      {.name = "a line feed after", .value = "5\n", .too_large = false, .shown = "'5\\n'"},
      {.name = "empty", .value = "", .too_large = false, .shown = "''"},
      {.name = "junk after", .value = "5x", .too_large = false, .shown = "'5x'"},
      {.name = "hexadecimal", .value = "0x10", .too_large = false, .shown = "'0x10'"},
      {.name = "an exponent", .value = "1e3", .too_large = false, .shown = "'1e3'"},
      {.name = "a fraction", .value = "5.0", .too_large = false, .shown = "'5.0'"},
      {.name = "a fullwidth digit", .value = "５", .too_large = false, .shown = "'５'"},
  };
  for (const std::string_view option : {"--steps", "--times", "--seed"}) {
    for (const auto& c : refused) {
      SCOPED_TRACE(std::string(option) + ", " + std::string(c.name));
      const Outcome outcome =
          run_shell(tool + " say - " + std::string(option) + " '" + c.value + "' < /dev/null");
      EXPECT_EQ(outcome.status, 2);
      EXPECT_EQ(outcome.out, "");
      EXPECT_EQ(outcome.err, "chaintrace: " + std::string(option) +
                                 (c.too_large ? " is at most " + largest + ", not "
                                              : " takes a whole number, not ") +
                                 c.shown + "\n");
    }
  }

  // Where the options differ: what the value does. A walk on "a a" writes the same
  // trace whatever the seed, so the rows of --steps and --times run unseeded.
  const std::string seed_text(fixtures::seed_text);
  const std::string dead_end_on_b =
      trace_lines({"[{'_word': 'b'}] input list 2 say", "{'_word': 'b'} wordn", "[]"});
  constexpr std::size_t whole = std::numeric_limits<std::size_t>::max();
  const struct {
    std::string_view option;
    std::string value;
    std::string text;  // on standard input
    int status;
    std::string out;
    std::string err;
    // Standard output is read up to about this many bytes and then closed, which
    // ends an endless run; `out` must begin the same.
    std::size_t out_limit = whole;
  } taken[] = {
      {.option = "--steps",
       .value = "0",
       .text = "a a",
       .status = 0,
       .out = library_say_trace("a a", 0, 1, 0),
       .err = ""},
      {.option = "--steps",
       .value = "007",
       .text = "a a",
       .status = 0,
       .out = library_say_trace("a a", 7, 1, 0),
       .err = ""},
      {.option = "--steps",
       .value = std::string(30, '0') + "8",
       .text = "a a",
       .status = 0,
       .out = library_say_trace("a a", 8, 1, 0),
       .err = ""},
      // Taken, and the walk meets its dead end at the first step.
      {.option = "--steps",
       .value = largest,
       .text = "b",
       .status = 1,
       .out = dead_end_on_b,
       .err = "chaintrace: тупик: у слова 'b' нет продолжения\n"},
      {.option = "--times", .value = "0", .text = "a a", .status = 0, .out = "", .err = ""},
      {.option = "--times",
       .value = "003",
       .text = "a a",
       .status = 0,
       .out = library_say_trace("a a", 8, 3, 0),
       .err = ""},
      {.option = "--times",
       .value = largest,
       .text = "a a",
       .status = 0,
       .out = library_say_trace("a a", 8, 100, 0),
       .err = "",
       .out_limit = 10'000},
      {.option = "--seed",
       .value = "0",
       .text = seed_text,
       .status = 0,
       .out = library_say_trace(seed_text, 8, 1, 0),
       .err = ""},
      {.option = "--seed",
       .value = "007",
       .text = seed_text,
       .status = 0,
       .out = library_say_trace(seed_text, 8, 1, 7),
       .err = ""},
      {.option = "--seed",
       .value = largest,
       .text = seed_text,
       .status = 0,
       .out = library_say_trace(seed_text, 8, 1, std::numeric_limits<std::uint64_t>::max()),
       .err = ""},
  };
  for (const auto& c : taken) {
    SCOPED_TRACE(std::string(c.option) + " " + c.value);
    // An endless run that writes nothing would never fill `out_limit`: `timeout` ends it
    // (status 124) rather than leave the test waiting.
    const Outcome outcome = run_shell("printf '%s' '" + c.text + "' | timeout 30 " + tool +
                                          " say - " + std::string(c.option) + " " + c.value,
                                      c.out_limit);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.err, c.err);
    if (c.out_limit == whole) {
      EXPECT_EQ(outcome.out, c.out);
    } else {
      ASSERT_GE(c.out.size(), c.out_limit);
      ASSERT_GE(outcome.out.size(), c.out_limit);
      EXPECT_EQ(outcome.out.substr(0, c.out_limit), c.out.substr(0, c.out_limit));
    }
  }
}

// Where it spun for ever before, it must now end on its own once nobody reads it:
// `timeout` ends it after 30 s otherwise (status 124). The bound is generous on
// purpose, for a loaded machine, and says nothing about speed.
TEST(Chaintrace, SayStopsWhenItsReaderGoes) {
  const std::string_view endless[] = {"--times 18446744073709551615",
                                      "--steps 18446744073709551615"};
  for (const std::string_view options : endless) {
    SCOPED_TRACE(options);
    const Outcome outcome = run_shell(
        seed_text_into() + "exec timeout 30 " + tool + " say - " + std::string(options), 1000);
    EXPECT_GE(outcome.out.size(), 1000u);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
  }
}

// A walk's words are not kept: memory is the chain's, whatever the number of steps.
// (Holding 4,000,000 words takes well over 100 MB.)
TEST(Chaintrace, LongWalksRunInTheMemoryOfTheChain) {
  const Outcome outcome =
      run_shell(seed_text_into() + "exec " + tool + " say - --steps 4000000 > /dev/null");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_LT(outcome.max_rss_kb, 64 * 1024);
}

}  // namespace
