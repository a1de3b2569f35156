// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/result_runs.h"

#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <numeric>
#include <ranges>

#include "app/widgets/code_points.h"
#include "app/widgets/drawn_text.h"

namespace olmiron {

namespace {

constexpr std::size_t code_units = 0x10000;  // QChar values: the whole Basic Multilingual Plane

// Whether a character is drawn the same with shaping and without it: a letter or a sign
// of a script whose letters never join, reorder or combine, in a direction that is
// never reversed. Marks, format characters, surrogates and every right-to-left or
// complex script are left to shaping.
bool needs_no_shaping(char16_t code_unit) {
  const QChar character(code_unit);
  if (drawn_as_space(code_unit)) return true;
  switch (character.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
      return false;
    default:
      break;
  }
  switch (character.direction()) {
    case QChar::DirL:
    case QChar::DirEN:
    case QChar::DirES:
    case QChar::DirET:
    case QChar::DirCS:
    case QChar::DirWS:
    case QChar::DirON:
      break;
    default:
      return false;
  }
  const bool conjoining_jamo = (code_unit >= 0x1100 && code_unit <= 0x11FF) ||
                               (code_unit >= 0xA960 && code_unit <= 0xA97F) ||
                               (code_unit >= 0xD7B0 && code_unit <= 0xD7FF);
  switch (character.script()) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Armenian:
    case QChar::Script_Georgian:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
      return true;
    case QChar::Script_Hangul:
      return !conjoining_jamo;
    default:
      return false;
  }
}

// needs_no_shaping() of every QChar, worked out once; or, without `any`, none.
const std::vector<bool>& plain_characters(bool any = true) {
  static const std::vector<bool> table = [] {
    std::vector<bool> plain(code_units);
    for (std::size_t unit = 0; unit < code_units; ++unit) {
      plain[unit] = needs_no_shaping(static_cast<char16_t>(unit));
    }
    return plain;
  }();
  static const std::vector<bool> none(code_units, false);
  return any ? table : none;
}

bool is_virama_or_joiner(char32_t code_point) {
  return QChar::combiningClass(code_point) == 9 || code_point == 0x200C || code_point == 0x200D;
}

// Whether shaping leaves the glyphs on both sides of `place`, a grapheme boundary inside
// the text, as they are when the text is cut there: no letters joined across it, no
// conjunct made across a virama or a joiner.
bool shaping_stops_at(const QString& text, qsizetype place) {
  const auto [after, after_length] = code_point_at(text, place);
  if (is_virama_or_joiner(after)) return false;
  // The last character before the place that takes part in joining.
  qsizetype at = place;
  char32_t before = 0;
  while (at > 0) {
    const auto [code_point, length] = code_point_before(text, at);
    at -= length;
    if (at == place - length && is_virama_or_joiner(code_point)) return false;
    if (QChar::joiningType(code_point) != QChar::Joining_Transparent) {
      before = code_point;
      break;
    }
  }
  const QChar::JoiningType left = QChar::joiningType(before);
  const QChar::JoiningType right = QChar::joiningType(after);
  const bool joins_on =
      left == QChar::Joining_Dual || left == QChar::Joining_Left || left == QChar::Joining_Causing;
  const bool joins_back = right == QChar::Joining_Dual || right == QChar::Joining_Right ||
                          right == QChar::Joining_Causing;
  return !(joins_on && joins_back);
}

// Where a shaped run that starts at `first` ends, given that it may reach `limit` but
// not the segment's `end` (`limit` < `end`): at the last grapheme boundary up to `limit`
// where shaping stops, looked for back to half a run; else at the last grapheme
// boundary; else, inside a cluster longer than a run, at a code point boundary.
qsizetype shaped_run_end(const QString& text, qsizetype first, qsizetype limit, qsizetype end) {
  // The boundary finder sees a little beyond the limit, so that the boundary there is
  // decided as in the whole text.
  constexpr qsizetype look_ahead = 16;
  const qsizetype seen = std::min(end, limit + look_ahead) - first;
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text.constData() + first, seen);
  graphemes.setPosition(limit - first);
  qsizetype boundary = graphemes.isAtBoundary() ? limit - first : graphemes.toPreviousBoundary();
  const qsizetype last_boundary = boundary;
  const qsizetype earliest = (limit - first) / 2;
  while (boundary > 0 && boundary >= earliest) {
    if (shaping_stops_at(text, first + boundary)) return first + boundary;
    boundary = graphemes.toPreviousBoundary();
  }
  if (last_boundary > 0) return first + last_boundary;
  return std::max(whole_code_points(text, limit), first + 1);
}

