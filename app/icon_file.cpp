// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/icon_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QSize>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace olmiron {

namespace {

// Room for the decoded pixels of the largest accepted picture, with some to spare:
// Qt refuses to decode a picture that would need more, whatever its header claims.
constexpr int max_decode_megabytes = 16;
// An .ico file may hold the picture at several sizes; more than this is not an icon.
constexpr int max_icon_pictures = 32;

// The working folder, or nothing when getcwd() fails.
[[nodiscard]] std::optional<std::string> working_folder() {
  const std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
  if (folder == nullptr) return std::nullopt;
  return std::string(folder.get());
}

// Whether the working folder has been removed while the program is in it, which is
// when getcwd() fails with ENOENT.
[[nodiscard]] bool working_folder_removed() {
  const std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
  return folder == nullptr && errno == ENOENT;
}

[[nodiscard]] bool is_relative(const std::string& path) {
  return !path.starts_with('/');
}

// The folder that holds `path`: "." for a bare name.
[[nodiscard]] std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Denied access to `path`, blamed on its folder when this user may not search it: then
// no name in it can be looked up, the file's included.
[[nodiscard]] IconRefused access_denied(const std::string& path) {
  const std::string folder = folder_of(path);
  if (::faccessat(AT_FDCWD, folder.c_str(), X_OK, AT_EACCESS) != 0 && errno == EACCES) {
    return IconRefused("нет прав на вход в папку", path_in_report(folder));
  }
  return IconRefused("нет прав на чтение файла");
}

[[nodiscard]] IconRefused refusal_for_error(int error, const std::string& path) {
  switch (error) {
    case ENOENT:
      // A removed working folder holds nothing, and has no path to name.
      if (is_relative(path) && working_folder_removed()) {
        return IconRefused("рабочая папка удалена");
      }
      return IconRefused("файл не найден");
    case ELOOP:
      return IconRefused("символические ссылки на файл замкнуты в петлю");
    case ENOTDIR:
      return IconRefused("часть пути к файлу — не папка");
    case ENAMETOOLONG:
      return IconRefused("путь к файлу слишком длинный");
    case EACCES:
    case EPERM:
      return access_denied(path);
    default:
      return IconRefused(std::string("файл не читается: ") + std::strerror(error));
  }
}

// Throws unless `status` is that of a regular file, naming what it is instead.
void require_regular_file(const struct stat& status) {
  const mode_t type = status.st_mode & S_IFMT;
  switch (type) {
    case S_IFREG:
      return;
    case S_IFDIR:
      throw IconRefused("это папка, а не файл");
    case S_IFIFO:
      throw IconRefused("это не обычный файл, а именованный канал");
    case S_IFCHR:
    case S_IFBLK:
      throw IconRefused("это не обычный файл, а устройство");
    case S_IFSOCK:
      throw IconRefused("это не обычный файл, а сокет");
    default:
      throw IconRefused("это не обычный файл");
  }
}

[[nodiscard]] IconRefused too_many_bytes() {
  return IconRefused("файл слишком велик для значка: больше " +
                     std::to_string(max_icon_bytes >> 20) + " МиБ");
}

// Closes a descriptor when the scope ends.
class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() { ::close(fd_); }
  [[nodiscard]] int fd() const { return fd_; }

 private:
  int fd_;
};

// Sets Qt's program-wide limit on decoded pictures for as long as it lives.
class DecodeLimit {
 public:
  explicit DecodeLimit(int megabytes) : previous_(QImageReader::allocationLimit()) {
    QImageReader::setAllocationLimit(megabytes);
  }
  DecodeLimit(const DecodeLimit&) = delete;
  DecodeLimit& operator=(const DecodeLimit&) = delete;
  ~DecodeLimit() { QImageReader::setAllocationLimit(previous_); }

 private:
  int previous_;
};

[[nodiscard]] bool too_large(QSize picture) {
  return picture.width() > max_icon_side_pixels || picture.height() > max_icon_side_pixels;
}

[[nodiscard]] IconRefused unreadable_picture(const QImageReader& reader) {
  switch (reader.error()) {
    case QImageReader::UnsupportedFormatError:
      return IconRefused("в файле нет изображения известного формата");
    case QImageReader::InvalidDataError:
      return IconRefused("изображение в файле повреждено");
    default:
      return IconRefused("изображение не читается: " + reader.errorString().toStdString());
  }
}

}  // namespace

std::string path_in_report(const std::string& path) {
  if (!is_relative(path)) return path;
  const std::optional<std::string> folder = working_folder();
  if (!folder) return path;
  // Qt's reading of a file name from its bytes, and its joining and tidying of paths.
  return QDir::cleanPath(QFile::decodeName(QByteArray::fromStdString(*folder)) + u'/' +
                         QFile::decodeName(QByteArray::fromStdString(path)))
      .toStdString();
}

QByteArray read_icon_bytes(const std::string& path) {
  struct stat status = {};
  if (::stat(path.c_str(), &status) != 0) throw refusal_for_error(errno, path);
  require_regular_file(status);

  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw refusal_for_error(errno, path);
  const OpenFile file(fd);
  // What was checked by name may have been replaced before the open.
  if (::fstat(file.fd(), &status) != 0) throw refusal_for_error(errno, path);
  require_regular_file(status);
  if (static_cast<std::size_t>(status.st_size) > max_icon_bytes) throw too_many_bytes();

  // The size that fstat gave may be wrong (a file still growing, or one of /proc), so
  // the reading stops at the bound, not at that size.
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(status.st_size));
  std::array<char, std::size_t{64} << 10> block{};
  while (true) {
    const ssize_t got = ::read(file.fd(), block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw refusal_for_error(errno, path);
    if (got == 0) break;
    if (static_cast<std::size_t>(bytes.size()) + static_cast<std::size_t>(got) > max_icon_bytes) {
      throw too_many_bytes();
    }
    bytes.append(block.data(), got);
  }
  if (bytes.isEmpty()) throw IconRefused("файл пуст");
  return bytes;
}

QIcon icon_from_bytes(const QByteArray& bytes) {
  const DecodeLimit limit(max_decode_megabytes);
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);  // the format is told by the content alone
  QIcon icon;
  for (int read = 0; read < max_icon_pictures; ++read) {
    // The size comes from the header, before any pixel is decoded.
    const QSize picture = reader.size();
    if (too_large(picture)) {
      if (read > 0) break;  // the later sizes are a bonus; the first one is required
      throw IconRefused(
          "изображение слишком велико для значка: " + std::to_string(picture.width()) + " × " +
          std::to_string(picture.height()) + " точек, допустимо до " +
          std::to_string(max_icon_side_pixels) + " × " + std::to_string(max_icon_side_pixels));
    }
    const QImage image = reader.read();
    if (image.isNull()) {
      if (read > 0) break;
      throw unreadable_picture(reader);
    }
    icon.addPixmap(QPixmap::fromImage(image));
    if (!reader.jumpToNextImage()) break;
  }
  return icon;
}

}  // namespace olmiron
