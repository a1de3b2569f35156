// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// What the differential tests of the shell's widgets share: they drive one of the
// program's widgets and the plain Qt widget it stands in for with the same operations,
// decoded from bytes, and compare what each shows after every step. The bytes come
// from a seeded generator in the ctest tests and from libFuzzer in the fuzz targets, so
// a failing round of either is a fuzz input that replays it.
#pragma once

#include <QKeyCombination>
#include <QKeySequence>
#include <QPoint>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QWidget;

namespace differential {

// A key pressed and released on `widget`, typing `text`: the events that QTest's
// keyClick() hands it, without the presses of the modifier keys and the shortcut map's
// override events that QTest sends about them, which neither widget here does anything
// with and which cost twice what the key itself does.
void press(QWidget& widget, QKeyCombination key, const QString& text = {});
// The platform's first binding of `key`; nothing where it has none.
void press(QWidget& widget, QKeySequence::StandardKey key);
// A click of the left button at `at` on `widget`: the press and release that QTest's
// mouseClick() hands it, without the timestamps QTest adds up in an int, half a second
// a click, which overflow after some four million clicks in one process.
void click_at(QWidget& widget, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Reads a round's bytes in order; past their end every byte reads as 0, and
// exhausted() says that the operations are over.
class ByteSource {
 public:
  explicit ByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  [[nodiscard]] std::uint8_t next() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }
  // A number from 0 to `count` - 1, from one byte (two when `count` exceeds 256).
  [[nodiscard]] qsizetype below(qsizetype count);
  [[nodiscard]] bool exhausted() const { return at_ >= bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// A length to draw texts around: `base` give or take up to `spread`.
struct LengthAnchor {
  qsizetype base;
  qsizetype spread;
};

// A text decoded from `source`: its length from one of `anchors`, its content a
// pattern of up to 48 pieces (ASCII, Cyrillic, characters outside the Basic
// Multilingual Plane, combining marks, tabs, line breaks), repeated to that length in
// QChars. A piece that would run past the length gives way to ASCII, so that no
// surrogate pair is ever cut.
[[nodiscard]] QString decode_text(ByteSource& source, std::span<const LengthAnchor> anchors);
// One piece of the kind a user types: no tabs or line breaks.
[[nodiscard]] QString decode_typed(ByteSource& source);

// `text` readable in a report: printable ASCII as is, anything else as \u{XXXX}; a long
// text as its length, its start and its end.
[[nodiscard]] std::string readable(const QString& text);

// The operations of a round so far, one line each, for the report of a failing step.
class OperationLog {
 public:
  void add(std::string line) { lines_.push_back(std::move(line)); }
  // The last line, to say what became of its operation.
  [[nodiscard]] std::string& back() { return lines_.back(); }
  [[nodiscard]] std::size_t size() const { return lines_.size(); }
  // Every line, numbered from 1.
  [[nodiscard]] std::string joined() const;

 private:
  std::vector<std::string> lines_;
};

// `size` bytes from a generator seeded with `seed` and `round`: the input of one round
// of a ctest differential test.
[[nodiscard]] std::vector<std::uint8_t> round_bytes(std::uint64_t seed, std::uint64_t round,
                                                    std::size_t size);

// Runs `rounds` rounds of `round_size` bytes each from `seed` through `run_round`, which
// gives a report when its widgets came to differ. The environment may ask for others:
// OLMIRON_DIFFERENTIAL_SEED, OLMIRON_DIFFERENTIAL_ROUNDS (a count), or
// OLMIRON_DIFFERENTIAL_PERCENT (a share of `rounds`, at least one), which the sanitizer
// preset sets, as its Qt allocations take a whole stack each. Prints the seed and the
// count. Nothing when every round passed; otherwise the first failing round's report,
// naming the seed and the round, whose bytes are saved as `name`-SEED-ROUND in the
// working folder for the fuzz target to replay.
[[nodiscard]] std::optional<std::string> run_rounds(
    std::string_view name, std::uint64_t seed, std::uint64_t rounds, std::size_t round_size,
    const std::function<std::optional<std::string>(std::span<const std::uint8_t>)>& run_round);

}  // namespace differential
