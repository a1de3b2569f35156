// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The window with huge texts, offscreen: how long the result label takes from a new
// text to its first paint as results grow from 10^3 to 10^7 characters, of nine equal
// Latin words, nine different ones and nine different Arabic ones, and a caret key with
// its paint (Google Benchmark, with its complexity fit), then a harness that prints what the entry
// costs with 1 MB and 10 MB in it: the CPU the idle event loop takes over ten seconds, the time a
// click and a key take to be answered, and a paste's. A plain QLineEdit with the same text is
// measured beside it, for the difference.
//   QT_QPA_PLATFORM=offscreen build/default/bench/window_bench
//
// With --scripts it prints only a table: from setText to the label's paint, for nine
// words that never repeat inside themselves (random letters from a fixed seed) in each
// script the label draws, at 10^6 and 9 x 10^6 characters. Offscreen the paint is asked
// for at once; with --x the program's window is on a real X server and the paint comes
// from the event loop, as a user's does (--script=NAME times only that script's row):
//   QT_QPA_PLATFORM=offscreen build/default/bench/window_bench --scripts
//   xvfb-run -a build/default/bench/window_bench --scripts --x
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "testing/chain_fixtures.h"
#include "testing/window_fixture.h"
#include "textform/trace.h"

namespace {

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  [[nodiscard]] int count() const { return count_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count_;
    return QObject::eventFilter(watched, event);
  }

 private:
  int count_ = 0;
};

// The label's way from a new text to its pixels: the posted layout request (its size
// hint), then the paint itself, synchronously, so that the figure does not wait on
// the platform's update timer. Gives false when nothing was painted.
bool paint_after_layout(const PaintCounter& counter) {
  const int before = counter.count();
  QApplication::processEvents();
  olmiron::root->repaint();
  return counter.count() > before;
}

// A result of nine equal words, about `characters` long in all.
QString result_of(std::int64_t characters, char16_t letter) {
  const QString word(std::max<std::int64_t>(characters / 9 - 4, 1), letter);
  QString result = QStringLiteral("['") + word;
  for (int i = 1; i < 9; ++i) result += QStringLiteral("', '") + word;
  return result + QStringLiteral("']");
}

// A result of nine different words, about `characters` long in all, each `piece`
// repeated after a letter of its own.
QString result_of_different_words(std::int64_t characters, const QString& piece,
                                  char16_t first_letter) {
  const qsizetype length = std::max<qsizetype>(characters / 9 - 4, 1);
  QString result = QStringLiteral("[");
  for (int i = 0; i < 9; ++i) {
    QString word =
        QChar(static_cast<char16_t>(first_letter + i)) + piece.repeated(length / piece.size() + 1);
    word.truncate(length);
    result += (i == 0 ? QStringLiteral("'") : QStringLiteral(", '")) + word + u'\'';
  }
  return result + u']';
}

void first_paints(benchmark::State& state, const QString (&texts)[2]) {
  const PaintCounter painted(olmiron::answerr);
  int which = 0;
  for (auto _ : state) {
    olmiron::answerr->setText(texts[which]);
    if (!paint_after_layout(painted)) {
      state.SkipWithError("the label was not painted");
      break;
    }
    which = 1 - which;
  }
  state.SetComplexityN(state.range(0));
}