QTextOption option_for(bool right_to_left) {
  QTextOption option;
  option.setTextDirection(right_to_left ? Qt::RightToLeft : Qt::LeftToRight);
  return option;
}

// One run of the text laid out alone, as it is drawn, for the places inside it.
struct RunLine {
  RunLine(const QString& text, const TextRun& run, const QFont& font)
      : layout(drawn_text(QStringView(text).sliced(run.first, run.length)), font) {
    layout.setTextOption(option_for(run.right_to_left));
    layout.beginLayout();
    line = layout.createLine();
    layout.endLayout();
  }
  QTextLayout layout;
  QTextLine line;
};

// What layOut() keeps of an item it has laid out, for an equal item after it.
struct LaidOutItem {
  qsizetype first = 0;
  qsizetype length = 0;
  std::size_t runs_from = 0;  // its runs, and their places in the text order
  std::size_t run_count = 0;
};

}  // namespace

PaintedRuns runs_to_paint(std::span<const qreal> ends, qreal left, QRect exposed, qreal overhang) {
  if (exposed.isEmpty() || ends.empty()) return {};
  const qreal from = exposed.left() - overhang - left;
  const qreal to = exposed.left() + exposed.width() + overhang - left;
  // A run reaches into [from, to) when it ends after `from` and starts before `to`: the
  // last one is the first that ends at or after `to`, unless the line starts there.
  const auto first = std::ranges::partition_point(ends, [from](qreal end) { return end <= from; });
  const auto last = std::ranges::partition_point(ends, [to](qreal end) { return end < to; });
  const bool last_reaches = last != ends.end() && (last != ends.begin() || to > 0);
  const auto end = std::max(first, last_reaches ? last + 1 : last);
  return {.first = first - ends.begin(), .end = end - ends.begin()};
}

qsizetype painted_run(std::span<const qreal> ends, qsizetype run) {
  const auto count = static_cast<qsizetype>(ends.size());
  const auto buried = [&](qsizetype at) {
    return at >= max_runs_in_a_pixel &&
           ends[static_cast<std::size_t>(at)] -
                   ends[static_cast<std::size_t>(at - max_runs_in_a_pixel)] <
               1;
  };
  while (run < count && buried(run)) {
    // On past the runs that end where this one does, which are buried with it.
    const qreal at = ends[static_cast<std::size_t>(run)];
    const auto past = std::ranges::partition_point(ends, [at](qreal end) { return end <= at; });
    run = std::max(run + 1, static_cast<qsizetype>(past - ends.begin()));
  }
  return std::min(run, count);
}

void ResultRuns::clear() {
  runs_.clear();
  drawn_.clear();
  ends_.clear();
  in_text_order_.clear();
}

void ResultRuns::layOut(const QString& text, const std::vector<ItemSpan>& items,
                        const QFont& font) {
  clear();
  // Until the end of this call ends_ holds each run's own width.
  if (font != shaped_font_ || plain_widths_.empty()) {
    shaped_font_ = font;
    plain_font_ = font;
    // Without kerning and shaping a plain run is drawn glyph by glyph at each
    // character's own width, which is what it was measured as.
    plain_font_.setKerning(false);
    plain_font_.setStyleStrategy(QFont::PreferNoShaping);
    plain_widths_.assign(code_units, std::numeric_limits<qreal>::quiet_NaN());
    // Made again by the first estimate in this font: only a long shaped text needs it.
    estimate_widths_.clear();
    astral_estimate_widths_.clear();
  }
  shaped_characters_ = 0;
  // A text that is shaped at once anyway is shaped whole: kerned as any label's text,
  // and measured as drawn whatever font draws each character.
  shape_all_ = text.size() <= eager_shaped_characters;
  if (items.empty()) {
    layOutSegment(text, 0, text.size(), true);
  } else {
    std::vector<LaidOutItem> laid_out;
    qsizetype done = 0;
    for (const ItemSpan& item : items) {
      if (item.first > done) layOutSegment(text, done, item.first, false);
      done = item.end;
      const QStringView content = QStringView(text).sliced(item.first, item.end - item.first);
      const auto equal = std::ranges::find_if(laid_out, [&](const LaidOutItem& before) {
        return before.length == content.size() &&
               QStringView(text).sliced(before.first, before.length) == content;
      });
      if (equal == laid_out.end()) {
        const std::size_t runs_from = runs_.size();
        layOutSegment(text, item.first, item.end, true);
        laid_out.push_back({.first = item.first,
                            .length = content.size(),
                            .runs_from = runs_from,
                            .run_count = runs_.size() - runs_from});
        continue;
      }
      const std::size_t runs_from = runs_.size();
      const qsizetype shift = item.first - equal->first;
      for (std::size_t i = 0; i < equal->run_count; ++i) {
        TextRun run = runs_[equal->runs_from + i];
        run.first += shift;
        runs_.push_back(run);
        ends_.push_back(ends_[equal->runs_from + i]);  // a width, as yet
        in_text_order_.push_back(in_text_order_[equal->runs_from + i] - equal->runs_from +
                                 runs_from);
      }
    }
    if (done < text.size()) layOutSegment(text, done, text.size(), false);
  }
  std::partial_sum(ends_.begin(), ends_.end(), ends_.begin());
  drawn_.assign(runs_.size(), false);
  // The cache's keys are views of this text.
  for (auto& widths : shaped_widths_) widths.clear();
}

