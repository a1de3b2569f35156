// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The text side of the result label's accessible interface, with no widget in it: the
// bounded name a screen reader speaks for a result of any length, and the parts of the
// text by characters, words and sentences that the text interface hands out.
#pragma once

#include <QAccessible>
#include <QString>

namespace olmiron {

// A name up to this many characters (code points) is the text itself: every result of
// the seed chain is read whole.
inline constexpr qsizetype max_whole_name_characters = 120;

// The name of a result: `text` itself when it has at most max_whole_name_characters
// characters; else its first textform::max_message_word_chars characters, "…" and its
// length, as the program's messages cut a long word: "['жжж…" then " (9000036 символов)".
// Costs O(size) for a long text.
[[nodiscard]] QString accessible_name_of(const QString& text);

// The text of `text` before, at or after `offset` up to boundaries of `type`, as
// QAccessibleTextInterface's textBeforeOffset() and its kin find it in the whole text,
// but looked for in a window of `first_reach` QChars on each side of the offset,
// widened until the boundaries found lie well inside it: O(the part returned) rather
// than O(size). (Unlike Qt's own walks, these always end.) Runs of more than a few dozen
// combining marks or format characters may make a window's boundary fall otherwise
// than in the whole text; -1 for `offset` is the text's end.
enum class TextSide { before, at, after };
inline constexpr qsizetype boundary_first_reach = 128;
[[nodiscard]] QString text_by_boundary(const QString& text, TextSide side, int offset,
                                       QAccessible::TextBoundaryType type, int* start, int* end,
                                       qsizetype first_reach = boundary_first_reach);

}  // namespace olmiron
