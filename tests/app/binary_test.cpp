// The real olmiron executable as a child process on Qt's offscreen platform: start-ups
// that must stop with one line and status 1, and start-ups that must carry on to the
// event loop whatever became of the standard output.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <map>
#include <memory>

namespace {

const QByteArray banner = QByteArrayLiteral("Запуск Фурмекс 2.0 Quorbel...\n");
const QByteArray loading_notice = QByteArrayLiteral("СЕЙЧАС БУДЕТ ЗАГРУЗКА! ТАК И ДОЛЖНО БЫТЬ!\n");
constexpr int pause_ms = 3000;

QByteArray built_icon() {
  QFile icon(QStringLiteral(OLMIRON_ICON));
  if (!icon.open(QIODevice::ReadOnly)) qFatal("the built icon is missing: %s", OLMIRON_ICON);
  return icon.readAll();
}

// One run of the program in a folder of its own, with a runtime folder of its own so
// that Qt has nothing to warn about.
struct Run {
  QTemporaryDir folder;
  QTemporaryDir runtime;
  QProcess program;
  QProcess reader;  // the `head -c 1` of a broken pipe
  QElapsedTimer started;
};

void prepare(Run& run, const QString& platform) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), run.runtime.path());
  environment.remove(QStringLiteral("DISPLAY"));
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  run.program.setProcessEnvironment(environment);
  run.program.setWorkingDirectory(run.folder.path());
  run.program.setProgram(QStringLiteral(OLMIRON_PATH));
}

void put_icon(const Run& run, const QByteArray& bytes) {
  QFile icon(QDir(run.folder.path()).filePath(QStringLiteral("ailogo.ico")));
  if (!icon.open(QIODevice::WriteOnly) || icon.write(bytes) != bytes.size()) {
    qFatal("cannot write the test icon");
  }
}

// Whether the process sleeps in the event loop's poll. Before that it is busy, or in
// the pause, which sleeps in clock_nanosleep instead.
bool waits_in_event_loop(qint64 pid) {
  QFile syscall(QStringLiteral("/proc/%1/syscall").arg(pid));
  if (!syscall.open(QIODevice::ReadOnly)) return false;
  bool number_read = false;
  const long number = syscall.readAll().split(' ').value(0).toLong(&number_read);
  if (!number_read) return false;
#ifdef SYS_poll
  if (number == SYS_poll) return true;
#endif
  return number == SYS_ppoll;
}

enum class Stdout { pipe, closed, broken_pipe, full_device };

}  // namespace

class BinaryTest : public QObject {
  Q_OBJECT

  std::map<Stdout, std::unique_ptr<Run>> carrying_on_;

 private slots:
  // The runs that go through the whole start-up are started together, so that their
  // pauses overlap; the tests below look at them one by one.
  void initTestCase() {
    const QByteArray icon = built_icon();
    for (const Stdout kind :
         {Stdout::pipe, Stdout::closed, Stdout::broken_pipe, Stdout::full_device}) {
      auto run = std::make_unique<Run>();
      QVERIFY(run->folder.isValid() && run->runtime.isValid());
      prepare(*run, QStringLiteral("offscreen"));
      put_icon(*run, icon);
      if (kind == Stdout::closed) {
        run->program.setChildProcessModifier([] { ::close(STDOUT_FILENO); });
      } else if (kind == Stdout::full_device) {
        run->program.setStandardOutputFile(QStringLiteral("/dev/full"));
      } else if (kind == Stdout::broken_pipe) {
        int ends[2];
        QCOMPARE(::pipe2(ends, O_CLOEXEC), 0);
        run->program.setChildProcessModifier(
            [write_end = ends[1]] { ::dup2(write_end, STDOUT_FILENO); });
        run->reader.setChildProcessModifier(
            [read_end = ends[0]] { ::dup2(read_end, STDIN_FILENO); });
        run->reader.start(QStringLiteral("head"), {QStringLiteral("-c"), QStringLiteral("1")});
        run->program.start();
        ::close(ends[0]);  // now only head reads and only olmiron writes
        ::close(ends[1]);
      }
      if (kind != Stdout::broken_pipe) run->program.start();
      QVERIFY(run->program.waitForStarted());
      run->started.start();
      carrying_on_[kind] = std::move(run);
    }
  }