qreal ResultRuns::startOf(std::size_t run) const {
  return run == 0 ? 0 : ends_[run - 1];
}

void ResultRuns::layOutSegment(const QString& text, qsizetype first, qsizetype end, bool item) {
  const bool right_to_left = item && is_right_to_left(QStringView(text).sliced(first, end - first));
  const std::vector<bool>& plain = plain_characters(!shape_all_);
  const QChar* data = text.constData();
  const std::size_t runs_from = runs_.size();
  qsizetype at = first;
  while (at < end) {
    const qsizetype limit = std::min(end, at + max_run_characters);
    qsizetype plain_end = at;
    qreal plain_width = 0;
    while (plain_end < limit && plain[data[plain_end].unicode()]) {
      qreal& width = plain_widths_[data[plain_end].unicode()];
      if (std::isnan(width)) {
        width = QFontMetricsF(plain_font_)
                    .horizontalAdvance(drawn_as_space(data[plain_end].unicode()) ? QChar(u' ')
                                                                                 : data[plain_end]);
      }
      plain_width += width;
      ++plain_end;
    }
    TextRun run{.first = at, .length = 0, .right_to_left = right_to_left, .shaped = false};
    if (plain_end == limit && (limit == end || plain[data[limit].unicode()])) {
      run.length = limit - at;
      ends_.push_back(plain_width);
    } else if (plain_end - at > 1) {
      // The last plain character may belong with what follows it, a mark for instance.
      run.length = plain_end - 1 - at;
      ends_.push_back(plain_width - plain_widths_[data[plain_end - 1].unicode()]);
    } else {
      run.shaped = true;
      run.length = (limit == end ? end : shaped_run_end(text, at, limit, end)) - at;
      ends_.push_back(measured(text, run));
    }
    runs_.push_back(run);
    at += run.length;
  }
  // A right-to-left item runs from right to left: its first run is the rightmost.
  if (right_to_left) {
    std::reverse(runs_.begin() + static_cast<std::ptrdiff_t>(runs_from), runs_.end());
    std::reverse(ends_.begin() + static_cast<std::ptrdiff_t>(runs_from), ends_.end());
  }
  const std::size_t count = runs_.size() - runs_from;
  for (std::size_t i = 0; i < count; ++i) {
    in_text_order_.push_back(right_to_left ? runs_from + count - 1 - i : runs_from + i);
  }
}

qreal ResultRuns::measured(const QString& text, TextRun& run) {
  const QStringView content = QStringView(text).sliced(run.first, run.length);
  QHash<QStringView, qreal>& widths = shaped_widths_[run.right_to_left ? 1 : 0];
  if (const auto known = widths.constFind(content); known != widths.cend()) return *known;
  if (shaped_characters_ >= eager_shaped_characters) {
    run.exact = false;
    return estimated(text, run);
  }
  shaped_characters_ += run.length;
  const qreal width = shapedWidth(text, run);
  widths.insert(content, width);
  return width;
}

