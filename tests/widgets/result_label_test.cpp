// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The result label, made alone in a plain parent of the window's size: a result of any
// length stays one line, centred on its middle and cut off at the parent's edges, on the plain
// QLabel path and on the measured one past ResultLabel::long_text_characters; it is drawn
// as measured in any script, its words in the order generated whatever their
// direction; it is copied, dragged and read out as the text itself, shows as typed,
// shows the keyboard focus, and a cut-off result shows whole in its tooltip, on hovering
// and with the keyboard focus.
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
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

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

// What a tooltip's rich text reads as, line by line.
QStringList tooltip_lines(const QString& rich) {
  QTextDocument document;
  document.setHtml(rich);
  return document.toPlainText().split(u'\n');
}

QString shown_tooltip_for(ResultLabel* label) {
  QToolTip::hideText();
  const QPoint inside = label->mapFromParent(QPoint(200, label->y() + 2));
  QHelpEvent help(QEvent::ToolTip, inside, label->mapToGlobal(inside));
  QApplication::sendEvent(label, &help);
  return QToolTip::text();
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

// The tooltip with the whole result that the keyboard focus brings up, when it is up.
QLabel* whole_result_tip(const ResultLabel* label) {
  auto* tip = label->findChild<QLabel*>(QStringLiteral("whole_result_tip"));
  return tip != nullptr && tip->isVisible() ? tip : nullptr;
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
    QTest::addColumn<bool>("measured");
    QTest::newRow("810 characters: the plain label") << 400 << false;
    QTest::newRow("just past the measured length") << 6'000 << true;
    QTest::newRow("ten million characters") << 5'000'000 << true;
  }
  void longResultIsCentredOnItsMiddle() {
    QFETCH(int, side);
    QFETCH(bool, measured);
    // Tall capitals in the middle of low letters: only the middle of the window shows
    // ink as high as the capitals'.
    const QString text = QString(side, u'x') + QString(10, u'X') + QString(side, u'x');
    QCOMPARE(text.size() > ResultLabel::long_text_characters, measured);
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

    // From the context menu, after a click has dropped the selection.
    QTest::mouseClick(label_, Qt::LeftButton, {}, QPoint(label_->width() / 2, 2));
    QVERIFY(!label_->hasSelectedText());
    QGuiApplication::clipboard()->clear();
    std::unique_ptr<QMenu> menu = label_->createContextMenu();
    QVERIFY(!menu->actions().at(0)->isEnabled());  // nothing to copy yet
    menu->actions().at(1)->trigger();              // select all
    menu = label_->createContextMenu();
    menu->actions().at(0)->trigger();  // copy
    QCOMPARE(QGuiApplication::clipboard()->text(), text);

    // A short result afterwards is an ordinary selectable label again.
    label_->setText(QStringLiteral("['a', 'b']"));
    QVERIFY(label_->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    QCOMPARE(label_->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(grab_parent(label_).size(), QSize(400, 300));
    QCOMPARE(label_->size(), label_->sizeHint());
    QCOMPARE(accessible_name(label_), QStringLiteral("['a', 'b']"));

    // Cleared while long, it is an empty ordinary label that paints.
    label_->setText(text);
    label_->clear();
    QCOMPARE(label_->text(), QString());
    QVERIFY(label_->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    QCOMPARE(grab_parent(label_).size(), QSize(400, 300));
  }

  // A selection outlives the focus going to a popup (a menu) or another window, and
  // goes when the focus moves on within the window, as QLabel's does, on either path.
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
    QCOMPARE(text.size() > ResultLabel::long_text_characters, word_length > 1'000);
    label_->setText(text);
    label_->setFocus();
    QTest::keyClick(label_, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(label_->selectedText(), text);
    QFocusEvent out(QEvent::FocusOut, static_cast<Qt::FocusReason>(reason));
    QApplication::sendEvent(label_, &out);
    QCOMPARE(label_->selectedText(), kept ? text : QString());
    QCOMPARE(label_->hasSelectedText(), kept);
  }

  // A short result is selected and copied as the text itself as well, line breaks and
  // no-break spaces as they are, and "\r\n", one position in QLabel's document, moves
  // no selection after it.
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
    // A place between "\r" and "\n" is the line break's, before both.
    for (const auto& [asked, selected] :
         {Case{.asked = {4, 6}, .selected = {4, 6}}, Case{.asked = {8, 14}, .selected = {8, 14}},
          Case{.asked = {3, 6}, .selected = {2, 6}}, Case{.asked = {7, 7}, .selected = {0, 0}}}) {
      label_->selectRange(asked.first, asked.second);
      QCOMPARE(label_->selectionRange(), selected);
      QCOMPARE(label_->selectedText(), text.mid(selected.first, selected.second - selected.first));
    }
  }

  void tooltipText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("most");
    QTest::addColumn<QString>("shown");
    QTest::newRow("fits") << "ab cd" << 10 << 100 << "<p style=\"white-space:pre\">ab cd</p>";
    QTest::newRow("broken at spaces")
        << "aaa bbb ccc" << 5 << 100 << "<p style=\"white-space:pre\">aaa<br>bbb<br>ccc</p>";
    QTest::newRow("a word longer than a line")
        << "abcdefghij" << 4 << 100 << "<p style=\"white-space:pre\">abcd<br>efgh<br>ij</p>";
    QTest::newRow("shortened") << "abcdefghijklmnop" << 10 << 6
                               << "<p style=\"white-space:pre\">abcdef…</p>";
    QTest::newRow("markup escaped")
        << "<b>&\"" << 10 << 100 << "<p style=\"white-space:pre\">&lt;b&gt;&amp;&quot;</p>";
    QTest::newRow("control characters as spaces")
        << "a\tb\nc" << 10 << 100 << "<p style=\"white-space:pre\">a b c</p>";
    QTest::newRow("a surrogate pair stays whole")
        << QStringLiteral("ab\U0001F600") << 10 << 3 << "<p style=\"white-space:pre\">ab…</p>";
  }
  void tooltipText() {
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(int, most);
    QFETCH(QString, shown);
    QCOMPARE(olmiron::tooltip_text(text, line, most), shown);
  }

  void cutOffResultShowsWholeOnHovering() {
    label_->setText(QStringLiteral("['a', 'b']"));
    grab_parent(label_);
    QCOMPARE(shown_tooltip_for(label_), QString());  // fits: no tooltip

    const QString word = QString(150, u'w');
    QString text = QStringLiteral("['<b>x</b>'");
    for (int i = 0; i < 8; ++i) text += QStringLiteral(", '") + word + u'\'';
    text += u']';
    label_->setText(text);
    grab_parent(label_);
    QStringList lines = tooltip_lines(shown_tooltip_for(label_));
    QVERIFY(lines.size() > 8);
    for (const QString& line : lines)
      QVERIFY(line.size() <= ResultLabel::max_tooltip_line_characters);
    // Whole, and as typed: the line breaks took only spaces.
    QCOMPARE(lines.join(QString()), QString(text).remove(u' '));

    label_->setText(QString(3'000'000, u'q'));
    grab_parent(label_);
    lines = tooltip_lines(shown_tooltip_for(label_));
    QVERIFY(lines.size() > 1);
    QVERIFY(lines.back().endsWith(u'…'));
    QCOMPARE(lines.join(QString()),
             QString(ResultLabel::max_tooltip_characters, u'q') + QStringLiteral("…"));
  }

  // Tabbed to, a result cut off by the window shows that the label has the focus, on
  // the part the window shows, out to its edges; and the whole result is up in its
  // tooltip, as on hovering, until the focus leaves.
  void keyboardFocusShowsTheCutOffResult_data() {
    QTest::addColumn<int>("word_length");
    QTest::addColumn<bool>("measured");
    QTest::newRow("the plain label") << 60 << false;
    QTest::newRow("the measured label") << 3'000 << true;
  }
  void keyboardFocusShowsTheCutOffResult() {
    QFETCH(int, word_length);
    QFETCH(bool, measured);
    const QString text = word_list_of(QStringList(9, QString(word_length, u'ж')));
    label_->setText(text);
    QCOMPARE(text.size() > ResultLabel::long_text_characters, measured);
    parent_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(parent_.get()));
    const QImage unfocused = grab_parent(label_);
    QVERIFY(label_->isCutOff());
    QVERIFY(parent_->next->hasFocus());

    // The key's release goes where the focus now is, as the window system sends it.
    QTest::keyPress(parent_->next, Qt::Key_Backtab);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Backtab);
    QVERIFY(label_->hasFocus());
    const QImage focused = grab_parent(label_);
    const QRect shown = label_->geometry() & QRect(QPoint(0, 0), parent_->size());
    const QRect edges[] = {
        QRect(shown.left(), shown.top(), 3, shown.height()),
        QRect(shown.right() - 2, shown.top(), 3, shown.height()),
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

    // The tooltip of a hover, up for as long as the focus stays, whatever keys do, at
    // the part of the label that shows, just below it.
    const QLabel* tip = whole_result_tip(label_);
    QVERIFY2(tip != nullptr, "the whole result is up");
    QCOMPARE(tip->text(), olmiron::tooltip_text(text, ResultLabel::max_tooltip_line_characters,
                                                ResultLabel::max_tooltip_characters));
    QTest::keyClick(label_, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(label_, Qt::Key_Right);
    QTest::qWait(300);
    QCOMPARE(whole_result_tip(label_), tip);
    const QRect label_shown(parent_->mapToGlobal(shown.topLeft()), shown.size());
    const QRect placed = tip->geometry();
    QVERIFY(placed.top() > label_shown.center().y() &&
            placed.top() <= label_shown.bottom() + 2 * label_shown.height() &&
            placed.left() <= label_shown.right() && placed.right() >= label_shown.left());

    // Escape takes it down, and so does the focus going; coming back brings it up.
    QTest::keyClick(label_, Qt::Key_Escape);
    QCOMPARE(whole_result_tip(label_), nullptr);
    QTest::keyClick(label_, Qt::Key_Tab);
    QVERIFY(parent_->next->hasFocus());
    QTest::keyClick(parent_->next, Qt::Key_Backtab);
    QVERIFY(whole_result_tip(label_) != nullptr);
    QTest::keyClick(label_, Qt::Key_Tab);
    QVERIFY(parent_->next->hasFocus());
    QCOMPARE(whole_result_tip(label_), nullptr);
    QCOMPARE(grab_parent(label_).copy(shown), unfocused.copy(shown));

    // A result that fits needs none.
    label_->setText(QStringLiteral("['a', 'b']"));
    grab_parent(label_);
    QTest::keyClick(parent_->next, Qt::Key_Backtab);
    QVERIFY(label_->hasFocus());
    QCOMPARE(whole_result_tip(label_), nullptr);
  }

  // The X11 selection, which a middle click pastes, holds the text itself: after a
  // selection with the mouse on the plain label, and after select-all on either path.
  void x11SelectionIsTheTextItself() {
    if (QGuiApplication::platformName() != u"xcb") {
      QSKIP(
          "run through ctest's widgets.result_label_x on an X server: the offscreen platform "
          "has no X11 selection");
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    QVERIFY(clipboard->supportsSelection());
    const QString text = word_list_of({QStringLiteral("abc"), QStringLiteral("שלום"),
                                       QStringLiteral("123"), QStringLiteral("abc")});
    label_->setText(text);
    grab_parent(label_);
    const QRect shown = shown_part(label_);
    const int y = shown.center().y();
    drag_across(label_, QPoint(shown.left() + 2, y), QPoint(shown.right() - 2, y));
    const QString part = label_->selectedText();
    QVERIFY(part.size() > 4);
    QCOMPARE(clipboard->text(QClipboard::Selection), part);

    for (const QString& whole : {text, word_list_of(QStringList(9, QString(2'000, u'ש')))}) {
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
    QVERIFY(label_->text().size() > ResultLabel::long_text_characters);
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
    QTest::addColumn<bool>("measured");
    QTest::newRow("the plain label") << 3 << false;
    QTest::newRow("the measured label") << 6'000 << true;
  }
  void wordsAreDrawnInTheirOrder() {
    QFETCH(int, padding);
    QFETCH(bool, measured);
    const QString pad(padding, u' ');
    const QString text = word_list_of({pad, QString(8, QChar(0x0640)), QString(8, u'8'), pad});
    QCOMPARE(text.size() > ResultLabel::long_text_characters, measured);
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
    if (!measured) {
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
    QTest::newRow("a result on the plain label, its start and length")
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
