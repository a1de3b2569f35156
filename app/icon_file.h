// SPDX-FileCopyrightText: 2026 Brakkenwold
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading the window icon from a file that anyone may have put in its place: only a
// regular file of a bounded size is opened and read, and Qt decodes the bytes from
// memory, so it never opens a path of its own. Every refusal names its cause.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

namespace olmiron {

// The largest icon file read; a multi-size Windows icon is well under 1 MiB.
inline constexpr std::size_t max_icon_bytes = std::size_t{8} << 20;
// The widest and tallest picture accepted; no window system shows a bigger icon.
inline constexpr int max_icon_side_pixels = 1024;

// Why the icon could not be had, in Russian and without the file's name, such as
// "файл не найден" or "это папка, а не файл". When the folder the file is in is at
// fault rather than the file, folder() is that folder, absolute, for the report to
// name after the reason ("нет прав на вход в папку"); otherwise it is empty.
class IconRefused : public std::runtime_error {
 public:
  explicit IconRefused(const std::string& reason, std::string folder = {})
      : std::runtime_error(reason), folder_(std::move(folder)) {}
  [[nodiscard]] const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
};

// `path` as a report names it: made absolute against the working folder when it is
// relative, and left as it is when it is absolute or the working folder no longer
// exists, having been removed while the program was in it.
[[nodiscard]] std::string path_in_report(const std::string& path);

// The whole content of the regular file at `path`. The file is checked with stat()
// before it is opened (a FIFO, device, socket or folder is refused without an open,
// which could block), opened without blocking, checked again through the descriptor,
// and read to at most max_icon_bytes. Throws IconRefused when it is missing, a
// folder, not a regular file, behind a symlink loop, not readable, empty or too large;
// and, for a relative `path`, when the working folder has been removed ("рабочая папка
// удалена"). Denied access is blamed on the file's folder when this user may not enter
// it, and on the file otherwise.
[[nodiscard]] QByteArray read_icon_bytes(const std::string& path);

// The icon held in `bytes`, with every picture of a multi-size icon file. Throws
// IconRefused when the bytes are not an image of a known format, are damaged, or
// their first picture is larger than max_icon_side_pixels on a side; later pictures
// that cannot be read are left out.
[[nodiscard]] QIcon icon_from_bytes(const QByteArray& bytes);

}  // namespace olmiron
