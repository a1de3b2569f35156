// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

#include "testing/result_label_differential.h"

#include <QAccessible>
#include <QClipboard>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QList>
#include <QMouseEvent>
#include <QRegion>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "testing/ink_check.h"
#include "testing/widget_differential.h"

namespace differential {

namespace {

using olmiron::ResultLabel;

// What ResultLabel gives up or does otherwise on purpose, the one place that says so.
// Everywhere else it holds, selects, copies and names its text as a QLabel does.
// - It selects and copies the text itself, exactly, on either path, where a QLabel
//   gives what its QTextDocument holds: each line break ("\n", "\r" or "\r\n") as
//   U+2029 when selected, and when copied every line break, U+2029 and U+2028 as "\n"
//   and a no-break space as a space. A result copied from the label is then the one
//   generated, character for character. So the label's selection and copy must be the
//   exact part of the text that its selectionRange() says, and the QLabel's what a
//   QTextDocument makes of that part (as_qlabel_selects(), as_qlabel_copies()).
// - Selecting part of a long text is not offered: the rounds drag no mouse, and on the
//   measured path the cursor keys, with Shift or without, leave the selection as it
//   was, all of the text or none, where QLabel's moves: after them the QLabel is given
//   the label's selection again.
// - QLabel fills its document from a new text only when it is next laid out, painted
//   or handed an event, and until then selects what it selected before, which the
//   window never shows, as it lays the label out at once: after setText both are
//   brought up to date with an empty selection, as a layout would, without the cost of
//   laying out the whole text.
// - The accessible name is compared with QLabel's for texts of up to
//   max_compared_name_characters; a longer one the label may shorten.
// - On the measured path glyphs are placed without kerning across the painted slice,
//   so its pixels are not QLabel's: each exposed rectangle must show ink wherever the
//   text has some, be highlighted across when all is selected, and stay unpainted
//   outside.
struct GivenUp {
  static constexpr qsizetype max_compared_name_characters = 60;

