// The main window driven in-process: start-up without the pause, then clicks, keys and
// pastes on the real widgets, with the trace captured and stderr redirected.
#include <fcntl.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTextDocument>
#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/icon_file.h"
#include "app/program.h"
#include "app/short_text.h"
#include "textform/trace.h"

using namespace std::chrono_literals;

namespace {

// Sends stderr to a temporary file for as long as it lives; text() reads what came.
// Tests may send the trace to the same file (fd()) to see the order of the two.
class StderrToFile {
 public:
  StderrToFile() : saved_(::dup(STDERR_FILENO)) {
    if (!file_.open()) qFatal("cannot create a temporary file");
    ::dup2(file_.handle(), STDERR_FILENO);
  }
  StderrToFile(const StderrToFile&) = delete;
  StderrToFile& operator=(const StderrToFile&) = delete;
  ~StderrToFile() { restore(); }

  [[nodiscard]] int fd() const { return file_.handle(); }
  QString text() {
    restore();
    file_.seek(0);
    return QString::fromUtf8(file_.readAll());
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }
  QTemporaryFile file_;
  int saved_;
};

// One key event per character: QTest::keyClicks cannot send non-ASCII text.
void type(QWidget* widget, const QString& text) {
  for (const QChar character : text) {
    QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(character),
                        Qt::NoModifier);
  }
}

void change_chain_to(const QString& text) {
  olmiron::changer->setText(text);
  QTest::mouseClick(olmiron::change, Qt::LeftButton);
}

void press_generate() {
  QTest::mouseClick(olmiron::button, Qt::LeftButton);
}

// The words of a result such as "['a', 'b']", for words without quotes or backslashes.
QStringList shown_words() {
  const QString text = olmiron::answerr->text();
  if (!text.startsWith(u"['") || !text.endsWith(u"']")) return {};
  return text.mid(2, text.size() - 4).split(QStringLiteral("', '"));
}

QString seed() {
  return QString::fromUtf8(olmiron::seed_text.data(), olmiron::seed_text.size());
}

// The five widgets top to bottom: the text each is made with, and the name a screen
// reader gives it where that is not its text.
struct ExpectedWidget {
  QWidget* widget;
  QString text;
  QString spoken_name;
};
std::vector<ExpectedWidget> five_widgets() {
  return {
      {olmiron::answerr, QStringLiteral("Тут появится результат генерации"), QString()},
      {olmiron::button, QStringLiteral("Сгенерировать"), QString()},
      {olmiron::changer, QString(), QStringLiteral("Текст для новой цепи маркова")},
      {olmiron::change, QStringLiteral("Изменить цепь маркова на ту, что в вводе"), QString()},
      {olmiron::message, QStringLiteral("Ольмирон 2.0 Quorbel от Brakkenwold"), QString()},
  };
}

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

