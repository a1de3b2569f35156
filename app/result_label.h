// The label that shows a generation's result: one line of plain text at its natural
// width, which the window's edges may cut off, cheap to show however long it is.
#pragma once

#include <QHash>
#include <QLabel>
#include <QRect>
#include <QString>
#include <memory>

class QMenu;

namespace olmiron {

// The text a tooltip shows for `text`: at most `max_characters` of it, then "…" when
// there was more, broken into lines of at most `line_characters` (at the last space
// that fits, or inside a word with none), as escaped rich text so that markup in it
// reads as typed. Control characters read as spaces. Costs O(min(size, max_characters)).
[[nodiscard]] QString tooltip_text(const QString& text, qsizetype line_characters,
                                   qsizetype max_characters);

// The part of a long text that a paint event draws: QChars [first, end) of the text,
// lying from x `left` to x `right`.
struct PaintedSlice {
  qsizetype first = 0;
  qsizetype end = 0;
  qreal left = 0;
  qreal right = 0;
};

// The slice of `text` to draw for the `exposed` rectangle, from the width of each code
// point in `advances` (0 for one missing) and a known place: the code point boundary
// `known`, which starts at x `known_x`. It holds every character that the rectangle's
// columns touch, two more on each side where there are, for glyphs that overhang, and
// no more than about 4 × the exposed width + 64 QChars, however many are zero-width.
// An empty `exposed` gives an empty slice. Costs O(characters from `known` to the
// exposed part, and of the slice).
[[nodiscard]] PaintedSlice slice_to_paint(const QString& text,
                                          const QHash<char32_t, qreal>& advances, qsizetype known,
                                          qreal known_x, QRect exposed);

// A QLabel for results of any length. Up to long_text_characters it is a plain
// selectable QLabel. Beyond that QLabel's own layout (a QTextDocument laid out in full
// for every size hint and paint, seconds for a megabyte, and blank past the 2^24
// pixels a widget can be wide) is left out: the label measures its text once per
// setText (O(n), one table look-up per character) and paints only the slice that the
// paint event exposes, found by walking out from the text's middle (O(visible
// characters)). Its width is then the text's, up to the widest a widget may be, and
// the text stays centred on it either way. The whole text stays in QLabel, so text(),
// the "text" property and the screen reader's name give all of it; keyboard select-all,
// double-click and the context menu select and copy all of it. What a long text gives
// up: selecting part of it with the mouse, kerning and right-to-left reordering across
// the slice, and tab stops (control characters are drawn as spaces).
//
// setText, clear, selectedText and hasSelectedText hide QLabel's: call them through a
// ResultLabel pointer.
class ResultLabel : public QLabel {
  Q_OBJECT
  Q_PROPERTY(QString text READ text WRITE setText)

 public:
  // Texts longer than this take the measured path; at this length QLabel's own takes
  // about 9 ms from a new text to its paint, and ten times as long at ten times it.
  static constexpr qsizetype long_text_characters = 10'000;
  // What the cut-off text's tooltip carries at most, and its line length.
  static constexpr qsizetype max_tooltip_characters = 2'000;
  static constexpr qsizetype max_tooltip_line_characters = 80;

  ResultLabel(const QString& text, QWidget* parent);

  // The label's whole text, as QLabel's text().
  [[nodiscard]] QString text() const { return QLabel::text(); }
  // Shows `text` as plain text on one line, resetting any selection.
  void setText(const QString& text);
  // Empties the label, as setText() with an empty text.
  void clear() { setText(QString()); }
  // The selected part of the text: all of it after a select-all on a long text.
  [[nodiscard]] QString selectedText() const;
  [[nodiscard]] bool hasSelectedText() const;
  // The label's context menu: copy the selection, select all.
  [[nodiscard]] std::unique_ptr<QMenu> createContextMenu();
  // Whether the text is wider than the part of it the parent widget shows.
  [[nodiscard]] bool isCutOff() const;

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;
  [[nodiscard]] int heightForWidth(int width) const override;

 protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void measure(const QString& text);
  void selectAll();
  void copyAll() const;

  bool long_ = false;
  bool all_selected_ = false;
  // For a long text: the width of each distinct character, the text's whole width,
  // and the index of the character that straddles its middle with the text's width
  // before it.
  QHash<char32_t, qreal> advances_;
  qreal width_ = 0;
  qsizetype middle_ = 0;
  qreal before_middle_ = 0;
};

}  // namespace olmiron
