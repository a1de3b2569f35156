// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// The real olmiron executable as a child process on Qt's offscreen platform: start-ups
// that must stop with one line and status 1, and start-ups that must carry on to the
// event loop whatever became of the standard output.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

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

// How the test lays out ailogo.ico in the program's folder.
enum class Icon {
  absent,
  bytes,          // a file of the given bytes
  symlink,        // a symbolic link to the given target
  folder,         // a folder of that name
  fifo,           // a named pipe, which nobody writes: an open for reading would block
  socket,         // a bound Unix socket
  unreadable,     // a file of the given bytes that the program's user may not read
  oversized,      // the given bytes, then zeros up to one byte more than an icon file may have
  deep_absent,    // absent, in a folder whose path is far longer than a report line
  folder_gone,    // the working folder removed once the program is in it
  locked_folder,  // the given bytes, in a working folder the program's user may not enter
};

// One byte more than the program reads from an icon file.
constexpr qint64 more_than_an_icon_file = (qint64{8} << 20) + 1;

std::uint32_t crc32(const QByteArray& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char byte : bytes) {
    crc ^= static_cast<std::uint8_t>(byte);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void put_big_endian(QByteArray& bytes, qsizetype at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// A small PNG whose header is rewritten: its size claimed as `width` × `height` (with
// a checksum to match), or its header's checksum broken.
QByteArray png(std::optional<QSize> claimed, bool broken_checksum) {
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  QImage picture(4, 4, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  if (!picture.save(&out, "PNG")) qFatal("cannot write a PNG");
  // The signature (8 bytes), then the header chunk: length (4), "IHDR" (4), width and
  // height among its 13 bytes of data, then the checksum of type and data.
  constexpr qsizetype type_at = 12;
  constexpr qsizetype checksum_at = type_at + 4 + 13;
  if (claimed) {
    put_big_endian(bytes, type_at + 4, static_cast<std::uint32_t>(claimed->width()));
    put_big_endian(bytes, type_at + 8, static_cast<std::uint32_t>(claimed->height()));
  }
  std::uint32_t checksum = crc32(bytes.mid(type_at, 4 + 13));
  if (broken_checksum) checksum ^= 1u;
  put_big_endian(bytes, checksum_at, checksum);
  return bytes;
}

// The account that a root test runs the no-permission case as, since root may read
// any file. Empty when there is none.
std::optional<passwd> unprivileged_account() {
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) return std::nullopt;
  return *nobody;
}

// The system call that the process's main thread sleeps in, by number; nothing while
// it runs or when it cannot be looked at.
std::optional<long> sleeping_in(qint64 pid) {
  QFile syscall(QStringLiteral("/proc/%1/syscall").arg(pid));
  if (!syscall.open(QIODevice::ReadOnly)) return std::nullopt;
  bool number_read = false;
  const long number = syscall.readAll().split(' ').value(0).toLong(&number_read);
  if (!number_read) return std::nullopt;
  return number;
}

// Whether the process sleeps in the event loop's poll. Before that it is busy, or in
// the pause, which sleeps in clock_nanosleep instead.
bool waits_in_event_loop(qint64 pid) {
  const std::optional<long> number = sleeping_in(pid);
  if (!number) return false;
#ifdef SYS_poll
  if (*number == SYS_poll) return true;
#endif
  return *number == SYS_ppoll;
}

// Whether the process sleeps in the pause before the first chain: clock_nanosleep, or
// nanosleep with a C library that still calls that.
bool sleeps_in_pause(qint64 pid) {
  const std::optional<long> number = sleeping_in(pid);
  return number && (*number == SYS_clock_nanosleep || *number == SYS_nanosleep);
}

// Starts the program asking Qt for a style it has not, which Qt 6.4 and 6.8 both warn of
// while the program starts.
void make_qt_warn(Run& run) {
  QProcessEnvironment environment = run.program.processEnvironment();
  environment.insert(QStringLiteral("QT_STYLE_OVERRIDE"), QStringLiteral("no-such-style"));
  run.program.setProcessEnvironment(environment);
}

// Where the report must point.
struct Shown {
  QString path;    // quoted whole as the icon's, or empty when only its end can be
  QString folder;  // named after the reason, when the folder is at fault
};

// Lays out ailogo.ico in the run's folder as `layout` says, with `content` as the bytes
// of a file or the target of a symlink, and sets `shown` to where the report must point.
void lay_out_icon(Run& run, Icon layout, const QByteArray& content, Shown& shown) {
  const QDir folder(run.folder.path());
  const QString icon_path = folder.filePath(QStringLiteral("ailogo.ico"));
  shown = {.path = icon_path, .folder = {}};
  switch (layout) {
    case Icon::absent:
      break;
    case Icon::bytes:
      put_icon(run, content);
      break;
    case Icon::oversized: {
      put_icon(run, content);
      QFile icon(icon_path);
      QVERIFY(icon.resize(more_than_an_icon_file));
      break;
    }
    case Icon::symlink:
      QCOMPARE(::symlink(content.constData(), QFile::encodeName(icon_path).constData()), 0);
      break;
    case Icon::folder:
      QVERIFY(folder.mkdir(QStringLiteral("ailogo.ico")));
      break;
    case Icon::fifo:
      QCOMPARE(::mkfifo(QFile::encodeName(icon_path).constData(), 0600), 0);
      break;
    case Icon::socket: {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      const QByteArray name = QFile::encodeName(icon_path);
      QVERIFY(static_cast<std::size_t>(name.size()) < sizeof address.sun_path);
      std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      QVERIFY(fd >= 0);
      // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API
      const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
      ::close(fd);  // the socket's name stays in the folder
      QCOMPARE(bound, 0);
      break;
    }
    case Icon::unreadable:
      put_icon(run, content);
      QVERIFY(QFile::setPermissions(icon_path, QFileDevice::Permissions()));
      break;
    case Icon::deep_absent: {
      // Deep enough that the path alone takes 4,000 bytes, in Cyrillic.
      QString deep = run.folder.path();
      while (QFile::encodeName(deep).size() < 4000) deep += QStringLiteral("/очень-длинная-папка");
      QVERIFY(QDir().mkpath(deep));
      run.program.setWorkingDirectory(deep);
      shown.path.clear();
      break;
    }
    case Icon::folder_gone: {
      // QProcess enters the working folder before it calls the modifier.
      const QString gone = folder.filePath(QStringLiteral("gone"));
      QVERIFY(folder.mkdir(QStringLiteral("gone")));
      run.program.setWorkingDirectory(gone);
      run.program.setChildProcessModifier([path = QFile::encodeName(gone)] {
        if (::rmdir(path.constData()) != 0) ::_exit(125);
      });
      shown.path = QStringLiteral("ailogo.ico");  // no folder to make it absolute with
      break;
    }
    case Icon::locked_folder: {
      // Its mode is set when the program's user is known (lock_folder).
      const QString locked = folder.filePath(QStringLiteral("locked"));
      QVERIFY(folder.mkdir(QStringLiteral("locked")));
      QFile icon(QDir(locked).filePath(QStringLiteral("ailogo.ico")));
      QVERIFY(icon.open(QIODevice::WriteOnly) && icon.write(content) == content.size());
      run.program.setWorkingDirectory(locked);
      shown = {.path = QStringLiteral("ailogo.ico"), .folder = locked};
      break;
    }
  }
}

// Makes the working folder of a locked_folder run one that the program may not enter,
// once it is in it. Another account is kept out by the folder's mode; the user the test
// runs as takes the right from itself in the child, which is in the folder by then.
void lock_folder(Run& run, bool as_other_account) {
  const QString locked = run.program.workingDirectory();
  if (as_other_account) {
    QVERIFY(QFile::setPermissions(
        locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
  } else {
    run.program.setChildProcessModifier([] {
      if (::chmod(".", S_IRUSR | S_IWUSR) != 0) ::_exit(125);
    });
  }
}

// Makes the run start the program as `account`, which may enter the run's folder and
// owns its runtime folder. The build may lie where that account cannot go (a checkout
// under /root): the program and the leak checker's suppressions are copied beside the
// icon.
void run_as(Run& run, const passwd& account) {
  const QDir folder(run.folder.path());
  QVERIFY(
      QFile::setPermissions(run.folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner | QFileDevice::ExeOther));
  const QByteArray runtime = QFile::encodeName(run.runtime.path());
  QCOMPARE(::chown(runtime.constData(), account.pw_uid, account.pw_gid), 0);
  const QString program_copy = folder.filePath(QStringLiteral("olmiron"));
  QVERIFY(QFile::copy(QStringLiteral(OLMIRON_PATH), program_copy));
  run.program.setProgram(program_copy);
  QProcessEnvironment environment = run.program.processEnvironment();
  QString lsan = environment.value(QStringLiteral("LSAN_OPTIONS"));
  const QRegularExpressionMatch suppressions =
      QRegularExpression(QStringLiteral("suppressions=([^:]+)")).match(lsan);
  if (suppressions.hasMatch()) {
    const QString copy = folder.filePath(QStringLiteral("lsan.supp"));
    QVERIFY(QFile::copy(suppressions.captured(1), copy));
    QVERIFY(QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::ReadOther));
    lsan.replace(suppressions.capturedStart(1), suppressions.capturedLength(1), copy);
    environment.insert(QStringLiteral("LSAN_OPTIONS"), lsan);
    run.program.setProcessEnvironment(environment);
  }
  run.program.setChildProcessModifier([uid = account.pw_uid, gid = account.pw_gid] {
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
      ::_exit(125);  // seen by the test as a wrong exit status
    }
  });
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
    QTest::addColumn<Icon>("layout");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("qt_warns");  // made to warn while it starts
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("said_after");  // what Qt or libpng must say after our line
    const QByteArray icon = built_icon();
    const auto row = [](const char* name, Icon layout, const QByteArray& content,
                        const char* reason, const char* said_after = "") {
      QTest::newRow(name) << layout << content << QStringLiteral("offscreen") << false
                          << QString::fromUtf8(reason) << QString::fromUtf8(said_after);
    };
    row("icon missing", Icon::absent, {}, "файл не найден");
    row("a symlink to nothing", Icon::symlink, "nowhere.ico", "файл не найден");
    row("a folder", Icon::folder, {}, "это папка, а не файл");
    row("a FIFO, which nobody writes", Icon::fifo, {}, "это не обычный файл, а именованный канал");
    row("a socket", Icon::socket, {}, "это не обычный файл, а сокет");
    row("a symlink to /dev/zero", Icon::symlink, "/dev/zero", "это не обычный файл, а устройство");
    row("a symlink to /dev/null", Icon::symlink, "/dev/null", "это не обычный файл, а устройство");
    row("a symlink through a file", Icon::symlink, "/dev/null/ailogo.ico",
        "часть пути к файлу — не папка");
    row("a symlink loop", Icon::symlink, "ailogo.ico",
        "символические ссылки на файл замкнуты в петлю");
    row("no permission to read", Icon::unreadable, icon, "нет прав на чтение файла");
    row("empty", Icon::bytes, {}, "файл пуст");
    row("not an image", Icon::bytes, QByteArray("this is a text file, not an icon\n").repeated(20),
        "в файле нет изображения известного формата");
    row("icon cut short", Icon::bytes, icon.left(200), "изображение в файле повреждено");
    row("a PNG whose header checksum is broken", Icon::bytes, png(std::nullopt, true),
        "изображение в файле повреждено", "libpng error: IHDR: CRC error");
    row("a PNG that claims 9000 x 9000 pixels", Icon::bytes, png(QSize(9000, 9000), false),
        "изображение слишком велико для значка: 9000 × 9000 точек, допустимо до 1024 × 1024");
    row("a PNG that claims 1025 x 1 pixels", Icon::bytes, png(QSize(1025, 1), false),
        "изображение слишком велико для значка: 1025 × 1 точек");
    row("more bytes than an icon file has", Icon::oversized, icon,
        "файл слишком велик для значка: больше 8 МиБ");
    row("icon missing, in a folder with a path of 4000 bytes", Icon::deep_absent, {},
        "файл не найден");
    row("the working folder removed", Icon::folder_gone, {}, "рабочая папка удалена");
    row("a working folder the user may not enter", Icon::locked_folder, icon,
        "нет прав на вход в папку");
    QTest::newRow("icon missing, while Qt warns of a style it has not")
        << Icon::absent << QByteArray() << "offscreen" << true << "файл не найден"
        << "QApplication: invalid style override 'no-such-style' passed, ignoring it.";
    QTest::newRow("no display") << Icon::bytes << icon << "xcb" << false
                                << "не удалось создать окно: could not connect to display"
                                << "";
  }
  void startUpStopsWithOneLine() {
    QFETCH(Icon, layout);
    QFETCH(QByteArray, content);
    QFETCH(QString, platform);
    QFETCH(bool, qt_warns);
    QFETCH(QString, reason);
    QFETCH(QString, said_after);
    Run run;
    prepare(run, platform);
    Shown shown;
    lay_out_icon(run, layout, content, shown);
    if (QTest::currentTestFailed()) return;
    const bool denied = layout == Icon::unreadable || layout == Icon::locked_folder;
    if (denied && ::geteuid() == 0) {
      // Root reads any file whatever its mode: the program runs as nobody instead.
      const std::optional<passwd> nobody = unprivileged_account();
      if (!nobody) {
        QSKIP(
            "running as root, which may read any file, and there is no account "
            "'nobody' to run the program as: the no-permission case cannot be shown");
      }
      run_as(run, *nobody);
      if (QTest::currentTestFailed()) return;
    }
    if (layout == Icon::locked_folder) {
      lock_folder(run, ::geteuid() == 0);
      if (QTest::currentTestFailed()) return;
    }
    // The folder's right to enter it back, so that it can be removed.
    const auto unlock = qScopeGuard([&run, layout] {
      if (layout == Icon::locked_folder) {
        QFile::setPermissions(run.program.workingDirectory(), QFileDevice::ReadOwner |
                                                                  QFileDevice::WriteOwner |
                                                                  QFileDevice::ExeOwner);
      }
    });
    if (qt_warns) make_qt_warn(run);
    run.program.start();
    QVERIFY2(run.program.waitForFinished(10'000), "start-up must not hang");
    QCOMPARE(run.program.exitStatus(), QProcess::NormalExit);  // no abort, no core
    QCOMPARE(run.program.exitCode(), 1);
    QCOMPARE(run.program.readAllStandardOutput(), banner);
    const QByteArray errors = run.program.readAllStandardError();
    const QList<QByteArray> lines = errors.split('\n');
    QVERIFY2(errors.endsWith('\n'), errors.constData());
    // Ours comes first, and what Qt or libpng said while start-up ran only after it.
    const QString ours = QString::fromUtf8(lines.first());
    QVERIFY2(ours.startsWith(u"olmiron: ") && ours.contains(reason), errors.constData());
    QVERIFY2(lines.first().size() < 300, errors.constData());
    if (platform == u"offscreen" && !shown.path.isEmpty()) {
      QVERIFY2(ours.contains(QStringLiteral("окна ") + shown.path + QStringLiteral(": ")),
               errors.constData());
    }
    if (!shown.folder.isEmpty()) {
      QVERIFY2(ours.endsWith(reason + u' ' + shown.folder), errors.constData());
    }
    if (layout == Icon::deep_absent) {
      // The path's end is kept, cut at a character boundary: the line reads back as
      // the same UTF-8.
      QVERIFY2(ours.contains(QStringLiteral("окна …")) &&
                   ours.endsWith(QStringLiteral("-папка/ailogo.ico: файл не найден")),
               errors.constData());
      QCOMPARE(ours.toUtf8(), lines.first());
    }
    // In a removed working folder the fontconfig of Debian 13 cannot load its own
    // configuration, and says so after our line; that of Debian 12 says nothing.
    const bool fontconfig_may_speak = layout == Icon::folder_gone;
    if (said_after.isEmpty() && !fontconfig_may_speak) {
      QCOMPARE(errors.count('\n'), 1);
    } else {
      QVERIFY2(QString::fromUtf8(errors).section(u'\n', 1).contains(said_after),
               errors.constData());
      QCOMPARE(errors.count("olmiron:"), 1);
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
    while (run.started.elapsed() < pause_ms || !waits_in_event_loop(run.program.processId())) {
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

  // The banner and the loading notice are on stdout while the program still sleeps in
  // its pause: read as they come, they are all it has written, and it is asleep. A
  // notice held back until after the pause finds it awake, or the seed chain's building
  // trace behind the notice.
  void noticesAreOutDuringThePause() {
    Run run;
    QVERIFY(run.folder.isValid() && run.runtime.isValid());
    prepare(run, QStringLiteral("offscreen"));
    put_icon(run, built_icon());
    run.program.start();
    QVERIFY(run.program.waitForStarted());
    const QByteArray notices = banner + loading_notice;
    QByteArray out;
    QElapsedTimer waited;
    waited.start();
    while (out.size() < notices.size()) {
      QVERIFY2(run.program.state() == QProcess::Running,
               qPrintable(QString::fromUtf8(run.program.readAllStandardError())));
      QVERIFY2(waited.elapsed() < 30'000, out.constData());
      run.program.waitForReadyRead(20);
      out += run.program.readAllStandardOutput();
    }
    // Having written the notice, the program goes to sleep in the pause, or, when the
    // notice came only after the pause, on to the seed chain and the event loop.
    const qint64 pid = run.program.processId();
    while (!sleeps_in_pause(pid) && !waits_in_event_loop(pid) && !run.program.waitForFinished(0) &&
           waited.elapsed() < 30'000) {
      QThread::usleep(200);
    }
    const bool paused = sleeps_in_pause(pid);
    // Whatever else has come, without waiting for more: asleep in the pause, it has
    // written nothing since the notice.
    run.program.waitForReadyRead(0);
    out += run.program.readAllStandardOutput();
    run.program.kill();
    run.program.waitForFinished();
    QVERIFY2(paused, "the notices came once the pause was over");
    QCOMPARE(out, notices);
    QCOMPARE(run.program.readAllStandardError(), QByteArray());
  }
};

QTEST_GUILESS_MAIN(BinaryTest)
#include "binary_test.moc"
