// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// olmiron::TextEntry held to a plain QLineEdit: both get the same operations (texts
// set and pasted, typing, Backspace and Delete, the cursor keys with and without Shift
// and Ctrl, select-all, clicks, copy, cut, clear, undo and redo), and after every key
// or click both must show the same text, cursor and selection, wherever TextEntry has
// put its excerpt, and the excerpt that it hands QLineEdit must hold whole characters,
// no more than twice its length. What TextEntry gives up on purpose is listed once, at
// the top of text_entry_differential.cpp.
#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "app/widgets/text_entry.h"

namespace differential {

struct EntryOperation {
  enum class Kind {
    set_clipboard,  // the clipboard's text becomes `text`
    set_text,       // setText(`text`) on both
    paste,          // the paste key
    type,           // `text` typed as one key
    backspace,
    del,
    home,
    end,
    left,
    right,
    select_all,  // the select-all key
    click,       // a click at the place `position` in the whole text
    clear,       // clear() on both
    undo,
    redo,
    copy,
    cut,
    delete_to_end,  // the key that deletes to the line's end, Ctrl+K under X11
    delete_line,    // the key that deletes the whole line, Ctrl+U under X11
  };
  Kind kind;
  // Shift and Ctrl, for the keys and clicks.
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  // How many times a cursor key is pressed, each press compared.
  int times = 1;
  // The braces keep g++'s -Wmissing-field-initializers quiet about the operations that
  // leave it out.
  QString text{};  // NOLINT(readability-redundant-member-init)
  qsizetype position = 0;
};

// The operation as a line of a report.
[[nodiscard]] std::string describe(const EntryOperation& operation);

// The excerpt that the ctest test and the fuzz target give the entry: small enough that
// texts of a few dozen characters cross its thresholds.
inline constexpr qsizetype small_excerpt_characters = 16;

class TextEntryDifferential {
 public:
  // The entry is made with an excerpt of `excerpt_characters`, so that short texts cross
  // its thresholds. Needs the QApplication.
  explicit TextEntryDifferential(qsizetype excerpt_characters);

  // One round decoded from `input`: a text on the clipboard and a text set in both,
  // then operations until the input runs out. Nothing when the two agreed after every
  // step; otherwise a report of the first step where they did not, with the round's
  // operations up to it.
  [[nodiscard]] std::optional<std::string> run(std::span<const std::uint8_t> input);
  // The same for operations as given, which start from the texts of the round before
  // unless they set them.
  [[nodiscard]] std::optional<std::string> run(std::span<const EntryOperation> operations);

 private:
  qsizetype excerpt_;
  QWidget window_;
  olmiron::TextEntry* entry_;
  QLineEdit* reference_;
};

}  // namespace differential
