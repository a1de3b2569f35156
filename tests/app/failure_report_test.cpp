// The failure report: the one line on stderr, cut to a length a terminal line carries,
// and the same text in a balloon at the pressed button, which a screen reader is told
// of and which goes by itself. The balloon's tests also run on an X server (ctest's
// app.balloon), since the offscreen platform takes a tooltip down at once.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <vector>

#include "app/program.h"
#include "testing/stderr_to_file.h"
#include "testing/window_fixture.h"

using fixtures::change_chain_to;
using fixtures::press_generate;
using fixtures::StderrToFile;

namespace {

// The failure balloon, when one is up: Qt's tooltip window, a label of its own.
QLabel* shown_balloon() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->inherits("QTipLabel") && window->isVisible()) return qobject_cast<QLabel*>(window);
  }
  return nullptr;
}

// The lines a balloon shows: its text as it is, or rendered when it is markup.
QStringList balloon_lines(const QLabel* balloon) {
  if (!Qt::mightBeRichText(balloon->text())) return balloon->text().split(u'\n');
  QTextDocument document;
  document.setHtml(balloon->text());
  return document.toPlainText().split(QChar::LineSeparator);
}

// What a balloon reads as, its lines joined as one.
QString balloon_text(const QLabel* balloon) {
  return balloon_lines(balloon).join(u' ');
}

// Where each of the window's widgets is.
std::vector<QRect> widget_places() {
  std::vector<QRect> places;
  for (const QWidget* widget : olmiron::root->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    places.push_back(widget->geometry());
  }
  return places;
}

}  // namespace

class FailureReportTest : public QObject {
  Q_OBJECT

  fixtures::WindowFixture window_;

 private slots:
  void initTestCase() {
    QVERIFY2(fixtures::WindowFixture::prepare_process(), "the built icon's folder");
  }
  void init() { QVERIFY(window_.open()); }
  void cleanup() { window_.close(); }

  void reportIsOneShortLine() {
    // A megabyte of reason, Cyrillic with line breaks, such as a word quoted whole.
    QString reason;
    while (reason.size() < 500'000) reason += QStringLiteral("тупик\nж");
    QString reported;
    {
      StderrToFile errors;
      olmiron::report_failure("генерация не удалась", reason.toStdString());
      reported = errors.text();
    }
    const QByteArray line = reported.toUtf8();
    QVERIFY2(line.size() <= 300, line.left(400).constData());
    QCOMPARE(line.count('\n'), 1);
    QVERIFY(reported.startsWith(u"olmiron: генерация не удалась: тупик ж"));
    QVERIFY(reported.endsWith(u"…\n"));
    QCOMPARE(QString::fromUtf8(line).toUtf8(), line);  // no character split
  }

  // The cap of a report line (max_report_bytes, its line feed included) holds to the
  // byte: a line of exactly the cap or one byte under goes out whole, and one a byte over
  // is cut back to a character boundary and ends in "…", never longer than the cap.
  void reportLineHoldsItsCapToTheByte_data() {
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<QByteArray>("line");
    // These 50 bytes and the reason make the line: 250 bytes of reason fill it.
    const QByteArray start = "olmiron: генерация не удалась: ";
    QCOMPARE(start.size() + 1 + 250, qsizetype{olmiron::max_report_bytes});
    const QByteArray a = "a";
    const QByteArray zhe = "ж";
    const QByteArray smile = "\U0001F600";
    const auto row = [&](const char* name, const QByteArray& reason, const QByteArray& kept) {
      QTest::newRow(name) << reason << start + kept + "\n";
    };
    row("ASCII, the cap", a.repeated(250), a.repeated(250));
    row("ASCII, a byte under", a.repeated(249), a.repeated(249));
    row("ASCII, a byte over: cut to the cap", a.repeated(251), a.repeated(247) + "…");
    row("Cyrillic, the cap", zhe.repeated(125), zhe.repeated(125));
    row("Cyrillic, a byte under", a + zhe.repeated(124), a + zhe.repeated(124));
    row("Cyrillic, a byte over: cut at a letter", a + zhe.repeated(125),
        a + zhe.repeated(123) + "…");
    row("Cyrillic, a byte over: cut back to a letter's start", zhe.repeated(125) + a,
        zhe.repeated(123) + "…");
    row("four-byte, the cap", "ab" + smile.repeated(62), "ab" + smile.repeated(62));
    row("four-byte, a byte under", a + smile.repeated(62), a + smile.repeated(62));
    row("four-byte, a byte over: cut at a character", "abc" + smile.repeated(62),
        "abc" + smile.repeated(61) + "…");
    row("four-byte, a byte over: cut back over three bytes", smile.repeated(62) + "abc",
        smile.repeated(61) + "…");
    row("a line feed, which counts as the space it becomes, at the cap",
        a.repeated(125) + "\n" + a.repeated(124), a.repeated(125) + " " + a.repeated(124));
  }
  void reportLineHoldsItsCapToTheByte() {
    QFETCH(QByteArray, reason);
    QFETCH(QByteArray, line);
    QByteArray reported;
    {
      StderrToFile errors;
      olmiron::report_failure("генерация не удалась", reason.toStdString());
      // Read as UTF-8: half a character would come back as U+FFFD and match no row.
      reported = errors.text().toUtf8();
    }
    QVERIFY2(reported.size() <= qsizetype{olmiron::max_report_bytes},
             qPrintable(QStringLiteral("a line of %1 bytes").arg(reported.size())));
    QCOMPARE(reported.size(), line.size());
    QCOMPARE(reported, line);
  }

  void failureShowsInABalloonAtTheButton_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("word");
    QTest::newRow("the empty word") << QString() << QStringLiteral("''");
    QTest::newRow("markup, shown as typed")
        << QStringLiteral("<b>x</b>") << QStringLiteral("'<b>x</b>'");
    const QString long_word(70, u'д');
    // Messages cut a long word after 60 characters of its quoted form and give its length.
    QTest::newRow("a word longer than a line")
        << long_word << u'\'' + long_word.left(59) + QStringLiteral("…' (70 символов)");
    // ... and after 120 bytes, which four-byte characters reach first.
    QString emoji;
    for (int i = 0; i < 70; ++i) emoji += QStringLiteral("\U0001f600");
    QTest::newRow("a word of four-byte characters")
        << emoji << u'\'' + emoji.left(qsizetype{2} * 29) + QStringLiteral("…' (70 символов)");
  }
  void failureShowsInABalloonAtTheButton() {
    QApplication::processEvents();
    const std::vector<QRect> places = widget_places();
    const qsizetype children = olmiron::root->children().size();
    const qsizetype windows = QApplication::topLevelWidgets().size();
    const QString shown = olmiron::answerr->text();
    QFETCH(QString, entry);
    QFETCH(QString, word);
    change_chain_to(entry);  // a chain of one word without followers: every press fails

    QString reported;
    {
      StderrToFile errors;
      constexpr int presses = 20;
      for (int press = 0; press < presses; ++press) press_generate();
      reported = errors.text();
    }
    const QStringList lines = reported.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 20);
    // Whole: the cut word leaves room for the rest of the reason.
    QVERIFY2(lines.last().startsWith(u"olmiron: генерация не удалась: ") &&
                 lines.last().contains(word) &&
                 lines.last().endsWith(u" нет продолжения, которое можно выбрать"),
             qPrintable(reported));

