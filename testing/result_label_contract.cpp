// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

#include "testing/result_label_contract.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QRegion>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "app/widgets/code_points.h"
#include "app/widgets/result_items.h"
#include "app/widgets/result_runs.h"
#include "testing/ink_check.h"
#include "textform/textform.h"

namespace differential {

namespace {

using olmiron::ResultLabel;
using olmiron::ResultRuns;
using Range = std::pair<qsizetype, qsizetype>;

// How far about a place the label looks for the boundaries of characters and words: a
// caret key inside a word or a cluster longer than this stops at this distance, the
// label's bound on what a key costs. A double click takes the whole word however long.
constexpr qsizetype boundary_reach = 512;
// A boundary found this near a cut into the text counts as the cut: beyond this the
// rules of boundaries see past the cut.
constexpr qsizetype boundary_guard = 16;

// Texts of a few characters, about the accessible name's length, about a run, of several
// runs, and past what the runs shape at once.
constexpr std::array<LengthAnchor, 6> length_anchors = {{
    {.base = 12, .spread = 12},
    {.base = 60, .spread = 10},
    {.base = ResultRuns::max_run_characters, .spread = 16},
    {.base = 900, .spread = 300},
    {.base = 3 * boundary_reach, .spread = boundary_reach},
    {.base = ResultRuns::eager_shaped_characters + 2'000, .spread = 2'000},
}};

// Right-to-left words that a list may hold, of distinctive widths.
constexpr std::array<std::u16string_view, 4> right_to_left_words = {
    u"\u05D0", u"\u05D1\u05D1", u"\u05D2\u05D2\u05D2\u05D2\u05D2\u05D2\u05D2\u05D2",
    u"\u0645\u0631\u062D\u0628\u0627"};

// What a paint's image is filled with first: no colour of the label's.
constexpr QRgb unpainted = qRgb(250, 240, 200);
constexpr int window_width = 400;

enum class Kind {
  set_text,
  select_all,
  key,
  copy,
  click,
  shift_click,
  drag,
  double_click,
  triple_click,
  paint
};

// How often each operation comes: texts are set seldom, paints often.
constexpr std::array operations = {Kind::set_text,     Kind::select_all,   Kind::key,   Kind::key,
                                   Kind::key,          Kind::key,          Kind::copy,  Kind::copy,
                                   Kind::click,        Kind::shift_click,  Kind::drag,  Kind::drag,
                                   Kind::double_click, Kind::triple_click, Kind::paint, Kind::paint,
                                   Kind::paint,        Kind::paint};

QString from_utf16(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// The boundary of `type` in the whole of `text` next after `place` (forward) or before
// it, for a word move only the start of a word; the text's ends at the last.
qsizetype boundary_in_whole(const QString& text, qsizetype place,
                            QTextBoundaryFinder::BoundaryType type, bool forward, bool word_start) {
  QTextBoundaryFinder finder(type, text);
  finder.setPosition(place);
  while (true) {
    const qsizetype found = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
    if (found < 0) return forward ? text.size() : 0;
    if (!word_start || finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem)) {
      return found;
    }
  }
}

// The window about `place` that the label looks for boundaries in.
Range reach_about(const QString& text, qsizetype place) {
  return {olmiron::whole_code_points(text, std::max<qsizetype>(0, place - boundary_reach)),
          olmiron::whole_code_points(text, std::min(text.size(), place + boundary_reach))};
}

// The boundary that a caret key finds from `place`: as boundary_in_whole() finds it,
// but within the label's reach about the place, and one too near a cut into the text
// taken for the cut.
qsizetype boundary_within_reach(const QString& text, qsizetype place,
                                QTextBoundaryFinder::BoundaryType type, bool forward,
                                bool word_start) {
  const Range reach = reach_about(text, place);
  const qsizetype found = boundary_in_whole(text, place, type, forward, word_start);
  if (forward) {
    const bool cut = reach.second < text.size();
    return found >= reach.second || (cut && found > reach.second - boundary_guard) ? reach.second
                                                                                   : found;
  }
  const bool cut = reach.first > 0;
  return found <= reach.first || (cut && found < reach.first + boundary_guard) ? reach.first
                                                                               : found;
}

// The grapheme cluster that holds the character at `index`.
Range cluster_at(const QString& text, qsizetype index) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  finder.setPosition(index);
  const qsizetype first = finder.isAtBoundary() ? index : finder.toPreviousBoundary();
  finder.setPosition(index);
  return {first, finder.toNextBoundary()};
}

// A letter or digit of the Basic Multilingual Plane, which the fonts here always draw
// with dark pixels; anything else (spaces, controls, marks, punctuation, characters
// that a font may lack) may leave a gap.
bool always_inked(char32_t code_point) {
  return code_point < 0x10000 && QChar::isLetterOrNumber(code_point);
}

// The widest span of the drawn text that may lack ink: the longest run of characters
// that are not always inked, each at least as wide as a space, and the widest glyph on
// each side, which may be drawn thin at its edges.
int widest_gap(const QString& text, const QFont& font) {
  const QFontMetricsF metrics(font);
  const qreal space = metrics.horizontalAdvance(u' ');
  qreal widest_glyph = space;
  qreal run = 0;
  qreal longest_run = 0;
  QHash<char32_t, qreal> advances;  // a text has few distinct characters
  for (const char32_t code_point : text.toUcs4()) {
    auto known = advances.find(code_point);
    if (known == advances.end()) {
      known = advances.insert(
          code_point,
          std::max(space, metrics.horizontalAdvance(QString::fromUcs4(&code_point, 1))));
    }
    const qreal advance = *known;
    if (always_inked(code_point)) {
      widest_glyph = std::max(widest_glyph, advance);
      run = 0;
    } else {
      run += advance;
      longest_run = std::max(longest_run, run);
    }
  }
  return static_cast<int>(std::ceil(longest_run + 2 * widest_glyph)) + 2;
}

// The clock of the mouse events a round sends, in milliseconds: each gesture comes a
// second after the one before, so that only the gestures meant as one make a double or
// a triple click.
class MouseClock {
 public:
  void next_gesture() { now_ += 1'000; }
  void send(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
            Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF local(at);
    QMouseEvent event(type, local, widget.mapToGlobal(local),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      modifiers);
    event.setTimestamp(now_ += 10);
    QCoreApplication::sendEvent(&widget, &event);
  }
  void click(QWidget& widget, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    send(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
    send(widget, QEvent::MouseButtonRelease, at, Qt::NoButton, modifiers);
  }

 private:
  quint64 now_ = 1'000'000;
};

Range ordered(qsizetype one, qsizetype other) {
  return {std::min(one, other), std::max(one, other)};
}

// Where a selection of `label` is anchored: the end of it away from the caret, or the
// caret with nothing selected.
qsizetype anchor_of(const ResultLabel& label) {
  const qsizetype caret = label.cursorPosition();
  if (!label.hasSelectedText()) return caret;
  const auto [first, end] = label.selectionRange();
  return caret == first ? end : first;
}

std::string range_text(Range range) {
  return "[" + std::to_string(range.first) + ", " + std::to_string(range.second) + ")";
}

class Round {
 public:
  Round(ResultLabel& label, std::span<const std::uint8_t> input) : label_(label), source_(input) {}

  std::optional<std::string> run();

 private:
  bool step();
  bool fail(const std::string& what, const std::string& detail);
  // What holds after every step: the selection is the part of the text it says, the
  // caret inside the text at one of its ends, and a screen reader is told the same.
  bool check(const std::string& what);
  bool expect(const std::string& what, Range selection, qsizetype caret);
  QString decode_result();
  bool set_text(const QString& text);
  bool select_all();
  bool key();
  bool copy();
  // A character of the text that can be clicked: the start of a cluster that lies in one
  // run and is drawn at least four pixels wide (the centre of a narrower one, in whole pixels, may
  // fall beside it). Nothing when the text has none near the one decoded.
  std::optional<qsizetype> decode_clickable();
  // Where a click on the character at `index` may put the caret: either side of its
  // cluster.
  [[nodiscard]] bool caret_by(qsizetype index) const;
  [[nodiscard]] QPoint centre_of(qsizetype index) const {
    return label_.characterRect(index).center();
  }
  bool click(bool shift);
  bool drag();
  bool double_click(bool triple);
  bool paint();
  QRect decode_exposed();
  QImage painted(const QRect& exposed, int margin);
  [[nodiscard]] std::optional<std::string> painted_wrongly(const QImage& image,
                                                           const QRect& exposed, int margin) const;
  // With a selection, painted across the whole height: where the selected characters
  // and those beside them are drawn, highlighted or not.
  [[nodiscard]] std::optional<std::string> highlighted_wrongly(const QImage& image,
                                                               const QRect& exposed,
                                                               int margin) const;
  std::optional<std::string> unlike_a_wider_paint(const QImage& image, const QRect& exposed,
                                                  int margin);

  ResultLabel& label_;
  MouseClock clock_;
  ByteSource source_;
  OperationLog log_;
  int gap_ = 0;
  std::string failure_;
};

std::optional<std::string> Round::run() {
  if (!set_text(decode_result())) return failure_;
  constexpr std::size_t max_operations = 40;
  while (!source_.exhausted() && log_.size() < max_operations) {
    if (!step()) return failure_;
  }
  return std::nullopt;
}

bool Round::fail(const std::string& what, const std::string& detail) {
  failure_ = "ResultLabel broke its contract at operation " + std::to_string(log_.size()) + ", " +
             what + ", on a text of " + std::to_string(label_.text().size()) + " QChars:\n  " +
             detail + "\nThe round's operations:\n" + log_.joined();
  return false;
}

bool Round::check(const std::string& what) {
  const QString text = label_.text();
  const auto [first, end] = label_.selectionRange();
  const qsizetype caret = label_.cursorPosition();
  if (label_.selectedText() != text.mid(first, end - first)) {
    return fail(what, "selectedText() is " + readable(label_.selectedText()) + ", not QChars " +
                          range_text({first, end}) + " of the text");
  }
  if (label_.hasSelectedText() != (end > first)) {
    return fail(what, "hasSelectedText() disagrees with the selection " + range_text({first, end}));
  }
  if (caret < 0 || caret > text.size() || (end > first && caret != first && caret != end)) {
    return fail(what, "the caret at " + std::to_string(caret) + " with the selection " +
                          range_text({first, end}));
  }
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&label_);
  QAccessibleTextInterface* read = accessible->textInterface();
  int told_first = 0;
  int told_end = 0;
  read->selection(0, &told_first, &told_end);
  if (read->cursorPosition() != caret || read->selectionCount() != (end > first ? 1 : 0) ||
      (end > first && Range(told_first, told_end) != Range(first, end))) {
    return fail(what, "a screen reader is told the caret " +
                          std::to_string(read->cursorPosition()) + " and the selection " +
                          range_text({told_first, told_end}));
  }
  if (text.size() <= 60 && accessible->text(QAccessible::Name) != text) {
    return fail(what, "the accessible name is " + readable(accessible->text(QAccessible::Name)));
  }
  return true;
}

bool Round::expect(const std::string& what, Range selection, qsizetype caret) {
  if (selection.first == selection.second) selection = {0, 0};
  if (label_.selectionRange() != selection || label_.cursorPosition() != caret) {
    return fail(what, "the selection is " + range_text(label_.selectionRange()) +
                          " with the caret at " + std::to_string(label_.cursorPosition()) +
                          ", not " + range_text(selection) + " at " + std::to_string(caret));
  }
  return check(what);
}

QString Round::decode_result() {
  QString text = decode_text(source_, length_anchors);
  if ((source_.next() & 1) == 0) return text;
  // A list of nine words as Generate shows one, some of them right to left, cut from the
  // text between whole code points.
  std::vector<std::string> words;
  qsizetype at = 0;
  for (int word = 0; word < 9; ++word) {
    const qsizetype end =
        olmiron::whole_code_points(text, std::min(text.size(), at + text.size() / 9 + 1));
    QString piece = text.mid(at, end - at);
    at = end;
    if ((source_.next() & 3) == 0) {
      const QString right_to_left = from_utf16(right_to_left_words.at(
          static_cast<std::size_t>(source_.below(right_to_left_words.size()))));
      piece = right_to_left.repeated(std::max<qsizetype>(1, piece.size() / right_to_left.size()));
    }
    words.push_back(piece.toStdString());
  }
  return QString::fromStdString(textform::word_list(words));
}

bool Round::set_text(const QString& text) {
  log_.add("setText(" + readable(text) + ")");
  label_.setText(text);
  // At its natural width, centred on a window of the window's width, as the window
  // lays it out.
  label_.resize(label_.sizeHint());
  label_.move((window_width - label_.width()) / 2, 0);
  gap_ = widest_gap(text, label_.font());
  return expect("setText", {0, 0}, 0);
}

bool Round::select_all() {
  log_.add("select all");
  press(label_, QKeySequence::SelectAll);
  return expect("select all", {0, label_.text().size()}, label_.text().size());
}

bool Round::key() {
  static constexpr std::array<std::pair<Qt::Key, const char*>, 4> keys = {{{Qt::Key_Left, "Left"},
                                                                           {Qt::Key_Right, "Right"},
                                                                           {Qt::Key_Home, "Home"},
                                                                           {Qt::Key_End, "End"}}};
  const auto& [key, name] = keys.at(static_cast<std::size_t>(source_.below(keys.size())));
  const std::uint8_t with = source_.next();
  const bool shift = (with & 1) != 0;
  const bool control = (with & 2) != 0 && (key == Qt::Key_Left || key == Qt::Key_Right);
  Qt::KeyboardModifiers modifiers;
  if (shift) modifiers |= Qt::ShiftModifier;
  if (control) modifiers |= Qt::ControlModifier;
  const std::string what = std::string(control ? "Ctrl+" : "") + (shift ? "Shift+" : "") + name;
  log_.add(what);

  const QString text = label_.text();
  const qsizetype caret = label_.cursorPosition();
  const auto [first, end] = label_.selectionRange();
  const qsizetype anchor = anchor_of(label_);
  const bool forward = key == Qt::Key_Right || key == Qt::Key_End;
  qsizetype to = 0;
  if (key == Qt::Key_Home || key == Qt::Key_End) {
    to = forward ? text.size() : 0;
  } else if (!shift && !control && label_.hasSelectedText()) {
    to = forward ? end : first;
  } else {
    to = boundary_within_reach(text, caret,
                               control ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Grapheme,
                               forward, control);
  }
  press(label_, QKeyCombination(modifiers, key));
  return expect(what, shift ? ordered(anchor, to) : Range(0, 0), to);
}

bool Round::copy() {
  log_.add("copy");
  QClipboard& clipboard = *QGuiApplication::clipboard();
  // A text that the label never holds, so that a copy that copies nothing shows.
  const QString untouched = QStringLiteral("\uE000untouched");
  clipboard.setText(untouched);
  press(label_, QKeySequence::Copy);
  const QString text = label_.text();
  // Nothing selected, the whole result is copied.
  QString expected = label_.hasSelectedText() ? label_.selectedText() : text;
  if (expected.isEmpty()) expected = untouched;
  if (clipboard.text() != expected) {
    return fail("copy", "the clipboard holds " + readable(clipboard.text()) + ", not " +
                            readable(expected));
  }
  return check("copy");
}

std::optional<qsizetype> Round::decode_clickable() {
  const QString text = label_.text();
  if (text.isEmpty()) return std::nullopt;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  finder.setPosition(source_.below(text.size()));
  if (!finder.isAtBoundary()) finder.toPreviousBoundary();
  // Up to a few clusters on, for one drawn wide enough to be clicked for sure, brought
  // into sight as a user would scroll it there.
  for (int tries = 0; tries < 8; ++tries) {
    const qsizetype index = finder.position();
    const qsizetype next = finder.toNextBoundary();
    if (next < 0) return std::nullopt;
    if (next - index > 8 || !text.at(index).isLetterOrNumber() ||
        label_.characterRect(index).width() < 4) {
      continue;
    }
    label_.showPlace(index);
    if (label_.shownPart().contains(centre_of(index))) return index;
  }
  return std::nullopt;
}

bool Round::caret_by(qsizetype index) const {
  const Range cluster = cluster_at(label_.text(), index);
  const qsizetype caret = label_.cursorPosition();
  return caret == cluster.first || caret == cluster.second;
}

bool Round::click(bool shift) {
  const std::optional<qsizetype> index = decode_clickable();
  const std::string what = std::string(shift ? "Shift+click" : "click") + " on character " +
                           (index ? std::to_string(*index) : std::string("(none)"));
  log_.add(what);
  if (!index) return true;
  const qsizetype anchor = anchor_of(label_);
  const QPoint at = centre_of(*index);
  if (label_.characterAt(at) != *index) {
    return fail(what, "the character at its centre is " + std::to_string(label_.characterAt(at)));
  }
  // A press on the selection may be a drag's start; a click without Shift there, as
  // anywhere else, leaves the caret by the character.
  clock_.click(label_, at, shift ? Qt::ShiftModifier : Qt::NoModifier);
  if (!caret_by(*index)) {
    return fail(what, "the caret went to " + std::to_string(label_.cursorPosition()));
  }
  const qsizetype now = label_.cursorPosition();
  return expect(what, shift ? ordered(anchor, now) : Range(0, 0), now);
}

bool Round::drag() {
  const std::optional<qsizetype> from = decode_clickable();
  const std::optional<qsizetype> to = decode_clickable();
  const std::string what = "drag from character " +
                           (from ? std::to_string(*from) : std::string("(none)")) + " to " +
                           (to ? std::to_string(*to) : std::string("(none)"));
  log_.add(what);
  if (!from || !to) return true;
  // From outside the selection, which would drag it instead.
  label_.selectRange(label_.cursorPosition(), label_.cursorPosition());
  label_.showPlace(*from);
  clock_.send(label_, QEvent::MouseButtonPress, centre_of(*from), Qt::LeftButton);
  if (!caret_by(*from)) {
    return fail(what, "the press put the caret at " + std::to_string(label_.cursorPosition()));
  }
  const qsizetype anchor = label_.cursorPosition();
  // Where the character is now: the press may have scrolled the text.
  const QPoint end = centre_of(*to);
  clock_.send(label_, QEvent::MouseMove, end, Qt::LeftButton);
  clock_.send(label_, QEvent::MouseButtonRelease, end, Qt::NoButton);
  if (!caret_by(*to)) {
    return fail(what, "the drag to x " + std::to_string(end.x()) + " put the caret at " +
                          std::to_string(label_.cursorPosition()));
  }
  return expect(what, ordered(anchor, label_.cursorPosition()), label_.cursorPosition());
}

bool Round::double_click(bool triple) {
  const std::optional<qsizetype> index = decode_clickable();
  const std::string what = std::string(triple ? "triple click" : "double click") +
                           " on character " +
                           (index ? std::to_string(*index) : std::string("(none)"));
  log_.add(what);
  if (!index) return true;
  const QString text = label_.text();
  label_.selectRange(label_.cursorPosition(), label_.cursorPosition());
  label_.showPlace(*index);
  const QPoint at = centre_of(*index);
  clock_.send(label_, QEvent::MouseButtonPress, at, Qt::LeftButton);
  clock_.send(label_, QEvent::MouseButtonRelease, at, Qt::NoButton);
  clock_.send(label_, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
  clock_.send(label_, QEvent::MouseButtonRelease, at, Qt::NoButton);
  if (triple) {
    clock_.send(label_, QEvent::MouseButtonPress, at, Qt::LeftButton);
    clock_.send(label_, QEvent::MouseButtonRelease, at, Qt::NoButton);
    return expect(what, {0, text.size()}, text.size());
  }
  // The word, space or sign that holds the character.
  qsizetype first = boundary_in_whole(text, *index + 1, QTextBoundaryFinder::Word, false, false);
  qsizetype end = boundary_in_whole(text, *index, QTextBoundaryFinder::Word, true, false);
  // Inside a quoted word of a list, between its quotes.
  for (const olmiron::ItemSpan& item : olmiron::list_items(text)) {
    if (*index > item.first && *index < item.end - 1) {
      first = std::max(first, item.first + 1);
      end = std::min(end, item.end - 1);
    }
  }
  return expect(what, {first, end}, end);
}

QRect Round::decode_exposed() {
  const int width = label_.width();
  const int height = label_.height();
  const int exposed_width = 1 + static_cast<int>(source_.below(300));
  // In the part the window shows, mostly: where the caret and the selection are drawn.
  const QRect shown = label_.shownPart();
  int left = 0;
  switch (source_.below(4)) {
    case 0:
      left = shown.left() + static_cast<int>(source_.below(64));
      break;
    case 1:
      left = shown.right() - exposed_width - static_cast<int>(source_.below(64));
      break;
    case 2:
      left = width / 2 - static_cast<int>(source_.below(128)) + 64;
      break;
    default:
      left = static_cast<int>(source_.below(65'536) * width / 65'536);
      break;
  }
  switch (source_.below(4)) {
    case 0:
      return {left, 0, exposed_width, height / 2};
    case 1:
      return {left, height / 2, exposed_width, height - height / 2};
    default:
      return {left, 0, exposed_width, height};
  }
}

QImage Round::painted(const QRect& exposed, int margin) {
  QImage image(exposed.width() + 2 * margin, label_.height(), QImage::Format_RGB32);
  image.fill(unpainted);
  label_.render(&image, QPoint(margin, exposed.top()), QRegion(exposed), {});
  return image;
}

std::optional<std::string> Round::painted_wrongly(const QImage& image, const QRect& exposed,
                                                  int margin) const {
  // Image column `margin` is the label's column exposed.left().
  const QRect inside(margin, exposed.top(), exposed.width(), exposed.height());
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (!inside.contains(x, y) && image.pixel(x, y) != unpainted) {
        return "a pixel outside the exposed rectangle changed, at label column " +
               std::to_string(exposed.left() + x - margin) + ", row " + std::to_string(y);
      }
    }
  }
  const auto [first, end] = label_.selectionRange();
  const bool whole_height = exposed.top() == 0 && exposed.height() == label_.height();
  if (!whole_height || label_.text().isEmpty()) return std::nullopt;
  if (end > first) return highlighted_wrongly(image, exposed, margin);
  // Every stretch as wide as the widest gap in the text has ink, where the line is:
  // scrolled, it leaves part of the label blank. Its ends are the text's ends, in
  // whichever direction it runs.
  const qsizetype size = label_.text().size();
  int line_left = INT_MAX;
  int line_right = INT_MIN;
  for (const qsizetype index : {qsizetype{0}, size - 1, size}) {
    const QRect character = label_.characterRect(index);
    line_left = std::min(line_left, character.left());
    line_right = std::max(line_right, character.right());
  }
  const int from = std::max(inside.left(), margin + line_left - exposed.left());
  const int to = std::min(inside.right(), margin + line_right - exposed.left());
  for (int x = from; x + gap_ <= to + 1; x += std::max(1, gap_ / 2)) {
    if (!fixtures::has_ink(image, QRect(x, inside.top(), gap_, inside.height()))) {
      return "no ink in label columns " + std::to_string(exposed.left() + x - margin) + " to " +
             std::to_string(exposed.left() + x - margin + gap_ - 1) +
             ", though the text has some in any " + std::to_string(gap_) + " pixels";
    }
  }
  return std::nullopt;
}

std::optional<std::string> Round::highlighted_wrongly(const QImage& image, const QRect& exposed,
                                                      int margin) const {
  const QRect inside(margin, exposed.top(), exposed.width(), exposed.height());
  const auto [first, end] = label_.selectionRange();
  const QRgb highlight = label_.palette().color(QPalette::Highlight).rgb();
  const auto highlighted_at = [&](int column) {
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
      if (image.pixel(margin + column - exposed.left(), y) == highlight) return true;
    }
    return false;
  };
  // The selection's ends and middle, where drawn in the rectangle, are highlighted, and
  // the characters just outside it are not: seen in the whole height, as a glyph may
  // cover a column of half of it.
  for (const qsizetype index : {first, (first + end) / 2, end - 1, first - 1, end}) {
    if (index < 0 || index >= label_.text().size()) continue;
    const QRect character = label_.characterRect(index);
    if (character.width() < 4) continue;
    const int column = character.center().x();
    if (column < exposed.left() || column > exposed.right()) continue;
    const bool selected = index >= first && index < end;
    if (highlighted_at(column) != selected) {
      return "character " + std::to_string(index) +
             (selected ? " is selected but not" : " is not selected but") +
             " highlighted at label column " + std::to_string(column);
    }
  }
  return std::nullopt;
}

std::optional<std::string> Round::unlike_a_wider_paint(const QImage& image, const QRect& exposed,
                                                       int margin) {
  constexpr int wider_by = 64;
  constexpr int shift = 3;
  const QRect wider = exposed.adjusted(-wider_by, 0, wider_by, 0) & label_.rect();
  const QImage reference = painted(wider, 0);
  const auto inked = [&exposed](const QImage& of, int column) {
    return fixtures::has_ink(of, QRect(column, exposed.top(), 1, exposed.height()));
  };
  // Whether either paint has ink in the label's columns x - shift to x + shift.
  const auto near = [&](bool in_this, int x) {
    const QRect& within = in_this ? exposed : wider;
    for (int column = std::max(x - shift, within.left());
         column <= std::min(x + shift, within.right()); ++column) {
      if (in_this ? inked(image, margin + column - exposed.left())
                  : inked(reference, column - wider.left())) {
        return true;
      }
    }
    return false;
  };
  for (int x = exposed.left(); x <= exposed.right(); ++x) {
    const bool inside = x >= exposed.left() + shift && x <= exposed.right() - shift;
    if (inside && inked(reference, x - wider.left()) && !near(true, x)) {
      return "no ink about label column " + std::to_string(x) +
             ", where a paint of a wider rectangle has some";
    }
    if (inked(image, margin + x - exposed.left()) && !near(false, x)) {
      return "ink at label column " + std::to_string(x) +
             " that a paint of a wider rectangle does not have";
    }
  }
  return std::nullopt;
}

bool Round::paint() {
  const QRect exposed = decode_exposed() & label_.rect();
  const std::string what =
      "paint of x " + std::to_string(exposed.left()) + "..." + std::to_string(exposed.right()) +
      ", y " + std::to_string(exposed.top()) + "..." + std::to_string(exposed.bottom()) +
      (label_.hasSelectedText() ? ", with a selection" : "");
  log_.add(what);
  if (exposed.isEmpty()) return true;
  constexpr int margin = 8;
  const QImage image = painted(exposed, margin);
  std::optional<std::string> wrong = painted_wrongly(image, exposed, margin);
  if (!wrong && !label_.hasSelectedText()) wrong = unlike_a_wider_paint(image, exposed, margin);
  if (wrong) return fail(what, *wrong);
  return true;
}

bool Round::step() {
  clock_.next_gesture();
  switch (operations.at(static_cast<std::size_t>(source_.below(operations.size())))) {
    case Kind::set_text:
      return set_text(decode_result());
    case Kind::select_all:
      return select_all();
    case Kind::key:
      return key();
    case Kind::copy:
      return copy();
    case Kind::click:
      return click(false);
    case Kind::shift_click:
      return click(true);
    case Kind::drag:
      return drag();
    case Kind::double_click:
      return double_click(false);
    case Kind::triple_click:
      return double_click(true);
    case Kind::paint:
      return paint();
  }
  return true;
}

}  // namespace

ResultLabelContract::ResultLabelContract() : label_(new ResultLabel(QString(), &window_)) {
  // As in the window: a small window, the label at its natural width across it. The
  // keys and clicks reach the label directly.
  window_.resize(window_width, 300);
  window_.show();
}

std::optional<std::string> ResultLabelContract::run(std::span<const std::uint8_t> input) {
  Round round(*label_, input);
  return round.run();
}

}  // namespace differential
