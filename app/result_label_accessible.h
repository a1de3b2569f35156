// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// What assistive technology finds for the result label: a static text whose name is a
// bounded form of the result, so that a screen reader that speaks the name on focus,
// and every change of the name sent to it, carries a few dozen characters however long
// the result; the whole result is behind the label's text interface, which hands out
// only the parts asked for.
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

// Makes QAccessible give each ResultLabel the label's own interface. Any number of
// calls install it once.
void install_result_label_accessibility();

}  // namespace olmiron
