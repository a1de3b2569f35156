// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/program.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <QWidgetItem>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/accessible_roles.h"
#include "app/icon_file.h"
#include "app/result_announcement.h"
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

// Return and Enter press the focused button, as Space does. QPushButton takes them only
// as an auto-default button, which some styles draw larger, with room for the default
// button's frame; this filter leaves the button as it is.
class PressOnReturn : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const bool return_or_enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!return_or_enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
      return false;
    }
    // Held down, the key presses once, as Space does.
    if (!key->isAutoRepeat()) static_cast<QAbstractButton*>(watched)->animateClick();
    return true;
  }
};

}  // namespace

void write_banner() {
  textform::write_line(*trace, "Запуск Фурмекс 2.0 Quorbel...");
  trace->flush();
}

QPoint window_corner(QSize screen) {
  const auto center_x = static_cast<int>(screen.width() / 2.0 - window_width / 2.0);
  const auto center_y = static_cast<int>(screen.height() / 2.0 - window_height / 2.0);
  return {center_x, center_y};
}

void create_window() {
  install_accessible_roles();  // before the window has an interface for a screen reader
  // The name a screen reader gives the application; the window's title, which ends with
  // it, stays as it is.
  QGuiApplication::setApplicationDisplayName(window_title);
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
    // A folder at fault is named after the reason, and the file then by the name tried
    // in it.
    const std::string tried = refused.folder().empty() ? path_in_report(icon_file) : icon_file;
    std::string report = "не читается значок окна " + shortened_keeping_end(tried, max_path_bytes) +
                         ": " + refused.what();
    if (!refused.folder().empty()) {
      report += ' ' + shortened_keeping_end(refused.folder(), max_path_bytes);
    }
    throw std::runtime_error(report);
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
  auto* press_on_return = new PressOnReturn(root.get());
  button->installEventFilter(press_on_return);
  change->installEventFilter(press_on_return);
  // Return in the entry presses the change button, which shows it pressed.
  QObject::connect(changer, &QLineEdit::returnPressed, change, &QAbstractButton::animateClick);
  // The label comes first in the Tab order so that the result can be copied from the
  // keyboard, but a first press of Space or Return should generate.
  button->setFocus();
}

bool start_up(std::chrono::seconds pause) {
  mark_display_open();  // a fatal message of Qt's from now on is not about the display
  try {
    draw = markov::unpredictable_draw();
    create_window();
    set_icon();
    write_loading_notice_and_pause(pause);
    chain = markov::gen(seed_text, *trace);
    create_widgets();
    root->show();
    // Styles draw the focus only once the keyboard has moved it, which showing the window
    // forgets; the user starts out at the keyboard, on Generate, and should see so.
    root->setAttribute(Qt::WA_KeyboardFocusChange);
    return true;
  } catch (const std::exception& failure) {
    report_failure("запуск прерван", failure.what());
    return false;
  } catch (...) {
    report_failure("запуск прерван", "неизвестная ошибка");
    return false;
  }
}

void report_failure(std::string_view what, std::string_view reason) noexcept {
  report_failure(trace, what, reason);
}

void report_failed_action(std::string_view what, std::string_view reason) {
  report_failed_action({.trace = trace, .window = root.get(), .footer = message}, what, reason);
}

void clear_failure_in_window() {
  clear_failure_in_window(root.get());
}

void action() {
  clear_failure_in_window();
  try {
    const textform::FlushOnExit flush_at_end(*trace);
    textform::write_line(*trace, "генерируем...");
    const std::vector<std::string> words = markov::say(chain, steps_per_generation, draw, *trace);
    answerr->setText(QString::fromStdString(textform::word_list(words)));
    announce_result(answerr, answerr->spokenName());
  } catch (const std::exception& failure) {
    report_failed_action("генерация не удалась", failure.what());
  } catch (...) {
    report_failed_action("генерация не удалась", "неизвестная ошибка");
  }
}

void action2() {
  clear_failure_in_window();
  try {
    const textform::FlushOnExit flush_at_end(*trace);
    const std::string text = changer->text().toStdString();
    chain = markov::gen(text, *trace);
  } catch (const std::exception& failure) {
    report_failed_action("цепь не изменена", failure.what());
  } catch (...) {
    report_failed_action("цепь не изменена", "неизвестная ошибка");
  }
}

}  // namespace olmiron