qreal ResultRuns::shapedWidth(const QString& text, const TextRun& run) const {
  return QFontMetricsF(shaped_font_)
      .horizontalAdvance(drawn_text(QStringView(text).sliced(run.first, run.length)),
                         option_for(run.right_to_left));
}

qreal ResultRuns::estimated(const QString& text, const TextRun& run) {
  // A code point's advance alone: marks and joiners add nothing to their base.
  const auto advance_of = [this](char32_t code_point) -> qreal {
    if (drawn_as_space(code_point)) return QFontMetricsF(shaped_font_).horizontalAdvance(u' ');
    switch (QChar::category(code_point)) {
      case QChar::Mark_NonSpacing:
      case QChar::Mark_Enclosing:
      case QChar::Other_Format:
        return 0;
      default:
        return QFontMetricsF(shaped_font_).horizontalAdvance(QString::fromUcs4(&code_point, 1));
    }
  };
  if (estimate_widths_.empty()) {
    estimate_widths_.assign(code_units, std::numeric_limits<qreal>::quiet_NaN());
    // A surrogate pair is estimated as its code point, a lone surrogate as nothing.
    std::fill(estimate_widths_.begin() + 0xD800, estimate_widths_.begin() + 0xE000, 0);
  }
  const QChar* const data = text.constData();
  qreal* const advances = estimate_widths_.data();
  const qsizetype end = run.first + run.length;
  // The characters of the Basic Multilingual Plane, with no call in the loop: one not
  // yet measured is NaN and spoils the sum, which is then made again once it is known.
  // Surrogates count for nothing here.
  bool astral = false;
  const auto plane_sum = [&] {
    qreal sum = 0;
    for (qsizetype at = run.first; at < end; ++at) {
      const char16_t unit = data[at].unicode();
      sum += advances[unit];
      astral = astral || QChar::isSurrogate(unit);
    }
    return sum;
  };
  qreal width = plane_sum();
  if (std::isnan(width)) {
    for (qsizetype at = run.first; at < end; ++at) {
      const char16_t unit = data[at].unicode();
      if (std::isnan(advances[unit])) advances[unit] = advance_of(unit);
    }
    width = plane_sum();
  }
  if (!astral) return width;
  for (qsizetype at = run.first; at < end;) {
    const auto [code_point, length] = code_point_at(text, at);
    at += length;
    if (code_point < code_units) continue;
    auto known = astral_estimate_widths_.constFind(code_point);
    if (known == astral_estimate_widths_.cend()) {
      known = astral_estimate_widths_.insert(code_point, advance_of(code_point));
    }
    width += *known;
  }
  return width;
}

void ResultRuns::refine(const QString& text, qsizetype first, qsizetype end) {
  first = std::clamp<qsizetype>(first, 0, static_cast<qsizetype>(runs_.size()));
  end = std::clamp<qsizetype>(end, first, static_cast<qsizetype>(runs_.size()));
  std::vector<qreal> widths;
  for (qsizetype run = first; run < end; ++run) drawn_[static_cast<std::size_t>(run)] = true;
  for (qsizetype run = first; run < end;) {
    if (runs_[static_cast<std::size_t>(run)].exact) {
      ++run;
      continue;
    }
    // A stretch of estimates, shaped together so that it settles as one.
    widths.clear();
    const qsizetype stretch = run;
    while (run < end && !runs_[static_cast<std::size_t>(run)].exact) {
      TextRun& estimate = runs_[static_cast<std::size_t>(run)];
      widths.push_back(shapedWidth(text, estimate));
      estimate.exact = true;
      ++run;
    }
    settle(stretch, widths);
  }
}

