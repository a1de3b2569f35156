#include "textform.h"

#include <array>
#include <charconv>
#include <optional>

#include "printable.h"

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
  if (lead < 0x80) return Decoded{lead, 1};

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
  return Decoded{value, length};
}

void append_hex_escape(std::string& out, char letter, char32_t value, int digits) {
  constexpr std::string_view kHex = "0123456789abcdef";
  out += '\\';
  out += letter;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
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

}  // namespace

void append_integer(std::string& out, std::int64_t value) {
  std::array<char, 24> digits{};
  auto* const end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  out.append(digits.data(), end);
}

void append_quoted(std::string& out, std::string_view word) {
  const bool in_quotation_marks =
      word.find('\'') != std::string_view::npos && word.find('"') == std::string_view::npos;
  const char mark = in_quotation_marks ? '"' : '\'';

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

}  // namespace textform
