// Leaks on purpose, for the asan preset's leak check to find: the window is opened and
// used as every test of the shell uses it, then, from a slot that Qt's event loop calls,
// a QObject and a std::string are made and lost. leak_check.sh runs this and requires
// LeakSanitizer to report exactly these two, whatever Qt keeps until exit.
#include <QTest>
#include <QTimer>
#include <string>

#include "testing/window_fixture.h"

namespace {

// The pointers pass through volatile globals, so that no compiler drops the allocations.
QObject* volatile planted_object = nullptr;
std::string* volatile planted_string = nullptr;

[[gnu::noinline]] void plant_qobject_leak() {
  planted_object = new QObject;  // NOLINT(cppcoreguidelines-owning-memory): the leak itself
  planted_object = nullptr;
}

[[gnu::noinline]] void plant_string_leak() {
  planted_string = new std::string(64, 'x');  // NOLINT(cppcoreguidelines-owning-memory)
  planted_string = nullptr;
}

}  // namespace

class LeakCheckTest : public QObject {
  Q_OBJECT

  fixtures::WindowFixture window_;

 private slots:
  void initTestCase() {
    QVERIFY2(fixtures::WindowFixture::prepare_process(), "the built icon's folder");
  }

  void leaksAQObjectAndAStringFromTheEventLoop() {
    QVERIFY(window_.open());
    fixtures::press_generate();
    fixtures::change_chain_to(QStringLiteral("a b a c"));
    fixtures::press_generate();
    bool planted = false;
    QTimer::singleShot(0, this, [&planted] {
      plant_qobject_leak();
      plant_string_leak();
      planted = true;
    });
    QTRY_VERIFY(planted);
    window_.close();
  }
};

QTEST_MAIN(LeakCheckTest)
#include "leak_check_test.moc"
