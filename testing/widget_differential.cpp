// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

#include "testing/widget_differential.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QList>
#include <QMouseEvent>
#include <QStringView>
#include <QWidget>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <random>

#include "app/widgets/code_points.h"

namespace differential {

namespace {

// What texts are made of, weighted by repetition: mostly ASCII, as results and chains
// mostly are, with each kind of character that a QString holds differently.
constexpr std::array<std::u16string_view, 32> pieces = {
    u"a",          u"b",          u"e",          u"o",          u"r", u"s", u"t", u"x", u"K",
    u"W",          u"1",          u"&",          u" ",          u" ", u"ж", u"Ё", u"я",  // Cyrillic
    u"\U0001F600", u"\U0001D538", u"\U00010348", u"\U0001F600",  // surrogate pairs
    u"\u0301",     u"\u0308",     u"\u0301",  // combining marks, after whatever comes before
    u"\t",         u"\n",         u"\r\n",       u"\u00A0",  // controls and a no-break space
    u"m",          u"n",          u"i",          u"."};
// The pieces that typing gives: none of the controls.
constexpr std::size_t typed_pieces = 24;

// The number that the environment variable `name` holds, if it is set to one.
std::optional<std::uint64_t> from_environment(const char* name) {
  bool given = false;
  const qulonglong value = qEnvironmentVariable(name).toULongLong(&given);
  return given ? std::optional<std::uint64_t>(value) : std::nullopt;
}

QString piece(std::size_t index) {
  const std::u16string_view chosen = pieces.at(index);
  return QString(reinterpret_cast<const QChar*>(chosen.data()),
                 static_cast<qsizetype>(chosen.size()));
}

}  // namespace

void press(QWidget& widget, QKeyCombination key, const QString& text) {
  QKeyEvent down(QEvent::KeyPress, key.key(), key.keyboardModifiers(), text);
  QCoreApplication::sendEvent(&widget, &down);
  QKeyEvent up(QEvent::KeyRelease, key.key(), key.keyboardModifiers(), text);
  QCoreApplication::sendEvent(&widget, &up);
}

void press(QWidget& widget, QKeySequence::StandardKey key) {
  const QKeySequence bound(key);
  if (!bound.isEmpty()) press(widget, bound[0]);
}

void click_at(QWidget& widget, QPoint at, Qt::KeyboardModifiers modifiers) {
  const QPointF local(at);
  const QPointF global = widget.mapToGlobal(local);
  QMouseEvent down(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                   modifiers);
  QCoreApplication::sendEvent(&widget, &down);
  QMouseEvent up(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                 modifiers);
  QCoreApplication::sendEvent(&widget, &up);
}

qsizetype ByteSource::below(qsizetype count) {
  if (count <= 1) return 0;
  qsizetype value = next();
  if (count > 256) value = value * 256 + next();
  return value % count;
}

QString decode_text(ByteSource& source, std::span<const LengthAnchor> anchors) {
  const LengthAnchor& anchor =
      anchors[static_cast<std::size_t>(source.below(static_cast<qsizetype>(anchors.size())))];
  const qsizetype length =
      std::max<qsizetype>(0, anchor.base - anchor.spread + source.below(2 * anchor.spread + 1));
  std::vector<QString> pattern(static_cast<std::size_t>(1 + source.below(48)));
  for (QString& chosen : pattern)
    chosen = piece(static_cast<std::size_t>(source.below(pieces.size())));
  QString text;
  text.reserve(length);
  for (std::size_t i = 0; text.size() < length; ++i) {
    const QString& next = pattern[i % pattern.size()];
    text += text.size() + next.size() <= length ? next : QStringLiteral("a");
  }
  return text;
}

QString decode_typed(ByteSource& source) {
  return piece(static_cast<std::size_t>(source.below(typed_pieces)));
}

std::string readable(const QString& text) {
  constexpr qsizetype max_shown = 80;
  const auto spell = [](QStringView part) {
    std::string out;
    for (const char32_t code_point : part.toUcs4()) {
      if (code_point >= 0x20 && code_point < 0x7F && code_point != '\\') {
        out += static_cast<char>(code_point);
      } else {
        std::array<char, 16> escape{};
        std::snprintf(escape.data(), escape.size(), "\\u{%X}", static_cast<unsigned>(code_point));
        out += escape.data();
      }
    }
    return out;
  };
  if (text.size() <= max_shown) return '"' + spell(text) + '"';
  // Cut between code points, so that no half of a surrogate pair shows.
  const qsizetype head = olmiron::whole_code_points(text, max_shown / 2);
  const qsizetype tail = olmiron::whole_code_points(text, text.size() - max_shown / 2);
  return std::to_string(text.size()) + " QChars \"" + spell(QStringView(text).first(head)) +
         "\"…\"" + spell(QStringView(text).sliced(tail)) + '"';
}

std::string OperationLog::joined() const {
  std::string out;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    out += "  " + std::to_string(i + 1) + ". " + lines_[i] + '\n';
  }
  return out;
}

std::vector<std::uint8_t> round_bytes(std::uint64_t seed, std::uint64_t round, std::size_t size) {
  std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                         static_cast<std::uint32_t>(round),
                         static_cast<std::uint32_t>(round >> 32)};
  std::mt19937_64 generator(sequence);
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<std::uint8_t> bytes(size);
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(byte(generator));
  return bytes;
}

std::optional<std::string> run_rounds(
    std::string_view name, std::uint64_t seed, std::uint64_t rounds, std::size_t round_size,
    const std::function<std::optional<std::string>(std::span<const std::uint8_t>)>& run_round) {
  if (const std::optional<std::uint64_t> asked = from_environment("OLMIRON_DIFFERENTIAL_SEED")) {
    seed = *asked;
  }
  if (const std::optional<std::uint64_t> asked = from_environment("OLMIRON_DIFFERENTIAL_ROUNDS")) {
    rounds = *asked;
  } else if (const std::optional<std::uint64_t> percent =
                 from_environment("OLMIRON_DIFFERENTIAL_PERCENT")) {
    rounds = std::max<std::uint64_t>(1, rounds * *percent / 100);
  }
  std::printf("%.*s: seed %llu, %llu rounds of %zu bytes\n", static_cast<int>(name.size()),
              name.data(), static_cast<unsigned long long>(seed),
              static_cast<unsigned long long>(rounds), round_size);
  std::fflush(stdout);
  for (std::uint64_t round = 0; round < rounds; ++round) {
    const std::vector<std::uint8_t> bytes = round_bytes(seed, round, round_size);
    std::optional<std::string> report = run_round(bytes);
    if (!report) continue;
    const std::string saved =
        std::string(name) + '-' + std::to_string(seed) + '-' + std::to_string(round);
    std::ofstream(saved, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    std::string failure = std::string(name) + ": seed " + std::to_string(seed) + ", round " +
                          std::to_string(round) + " (its bytes saved as " + saved +
                          ", a fuzz input):\n" + *report;
    // In full here: a test framework may cut a long message.
    std::fprintf(stderr, "%s\n", failure.c_str());
    return failure;
  }
  return std::nullopt;
}

}  // namespace differential