    // The same text as the line, in a balloon at the button, read out as an alert.
    QLabel* balloon = shown_balloon();
    QVERIFY(balloon != nullptr);
    const QString text = lines.last().mid(QStringLiteral("olmiron: ").size());
    QCOMPARE(balloon_text(balloon), text.left(1).toUpper() + text.mid(1));
    // What failed on a line of its own, then why, in lines of a readable length broken
    // at spaces, a long word on a line of its own.
    const QStringList shown_lines = balloon_lines(balloon);
    QCOMPARE(shown_lines.first(), QStringLiteral("Генерация не удалась:"));
    for (const QString& line : shown_lines) {
      QVERIFY2(line.size() <= 48 || !line.contains(u' '), qPrintable(line));
    }
    QVERIFY(shown_lines.size() >= 3);
    // Just below the pressed button and across it. Where exactly is the toolkit's to say
    // (Qt 6.4 puts a tooltip's top at the point asked for, 6.8 some way below it).
    const QRect pressed(olmiron::button->mapToGlobal(QPoint(0, 0)), olmiron::button->size());
    const QRect placed = balloon->geometry();
    QVERIFY2(placed.top() > pressed.center().y() &&
                 placed.top() <= pressed.bottom() + 2 * pressed.height() &&
                 placed.left() <= pressed.right() && placed.right() >= pressed.left(),
             qPrintable(QStringLiteral("balloon at %1,%2 %3x%4, button at %5,%6 %7x%8")
                            .arg(placed.x())
                            .arg(placed.y())
                            .arg(placed.width())
                            .arg(placed.height())
                            .arg(pressed.x())
                            .arg(pressed.y())
                            .arg(pressed.width())
                            .arg(pressed.height())));
    // A screen reader finds a tooltip with that text, and the button described by it.
    QAccessibleInterface* read_out = QAccessible::queryAccessibleInterface(balloon);
    QVERIFY(read_out != nullptr);
    QCOMPARE(read_out->role(), QAccessible::ToolTip);
    QCOMPARE(read_out->text(QAccessible::Name).split(u'\n').join(u' '), balloon_text(balloon));
    QCOMPARE(QAccessible::queryAccessibleInterface(olmiron::button)->text(QAccessible::Description),
             balloon_text(balloon));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    // Nothing in the window moved or changed, and twenty failures left one balloon.
    QCOMPARE(olmiron::answerr->text(), shown);
    QCOMPARE(olmiron::root->children().size(), children);
    QVERIFY(widget_places() == places);
    QVERIFY(QApplication::topLevelWidgets().size() <= windows + 1);

    // The next action takes it down, a failure of its own included.
    change_chain_to(QStringLiteral("a a"));
    QVERIFY(shown_balloon() == nullptr);
    QCOMPARE(olmiron::button->accessibleDescription(), QString());
  }

  void failureBalloonGoesByItself() {
    if (QGuiApplication::platformName() != u"xcb") {
      QSKIP(
          "run through ctest's app.balloon on an X server: the offscreen platform "
          "activates every window it shows, which takes a tooltip down at once");
    }
    change_chain_to(QString());
    {
      const StderrToFile errors;
      press_generate();
    }
    QTest::qWait(500);
    QVERIFY2(shown_balloon() != nullptr, "the balloon stays up to be read");
    QTRY_VERIFY_WITH_TIMEOUT(shown_balloon() == nullptr, 30'000);
  }
};

QTEST_MAIN(FailureReportTest)
#include "failure_report_test.moc"
