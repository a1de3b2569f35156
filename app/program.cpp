#include "program.h"

#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <QWidgetItem>
#include <cerrno>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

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

// A Qt message kept back while the display is being opened. The context's strings are
// copied, since Qt's may not outlive the call.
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
std::vector<HeldMessage> held_qt_messages;
std::thread::id main_thread;  // the one the trace belongs to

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
    const bool opening_display = holding_qt_messages;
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

// The reason QImageReader gives, in the words of the program's other messages.
std::string unreadable_image_reason(const QImageReader& reader, const QFileInfo& file) {
  if (reader.error() == QImageReader::FileNotFoundError || !file.exists()) {
    return "файл не найден";
  }
  if (file.isDir()) return "это папка, а не файл";
  if (file.size() == 0) return "файл пуст";
  switch (reader.error()) {
    case QImageReader::UnsupportedFormatError:
      return "в файле нет изображения известного формата";
    case QImageReader::InvalidDataError:
      return "изображение в файле повреждено";
    case QImageReader::DeviceError:
      return "файл не читается (" + reader.errorString().toStdString() + ")";
    default:
      return reader.errorString().toStdString();
  }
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
  qt_own_handler = qInstallMessageHandler(handle_qt_message);
}

void release_qt_messages() {
  std::vector<HeldMessage> held;
  {
    const std::lock_guard lock(qt_messages_lock);
    holding_qt_messages = false;
    held.swap(held_qt_messages);
  }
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
  const QString path = QDir::current().absoluteFilePath(QString::fromLatin1(icon_file));
  QImageReader reader(path);
  QIcon icon;
  // An .ico file may hold the picture at several sizes; the window system picks one.
  constexpr int most_images = 32;
  for (int read = 0; read < most_images; ++read) {
    const QImage image = reader.read();
    if (image.isNull()) {
      if (read > 0) break;  // the later sizes are a bonus; the first one is required
      throw std::runtime_error("не читается значок окна " + path.toStdString() + ": " +
                               unreadable_image_reason(reader, QFileInfo(path)));
    }
    icon.addPixmap(QPixmap::fromImage(image));
    if (!reader.jumpToNextImage()) break;
  }
  root->setWindowIcon(icon);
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
  try {
    const textform::FlushOnExit flush_at_end(*trace);
    textform::write_line(*trace, "генерируем...");
    const std::vector<std::string> words = markov::say(chain, steps_per_generation, draw, *trace);
    answerr->setText(QString::fromStdString(textform::word_list(words)));
  } catch (const std::exception& failure) {
    report_failure("генерация не удалась", failure.what());
  } catch (...) {
    report_failure("генерация не удалась", "неизвестная ошибка");
  }
}

void action2() {
  try {
    const textform::FlushOnExit flush_at_end(*trace);
    const std::string text = changer->text().toStdString();
    chain = markov::gen(text, *trace);
  } catch (const std::exception& failure) {
    report_failure("цепь не изменена", failure.what());
  } catch (...) {
    report_failure("цепь не изменена", "неизвестная ошибка");
  }
}

void report_failure(std::string_view what, std::string_view reason) noexcept {
  if (trace != nullptr) trace->flush();  // what the trace said comes before the report
  report_failure_without_trace(what, reason);
}

void report_failure_without_trace(std::string_view what, std::string_view reason) noexcept {
  try {
    std::string line = "olmiron: ";
    line += what;
    line += ": ";
    for (const char c : reason) line += (c == '\n' || c == '\r') ? ' ' : c;
    line += '\n';
    write_all(STDERR_FILENO, line);
  } catch (...) {
    // No memory for the line: say at least what failed.
    write_all(STDERR_FILENO, "olmiron: ");
    write_all(STDERR_FILENO, what);
    write_all(STDERR_FILENO, "\n");
  }
}

}  // namespace olmiron