// Whether any pixel of `columns` within the rows of `widget` is dark, that is, text.
bool has_ink(const QImage& window, const QWidget* widget, int first_column, int end_column) {
  const QRect rows = widget->geometry();
  for (int y = std::max(rows.top(), 0); y <= std::min(rows.bottom(), window.height() - 1); ++y) {
    for (int x = first_column; x < end_column; ++x) {
      if (qGray(window.pixel(x, y)) < 110) return true;
    }
  }
  return false;
}

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

  std::string traced_;
  textform::TraceWriter capture_ = textform::TraceWriter::capturing(traced_);

 private slots:
  void initTestCase() {
    textform::prepare_standard_streams();  // as main does: a closed pipe must not kill us
    QVERIFY2(QDir::setCurrent(QStringLiteral(OLMIRON_ICON_DIR)), "the built icon's folder");
  }

  void init() {
    traced_.clear();
    olmiron::trace = &capture_;
    QVERIFY(olmiron::start_up(0s));
  }

  void cleanup() {
    olmiron::root.reset();
    olmiron::chain.clear();
    olmiron::trace = &capture_;
  }

  void cornerCentresTheWindow_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QPoint>("corner");
    QTest::newRow("800 x 600") << QSize(800, 600) << QPoint(200, 150);
    QTest::newRow("801 x 601, halves dropped") << QSize(801, 601) << QPoint(200, 150);
    QTest::newRow("299 x 199, toward zero, not down") << QSize(299, 199) << QPoint(-50, -50);
    QTest::newRow("the window's own size") << QSize(400, 300) << QPoint(0, 0);
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << QPoint(760, 390);
  }
  void cornerCentresTheWindow() {
    QFETCH(QSize, screen);
    QFETCH(QPoint, corner);
    QCOMPARE(olmiron::window_corner(screen), corner);
  }

  void windowIsTitledFixedCentredAndHasTheIcon() {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    if (screen != QSize(299, 199)) {
      QSKIP("run through ctest, which gives this test a 299 x 199 offscreen screen");
    }
    QWidget& window = *olmiron::root;
    QCOMPARE(window.windowTitle(), QStringLiteral("Ольмирон"));
    QCOMPARE(window.pos(), QPoint(-50, -50));  // a smaller screen's negative corner, applied
    QCOMPARE(window.size(), QSize(400, 300));
    QCOMPARE(window.minimumSize(), QSize(400, 300));
    QCOMPARE(window.maximumSize(), QSize(400, 300));
    QVERIFY(window.isVisible());
    QVERIFY(window.windowIcon().availableSizes().contains(QSize(64, 64)));
  }

  void widgetsArePackedAtTheTopInOrderAtNaturalSize() {
    QApplication::processEvents();
    int previous_bottom = -1;
    for (const auto& [widget, text, spoken_name] : five_widgets()) {
      const QByteArray which = (text.isEmpty() ? spoken_name : text).toUtf8();
      QCOMPARE(widget->parentWidget(), olmiron::root.get());
      QCOMPARE(widget->property("text").toString(), text);
      QVERIFY2(widget->size() == widget->sizeHint(), which);
      QVERIFY2(qAbs(widget->geometry().center().x() - 200) <= 1, which);
      QVERIFY2(widget->y() > previous_bottom, which);
      previous_bottom = widget->geometry().bottom();
    }
    QVERIFY2(previous_bottom < 200, "the widgets stay at the top, the free space below");
  }

  void generateShowsNineWordsOfTheSeedChain() {
    const QStringList seed_words = seed().split(u' ');
    std::set<std::pair<QString, QString>> neighbours;
    for (qsizetype i = 0; i + 1 < seed_words.size(); ++i) {
      neighbours.insert({seed_words[i], seed_words[i + 1]});
    }
    constexpr int presses = 30;
    for (int press = 0; press < presses; ++press) {
      press_generate();
      const QStringList words = shown_words();
      QCOMPARE(words.size(), 9);
      for (qsizetype i = 0; i < words.size(); ++i) {
        QVERIFY2(seed_words.contains(words[i]), qPrintable(olmiron::answerr->text()));
        if (i > 0) QVERIFY(neighbours.count({words[i - 1], words[i]}) == 1);
      }
    }
    // Every press wrote its notice, and its trace was flushed by the time it returned.
    const QString trace = QString::fromStdString(traced_);
    QCOMPARE(trace.count(QStringLiteral("\nгенерируем...\n")), presses);
    QVERIFY(trace.endsWith(u" b\n"));  // the last step's final line
  }

  void changeBuildsTheChainFromTheEntry_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("a b a") << QStringLiteral("a b a") << QStringLiteral("a") << QStringLiteral("b");
    QTest::newRow("Cyrillic, typed key by key")
        << QStringLiteral("привет мир привет") << QStringLiteral("привет") << QStringLiteral("мир");
  }
  void changeBuildsTheChainFromTheEntry() {
    QFETCH(QString, typed);
    QFETCH(QString, first);
    QFETCH(QString, second);
    const QString label_before = olmiron::answerr->text();
    type(olmiron::changer, typed);
    QCOMPARE(olmiron::changer->text(), typed);
    QTest::mouseClick(olmiron::change, Qt::LeftButton);
    const markov::Chain built = olmiron::chain;
    QCOMPARE(built.size(), std::size_t{2});
    QCOMPARE(olmiron::answerr->text(), label_before);  // a change shows nothing
    QCOMPARE(olmiron::changer->text(), typed);         // and leaves the entry alone
    QTest::mouseClick(olmiron::change, Qt::LeftButton);
    QVERIFY(olmiron::chain == built);  // replaced by an equal chain, not added to

    for (int press = 0; press < 10; ++press) {
      press_generate();
      const QStringList words = shown_words();
      QCOMPARE(words.size(), 9);
      QVERIFY2(words[0] == first || words[0] == second, qPrintable(olmiron::answerr->text()));
      for (qsizetype i = 1; i < words.size(); ++i) {
        QCOMPARE(words[i], words[i - 1] == first ? second : first);
      }
    }
  }

  void emptyEntryMakesEveryGenerateFailAndTheWindowCarriesOn() {
    press_generate();
    const QString shown = olmiron::answerr->text();
    change_chain_to(QString());
    QCOMPARE(olmiron::chain.size(), std::size_t{1});
    QCOMPARE(olmiron::chain[0].word, std::string());
    QVERIFY(olmiron::chain[0].followers.empty());
    const markov::Chain dead_end = olmiron::chain;

    constexpr int presses = 5;
    QString reported;
    {
      // The trace and stderr share one file, so the order of the two shows.
      StderrToFile errors;
      textform::TraceWriter to_same_file(errors.fd());
      olmiron::trace = &to_same_file;
      for (int press = 0; press < presses; ++press) press_generate();
      olmiron::trace = &capture_;
      reported = errors.text();
    }
    QCOMPARE(olmiron::answerr->text(), shown);
    QVERIFY(olmiron::chain == dead_end);
    const QStringList lines = reported.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.count(QStringLiteral("генерируем...")), presses);
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (lines[i] != QStringLiteral("генерируем...")) continue;
      // Each press: its notice and trace first, its one-line report last.
      qsizetype end = i + 1;
      while (end < lines.size() && lines[end] != QStringLiteral("генерируем...")) ++end;
      QVERIFY2(lines[end - 1].startsWith(u"olmiron: генерация не удалась: "), qPrintable(reported));
      for (qsizetype j = i + 1; j < end - 1; ++j) QVERIFY(!lines[j].startsWith(u"olmiron:"));
    }

    // Still usable: a new chain generates again.
    change_chain_to(QStringLiteral("a a"));
    press_generate();
    QCOMPARE(olmiron::answerr->text(),
             QStringLiteral("['a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a']"));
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
    std::vector<QRect> places;
    for (const ExpectedWidget& row : five_widgets()) places.push_back(row.widget->geometry());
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
    const QRect pressed(olmiron::button->mapToGlobal(QPoint(0, 0)), olmiron::button->size());
    QVERIFY(balloon->geometry().intersects(pressed.adjusted(0, 0, 0, pressed.height())));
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
    std::vector<QRect> now;
    for (const ExpectedWidget& row : five_widgets()) now.push_back(row.widget->geometry());
    QVERIFY(now == places);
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

  void shortenedTextIsCutAtACharacter_data() {
    QTest::addColumn<bool>("keep_end");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("most");
    QTest::addColumn<QByteArray>("expected");
    const auto row = [](const char* name, bool keep_end, const char* text, int most,
                        const char* expected) {
      QTest::newRow(name) << keep_end << QByteArray(text) << most << QByteArray(expected);
    };
    row("fits exactly", false, "abcdef", 6, "abcdef");
    row("one byte over", false, "abcdefg", 6, "abc…");
    row("Cyrillic: back to a whole letter", false, "жжжж", 6, "ж…");
    row("four-byte character kept whole", false, "\U0001F600\U0001F600", 7, "\U0001F600…");
    row("four-byte character left out whole", false, "\U0001F600\U0001F600", 6, "…");
    row("not UTF-8: cut as bytes", false, "\x80\x80\x80\x80\x80\x80\x80\x80", 7, "\x80…");
    row("no room but for the ellipsis", false, "abcdef", 2, "…");
    row("a path keeps its end", true, "/home/u/ailogo.ico", 13, "…ailogo.ico");
    row("a Cyrillic path, forward to a whole letter", true, "/папка/ailogo.ico", 15,
        "…/ailogo.ico");
    row("a path that fits", true, "/a/ailogo.ico", 13, "/a/ailogo.ico");
  }
  void shortenedTextIsCutAtACharacter() {
    QFETCH(bool, keep_end);
    QFETCH(QByteArray, text);
    QFETCH(int, most);
    QFETCH(QByteArray, expected);
    const std::string_view input(text.constData(), static_cast<std::size_t>(text.size()));
    const auto bound = static_cast<std::size_t>(most);
    const std::string got = keep_end ? olmiron::shortened_keeping_end(input, bound)
                                     : olmiron::shortened_keeping_start(input, bound);
    QCOMPARE(QByteArray::fromStdString(got), expected);
    QVERIFY(got.size() <= bound || bound < 3);
  }

  void actionsWorkWhenStdoutIsGone_data() {
    QTest::addColumn<bool>("full_disk");
    QTest::newRow("stdout on /dev/full") << true;
    QTest::newRow("stdout a pipe nobody reads") << false;
  }
  void actionsWorkWhenStdoutIsGone() {
    QFETCH(bool, full_disk);
    int fd = -1;
    if (full_disk) {
      fd = ::open("/dev/full", O_WRONLY);
    } else {
      int ends[2];
      QCOMPARE(::pipe(ends), 0);
      ::close(ends[0]);
      fd = ends[1];
    }
    QVERIFY(fd >= 0);
    QString reported;
    {
      StderrToFile errors;
      textform::TraceWriter gone(fd);
      olmiron::trace = &gone;
      change_chain_to(QStringLiteral("a a"));
      press_generate();
      olmiron::trace = &capture_;
      reported = errors.text();
    }
    ::close(fd);
    QCOMPARE(reported, QString());
    QCOMPARE(olmiron::answerr->text(),
             QStringLiteral("['a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a']"));
  }

  void markupIsShownAsTyped() {
    change_chain_to(QStringLiteral("<b>x</b> <b>x</b>"));
    press_generate();
    const QString shown = olmiron::answerr->text();
    QCOMPARE(shown, QStringLiteral("['<b>x</b>', '<b>x</b>', '<b>x</b>', '<b>x</b>', '<b>x</b>', "
                                   "'<b>x</b>', '<b>x</b>', '<b>x</b>', '<b>x</b>']"));
    // Rendered as markup, the tags would vanish and the label would need far less room.
    const int literal_width = olmiron::answerr->fontMetrics().horizontalAdvance(shown);
    QVERIFY(olmiron::answerr->sizeHint().width() >= literal_width);
  }

  void pastedTextReachesTheChainWhole() {
    // 100,000 characters with tabs, line breaks and Cyrillic, and one space: two words.
    const QString piece = QStringLiteral("ab\tв\nг\r");
    QString half;
    while (half.size() < 50'000) half += piece;
    half.truncate(50'000);
    const QString text = half + u' ' + half.sliced(1) + u'x';
    QCOMPARE(text.size(), 100'001);
    QGuiApplication::clipboard()->setText(text);
    olmiron::changer->setFocus();
    olmiron::changer->paste();
    QCOMPARE(olmiron::changer->text(), text);
    QTest::mouseClick(olmiron::change, Qt::LeftButton);
    QCOMPARE(olmiron::chain.size(), std::size_t{2});
    QCOMPARE(QString::fromStdString(olmiron::chain[0].word), half);
    QCOMPARE(QString::fromStdString(olmiron::chain[1].word), half.sliced(1) + u'x');
  }

  void longResultKeepsTheWindowAndIsCutOffNotWrapped() {
    QApplication::processEvents();
    const int one_line = olmiron::answerr->height();
    const QString word(150, u'w');
    change_chain_to(word + u' ' + word);
    press_generate();
    QApplication::processEvents();  // let the layout react to the wider label
    QCOMPARE(olmiron::root->size(), QSize(400, 300));
    QCOMPARE(olmiron::answerr->height(), one_line);
    QCOMPARE(olmiron::answerr->size(), olmiron::answerr->sizeHint());
    QVERIFY(olmiron::answerr->width() > 400);
    QVERIFY(qAbs(olmiron::answerr->geometry().center().x() - 200) <= 1);
    QImage window = olmiron::root->grab().toImage();
    QCOMPARE(window.size(), QSize(400, 300));
    QVERIFY2(has_ink(window, olmiron::answerr, 0, 6), "the result reaches the left edge");
    QVERIFY2(has_ink(window, olmiron::answerr, 394, 400), "the result reaches the right edge");

    // Centred, not left-aligned: a text that is blank but for its two far ends shows
    // nothing at all, since only its middle fits.
    olmiron::answerr->setText(u'W' + QString(800, u' ') + u'W');
    QApplication::processEvents();
    window = olmiron::root->grab().toImage();
    QVERIFY(!has_ink(window, olmiron::answerr, 0, 400));
    QCOMPARE(olmiron::root->size(), QSize(400, 300));
  }

  void windowWorksFromTheKeyboard() {
    QVERIFY(QTest::qWaitForWindowActive(olmiron::root.get()));
    QCOMPARE(QApplication::focusWidget(), olmiron::button);
    const QString before = olmiron::answerr->text();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(shown_words().size(), 9);
    QVERIFY(olmiron::answerr->text() != before);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), olmiron::changer);
    QTest::keyClicks(QApplication::focusWidget(), "a b a");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), olmiron::change);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(olmiron::chain.size(), std::size_t{2});

    // Top to bottom, round again to the result, which can be selected and copied.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), olmiron::answerr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(olmiron::answerr->selectedText(), olmiron::answerr->text());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), olmiron::answerr->text());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), olmiron::button);
  }

  // The accepting side of the limits that start-up's refusals (the child-process
  // tests) stop just beyond.
  void iconAtItsLimitsIsTaken() {
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDir here(folder.path());
    const QString built =
        QDir(QStringLiteral(OLMIRON_ICON_DIR)).filePath(QStringLiteral("ailogo.ico"));
    QFile original(built);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray icon = original.readAll();

    // A symbolic link to a regular file is followed.
    const QString link = here.filePath(QStringLiteral("link.ico"));
    QVERIFY(QFile::link(built, link));
    QCOMPARE(olmiron::read_icon_bytes(link.toStdString()), icon);

    // A file of exactly the largest size is read whole.
    const QString largest = here.filePath(QStringLiteral("largest.ico"));
    QFile file(largest);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(icon) == icon.size());
    QVERIFY(file.resize(static_cast<qint64>(olmiron::max_icon_bytes)));
    file.close();
    QCOMPARE(static_cast<std::size_t>(olmiron::read_icon_bytes(largest.toStdString()).size()),
             olmiron::max_icon_bytes);

    // A picture as wide and tall as accepted is decoded.
    QImage square(olmiron::max_icon_side_pixels, olmiron::max_icon_side_pixels,
                  QImage::Format_ARGB32);
    square.fill(Qt::blue);
    QByteArray png;
    QBuffer out(&png);
    QVERIFY(out.open(QIODevice::WriteOnly) && square.save(&out, "PNG"));
    const QIcon decoded = olmiron::icon_from_bytes(png);
    QVERIFY(decoded.availableSizes().contains(square.size()));
    QVERIFY(olmiron::icon_from_bytes(icon).availableSizes().contains(QSize(64, 64)));
  }

  void screenReaderNamesEveryWidget() {
    press_generate();
    for (const auto& [widget, text, spoken_name] : five_widgets()) {
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
      QVERIFY(accessible != nullptr);
      // A widget without a name of its own is read out by its text as it is now: the
      // result label by the result itself.
      const QString name = spoken_name.isNull() ? widget->property("text").toString() : spoken_name;
      QCOMPARE(accessible->text(QAccessible::Name), name);
    }
  }
};

QTEST_MAIN(WindowTest)
#include "window_test.moc"
