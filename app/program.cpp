#include "app/program.h"

#include <unistd.h>

#include <QAccessible>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWidget>
#include <QWidgetItem>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/icon_file.h"
#include "app/short_text.h"
#include "markov/build.h"
#include "textform/textform.h"

namespace olmiron {

textform::TraceWriter* trace = nullptr;
markov::Chain chain;
markov::UniformDraw draw;
std::unique_ptr<QWidget> root;
ResultLabel* answerr = nullptr;
QPushButton* button = nullptr;
TextEntry* changer = nullptr;
QPushButton* change = nullptr;
QLabel* message = nullptr;

namespace {

constexpr std::string_view report_prefix = "olmiron: ";

// A Qt message kept back while the program starts. The context's strings are copied,
// since Qt's may not outlive the call.
struct HeldMessage {
  QtMsgType type;
  std::string file;
  int line;
  std::string function;
  std::string category;
  QString text;
};

// Qt may log from any thread (its X11 connection reads events on a thread of its own
// that starts while the application opens), so the holding state is shared under a lock.
QtMessageHandler qt_own_handler = nullptr;
std::mutex qt_messages_lock;
bool holding_qt_messages = false;
bool opening_display = false;  // the QApplication is being made
std::vector<HeldMessage> held_qt_messages;
std::thread::id main_thread;  // the one the trace belongs to

// Image libraries print some of their errors themselves, not through Qt: libpng's
// error handler writes "libpng error: ..." with fprintf(stderr). While messages are
// held, glibc's `stderr` stream (an assignable variable there) points at this memory
// stream instead. Descriptor 2 itself is left alone, so the program's own reports and
// a sanitizer's still go straight out.
struct HeldStdioStream {
  std::FILE* real = nullptr;
  std::FILE* held = nullptr;
  char* bytes = nullptr;
  std::size_t size = 0;
};
HeldStdioStream held_stdio;

void hold_stdio_stderr() {
  held_stdio.held = open_memstream(&held_stdio.bytes, &held_stdio.size);
  if (held_stdio.held == nullptr) return;  // no memory: nothing is held
  held_stdio.real = stderr;
  stderr = held_stdio.held;
}

// Points `stderr` back at the real stream and writes there what was held.
void release_stdio_stderr() {
  if (held_stdio.held == nullptr) return;
  stderr = held_stdio.real;
  std::fflush(held_stdio.held);
  std::fwrite(held_stdio.bytes, 1, held_stdio.size, stderr);
  std::fflush(stderr);
  std::fclose(held_stdio.held);
  std::free(held_stdio.bytes);  // open_memstream's buffer is the caller's to free
  held_stdio = {};
}

QString first_line(const QString& text) {
  return text.section(u'\n', 0, 0).trimmed();
}

void pass_to_qt(const HeldMessage& held) {
  const QMessageLogContext context(held.file.c_str(), held.line, held.function.c_str(),
                                   held.category.c_str());
  qt_own_handler(held.type, context, held.text);
}

void handle_qt_message(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  std::unique_lock lock(qt_messages_lock);
  if (type == QtFatalMsg) {
    // Qt would abort (and maybe dump core) right after this returns, so end here. While
    // the display is being opened, the first message held back names the cause (such as
    // "could not connect to display"); the fatal one only says that Qt gave up.
    const QString reason = opening_display && !held_qt_messages.empty()
                               ? first_line(held_qt_messages.front().text)
                               : first_line(text);
    const std::string_view what =
        opening_display ? "не удалось создать окно" : "критическая ошибка Qt";
    if (std::this_thread::get_id() == main_thread) {
      report_failure(what, reason.toStdString());
    } else {
      // The trace belongs to the main thread, which may be writing it right now.
      report_failure_without_trace(what, reason.toStdString());
    }
    std::_Exit(EXIT_FAILURE);
  }
  if (holding_qt_messages) {
    held_qt_messages.push_back({type, context.file ? context.file : "", context.line,
                                context.function ? context.function : "",
                                context.category ? context.category : "", text});
    return;
  }
  lock.unlock();  // Qt's handler may log again
  qt_own_handler(type, context, text);
}

void write_all(int fd, std::string_view bytes) noexcept {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // nowhere left to report to
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// How long a failure's balloon stays up unless the next action takes it down.
constexpr int failure_balloon_ms = 8000;
// The characters on one line of the balloon, where the words allow.
constexpr qsizetype balloon_line_length = 48;

// `text` with some of its spaces turned into line breaks, so that its lines are at
// most `length` characters long, but for a word longer than that on a line of its own.
QString broken_into_lines(const QString& text, qsizetype length) {
  QString broken;
  qsizetype line_start = 0;
  for (const QString& word : text.split(u' ')) {
    if (!broken.isEmpty()) {
      const bool fits = broken.size() - line_start + 1 + word.size() <= length;
      broken += fits ? u' ' : u'\n';
      if (!fits) line_start = broken.size();
    }
    broken += word;
  }
  return broken;
}

// The button that the last failure is shown at, until the next action.
QPointer<QWidget> failure_shown_at;

// Shows a failure's text ("what failed: why") in a balloon below the middle of
// `pressed`, what failed on a line of its own, and makes it the button's description
// for screen readers, which are told of it as an alert. There is one balloon for the
// whole program: a new one takes the old one's place.
void show_failure_in_window(QWidget* pressed, const QString& text) {
  if (pressed == nullptr) return;
  failure_shown_at = pressed;
  const qsizetype heading_end = text.indexOf(QStringLiteral(": ")) + 1;  // 0 when none
  QString heading = text.left(heading_end);
  const QString why = text.mid(heading_end).trimmed();
  if (!heading.isEmpty()) heading[0] = heading[0].toUpper();
  // The lines are broken here: a balloon does not wrap plain text, and wraps rich text
  // to a narrow column.
  QString lines = heading.isEmpty() ? broken_into_lines(why, balloon_line_length)
                                    : heading + u'\n' + broken_into_lines(why, balloon_line_length);
  // A balloon shows markup as markup, and the reason may quote the user's words. It
  // takes a text for markup by what comes before the first line break, which is ours
  // ("Генерация не удалась:"); should that ever look like markup, the text goes in
  // escaped, as rich text that says nothing but itself.
  if (Qt::mightBeRichText(lines)) {
    lines = QStringLiteral("<qt>%1</qt>").arg(lines.toHtmlEscaped().replace(u'\n', "<br>"));
  }
  const QPoint below_middle = pressed->mapToGlobal(QPoint(pressed->width() / 2, pressed->height()));
  QToolTip::showText(below_middle, lines, pressed, QRect(), failure_balloon_ms);
  pressed->setAccessibleDescription(heading.isEmpty() ? why : heading + u' ' + why);
  QAccessibleEvent alert(pressed, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
}

// Takes down what the last failure showed, as every action does first.
void clear_failure_in_window() {
  QToolTip::hideText();
  if (failure_shown_at != nullptr) failure_shown_at->setAccessibleDescription(QString());
  failure_shown_at = nullptr;
}

// Reports a failed action on stderr and in the window, at the button that started it.
void report_failed_action(QWidget* pressed, std::string_view what, std::string_view reason) {
  report_failure(what, reason);
  show_failure_in_window(pressed, QString::fromStdString(failure_text(what, reason)));
}

// Lays a widget out at its natural size, centred on the space the layout gives it even
// when it is wider than that space, so that the window's edges cut it off. A plain
// layout item would squeeze it to the window's width and show its start instead.
class NaturalSizeItem : public QWidgetItem {
 public:
  using QWidgetItem::QWidgetItem;

  void setGeometry(const QRect& space) override {
    const QSize natural = widget()->sizeHint();
    const int left = space.x() + (space.width() - natural.width()) / 2;
    widget()->setGeometry(left, space.y(), natural.width(), natural.height());
  }
};

}  // namespace

void write_banner() {
  textform::write_line(*trace, "Запуск Фурмекс 2.0 Quorbel...");
  trace->flush();
}

void hold_qt_messages() {
  const std::lock_guard lock(qt_messages_lock);
  main_thread = std::this_thread::get_id();
  holding_qt_messages = true;
  opening_display = true;
  qt_own_handler = qInstallMessageHandler(handle_qt_message);
  hold_stdio_stderr();
}

void release_qt_messages() {
  std::vector<HeldMessage> held;
  {
    const std::lock_guard lock(qt_messages_lock);
    if (!holding_qt_messages) return;
    holding_qt_messages = false;
    opening_display = false;
    held.swap(held_qt_messages);
  }
  release_stdio_stderr();
  for (const HeldMessage& message : held) pass_to_qt(message);
}

QPoint window_corner(QSize screen) {
  const auto center_x = static_cast<int>(screen.width() / 2.0 - window_width / 2.0);
  const auto center_y = static_cast<int>(screen.height() / 2.0 - window_height / 2.0);
  return {center_x, center_y};
}

void create_window() {
  root = std::make_unique<QWidget>();
  root->setWindowTitle(window_title);
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) throw std::runtime_error("не удалось создать окно: нет ни одного экрана");
  root->setFixedSize(window_width, window_height);
  root->move(window_corner(screen->size()));
}

void set_icon() {
  try {
    root->setWindowIcon(icon_from_bytes(read_icon_bytes(icon_file)));
  } catch (const IconRefused& refused) {
    const QString path = QDir::current().absoluteFilePath(QString::fromLatin1(icon_file));
    throw std::runtime_error("не читается значок окна " +
                             shortened_keeping_end(path.toStdString(), most_path_bytes) + ": " +
                             refused.what());
  }
}

void write_loading_notice_and_pause(std::chrono::seconds pause) {
  textform::write_line(*trace, "СЕЙЧАС БУДЕТ ЗАГРУЗКА! ТАК И ДОЛЖНО БЫТЬ!");
  trace->flush();  // the notice is meant to be read during the pause
  std::this_thread::sleep_for(pause);
}

void create_widgets() {
  // Plain text, selectable with the mouse and from the keyboard, and cheap to show
  // however long a result is.
  answerr = new ResultLabel(QStringLiteral("Тут появится результат генерации"), root.get());

  button = new QPushButton(QStringLiteral("Сгенерировать"), root.get());

  // Takes any length of text, and stays responsive with megabytes in it.
  changer = new TextEntry(root.get());
  // The entry has no text of its own for a screen reader to announce.
  changer->setAccessibleName(QStringLiteral("Текст для новой цепи маркова"));

  change = new QPushButton(QStringLiteral("Изменить цепь маркова на ту, что в вводе"), root.get());

  message = new QLabel(QStringLiteral("Ольмирон 2.0 Quorbel от Brakkenwold"), root.get());
  message->setTextFormat(Qt::PlainText);

  auto* stack = new QVBoxLayout(root.get());
  // The window keeps its fixed 400 × 300 whatever the widgets ask for: without this a
  // wide result would make the layout grow the window, or squeeze it to fit.
  stack->setSizeConstraint(QLayout::SetNoConstraint);
  stack->addItem(new NaturalSizeItem(answerr));
  for (QWidget* widget : std::initializer_list<QWidget*>{button, changer, change, message}) {
    stack->addWidget(widget, 0, Qt::AlignHCenter);
  }
  stack->addStretch();  // packs the widgets at the top

  QObject::connect(button, &QPushButton::clicked, root.get(), &action);
  QObject::connect(change, &QPushButton::clicked, root.get(), &action2);
  // The label comes first in the Tab order so that the result can be copied from the
  // keyboard, but a first press of Space should generate.
  button->setFocus();
}

bool start_up(std::chrono::seconds pause) {
  {
    // The QApplication is made: a fatal message from now on is not about the display.
    const std::lock_guard lock(qt_messages_lock);
    opening_display = false;
  }
  try {
    draw = markov::unpredictable_draw();
    create_window();
    set_icon();
    write_loading_notice_and_pause(pause);
    chain = markov::gen(seed_text, *trace);
    create_widgets();
    root->show();
    return true;
  } catch (const std::exception& failure) {
    report_failure("запуск прерван", failure.what());
    return false;
  } catch (...) {
    report_failure("запуск прерван", "неизвестная ошибка");
    return false;
  }
}

void action() {
  clear_failure_in_window();
  try {
    const textform::FlushOnExit flush_at_end(*trace);
    textform::write_line(*trace, "генерируем...");
    const std::vector<std::string> words = markov::say(chain, steps_per_generation, draw, *trace);
    answerr->setText(QString::fromStdString(textform::word_list(words)));
  } catch (const std::exception& failure) {
    report_failed_action(button, "генерация не удалась", failure.what());
  } catch (...) {
    report_failed_action(button, "генерация не удалась", "неизвестная ошибка");
  }
}

void action2() {
  clear_failure_in_window();
  try {
    const textform::FlushOnExit flush_at_end(*trace);
    const std::string text = changer->text().toStdString();
    chain = markov::gen(text, *trace);
  } catch (const std::exception& failure) {
    report_failed_action(change, "цепь не изменена", failure.what());
  } catch (...) {
    report_failed_action(change, "цепь не изменена", "неизвестная ошибка");
  }
}

void report_failure(std::string_view what, std::string_view reason) noexcept {
  if (trace != nullptr) trace->flush();  // what the trace said comes before the report
  report_failure_without_trace(what, reason);
}

std::string failure_text(std::string_view what, std::string_view reason) {
  constexpr std::size_t room = most_report_bytes - report_prefix.size() - 1;  // 1: the line feed
  std::string text(what);
  text += ": ";
  // Only the start is kept, so the copy of a huge reason is cut before it is made.
  const std::string_view kept = reason.substr(0, std::min(reason.size(), room + 1));
  text += kept;
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return shortened_keeping_start(text, room);
}

void report_failure_without_trace(std::string_view what, std::string_view reason) noexcept {
  try {
    std::string line(report_prefix);
    line += failure_text(what, reason);
    line += '\n';
    write_all(STDERR_FILENO, line);
  } catch (...) {
    // No memory for the line: say at least what failed.
    write_all(STDERR_FILENO, report_prefix);
    write_all(STDERR_FILENO, what);
    write_all(STDERR_FILENO, "\n");
  }
}

}  // namespace olmiron