void ResultRuns::settle(qsizetype first, const std::vector<qreal>& widths) {
  const auto count = static_cast<qsizetype>(runs_.size());
  const qsizetype end = first + static_cast<qsizetype>(widths.size());
  // What the estimates around must give up (take, when negative).
  qreal owed = 0;
  for (qsizetype run = first; run < end; ++run) {
    owed += widths[static_cast<std::size_t>(run - first)] - widthOf(static_cast<std::size_t>(run));
  }
  // Runs [low, high) get the widths in `changed`.
  std::deque<qreal> changed(widths.begin(), widths.end());
  qsizetype low = first;
  qsizetype high = end;
  const auto settle_with = [&](std::size_t run) {
    qreal width = widthOf(run);
    if (!runs_[run].exact) {
      const qreal given = owed > 0 ? std::min(width, owed) : owed;
      width -= given;
      owed -= given;
    }
    return width;
  };
  // Through the runs not yet drawn next to the stretch, or, with `across_drawn`, on
  // through drawn runs, which then move, to the estimates beyond them.
  const auto from_the_right = [&](bool across_drawn) {
    while (owed != 0 && high < count && (across_drawn || !drawn_[static_cast<std::size_t>(high)])) {
      changed.push_back(settle_with(static_cast<std::size_t>(high++)));
    }
  };
  const auto from_the_left = [&](bool across_drawn) {
    while (owed != 0 && low > 0 && (across_drawn || !drawn_[static_cast<std::size_t>(low - 1)])) {
      changed.push_front(settle_with(static_cast<std::size_t>(--low)));
    }
  };
  if (end < count && !drawn_[static_cast<std::size_t>(end)]) {
    from_the_right(false);
    from_the_left(false);
  } else {
    from_the_left(false);
    from_the_right(false);
  }
  from_the_right(true);
  from_the_left(true);
  const qreal last_end = ends_[static_cast<std::size_t>(high - 1)];
  qreal at = startOf(static_cast<std::size_t>(low));
  for (qsizetype run = low; run < high; ++run) {
    at += changed[static_cast<std::size_t>(run - low)];
    ends_[static_cast<std::size_t>(run)] = at;
  }
  if (owed == 0) {
    // The stretch's right end is where it was: kept to the bit, for the runs after it.
    ends_[static_cast<std::size_t>(high - 1)] = last_end;
  } else {
    // No estimate was left to settle with: the line's width changes.
    for (auto run = static_cast<std::size_t>(high); run < runs_.size(); ++run) ends_[run] += owed;
  }
}

const QFont& ResultRuns::fontOf(const TextRun& run) const {
  return run.shaped ? shaped_font_ : plain_font_;
}

PaintedRuns ResultRuns::settledRunsFor(const QString& text, qreal left, QRect exposed) {
  const qreal overhang = QFontMetricsF(shaped_font_).height();
  // Every run drawn is exact and stays put from now on. Shaping may move a run not yet
  // drawn into the rectangle, or out of a pile, which is then refined in turn.
  for (;;) {
    const PaintedRuns found = runs_to_paint(ends_, left, exposed, overhang);
    qsizetype first = painted_run(ends_, found.first);
    while (first < found.end && drawn_[static_cast<std::size_t>(first)]) {
      first = painted_run(ends_, first + 1);
    }
    if (first >= found.end) return found;
    // The stretch of painted runs not yet drawn that starts there, refined as one.
    qsizetype end = first + 1;
    while (end < found.end && !drawn_[static_cast<std::size_t>(end)] &&
           painted_run(ends_, end) == end) {
      ++end;
    }
    refine(text, first, end);
  }
}

void ResultRuns::settleFor(const QString& text, qreal left, QRect exposed) {
  static_cast<void>(settledRunsFor(text, left, exposed));
}

void ResultRuns::draw(QPainter& painter, const QString& text, qreal left, qreal baseline,
                      QRect exposed, const DrawnSelection& selection) {
  const PaintedRuns found = settledRunsFor(text, left, exposed);
  const auto painted = [&](qsizetype from) { return painted_run(ends_, from); };
  const auto draw_runs = [&] {
    for (qsizetype i = painted(found.first); i < found.end; i = painted(i + 1)) {
      const TextRun& run = runs_[static_cast<std::size_t>(i)];
      // Drawn from a whole pixel near the run, so that glyph positions stay small numbers
      // even on a line millions of pixels wide.
      const qreal x = left + startOf(static_cast<std::size_t>(i));
      const qreal pixel = std::floor(x);
      painter.save();
      painter.translate(pixel, 0);
      painter.setFont(fontOf(run));
      painter.setLayoutDirection(run.right_to_left ? Qt::RightToLeft : Qt::LeftToRight);
      painter.drawText(QPointF(x - pixel, baseline),
                       drawn_text(QStringView(text).sliced(run.first, run.length)));
      painter.restore();
    }
  };
  // Inside one run the characters go one way, so the selected part of each run is one
  // stretch of it.
  QList<QRectF> selected;
  if (selection.end > selection.first) {
    for (qsizetype i = painted(found.first); i < found.end; i = painted(i + 1)) {
      const TextRun& run = runs_[static_cast<std::size_t>(i)];
      const qsizetype from = std::max(selection.first, run.first);
      const qsizetype to = std::min(selection.end, run.first + run.length);
      if (from >= to) continue;
      const RunLine line(text, run, fontOf(run));
      const qreal one = line.line.cursorToX(static_cast<int>(from - run.first));
      const qreal other = line.line.cursorToX(static_cast<int>(to - run.first));
      const qreal start = left + startOf(static_cast<std::size_t>(i));
      // On whole pixels, so that the stretches of neighbouring runs meet without a seam.
      const qreal from_x = std::round(start + std::min(one, other));
      const qreal to_x = std::round(start + std::max(one, other));
      selected.append(QRectF(from_x, selection.top, to_x - from_x, selection.height));
    }
  }
  painter.save();
  for (const QRectF& stretch : selected) painter.fillRect(stretch, selection.highlight);
  draw_runs();
  if (!selected.isEmpty()) {
    QPainterPath clip;
    for (const QRectF& stretch : selected) clip.addRect(stretch);
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.setPen(selection.highlighted_text);
    draw_runs();
  }
  painter.restore();
}