  static void bring_up_to_date(QLabel& label) { label.setSelection(0, 0); }
  static void after_cursor_keys(const ResultLabel& label, QLabel& reference) {
    if (!measured(label)) return;
    if (label.hasSelectedText()) {
      press(reference, QKeySequence::SelectAll);
    } else {
      reference.setSelection(0, 0);
    }
  }
  static bool measured(const ResultLabel& label) {
    return label.text().size() > label.longTextCharacters();
  }
  // What a QLabel selects where the label selects `exact`: its document holds each
  // line break as one block separator, which its selection gives as U+2029.
  static QString as_qlabel_selects(const QString& exact) {
    QString selected;
    selected.reserve(exact.size());
    for (qsizetype i = 0; i < exact.size(); ++i) {
      const QChar character = exact.at(i);
      if (character == u'\r' && i + 1 < exact.size() && exact.at(i + 1) == u'\n') continue;
      selected +=
          character == u'\n' || character == u'\r' ? QChar(QChar::ParagraphSeparator) : character;
    }
    return selected;
  }
  // What a QLabel copies where the label copies `exact`: its document's plain text,
  // with every separator of blocks or lines as "\n" and a no-break space as a space.
  static QString as_qlabel_copies(const QString& exact) {
    QString copied = as_qlabel_selects(exact);
    for (QChar& character : copied) {
      if (character == QChar::ParagraphSeparator || character == QChar::LineSeparator) {
        character = u'\n';
      } else if (character == QChar::Nbsp) {
        character = u' ';
      }
    }
    return copied;
  }
};

// Short texts, whose accessible names are compared; texts about the measured path's
// threshold `long_text`; and texts far above it.
std::array<LengthAnchor, 6> length_anchors_about(qsizetype long_text) {
  return {{
      {.base = 12, .spread = 12},
      {.base = GivenUp::max_compared_name_characters - 5, .spread = 10},
      {.base = long_text, .spread = 10},
      {.base = long_text, .spread = 10},
      {.base = long_text + long_text / 50 + 10, .spread = long_text / 50 + 8},
      {.base = 4 * long_text, .spread = long_text},
  }};
}

// The size of a label on the plain path.
constexpr int window_width = 400;
constexpr int line_height = 30;

// What a paint's image is filled with first: no colour of the label's.
constexpr QRgb unpainted = qRgb(250, 240, 200);

enum class Kind { set_text, select_all, cursor_key, copy, click, paint };

// How often each operation comes: texts are set seldom, as each costs QLabel a
// document of the whole text.
constexpr std::array operations = {
    Kind::set_text, Kind::select_all, Kind::select_all, Kind::cursor_key, Kind::cursor_key,
    Kind::copy,     Kind::copy,       Kind::click,      Kind::click,      Kind::paint,
    Kind::paint,    Kind::paint,      Kind::paint,      Kind::paint};

QString accessible_name(QWidget* widget) {
  return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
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

class Round {
 public:
  Round(ResultLabel& label, QLabel& reference, std::span<const LengthAnchor> length_anchors,
        std::span<const std::uint8_t> input)
      : label_(label), reference_(reference), length_anchors_(length_anchors), source_(input) {}

  std::optional<std::string> run();

 private:
  bool step();
  bool check(const std::string& what);
  bool fail(const std::string& what, const std::string& detail);
  bool set_texts(const QString& text);
  bool select_all();
  bool copy();
  bool cursor_key();
  bool click();
  bool paint();
  // The rectangle of the label that a paint exposes, decoded: near either end of the
  // text, about its middle, or anywhere, of any width, the whole height or half of it.
  QRect decode_exposed();
  // What the label paints for `exposed`, its column exposed.left() at x `margin` of an
  // image `margin` wider on each side and as high as the label, first filled with
  // `unpainted`.
  QImage painted(const QRect& exposed, int margin);
  // The checks of one paint of `exposed`, drawn at x `margin` of `image`.
  [[nodiscard]] std::optional<std::string> painted_wrongly(const QImage& image,
                                                           const QRect& exposed, int margin) const;
  // The same paint against one of a wider rectangle about it, whose slice starts
  // elsewhere: their ink must lie in the same columns, give or take what kerning
  // within a slice moves it.
  std::optional<std::string> unlike_a_wider_paint(const QImage& image, const QRect& exposed,
                                                  int margin);

  // What the QLabel copied last, and from which selection of the round's text.
  struct ReferenceCopy {
    int start = -1;
    QString selected;
    QString copied;
  };

  ResultLabel& label_;
  QLabel& reference_;
  std::optional<ReferenceCopy> last_reference_copy_;
  std::span<const LengthAnchor> length_anchors_;
  ByteSource source_;
  OperationLog log_;
  int gap_ = 0;
  std::string failure_;
};

std::optional<std::string> Round::run() {
  if (!set_texts(decode_text(source_, length_anchors_))) return failure_;
  constexpr std::size_t max_operations = 40;
  while (!source_.exhausted() && log_.size() < max_operations) {
    if (!step()) return failure_;
  }
  return std::nullopt;
}

bool Round::fail(const std::string& what, const std::string& detail) {
  failure_ = "ResultLabel and QLabel differ after operation " + std::to_string(log_.size()) + ", " +
             what + ", on a text of " + std::to_string(label_.text().size()) + " QChars (" +
             (GivenUp::measured(label_) ? "measured" : "plain") + " path):\n  " + detail +
             "\nThe round's operations:\n" + log_.joined();
  return false;
}

bool Round::check(const std::string& what) {
  const QString text = label_.text();
  if (text != reference_.text()) {
    return fail(what, "text(): " + readable(text) + " against " + readable(reference_.text()));
  }
  if (label_.hasSelectedText() != reference_.hasSelectedText()) {
    return fail(what, "hasSelectedText(): " + std::to_string(label_.hasSelectedText()) +
                          " against " + std::to_string(reference_.hasSelectedText()));
  }
  const QString selected = label_.selectedText();
  const auto [first, end] = label_.selectionRange();
  if (selected != text.mid(first, end - first)) {
    return fail(what, "selectedText() is " + readable(selected) + ", not QChars " +
                          std::to_string(first) + " to " + std::to_string(end) + " of the text");
  }
  if (GivenUp::measured(label_) && selected != (label_.hasSelectedText() ? text : QString())) {
    return fail(what, "selectedText() is " + readable(selected) + ", not the text");
  }
  if (GivenUp::as_qlabel_selects(selected) != reference_.selectedText()) {
    return fail(what, "selectedText(): " + readable(selected) + " against " +
                          readable(reference_.selectedText()));
  }
  if (text.size() <= GivenUp::max_compared_name_characters &&
      accessible_name(&label_) != accessible_name(&reference_)) {
    return fail(what, "the accessible name: " + readable(accessible_name(&label_)) + " against " +
                          readable(accessible_name(&reference_)));
  }
  return true;
}

bool Round::set_texts(const QString& text) {
  log_.add("setText(" + readable(text) + ")");
  last_reference_copy_.reset();
  label_.setText(text);
  reference_.setText(text);
  GivenUp::bring_up_to_date(label_);
  GivenUp::bring_up_to_date(reference_);
  // The measured label at its natural width, as the window lays it out, for the paints;
  // the plain ones as wide as the window, sparing QLabel a layout of the whole text. The
  // QLabel the same, so that a click lands on the same character in both.
  if (GivenUp::measured(label_)) {
    label_.resize(label_.sizeHint());
    gap_ = widest_gap(text, label_.font());
  } else {
    label_.resize(window_width, line_height);
  }
  reference_.resize(label_.size());
  return check("setText");
}

bool Round::select_all() {
  log_.add("select all");
  press(reference_, QKeySequence::SelectAll);
  press(label_, QKeySequence::SelectAll);
  return check("select all");
}

bool Round::copy() {
  log_.add("copy");
  QClipboard& clipboard = *QGuiApplication::clipboard();
  // A text that neither label holds, so that a copy that copies nothing shows.
  const QString untouched = QStringLiteral("\uE000untouched");
  // The QLabel copies again only a selection it did not copy last: reading its copy
  // writes the selection out as HTML and as an ODF document, which costs more than any
  // other step of a round, and a copy of the same selection of the same text is the same.
  const int start = reference_.selectionStart();
  const QString selected_by_reference = reference_.selectedText();
  if (!last_reference_copy_ || last_reference_copy_->start != start ||
      last_reference_copy_->selected != selected_by_reference) {
    clipboard.setText(untouched);
    press(reference_, QKeySequence::Copy);
    last_reference_copy_ = ReferenceCopy{
        .start = start, .selected = selected_by_reference, .copied = clipboard.text()};
  }
  const QString by_reference = last_reference_copy_->copied;
  clipboard.setText(untouched);
  press(label_, QKeySequence::Copy);
  const QString by_label = clipboard.text();
  // Ours is exactly the selected part of the text, the QLabel's what its document
  // makes of that part.
  const QString selected = label_.hasSelectedText() ? label_.selectedText() : untouched;
  if (by_label != selected) {
    return fail("copy", "the clipboard holds " + readable(by_label) + ", not the selection " +
                            readable(selected));
  }
  const QString expected = by_label == untouched ? untouched : GivenUp::as_qlabel_copies(by_label);
  if (expected != by_reference) {
    return fail("copy",
                "the clipboard: " + readable(by_label) + " against " + readable(by_reference));
  }
  return check("copy");
}

bool Round::cursor_key() {
  static constexpr std::array<std::pair<Qt::Key, const char*>, 4> keys = {{{Qt::Key_Left, "Left"},
                                                                           {Qt::Key_Right, "Right"},
                                                                           {Qt::Key_Home, "Home"},
                                                                           {Qt::Key_End, "End"}}};
  const auto& [key, name] = keys.at(static_cast<std::size_t>(source_.below(keys.size())));
  const bool shift = (source_.next() & 1) != 0;
  const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
  const std::string what = std::string(shift ? "Shift+" : "") + name;
  log_.add(what);
  press(reference_, QKeyCombination(modifiers, key));
  press(label_, QKeyCombination(modifiers, key));
  GivenUp::after_cursor_keys(label_, reference_);
  return check(what);
}

bool Round::click() {
  const qsizetype along = source_.below(256);
  const auto at = [along](const QWidget& widget) {
    return QPoint(static_cast<int>(along * widget.width() / 256), widget.height() / 2);
  };
  log_.add("click at " + std::to_string(along) + "/256 of the width");
  click_at(reference_, at(reference_));
  click_at(label_, at(label_));
  return check("click");
}

QRect Round::decode_exposed() {
  const int width = label_.width();
  const int height = label_.height();
  const int exposed_width = 1 + static_cast<int>(source_.below(300));
  int left = 0;
  switch (source_.below(4)) {
    case 0:
      left = static_cast<int>(source_.below(64));
      break;
    case 1:
      left = width - exposed_width - static_cast<int>(source_.below(64));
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
  const bool whole_height = exposed.top() == 0 && exposed.height() == label_.height();
  if (label_.hasSelectedText()) {
    // Every column is highlighted, glyph or not.
    for (int x = inside.left(); x <= inside.right(); ++x) {
      bool painted = false;
      for (int y = inside.top(); y <= inside.bottom() && !painted; ++y) {
        painted = image.pixel(x, y) != unpainted;
      }
      if (!painted) {
        return "the selection is not highlighted at label column " +
               std::to_string(exposed.left() + x - margin);
      }
    }
  } else if (whole_height) {
    // Every stretch as wide as the widest gap in the text has ink.
    for (int x = inside.left(); x + gap_ <= inside.right() + 1; x += std::max(1, gap_ / 2)) {
      if (!fixtures::has_ink(image, QRect(x, inside.top(), gap_, inside.height()))) {
        return "no ink in label columns " + std::to_string(exposed.left() + x - margin) + " to " +
               std::to_string(exposed.left() + x - margin + gap_ - 1) +
               ", though the text has some in any " + std::to_string(gap_) + " pixels";
      }
    }
  }
  return std::nullopt;
}

QImage Round::painted(const QRect& exposed, int margin) {
  QImage image(exposed.width() + 2 * margin, label_.height(), QImage::Format_RGB32);
  image.fill(unpainted);
  label_.render(&image, QPoint(margin, exposed.top()), QRegion(exposed), {});
  return image;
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
      (label_.hasSelectedText() ? ", all selected" : "");
  log_.add(what);
  // The plain path is QLabel's own painting, and an exposed rectangle that misses the
  // label paints nothing.
  if (!GivenUp::measured(label_) || exposed.isEmpty()) return true;
  constexpr int margin = 8;
  const QImage image = painted(exposed, margin);
  std::optional<std::string> wrong = painted_wrongly(image, exposed, margin);
  if (!wrong && !label_.hasSelectedText()) wrong = unlike_a_wider_paint(image, exposed, margin);
  if (wrong) return fail(what, *wrong);
  return true;
}

bool Round::step() {
  switch (operations.at(static_cast<std::size_t>(source_.below(operations.size())))) {
    case Kind::set_text:
      return set_texts(decode_text(source_, length_anchors_));
    case Kind::select_all:
      return select_all();
    case Kind::copy:
      return copy();
    case Kind::cursor_key:
      return cursor_key();
    case Kind::click:
      return click();
    case Kind::paint:
      return paint();
  }
  return true;
}

}  // namespace

ResultLabelDifferential::ResultLabelDifferential(qsizetype long_text_characters)
    : length_anchors_(length_anchors_about(long_text_characters)),
      label_(new ResultLabel(QString(), &window_, long_text_characters)),
      reference_(new QLabel(&window_)) {
  reference_->setTextFormat(Qt::PlainText);
  reference_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // As in the window: a small window, the label at its natural width across it. The
  // keys reach each label directly.
  window_.resize(window_width, 300);
  window_.show();
}

std::optional<std::string> ResultLabelDifferential::run(std::span<const std::uint8_t> input) {
  Round round(*label_, *reference_, length_anchors_, input);
  return round.run();
}

}  // namespace differential
