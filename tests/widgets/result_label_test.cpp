// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The result label, made alone in a plain parent of the window's size: a result of any
// length stays one line, centred on its middle and cut off at the parent's edges; it is
// drawn as measured in any script, its words left to right in the order generated
// whatever their direction; the mouse and the keyboard select any part of it and it is
// copied, dragged and read out as the text itself; it shows as typed and shows the
// keyboard focus as focus; and a cut-off result is read whole in its own place, by the
// caret scrolling it, the wheel and a drag, with nothing over the widgets around it.
#include "app/widgets/result_label.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTextOption>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <climits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/widgets/result_items.h"
#include "app/widgets/result_runs.h"
#include "testing/ink_check.h"
#include "tests/widgets/plain_parent.h"
#include "textform/textform.h"

using olmiron::ResultLabel;

namespace {

// The topmost row with ink within the label's rows, from first_column up to end_column,
// or -1.
int top_ink_row(const ResultLabel* label, const QImage& parent, int first_column, int end_column) {
  const QRect rows = label->geometry();
  return fixtures::top_ink_row(
      parent, QRect(QPoint(first_column, rows.top()), QPoint(end_column - 1, rows.bottom())));
}

QImage grab_parent(const ResultLabel* label) {
  QApplication::processEvents();  // the parent places the label at its new size
  return label->parentWidget()->grab().toImage();
}

QString accessible_name(QWidget* widget) {
  return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// The whole text that a screen reader can read from a widget's text interface.
QString accessible_text(QWidget* widget) {
  QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(widget)->textInterface();
  if (text == nullptr) return {};
  // A range comes in parts of a bounded length, each asked for from where the last ended.
  QString whole;
  for (QString part; whole.size() < text->characterCount(); whole += part) {
    part = text->text(static_cast<int>(whole.size()), text->characterCount());
    if (part.isEmpty()) break;
  }
  return whole;
}

// The text form of a list of words, as Generate shows it.
QString word_list_of(const QStringList& words) {
  std::vector<std::string> utf8;
  utf8.reserve(static_cast<std::size_t>(words.size()));
  for (const QString& word : words) utf8.push_back(word.toStdString());
  return QString::fromStdString(textform::word_list(utf8));
}

// The part of the label that the parent shows, in the label's coordinates.
QRect shown_part(const ResultLabel* label) {
  return label->rect() & QRect(label->mapFromParent(QPoint(0, 0)), label->parentWidget()->size());
}

// The first and the last column of `image` with ink, or -1 and -1.
std::pair<int, int> ink_columns(const QImage& image) {
  int first = -1;
  int last = -1;
  for (int x = 0; x < image.width(); ++x) {
    if (!fixtures::has_ink(image, QRect(x, 0, 1, image.height()))) continue;
    if (first < 0) first = x;
    last = x;
  }
  return {first, last};
}

// Whether any pixel in `area` differs between two pictures of the same window.
bool differs_in(const QImage& before, const QImage& after, const QRect& area) {
  const QRect inside = area & before.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      if (before.pixel(x, y) != after.pixel(x, y)) return true;
    }
  }
  return false;
}

// A drag with the left button from `from` to `to`, as a mouse selects text.
void drag_across(QWidget* widget, QPoint from, QPoint to) {
  QTest::mousePress(widget, Qt::LeftButton, {}, from);
  QMouseEvent move(QEvent::MouseMove, to, widget->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
  QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

// `length` Arabic letters at random from a fixed seed: a word that never repeats.
QString random_arabic_word(qsizetype length) {
  std::mt19937 random(9);
  std::uniform_int_distribution<int> letter(0x0627, 0x064A);
  QString word;
  for (qsizetype i = 0; i < length; ++i) word += QChar(static_cast<char16_t>(letter(random)));
  return word;
}

// The windows of the application that show, other than `parent`: a label's tooltip or
// popup would be one.
QWidgetList other_windows_shown(const QWidget* parent) {
  QWidgetList shown;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window != parent && window->isVisible()) shown.append(window);
  }
  return shown;
}

// Whether `image` has a pixel of exactly `colour` in `area`.
bool has_colour(const QImage& image, const QRect& area, QColor colour) {
  const QRect inside = area & image.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      if (image.pixelColor(x, y) == colour) return true;
    }
  }
  return false;
}

// A mouse event on the label at `at` with its own time stamp, as a window system sends
// them: a double click and the press after it make a triple click only within the
// double-click interval.
void send_mouse(QWidget* widget, QEvent::Type type, QPoint at, quint64 timestamp,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const Qt::MouseButtons held =
      type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(Qt::LeftButton);
  QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, modifiers);
  event.setTimestamp(timestamp);
  QApplication::sendEvent(widget, &event);
}

}  // namespace

using widget_tests::PlainParent;

class ResultLabelTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PlainParent> parent_;
  ResultLabel* label_ = nullptr;

 private slots:
  void init() {
    parent_ = std::make_unique<PlainParent>();
    label_ = parent_->label;
    parent_->show();
    parent_->next->setFocus();  // as the window's focus starts on the button after the label
    QVERIFY(QTest::qWaitForWindowExposed(parent_.get()));
  }
  void cleanup() {
    label_ = nullptr;
    parent_.reset();
  }

  // Centred on its middle, not left-aligned, whichever way the label lays its text out.
  void longResultIsCentredOnItsMiddle_data() {
    QTest::addColumn<int>("side");
    QTest::newRow("810 characters") << 400;
    QTest::newRow("12,010 characters") << 6'000;
    QTest::newRow("ten million characters") << 5'000'000;
  }
  void longResultIsCentredOnItsMiddle() {
    QFETCH(int, side);
    // Tall capitals in the middle of low letters: only the middle of the window shows
    // ink as high as the capitals'.
    const QString text = QString(side, u'x') + QString(10, u'X') + QString(side, u'x');
    label_->setText(text);
    QImage window = grab_parent(label_);
    const int capitals_top = top_ink_row(label_, window, 195, 205);
    const int letters_top = top_ink_row(label_, window, 0, 100);
    QVERIFY(capitals_top >= 0 && letters_top >= 0);
    QVERIFY2(capitals_top < letters_top, "the capitals are in the middle");
    QCOMPARE(top_ink_row(label_, window, 300, 400), letters_top);

    // Blank but for its two far ends: nothing at all shows, since only its middle fits.
    label_->setText(u'W' + QString(2 * static_cast<qsizetype>(side), u' ') + u'W');
    window = grab_parent(label_);
    QCOMPARE(top_ink_row(label_, window, 0, 400), -1);
    QCOMPARE(parent_->size(), QSize(400, 300));
  }

  void longResultIsCopiedAndReadOutWhole() {
    QString text = QStringLiteral("['<b>x</b>', '");
    text += QString(200'000, u'ж') + QStringLiteral("\t\n', 'конец']");
    label_->setText(text);
    QCOMPARE(label_->text(), text);
    QCOMPARE(label_->property("text").toString(), text);
    QCOMPARE(accessible_text(label_), text);

    label_->setFocus();
    QTest::keyClick(label_, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(label_->selectedText(), text);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(label_, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);

    // From the context menu, after a click has dropped the selection: with nothing
    // selected, «Копировать» copies the whole result, as Ctrl+C does.
    QTest::mouseClick(label_, Qt::LeftButton, {}, QPoint(label_->width() / 2, 2));
    QVERIFY(!label_->hasSelectedText());
    QGuiApplication::clipboard()->clear();
    std::unique_ptr<QMenu> menu = label_->createContextMenu();
    QVERIFY(menu->actions().at(0)->isEnabled());
    menu->actions().at(0)->trigger();  // copy
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    menu->actions().at(1)->trigger();  // select all
    QCOMPARE(label_->selectedText(), text);

    // A short result afterwards takes the same size, focus and name rules.
    label_->setText(QStringLiteral("['a', 'b']"));
    QCOMPARE(label_->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(grab_parent(label_).size(), QSize(400, 300));
    QCOMPARE(label_->size(), label_->sizeHint());
    QCOMPARE(accessible_name(label_), QStringLiteral("['a', 'b']"));

    // Cleared while long, it is an empty label that paints, with nothing to copy.
    label_->setText(text);
    label_->clear();
    QCOMPARE(label_->text(), QString());
    QCOMPARE(grab_parent(label_).size(), QSize(400, 300));
    QVERIFY(!label_->createContextMenu()->actions().at(0)->isEnabled());
  }

  // A selection outlives the focus going to a popup (a menu) or another window, and
  // goes when the focus moves on within the window, as QLabel's does, at any length.
  void selectionOutlivesAPopupButNotTheFocusMovingOn_data() {
    QTest::addColumn<int>("word_length");
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("kept");
    for (const int word_length : {10, 2'000}) {
      const char* path = word_length > 1'000 ? "long" : "short";
      const auto row = [&](const char* what, Qt::FocusReason reason, bool kept) {
        QTest::addRow("%s, %s", path, what) << word_length << static_cast<int>(reason) << kept;
      };
      row("a popup", Qt::PopupFocusReason, true);
      row("another window", Qt::ActiveWindowFocusReason, true);
      row("Tab", Qt::TabFocusReason, false);
      row("Shift+Tab", Qt::BacktabFocusReason, false);
      row("a click elsewhere", Qt::MouseFocusReason, false);
    }
  }
  void selectionOutlivesAPopupButNotTheFocusMovingOn() {
    QFETCH(int, word_length);
    QFETCH(int, reason);
    QFETCH(bool, kept);
    const QString text = word_list_of(QStringList(9, QString(word_length, u'ж')));
    label_->setText(text);
    label_->setFocus();
    QTest::keyClick(label_, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(label_->selectedText(), text);
    QFocusEvent out(QEvent::FocusOut, static_cast<Qt::FocusReason>(reason));
    QApplication::sendEvent(label_, &out);
    QCOMPARE(label_->selectedText(), kept ? text : QString());
    QCOMPARE(label_->hasSelectedText(), kept);
  }

  // A result is selected and copied as the text itself, line breaks and no-break spaces
  // as they are, and a range selects exactly its QChars.
  void shortResultIsSelectedAndCopiedAsTheTextPastLineBreaks() {
    const QString text = QStringLiteral("ab\r\ncd\r\n\u00A0e\n\u0436\U0001F600");
    label_->setText(text);
    label_->setFocus();
    QTest::keyClick(label_, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(label_->selectedText(), text);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(label_, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);

    using Range = std::pair<qsizetype, qsizetype>;
    struct Case {
      Range asked;
      Range selected;
    };
    for (const auto& [asked, selected] :
         {Case{.asked = {4, 6}, .selected = {4, 6}}, Case{.asked = {8, 14}, .selected = {8, 14}},
          Case{.asked = {3, 6}, .selected = {3, 6}}, Case{.asked = {7, 7}, .selected = {0, 0}},
          Case{.asked = {-5, 99}, .selected = {0, text.size()}}}) {
      label_->selectRange(asked.first, asked.second);
      QCOMPARE(label_->selectionRange(), selected);
      QCOMPARE(label_->selectedText(), text.mid(selected.first, selected.second - selected.first));
    }
  }

  // Tabbed to, the label shows a focus frame of the style on the part the window shows,
  // out to its edges, and no colour of a selection while nothing is selected; nothing
  // of the label's covers the widgets around it, on hovering or with the focus. Ctrl+C
  // and «Копировать» then copy the whole result.
  void focusLooksLikeFocus_data() {
    QTest::addColumn<int>("word_length");
    QTest::newRow("a result that fits") << 2;
    QTest::newRow("a result cut off") << 60;
    QTest::newRow("a million characters") << 111'111;
  }
  void focusLooksLikeFocus() {
    QFETCH(int, word_length);
    const QString text = word_list_of(QStringList(9, QString(word_length, u'ж')));
    label_->setText(text);
    parent_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(parent_.get()));
    const QImage unfocused = grab_parent(label_);
    QVERIFY(parent_->next->hasFocus());

    // The key's release goes where the focus now is, as the window system sends it.
    QTest::keyPress(parent_->next, Qt::Key_Backtab);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Backtab);
    QVERIFY(label_->hasFocus());
    const QImage focused = grab_parent(label_);
    const QRect shown = label_->geometry() & QRect(QPoint(0, 0), parent_->size());
    const QRect edges[] = {
        QRect(shown.left(), shown.top(), 2, shown.height()),
        QRect(shown.right() - 1, shown.top(), 2, shown.height()),
        QRect(shown.left() + 10, shown.top(), shown.width() - 20, 2),
        QRect(shown.left() + 10, shown.bottom() - 1, shown.width() - 20, 2),
    };
    for (const QRect& edge : edges) {
      QVERIFY2(differs_in(unfocused, focused, edge),
               qPrintable(QStringLiteral("no focus drawn at %1,%2 %3x%4")
                              .arg(edge.x())
                              .arg(edge.y())
                              .arg(edge.width())
                              .arg(edge.height())));
    }
    // Inside the frame, the text as it was but for the caret: no band of a selection,
    // nor any tint.
    const int caret =
        label_->mapToParent(label_->characterRect(label_->cursorPosition()).topLeft()).x();
    const QRect inside = shown.adjusted(2, 2, -2, -2);
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
      for (int x = inside.left(); x <= inside.right(); ++x) {
        QVERIFY2(focused.pixel(x, y) == unfocused.pixel(x, y) || std::abs(x - caret) <= 1,
                 qPrintable(QStringLiteral("the focus changed the pixel at %1,%2").arg(x).arg(y)));
      }
    }
    const QColor highlight = label_->palette().color(QPalette::Highlight);
    QVERIFY(!has_colour(unfocused, shown, highlight));
    QVERIFY(other_windows_shown(parent_.get()).isEmpty());

    // Hovering brings up nothing either.
    const QPoint hovered = shown_part(label_).center();
    QHelpEvent help(QEvent::ToolTip, hovered, label_->mapToGlobal(hovered));
    QApplication::sendEvent(label_, &help);
    QVERIFY(QToolTip::text().isEmpty());
    QVERIFY(other_windows_shown(parent_.get()).isEmpty());

    QGuiApplication::clipboard()->clear();
    QTest::keyClick(label_, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    QGuiApplication::clipboard()->clear();
    const std::unique_ptr<QMenu> menu = label_->createContextMenu();
    QVERIFY(menu->actions().at(0)->isEnabled());
    menu->actions().at(0)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    QVERIFY(!label_->hasSelectedText());

    // Selected, the selection shows in its colours; the focus leaving takes all away.
    QTest::keyClick(label_, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(has_colour(grab_parent(label_), shown, highlight));
    QTest::keyClick(label_, Qt::Key_Tab);
    QVERIFY(parent_->next->hasFocus());
    QCOMPARE(grab_parent(label_).copy(shown), unfocused.copy(shown));
  }

  // The X11 selection, which a middle click pastes, holds the text itself: after a
  // selection with the mouse and a double click, and after select-all, at any length.
  void x11SelectionIsTheTextItself() {
    if (QGuiApplication::platformName() != u"xcb") {
      QSKIP(
          "run through ctest's widgets.result_label_x on an X server: the offscreen platform "
          "has no X11 selection");
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    QVERIFY(clipboard->supportsSelection());
    for (const int length : {1, 300'000}) {
      const QString text =
          word_list_of({QString(length, u'w'), QStringLiteral("abc"), QStringLiteral("שלום"),
                        QStringLiteral("123"), QStringLiteral("abc"), QString(length, u'w')});
      label_->setText(text);
      grab_parent(label_);
      const QRect shown = shown_part(label_);
      const int y = shown.center().y();
      drag_across(label_, QPoint(shown.left() + 2, y), QPoint(shown.right() - 2, y));
      const QString part = label_->selectedText();
      QVERIFY(part.size() > 4);
      QCOMPARE(clipboard->text(QClipboard::Selection), part);
      const qsizetype hebrew = text.indexOf(u'ש');
      QTest::mouseDClick(label_, Qt::LeftButton, {}, label_->characterRect(hebrew + 1).center());
      QCOMPARE(label_->selectedText(), QStringLiteral("שלום"));
      QCOMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("שלום"));
    }

    for (const QString& whole : {word_list_of({QStringLiteral("abc"), QStringLiteral("שלום")}),
                                 word_list_of(QStringList(9, QString(2'000, u'ש')))}) {
      label_->setText(whole);
      label_->setFocus();
      clipboard->clear(QClipboard::Selection);
      QTest::keyClick(label_, Qt::Key_A, Qt::ControlModifier);
      QCOMPARE(clipboard->text(QClipboard::Selection), whole);
    }
  }

  // A long result in a script whose letters join, combine or kern is drawn as it is
  // measured: it fills the label out to both brackets, and a repaint of a strip of it
  // draws exactly what a repaint of the whole shown part draws there. So too where
  // the text is too long to be shaped at once, and the runs drawn are shaped as drawn.
  void longShapedResultIsDrawnAsMeasured_data() {
    QTest::addColumn<QString>("word");
    QTest::newRow("Arabic") << QStringLiteral("مرحبا").repeated(301);
    QTest::newRow("Hebrew with points") << QStringLiteral("שָׁלוֹם").repeated(220);
    QTest::newRow("Devanagari") << QStringLiteral("नमस्ते").repeated(260);
    QTest::newRow("mixed scripts") << QStringLiteral("مرحباabcпривет१२३नमस्तेשלום").repeated(60);
    QTest::newRow("Latin that kerns") << QStringLiteral("AVAWToYa").repeated(190);
    QTest::newRow("Arabic that never repeats, past what is shaped at once")
        << random_arabic_word(2 * olmiron::ResultRuns::eager_shaped_characters);
  }
  void longShapedResultIsDrawnAsMeasured() {
    QFETCH(QString, word);
    QVERIFY2(!QFontDatabase::families(QFontDatabase::Devanagari).isEmpty(),
             "a font with Devanagari (fonts-lohit-deva; script/bootstrap installs it)");
    label_->setText(word_list_of(QStringList(9, word)));
    grab_parent(label_);
    ResultLabel* label = label_;
    const int height = label->height();
    const auto [first, unused] = ink_columns(label->grab(QRect(0, 0, 300, height)).toImage());
    const auto [unused_first, last] =
        ink_columns(label->grab(QRect(label->width() - 300, 0, 300, height)).toImage());
    QVERIFY2(first >= 0 && first <= 3, qPrintable(QString::number(first)));
    QVERIFY2(last >= 300 - 5, qPrintable(QString::number(last)));

    const QRect shown = shown_part(label_);
    const QImage whole = label->grab(shown).toImage();
    for (int x = shown.left(); x + 30 <= shown.right(); x += 37) {
      const QRect strip(x, 0, 30, height);
      QVERIFY2(label->grab(strip).toImage() == whole.copy(strip.translated(-shown.left(), 0)),
               qPrintable(QStringLiteral("the strip at %1").arg(x)));
    }
  }

  // Each word of a result is drawn in its place, in the order generated, whatever its
  // direction: an Arabic word followed by a number reads [..., 'ـــ', '888', ...], not
  // with the number first as the bidirectional algorithm would have it across the
  // list's punctuation. The tatweels' ink lies on the baseline alone, the eights' from
  // the top to the baseline. The copies stay exactly the text.
  void wordsAreDrawnInTheirOrder_data() {
    QTest::addColumn<int>("padding");
    QTest::newRow("a short result") << 3;
    QTest::newRow("12,000 characters") << 6'000;
  }
  void wordsAreDrawnInTheirOrder() {
    QFETCH(int, padding);
    const QString pad(padding, u' ');
    const QString text = word_list_of({pad, QString(8, QChar(0x0640)), QString(8, u'8'), pad});
    label_->setText(text);
    const QImage window = grab_parent(label_);
    const QFontMetrics metrics = label_->fontMetrics();
    const QRect label = label_->geometry();
    const int baseline = label.top() + (label.height() - metrics.height()) / 2 + metrics.ascent();
    const int top = baseline - metrics.capHeight();
    const int middle = baseline - metrics.xHeight() / 2;
    std::vector<int> eights;
    std::vector<int> baseline_only;
    for (int x = 0; x < window.width(); ++x) {
      const bool high = fixtures::has_ink(window, QRect(x, top, 1, middle - top - 1));
      const bool low = fixtures::has_ink(window, QRect(x, middle + 1, 1, baseline - middle));
      if (high && low) eights.push_back(x);
      if (low && !high) baseline_only.push_back(x);
    }
    QVERIFY(!eights.empty() && !baseline_only.empty());
    const auto median = [](std::vector<int>& columns) {
      const auto middle = columns.begin() + static_cast<std::ptrdiff_t>(columns.size() / 2);
      std::nth_element(columns.begin(), middle, columns.end());
      return *middle;
    };
    const int eights_at = median(eights);
    const int tatweels_at = median(baseline_only);
    QVERIFY2(
        tatweels_at < eights_at,
        qPrintable(QStringLiteral("tatweels at %1, eights at %2").arg(tatweels_at).arg(eights_at)));

    // What leaves the label is the text itself, never a mark of how it is drawn.
    QCOMPARE(label_->text(), text);
    QCOMPARE(label_->property("text").toString(), text);
    label_->setFocus();
    QTest::keyClick(label_, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(label_->selectedText(), text);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(label_, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    QGuiApplication::clipboard()->clear();
    label_->createContextMenu()->actions().at(0)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    // Part of it, with the mouse: a piece of the text as it stands, copied and dragged.
    const QRect shown = shown_part(label_);
    const int y = shown.center().y();
    QTest::mouseClick(label_, Qt::LeftButton, {}, QPoint(shown.right() - 1, y));
    QVERIFY(!label_->hasSelectedText());
    drag_across(label_, QPoint(shown.left() + 2, y), QPoint(shown.right() - 2, y));
    const QString part = label_->selectedText();
    QVERIFY(part.size() > 4);
    QVERIFY2(text.contains(part), qPrintable(part));
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(label_, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), part);
    const QPoint on_selection = label_->characterRect(text.indexOf(u'8')).center();
    drag_across(label_, on_selection, on_selection + QPoint(30, 0));
    const QDrag* drag = label_->findChild<QDrag*>();
    QVERIFY2(drag != nullptr, "the selection is dragged");
    QCOMPARE(drag->mimeData()->text(), part);
    QCOMPARE(drag->mimeData()->formats(), QStringList{QStringLiteral("text/plain")});
  }

  // A screen reader names the label by a bounded form of its result, its start and
  // its length, and reads the whole result through the label's text.
  void screenReaderNamesTheResultShortAndReadsItWhole_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    const QString seedlike = QStringLiteral(
        "['привет', 'вы', 'на', 'канале', 'бурмяка', "
        "'вильдоза', 'и', 'всем', 'привет']");
    QTest::newRow("a usual result, whole") << seedlike << seedlike;
    const QString long_word = QString(1'000'000, u'ж');
    const QString huge = word_list_of(QStringList(9, long_word));
    QTest::newRow("a long result, its start and length")
        << huge
        << QStringLiteral("['") + QString(58, u'ж') + QStringLiteral("… (9000036 символов)");
    const QString plain_long = word_list_of(QStringList(9, QString(300, u'ж')));
    // Characters are code points: an emoji is one, however many QChars it takes.
    const QString emoji = QStringLiteral("\U0001F600");
    QTest::newRow("120 emoji, whole") << emoji.repeated(120) << emoji.repeated(120);
    QTest::newRow("121 emoji, their start and length")
        << emoji.repeated(121) << emoji.repeated(60) + QStringLiteral("… (121 символ)");
    QTest::newRow("a result of ordinary length, its start and length")
        << plain_long
        << QStringLiteral("['") + QString(58, u'ж') + QStringLiteral("… (2736 символов)");
  }
  void screenReaderNamesTheResultShortAndReadsItWhole() {
    QFETCH(QString, text);
    QFETCH(QString, name);
    label_->setText(text);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label_);
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(accessible->role(), QAccessible::StaticText);
    QAccessibleTextInterface* read = accessible->textInterface();
    QVERIFY2(read != nullptr, "the label offers its text");
    QCOMPARE(read->characterCount(), text.size());
    QCOMPARE(read->text(0, 10), text.left(10));
    QCOMPARE(read->text(static_cast<int>(text.size()) - 10, static_cast<int>(text.size())),
             text.right(10));
    QCOMPARE(accessible_text(label_), text);
  }

  // Words that run right to left are drawn left to right in the order generated, each
  // in its own direction, whether all of a result's words run so or some, short and
  // past what the runs shape at once. Seen two ways: by the character at each point,
  // whose word never goes back from left to right; and by pixels, each word that shows
  // whole lying where the label says, as wide as its own text measures in the font, in
  // ink unbroken by the list's spaces.
  void rightToLeftWordsAreDrawnInTheOrderGenerated_data() {
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("filler");
    const QString alef = QStringLiteral("א");
    const QString bet = QStringLiteral("בב");
    const QString gimel = QStringLiteral("גגגגגגגג");
    const QString alif = QStringLiteral("ا");
    const QString beh = QStringLiteral("بب");
    const QString seen = QStringLiteral("سسسسسسسس");
    // Past eager_shaped_characters of shaping, the words in the middle between them.
    const QString hebrew_filler = QString(3'000, QChar(0x05D3));
    const QString arabic_filler = QString(3'000, QChar(0x0633));
    QTest::newRow("Hebrew") << QStringList{gimel, alef, bet, gimel, alef, bet} << QString();
    QTest::newRow("Arabic") << QStringList{seen, alif, beh, seen, alif, beh} << QString();
    QTest::newRow("mixed, right to left side by side")
        << QStringList{alef, QStringLiteral("bb"), gimel, alef, QStringLiteral("bb"), gimel}
        << QString();
    QTest::newRow("Hebrew, long") << QStringList{alef, bet, gimel} << hebrew_filler;
    QTest::newRow("Arabic, long") << QStringList{alif, beh, seen} << arabic_filler;
    QTest::newRow("mixed, long") << QStringList{gimel, alef, QStringLiteral("bb")} << hebrew_filler;
  }
  void rightToLeftWordsAreDrawnInTheOrderGenerated() {
    QFETCH(QStringList, words);
    QFETCH(QString, filler);
    QStringList generated = words;
    if (!filler.isEmpty()) generated = QStringList(3, filler) + words + QStringList(3, filler);
    const QString text = word_list_of(generated);
    if (!filler.isEmpty()) QVERIFY(text.size() > olmiron::ResultRuns::eager_shaped_characters);
    label_->setText(text);
    const QImage window = grab_parent(label_);
    const std::vector<olmiron::ItemSpan> items = olmiron::list_items(text);
    QCOMPARE(items.size(), static_cast<std::size_t>(generated.size()));
    const auto item_of = [&items](qsizetype index) {
      return std::ranges::find_if(
                 items, [index](const olmiron::ItemSpan& item) { return index < item.end; }) -
             items.begin();
    };

    const QRect shown = shown_part(label_);
    const int y = shown.center().y();
    std::ptrdiff_t last_item = -1;
    qsizetype last_index = -1;
    for (int x = shown.left(); x <= shown.right(); ++x) {
      const qsizetype index = label_->characterAt(QPoint(x, y));
      const std::ptrdiff_t item = item_of(index);
      QVERIFY2(item >= last_item, qPrintable(QStringLiteral("at x %1 the word %2 after the word %3")
                                                 .arg(x)
                                                 .arg(item)
                                                 .arg(last_item)));
      // Inside a word of right-to-left letters the characters run leftwards.
      if (item == last_item && item < std::ssize(items) &&
          text.at(index).direction() == QChar::DirR && index != last_index) {
        QVERIFY2(index < last_index, qPrintable(QStringLiteral("at x %1").arg(x)));
      }
      last_item = item;
      last_index = index;
    }

    const QFontMetricsF metrics(label_->font());
    const int space = static_cast<int>(metrics.horizontalAdvance(u' '));
    const QRect rows = label_->geometry();
    int whole_words = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      // The word's letters, between its quotes: where they are drawn, in the window.
      const QString& word = generated.at(static_cast<qsizetype>(i));
      const qsizetype first = items[i].first + 1;
      const qsizetype end = items[i].end - 1;
      int left = INT_MAX;
      int right = INT_MIN;
      for (const qsizetype index : {first, end - 1}) {
        const QRect character = label_->characterRect(index).translated(label_->pos());
        left = std::min(left, character.left());
        right = std::max(right, character.right());
      }
      if (left < 0 || right >= parent_->width()) continue;  // not whole in sight
      ++whole_words;
      QTextOption option;
      option.setTextDirection(olmiron::is_right_to_left(word) ? Qt::RightToLeft : Qt::LeftToRight);
      const qreal measured = metrics.horizontalAdvance(word, option);
      QVERIFY2(std::abs(right + 1 - left - measured) <= 2,
               qPrintable(QStringLiteral("word %1 is %2 pixels wide where it is drawn, not %3")
                              .arg(i)
                              .arg(right + 1 - left)
                              .arg(measured)));
      // No gap as wide as a space inside it: another word's place would have the list's.
      int gap = 0;
      for (int x = left + 1; x < right; ++x) {
        gap = fixtures::has_ink(window, QRect(x, rows.top(), 1, rows.height())) ? 0 : gap + 1;
        QVERIFY2(gap < space, qPrintable(QStringLiteral("a gap in word %1 at x %2").arg(i).arg(x)));
      }
      QVERIFY(fixtures::has_ink(window, QRect(left, rows.top(), right + 1 - left, rows.height())));
    }
    QVERIFY2(whole_words >= 3, qPrintable(QString::number(whole_words)));
  }

  // With the keyboard focus, the caret walks the whole of a result with the arrows, Home
  // and End, by words with Ctrl, and Shift selects; the text scrolls under the parent's
  // edges to show the caret, the label keeping its place and size, and a screen reader
  // hears where the caret is. The wheel scrolls it too, and a new text shows centred.
  void caretReachesTheWholeText_data() {
    QTest::addColumn<int>("word_length");
    QTest::newRow("a short result") << 6;
    QTest::newRow("nine million characters") << 1'000'000;
  }
  void caretReachesTheWholeText() {
    QFETCH(int, word_length);
    QStringList generated(9, QString(word_length, u'ж'));
    generated[0] = QStringLiteral("первое ") + generated[0];
    generated[8] += QStringLiteral(" последнее");
    const QString text = word_list_of(generated);
    label_->setText(text);
    grab_parent(label_);
    const QRect geometry = label_->geometry();
    label_->setFocus();
    const auto caret_in_sight = [&] {
      const int x = label_->characterRect(label_->cursorPosition()).left();
      return x >= shown_part(label_).left() && x <= shown_part(label_).right();
    };
    QAccessibleTextInterface* read = QAccessible::queryAccessibleInterface(label_)->textInterface();

    QTest::keyClick(label_, Qt::Key_End);
    QCOMPARE(label_->cursorPosition(), text.size());
    QVERIFY(caret_in_sight());
    QCOMPARE(read->cursorPosition(), static_cast<int>(text.size()));
    // By words, to the start of the last; Shift+End selects from there.
    QTest::keyClick(label_, Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(label_->cursorPosition(), text.size() - 11);
    QTest::keyClick(label_, Qt::Key_Left, Qt::ControlModifier);
    QTest::keyClick(label_, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(label_->cursorPosition(), text.size() - 11);
    QTest::keyClick(label_, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(label_->selectedText(), QStringLiteral("последнее']"));
    QVERIFY(caret_in_sight());
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(label_, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("последнее']"));

    QTest::keyClick(label_, Qt::Key_Home);
    QVERIFY(!label_->hasSelectedText());
    QCOMPARE(label_->cursorPosition(), 0);
    QVERIFY(caret_in_sight());
    for (int i = 0; i < 4; ++i) QTest::keyClick(label_, Qt::Key_Right);
    QTest::keyClick(label_, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(label_, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(label_->selectedText(), QStringLiteral("рв"));  // after "['пе"
    QCOMPARE(read->cursorPosition(), 6);
    // The focus frame and the first characters show at the parent's left edge.
    const QImage start = grab_parent(label_);
    QVERIFY(fixtures::has_ink(start, QRect(0, geometry.top(), 30, geometry.height())));
    QCOMPARE(label_->geometry(), geometry);

    // The wheel scrolls right, as far as the text goes, and left again.
    QTest::keyClick(label_, Qt::Key_Right);
    const int first_at = label_->characterRect(0).left();
    QWheelEvent wheel(QPointF(shown_part(label_).center()),
                      label_->mapToGlobal(QPointF(shown_part(label_).center())), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(label_, &wheel);
    if (label_->isCutOff()) {
      QVERIFY(label_->characterRect(0).left() < first_at);
    } else {
      QCOMPARE(label_->characterRect(0).left(), first_at);
    }
    QCOMPARE(label_->geometry(), geometry);

    // A new text shows centred, whatever the last was scrolled to.
    label_->setText(text);
    const QImage fresh = grab_parent(label_);
    label_->setText(QStringLiteral("x"));
    label_->setText(text);
    QCOMPARE(grab_parent(label_), fresh);
    QCOMPARE(label_->cursorPosition(), 0);
  }

  // The mouse selects part of a result at any length: a press and a drag, a drag past
  // the parent's edge, which scrolls on, Shift+click, a double click a word and a triple
  // click the whole.
  void mouseSelectsAnyPart_data() {
    QTest::addColumn<int>("word_length");
    QTest::newRow("a short result") << 8;
    QTest::newRow("nine million characters") << 1'000'000;
  }
  void mouseSelectsAnyPart() {
    QFETCH(int, word_length);
    QStringList generated(9, QString(word_length, u'ж'));
    generated[4] = QStringLiteral("середина");
    const QString text = word_list_of(generated);
    label_->setText(text);
    grab_parent(label_);
    const qsizetype middle = text.indexOf(QStringLiteral("середина"));
    const QPoint on_middle = label_->characterRect(middle + 1).center();
    quint64 time = 1'000'000;

    // A double click selects the word under it, and the press after it within the
    // interval the whole text; later, a press is a press again.
    send_mouse(label_, QEvent::MouseButtonPress, on_middle, time += 10);
    send_mouse(label_, QEvent::MouseButtonRelease, on_middle, time += 10);
    send_mouse(label_, QEvent::MouseButtonDblClick, on_middle, time += 10);
    send_mouse(label_, QEvent::MouseButtonRelease, on_middle, time += 10);
    QCOMPARE(label_->selectedText(), QStringLiteral("середина"));
    send_mouse(label_, QEvent::MouseButtonPress, on_middle, time += 10);
    send_mouse(label_, QEvent::MouseButtonRelease, on_middle, time += 10);
    QCOMPARE(label_->selectedText(), text);
    time += 10'000;
    send_mouse(label_, QEvent::MouseButtonPress, on_middle, time += 10);
    send_mouse(label_, QEvent::MouseButtonRelease, on_middle, time += 10);
    QVERIFY(!label_->hasSelectedText());
    QCOMPARE(label_->cursorPosition(), middle + 1);  // the nearer side of "е"

    // Shift+click takes the selection from the caret to the point.
    const QPoint on_end = label_->characterRect(middle + 7).center();
    send_mouse(label_, QEvent::MouseButtonPress, on_end, time += 1'000, Qt::ShiftModifier);
    send_mouse(label_, QEvent::MouseButtonRelease, on_end, time += 10, Qt::ShiftModifier);
    const auto [first, end] = label_->selectionRange();
    QCOMPARE(first, middle + 1);
    QVERIFY(end == middle + 7 || end == middle + 8);

    // A drag from the middle past the parent's right edge selects on, and the text
    // scrolls so that what is selected comes into sight.
    const QRect shown = shown_part(label_);
    send_mouse(label_, QEvent::MouseButtonPress, on_middle, time += 1'000);
    const QPoint beyond(shown.right() + 40, on_middle.y());
    send_mouse(label_, QEvent::MouseMove, beyond, time += 10);
    const qsizetype reached = label_->cursorPosition();
    QVERIFY(reached > middle + 1);
    const int caret = label_->characterRect(reached).left();
    QVERIFY((caret >= shown.left() && caret <= shown.right()) || reached == text.size());
    send_mouse(label_, QEvent::MouseMove, beyond, time += 10);
    send_mouse(label_, QEvent::MouseButtonRelease, beyond, time += 10);
    QCOMPARE(label_->selectionRange().first, middle + 1);
    QVERIFY(label_->cursorPosition() >= reached);
    QCOMPARE(label_->selectedText(), text.mid(middle + 1, label_->cursorPosition() - middle - 1));
  }

  // A key keeps the caret in sight in a long shaped result too, where the runs about it
  // are only estimated until they are drawn: the paint that shapes them must not move
  // the caret out of the part that shows.
  void caretStaysInSightInALongShapedResult() {
    QStringList generated;
    for (int word = 0; word < 9; ++word) generated.append(random_arabic_word(100'000 + word));
    const QString text = word_list_of(generated);
    label_->setText(text);
    label_->setFocus();
    grab_parent(label_);
    const auto check_caret_in_sight = [&](const char* key, int press) {
      grab_parent(label_);  // the paint, which shapes what shows
      // The character after the caret, which a right-to-left word draws on its left.
      const QRect after = label_->characterRect(label_->cursorPosition());
      const QRect shown = shown_part(label_);
      QVERIFY2(
          after.right() >= shown.left() && after.left() <= shown.right(),
          qPrintable(QStringLiteral("%1 #%2: the caret at %3 is drawn at x %4..%5, out of %6..%7")
                         .arg(QLatin1String(key))
                         .arg(press)
                         .arg(label_->cursorPosition())
                         .arg(after.left())
                         .arg(after.right())
                         .arg(shown.left())
                         .arg(shown.right())));
    };
    for (int press = 0; press < 60; ++press) {
      QTest::keyClick(label_, Qt::Key_Right, Qt::ControlModifier);
      check_caret_in_sight("Ctrl+Right", press);
      if (QTest::currentTestFailed()) return;
    }
    QTest::keyClick(label_, Qt::Key_End);
    for (int press = 0; press < 60; ++press) {
      QTest::keyClick(label_, Qt::Key_Left, Qt::ControlModifier);
      check_caret_in_sight("Ctrl+Left", press);
      if (QTest::currentTestFailed()) return;
    }
  }

  // A double click selects the whole word under it, however long: the word's ends lie
  // far beyond the few hundred characters about the click that a key looks at.
  void doubleClickSelectsAWordOfAnyLength_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("clicked");  // which of the word's characters
    QTest::newRow("600 letters, near its end") << QString(600, u'ж') << 590;
    QTest::newRow("600 letters, near its start") << QString(600, u'ж') << 10;
    QTest::newRow("5,000 Hebrew letters") << QString(5'000, u'ש') << 2'500;
    QTest::newRow("a million letters") << QString(1'000'000, u'ж') << 500'000;
  }
  void doubleClickSelectsAWordOfAnyLength() {
    QFETCH(QString, word);
    QFETCH(int, clicked);
    QStringList generated(9, QStringLiteral("слово"));
    generated[4] = word;
    const QString text = word_list_of(generated);
    label_->setText(text);
    grab_parent(label_);
    const qsizetype first = text.indexOf(word);
    label_->showPlace(first + clicked);
    grab_parent(label_);
    const QPoint at = label_->characterRect(first + clicked).center();
    quint64 time = 1'000'000;
    send_mouse(label_, QEvent::MouseButtonPress, at, time += 10);
    send_mouse(label_, QEvent::MouseButtonRelease, at, time += 10);
    send_mouse(label_, QEvent::MouseButtonDblClick, at, time += 10);
    send_mouse(label_, QEvent::MouseButtonRelease, at, time += 10);
    QCOMPARE(label_->selectionRange(), std::make_pair(first, first + word.size()));
  }

  // Markup in a result is shown as typed: rendered, the tags would vanish and the label
  // would need far less room.
  void markupIsShownAsTyped() {
    const QString text = word_list_of(QStringList(9, QStringLiteral("<b>x</b>")));
    label_->setText(text);
    QCOMPARE(label_->text(), text);
    QVERIFY(label_->sizeHint().width() >= label_->fontMetrics().horizontalAdvance(text));
  }
};

QTEST_MAIN(ResultLabelTest)
#include "result_label_test.moc"