std::size_t ResultRuns::runHolding(qsizetype index) const {
  // The last run in text order that starts at or before the index.
  const auto after = std::ranges::partition_point(
      in_text_order_, [&](std::size_t run) { return runs_[run].first <= index; });
  return after == in_text_order_.begin() ? in_text_order_.front() : *(after - 1);
}

std::pair<qreal, qreal> ResultRuns::characterSpan(const QString& text, qsizetype index) const {
  if (runs_.empty()) return {0, 0};
  const std::size_t run_index = runHolding(index);
  const TextRun& run = runs_[run_index];
  const qsizetype inside = std::clamp<qsizetype>(index - run.first, 0, run.length);
  const RunLine line(text, run, fontOf(run));
  const int from = static_cast<int>(inside);
  const int to = inside < run.length ? line.layout.nextCursorPosition(from) : from;
  const qreal one = line.line.cursorToX(from);
  const qreal other = line.line.cursorToX(to);
  const qreal start = startOf(run_index);
  return {start + std::min(one, other), start + std::max(one, other)};
}

qreal ResultRuns::cursorX(const QString& text, qsizetype index) const {
  if (runs_.empty()) return 0;
  const std::size_t run_index = runHolding(index);
  const TextRun& run = runs_[run_index];
  const RunLine line(text, run, fontOf(run));
  const auto inside = static_cast<int>(std::clamp<qsizetype>(index - run.first, 0, run.length));
  return startOf(run_index) + line.line.cursorToX(inside);
}

std::pair<std::size_t, qreal> ResultRuns::runAt(qreal x) const {
  const auto found = std::ranges::partition_point(ends_, [x](qreal end) { return end <= x; });
  const std::size_t run_index =
      found == ends_.end() ? runs_.size() - 1 : static_cast<std::size_t>(found - ends_.begin());
  return {run_index, x - startOf(run_index)};
}

qsizetype ResultRuns::indexAt(const QString& text, qreal x) const {
  if (runs_.empty()) return 0;
  const auto [run_index, inside_x] = runAt(x);
  const TextRun& run = runs_[run_index];
  const RunLine line(text, run, fontOf(run));
  // At a right-to-left run's left edge QTextLine gives the run's end, after its last
  // character, which is the character there.
  const int inside = line.line.xToCursor(inside_x, QTextLine::CursorOnCharacter);
  return run.first + std::min<qsizetype>(inside, run.length - 1);
}

qsizetype ResultRuns::cursorAt(const QString& text, qreal x) const {
  if (runs_.empty()) return 0;
  const auto [run_index, inside_x] = runAt(x);
  const TextRun& run = runs_[run_index];
  const RunLine line(text, run, fontOf(run));
  // The nearer edge of the character there: QTextLine's own choice between characters
  // can land past the cluster, beyond marks that follow it.
  const int inside = line.line.xToCursor(inside_x, QTextLine::CursorOnCharacter);
  if (inside >= run.length) return run.first + run.length;
  const int next = line.layout.nextCursorPosition(inside);
  const qreal one = line.line.cursorToX(inside);
  const qreal other = line.line.cursorToX(next);
  return run.first + (std::abs(inside_x - one) <= std::abs(inside_x - other) ? inside : next);
}

}  // namespace olmiron