void BM_ResultLabelFirstPaint(benchmark::State& state) {
  const QString texts[] = {result_of(state.range(0), u'x'), result_of(state.range(0), u'y')};
  first_paints(state, texts);
}
BENCHMARK(BM_ResultLabelFirstPaint)
    ->RangeMultiplier(10)
    ->Range(1'000, 10'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// With the label focused, a caret key and the paint after it: Shift+End, Shift+Left,
// Shift+Home and Shift+Right in turn, which scroll the text from one end to the other
// and select most of it. What shows is the same at any length, so the cost should be.
void BM_ResultLabelCaretKey(benchmark::State& state) {
  olmiron::answerr->setText(result_of(state.range(0), u'x'));
  olmiron::answerr->setFocus();
  const PaintCounter painted(olmiron::answerr);
  paint_after_layout(painted);
  constexpr std::array keys = {Qt::Key_End, Qt::Key_Left, Qt::Key_Home, Qt::Key_Right};
  std::size_t which = 0;
  for (auto _ : state) {
    QKeyEvent press(QEvent::KeyPress, keys.at(which), Qt::ShiftModifier);
    QApplication::sendEvent(olmiron::answerr, &press);
    olmiron::answerr->repaint();
    which = (which + 1) % keys.size();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ResultLabelCaretKey)
    ->RangeMultiplier(10)
    ->Range(1'000, 10'000'000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

// Nine different Latin words: nothing is laid out once for several words.
void BM_ResultLabelFirstPaintDifferentWords(benchmark::State& state) {
  const QString texts[] = {result_of_different_words(state.range(0), QStringLiteral("x"), u'a'),
                           result_of_different_words(state.range(0), QStringLiteral("y"), u'a')};
  first_paints(state, texts);
}
BENCHMARK(BM_ResultLabelFirstPaintDifferentWords)
    ->RangeMultiplier(10)
    ->Range(1'000, 10'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// Nine different Arabic words, which are shaped: a repeated word's runs are measured
// once each.
void BM_ResultLabelFirstPaintArabic(benchmark::State& state) {
  const QString texts[] = {
      result_of_different_words(state.range(0), QStringLiteral("مرحبا"), u'\u0628'),
      result_of_different_words(state.range(0), QStringLiteral("سلام"), u'\u0628')};
  first_paints(state, texts);
}
BENCHMARK(BM_ResultLabelFirstPaintArabic)
    ->RangeMultiplier(10)
    ->Range(1'000, 10'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// A script as the table writes it: the pieces its words are made of, each a letter or
// a letter with its marks, drawn at random.
struct Script {
  const char* name;
  std::vector<QString> pieces;
};

std::vector<QString> letters(char32_t first, char32_t last) {
  std::vector<QString> pieces;
  for (char32_t code_point = first; code_point <= last; ++code_point) {
    pieces.push_back(QString::fromUcs4(&code_point, 1));
  }
  return pieces;
}

std::vector<QString> with_marks(const std::vector<QString>& bases,
                                const std::vector<QString>& marks) {
  std::vector<QString> pieces = bases;
  for (const QString& base : bases) {
    for (const QString& mark : marks) pieces.push_back(base + mark);
  }
  return pieces;
}

std::vector<Script> scripts() {
  std::vector<QString> arabic = letters(0x0627, 0x063A);
  for (const QString& letter : letters(0x0641, 0x064A)) arabic.push_back(letter);
  std::vector<QString> emoji = letters(0x1F300, 0x1F5FF);
  for (const QString& face : letters(0x1F600, 0x1F64F)) emoji.push_back(face);
  std::vector<QString> hebrew_points = letters(0x05B0, 0x05B9);
  hebrew_points.push_back(QStringLiteral("\u05BC"));
  hebrew_points.push_back(QStringLiteral("\u05BC\u05B8"));
  // Consonants alone, with a vowel sign, or with a virama that joins them to the next.
  std::vector<QString> devanagari_signs = letters(0x093E, 0x094C);
  devanagari_signs.push_back(QStringLiteral("\u094D"));
  return {
      {.name = "Latin", .pieces = letters(u'a', u'z')},
      {.name = "Cyrillic", .pieces = letters(0x0430, 0x044F)},
      {.name = "Arabic", .pieces = arabic},
      {.name = "Hebrew+points", .pieces = with_marks(letters(0x05D0, 0x05EA), hebrew_points)},
      {.name = "Devanagari", .pieces = with_marks(letters(0x0915, 0x0939), devanagari_signs)},
      {.name = "CJK", .pieces = letters(0x4E00, 0x9FFF)},
      {.name = "emoji", .pieces = emoji},
  };
}

// Nine words of random pieces of `script`, about `characters` QChars in all.
QString random_result(const Script& script, qsizetype characters, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<std::size_t> pick(0, script.pieces.size() - 1);
  const qsizetype length = std::max<qsizetype>(characters / 9 - 4, 1);
  QString result;
  result.reserve(characters + 16);
  result += u'[';
  for (int i = 0; i < 9; ++i) {
    result += i == 0 ? QStringLiteral("'") : QStringLiteral(", '");
    const qsizetype word_end = result.size() + length;
    while (result.size() < word_end) result += script.pieces[pick(random)];
    result += u'\'';
  }
  return result + u']';
}

// From setText to the end of the label's paint, in milliseconds. On a real display the
// event loop brings the paint, as it does for a user; offscreen it is asked for.
double milliseconds_to_paint(const PaintCounter& counter, const QString& text, bool real_display) {
  QElapsedTimer timer;
  timer.start();
  const int before = counter.count();
  olmiron::answerr->setText(text);
  if (real_display) {
    while (counter.count() == before && timer.elapsed() < 60'000) {
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
  } else {
    paint_after_layout(counter);
  }
  if (counter.count() == before) return std::numeric_limits<double>::quiet_NaN();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The table of --scripts: for each script and length, the first paint (which also
// measures the font's characters for the first time), then the median and the fastest
// of three more, each text different from the one before it.
void print_script_table(bool real_display, std::string_view only_script) {
  const PaintCounter painted(olmiron::answerr);
  std::printf("setText to paint, %s, nine non-repeating words (ms: first; median, fastest of 3)\n",
              real_display ? "on an X server, the program's window" : "offscreen");
  std::printf("%-14s %29s %29s\n", "script", "10^6 characters", "9x10^6 characters");
  for (const Script& script : scripts()) {
    if (!only_script.empty() && only_script != script.name) continue;
    std::printf("%-14s", script.name);
    for (const qsizetype characters : {1'000'000, 9'000'000}) {
      const QString texts[] = {random_result(script, characters, 1),
                               random_result(script, characters, 2)};
      const double first = milliseconds_to_paint(painted, texts[1], real_display);
      std::array<double, 3> times{};
      for (std::size_t round = 0; round < times.size(); ++round) {
        times[round] = milliseconds_to_paint(painted, texts[round % 2], real_display);
      }
      std::ranges::sort(times);
      std::printf("  %9.1f; %8.1f %8.1f", first, times[1], times[0]);
      std::fflush(stdout);
    }
    std::printf("\n");
  }
}

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](timeval t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The share of one core the event loop takes while nothing happens, over `seconds`.
double idle_cpu_share(std::chrono::milliseconds span) {
  const double start = cpu_seconds();
  QElapsedTimer wall;
  wall.start();
  QEventLoop loop;
  QTimer::singleShot(span, &loop, &QEventLoop::quit);
  loop.exec();
  return (cpu_seconds() - start) / (static_cast<double>(wall.elapsed()) / 1000);
}

template <typename Action>
double milliseconds_of(Action action) {
  QElapsedTimer timer;
  timer.start();
  action();
  QApplication::processEvents();  // the repaints the action asked for
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The entry in `window` holding `characters` of text, focused, with `button` beside it.
void measure_entry(const char* name, QWidget& window, QLineEdit& entry, QPushButton& button,
                   const std::function<void(const QString&)>& set_text, qsizetype characters) {
  QString text(characters, u'a');
  for (qsizetype i = 7; i < characters; i += 8) text[i] = u' ';
  set_text(text);
  entry.setFocus();
  QApplication::processEvents();
  const double idle = idle_cpu_share(std::chrono::seconds(10));
  const double click_button = milliseconds_of([&] { QTest::mouseClick(&button, Qt::LeftButton); });
  const double click_entry = milliseconds_of([&] {
    QTest::mouseClick(&entry, Qt::LeftButton, {}, QPoint(entry.width() / 2, entry.height() / 2));
  });
  const double key = milliseconds_of([&] { QTest::keyClick(&entry, Qt::Key_B); });
  set_text(QString());
  QGuiApplication::clipboard()->setText(text);
  const double paste =
      milliseconds_of([&] { QTest::keyClick(&entry, Qt::Key_V, Qt::ControlModifier); });
  std::printf(
      "%-10s %5.1f MB  idle CPU %5.1f%% of a core over 10 s   click on a button %7.1f ms"
      "   click in the entry %7.1f ms   key %7.1f ms   paste %7.1f ms\n",
      name, static_cast<double>(characters) / 1e6, idle * 100, click_button, click_entry, key,
      paste);
  std::fflush(stdout);
  window.activateWindow();
}

}  // namespace

int main(int argc, char** argv) {
  // --scripts and --x are this harness's own; the rest goes to Qt and Google Benchmark.
  bool only_scripts = false;
  bool real_display = false;
  std::string_view only_script;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--scripts") {
      only_scripts = true;
    } else if (argument == "--x") {
      real_display = true;
    } else if (argument.starts_with("--script=")) {
      only_script = argument.substr(std::strlen("--script="));
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  if (real_display) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication application(argc, argv);
  textform::TraceWriter no_trace = textform::TraceWriter::discarding();
  fixtures::WindowFixture window;
  if (!fixtures::WindowFixture::prepare_process() || !window.open(&no_trace) ||
      !QTest::qWaitForWindowExposed(olmiron::root.get())) {
    return 1;
  }
  if (only_scripts) {
    print_script_table(real_display, only_script);
    window.close();
    return 0;
  }

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  // The action's own end to the label's first paint, for nine words of 10^6 characters.
  const QString word(1'000'000, u'x');
  olmiron::changer->setText(word + u' ' + QString(1'000'000, u'y') + u' ' + word);
  olmiron::action2();
  const PaintCounter painted(olmiron::answerr);
  QElapsedTimer timer;
  timer.start();
  olmiron::action();
  const double action_ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  timer.restart();
  if (!paint_after_layout(painted)) return 1;
  std::printf(
      "Generate with 9 words of 10^6 characters: the action %.1f ms, then its first "
      "paint %.1f ms\n",
      action_ms, static_cast<double>(timer.nsecsElapsed()) / 1e6);

  // The program's entry, with the seed chain again so that a click on Generate costs
  // what it usually does, then a plain QLineEdit in a window of the same size.
  olmiron::chain = fixtures::build(fixtures::seed_text);
  for (const qsizetype characters : {1'000'000, 10'000'000}) {
    measure_entry(
        "entry", *olmiron::root, *olmiron::changer, *olmiron::button,
        [](const QString& text) { olmiron::changer->setText(text); }, characters);
  }
  QWidget plain_window;
  plain_window.setFixedSize(olmiron::window_width, olmiron::window_height);
  auto* stack = new QVBoxLayout(&plain_window);
  auto* plain = new QLineEdit(&plain_window);
  plain->setMaxLength(std::numeric_limits<int>::max());
  auto* plain_button = new QPushButton(QStringLiteral("Сгенерировать"), &plain_window);
  stack->addWidget(plain);
  stack->addWidget(plain_button);
  olmiron::root->hide();
  plain_window.show();
  for (const qsizetype characters : {1'000'000, 10'000'000}) {
    measure_entry(
        "QLineEdit", plain_window, *plain, *plain_button,
        [plain](const QString& text) { plain->setText(text); }, characters);
  }
  window.close();
  return 0;
}
