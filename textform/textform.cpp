// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textform/textform.h"

#include <array>
#include <charconv>
#include <optional>

#include "textform/printable.h"

namespace textform {

namespace {

struct Decoded {
  char32_t code_point;
  std::size_t length;  // bytes taken from the input
};

// Decodes the well-formed UTF-8 sequence at the start of `bytes`, or gives nothing
// when the first byte does not begin one (a stray continuation byte, an overlong
// form, a surrogate, a value past U+10FFFF, or a sequence cut short).
std::optional<Decoded> decode_utf8(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return Decoded{.code_point = lead, .length = 1};

  std::size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return std::nullopt;
  }
  if (bytes.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (byte(i) & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return std::nullopt;
  }
  return Decoded{.code_point = value, .length = length};
}

void append_hex_escape(std::string& out, char letter, char32_t value, int digits) {
  constexpr std::string_view hex_digits = "0123456789abcdef";
  out += '\\';
  out += letter;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
    out += hex_digits[(value >> shift) & 0xF];
}

// How one character of a word appears between the enclosing marks.
struct Piece {
  enum class Kind {
    as_is,        // the character itself
    backslashed,  // a backslash, then the character (backslash, the enclosing mark)
    escaped,      // \t, \n, \r, \xNN, \uNNNN or \UNNNNNNNN of the code point
    stray_byte,   // a byte outside well-formed UTF-8, as \xNN
  };
  Kind kind;
  std::size_t bytes;  // taken from the word
  char32_t value;     // the code point, or the stray byte
};

// The piece for the character that starts at word[i]. append_quoted() makes the
// same decisions inline, for speed; the text-form fuzz target holds the two to one
// result.
Piece piece_at(std::string_view word, std::size_t i, char mark) {
  const auto lead = static_cast<unsigned char>(word[i]);
  if (lead >= 0x20 && lead < 0x7F) {  // printable ASCII: nearly all of any real text
    const bool backslashed = lead == '\\' || lead == static_cast<unsigned char>(mark);
    return {.kind = backslashed ? Piece::Kind::backslashed : Piece::Kind::as_is,
            .bytes = 1,
            .value = lead};
  }
  const std::optional<Decoded> decoded = decode_utf8(word.substr(i));
  if (!decoded) return {.kind = Piece::Kind::stray_byte, .bytes = 1, .value = lead};
  const Piece::Kind kind =
      is_printable(decoded->code_point) ? Piece::Kind::as_is : Piece::Kind::escaped;
  return {.kind = kind, .bytes = decoded->length, .value = decoded->code_point};
}

void append_escape_of(std::string& out, char32_t code_point) {
  switch (code_point) {
    case U'\t':
      out += "\\t";
      return;
    case U'\n':
      out += "\\n";
      return;
    case U'\r':
      out += "\\r";
      return;
    default:
      break;
  }
  if (code_point < 0x100) {
    append_hex_escape(out, 'x', code_point, 2);
  } else if (code_point < 0x10000) {
    append_hex_escape(out, 'u', code_point, 4);
  } else {
    append_hex_escape(out, 'U', code_point, 8);
  }
}

// Appends the piece that starts at word[i] as the quoted form writes it.
void append_piece(std::string& out, std::string_view word, std::size_t i, const Piece& piece) {
  switch (piece.kind) {
    case Piece::Kind::as_is:
      out.append(word.substr(i, piece.bytes));
      return;
    case Piece::Kind::backslashed:
      out += '\\';
      out += static_cast<char>(piece.value);
      return;
    case Piece::Kind::escaped:
      append_escape_of(out, piece.value);
      return;
    case Piece::Kind::stray_byte:
      append_hex_escape(out, 'x', piece.value, 2);
      return;
  }
}

char enclosing_mark(std::string_view word) {
  const bool in_quotation_marks =
      word.find('\'') != std::string_view::npos && word.find('"') == std::string_view::npos;
  return in_quotation_marks ? '"' : '\'';
}

}  // namespace

std::string characters_phrase(std::size_t count) {
  std::string out;
  append_integer(out, static_cast<std::int64_t>(count));
  const std::size_t last_two = count % 100;
  const std::size_t last = count % 10;
  if (last == 1 && last_two != 11) {
    out += " символ";
  } else if (last >= 2 && last <= 4 && (last_two < 12 || last_two > 14)) {
    out += " символа";
  } else {
    out += " символов";
  }
  return out;
}

void append_integer(std::string& out, std::int64_t value) {
  std::array<char, 24> digits{};
  auto* const end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  out.append(digits.data(), end);
}

void append_quoted(std::string& out, std::string_view word) {
  const char mark = enclosing_mark(word);
  out.reserve(out.size() + word.size() + 2);
  out += mark;
  // Characters written as they are go out in runs; only escapes break a run.
  std::size_t run_start = 0;
  const auto end_run_at = [&](std::size_t i) {
    out.append(word.data() + run_start, i - run_start);
  };
  std::size_t i = 0;
  while (i < word.size()) {
    const auto lead = static_cast<unsigned char>(word[i]);
    if (lead >= 0x20 && lead < 0x7F) {  // printable ASCII: nearly all of any real text
      if (lead == '\\' || lead == static_cast<unsigned char>(mark)) {
        end_run_at(i);
        out += '\\';
        run_start = i;  // the character itself starts the next run
      }
      ++i;
      continue;
    }
    const std::optional<Decoded> decoded = decode_utf8(word.substr(i));
    if (decoded && is_printable(decoded->code_point)) {
      i += decoded->length;
      continue;
    }
    end_run_at(i);
    if (decoded) {
      append_escape_of(out, decoded->code_point);
      i += decoded->length;
    } else {
      append_hex_escape(out, 'x', lead, 2);
      ++i;
    }
    run_start = i;
  }
  end_run_at(i);
  out += mark;
}

std::string quoted(std::string_view word) {
  std::string out;
  append_quoted(out, word);
  return out;
}

std::string quoted_for_message(std::string_view word) {
  const char mark = enclosing_mark(word);
  std::string out(1, mark);
  std::size_t shown = 1;  // characters of the quoted form in `out`, the opening mark first
  bool cut = false;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < word.size(); ++characters) {
    const Piece piece = piece_at(word, i, mark);
    if (!cut) {
      const std::size_t before = out.size();
      append_piece(out, word, i, piece);
      // An escape is ASCII, one character per byte; anything else is one character.
      shown += piece.kind == Piece::Kind::as_is ? 1 : out.size() - before;
      cut = shown > max_message_word_chars || out.size() > max_message_word_bytes;
      if (cut) out.resize(before);
    }
    i += piece.bytes;
  }
  if (!cut) return out + mark;
  out += "…";
  out += mark;
  out += " (";
  out += characters_phrase(characters);
  out += ')';
  return out;
}

}  // namespace textform
