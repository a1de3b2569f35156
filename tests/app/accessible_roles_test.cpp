// What a screen reader is told the program's windows and widgets are, where Qt has no
// fitting role of its own: the main window is a window (AT-SPI's frame), not a client
// area (a filler). The failure notice's role is tested with the notice, in
// failure_report_test.cpp.
#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "app/program.h"
#include "testing/window_fixture.h"

class AccessibleRolesTest : public QObject {
  Q_OBJECT

  fixtures::WindowFixture window_;

 private slots:
  void initTestCase() {
    QVERIFY2(fixtures::WindowFixture::prepare_process(), "the built icon's folder");
  }
  void init() { QVERIFY(window_.open()); }
  void cleanup() { window_.close(); }

  void windowIsAFrame() {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(olmiron::root.get());
    QVERIFY(window != nullptr);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Ольмирон"));
    // The application is known by the program's name, not by its executable's.
    const QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    QVERIFY(application != nullptr);
    QCOMPARE(application->role(), QAccessible::Application);
    QCOMPARE(application->text(QAccessible::Name), QStringLiteral("Ольмирон"));
    QCOMPARE(olmiron::root->windowHandle()->title(), QStringLiteral("Ольмирон"));
    // Its widgets are still what Qt makes them.
    QCOMPARE(QAccessible::queryAccessibleInterface(olmiron::button)->role(), QAccessible::Button);
    QCOMPARE(QAccessible::queryAccessibleInterface(olmiron::changer)->role(),
             QAccessible::EditableText);
    QCOMPARE(QAccessible::queryAccessibleInterface(olmiron::message)->role(),
             QAccessible::StaticText);
  }
};

QTEST_MAIN(AccessibleRolesTest)
#include "accessible_roles_test.moc"