  void cleanupTestCase() {
    for (auto& [kind, run] : carrying_on_) {
      run->program.kill();
      run->program.waitForFinished();
      run->reader.waitForFinished();
    }
  }

  void startUpStopsWithOneLine_data() {
    QTest::addColumn<bool>("with_icon");
    QTest::addColumn<QByteArray>("icon");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("reason");
    const QByteArray icon = built_icon();
    QTest::newRow("icon missing") << false << QByteArray() << "offscreen"
                                  << "ailogo.ico: файл не найден";
    QTest::newRow("icon empty") << true << QByteArray() << "offscreen"
                                << "ailogo.ico: файл пуст";
    QTest::newRow("icon not an image")
        << true << QByteArray("this is a text file, not an icon\n").repeated(20) << "offscreen"
        << "ailogo.ico: в файле нет изображения известного формата";
    QTest::newRow("icon cut short") << true << icon.left(200) << "offscreen"
                                    << "ailogo.ico: изображение в файле повреждено";
    QTest::newRow("no display") << true << icon << "xcb"
                                << "не удалось создать окно: could not connect to display";
  }
  void startUpStopsWithOneLine() {
    QFETCH(bool, with_icon);
    QFETCH(QByteArray, icon);
    QFETCH(QString, platform);
    QFETCH(QString, reason);
    Run run;
    prepare(run, platform);
    if (with_icon) put_icon(run, icon);
    run.program.start();
    QVERIFY(run.program.waitForFinished(10'000));
    QCOMPARE(run.program.exitStatus(), QProcess::NormalExit);  // no abort, no core
    QCOMPARE(run.program.exitCode(), 1);
    QCOMPARE(run.program.readAllStandardOutput(), banner);
    const QString errors = QString::fromUtf8(run.program.readAllStandardError());
    QCOMPARE(errors.count(u'\n'), 1);
    QVERIFY2(errors.endsWith(u'\n') && errors.startsWith(u"olmiron: "), qPrintable(errors));
    QVERIFY2(errors.contains(reason), qPrintable(errors));
    if (platform == u"offscreen") {
      QVERIFY2(errors.contains(QDir(run.folder.path()).filePath(QStringLiteral("ailogo.ico"))),
               qPrintable(errors));
    }
  }

  void startUpCarriesOnWhateverStdoutIs_data() {
    QTest::addColumn<Stdout>("kind");
    QTest::newRow("stdout a pipe") << Stdout::pipe;
    QTest::newRow("stdout closed") << Stdout::closed;
    QTest::newRow("stdout a broken pipe, as in | head -c 1") << Stdout::broken_pipe;
    QTest::newRow("stdout /dev/full") << Stdout::full_device;
  }
  void startUpCarriesOnWhateverStdoutIs() {
    QFETCH(Stdout, kind);
    Run& run = *carrying_on_.at(kind);
    QElapsedTimer waited;
    waited.start();
    QByteArray out;
    while (!(run.started.elapsed() >= pause_ms && waits_in_event_loop(run.program.processId()))) {
      QVERIFY2(run.program.state() == QProcess::Running,
               qPrintable(QString::fromUtf8(run.program.readAllStandardError())));
      QVERIFY2(waited.elapsed() < 30'000, "the program never reached its event loop");
      // Drains the pipe as a terminal would; a full pipe would hold the program up.
      if (!run.program.waitForReadyRead(20)) QThread::msleep(20);
      out += run.program.readAllStandardOutput();
    }
    // Waiting for events, it has written all it will until a press: take the rest.
    while (run.program.waitForReadyRead(200)) out += run.program.readAllStandardOutput();
    out += run.program.readAllStandardOutput();
    QCOMPARE(run.program.readAllStandardError(), QByteArray());

    if (kind == Stdout::pipe) {
      // In program order: the banner, the notice, then the seed chain's building trace,
      // whose last line is the whole chain.
      QVERIFY(out.startsWith(banner + loading_notice));
      QVERIFY(out.endsWith(" chain\n"));
      QCOMPARE(out.split('\n').last(2).first().count("{'_word'"), 10);
    }
    if (kind == Stdout::broken_pipe) {
      QVERIFY(run.reader.waitForFinished(5'000));
      QCOMPARE(run.reader.readAllStandardOutput(), banner.left(1));
    }
  }
};

QTEST_GUILESS_MAIN(BinaryTest)
#include "binary_test.moc"
