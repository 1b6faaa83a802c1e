// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Reading the windows' pictures from the asset folders.

#include <QImage>
#include <QPixmap>

#include <filesystem>
#include <string_view>
#include <vector>

namespace mogpon {

// Reads a picture file in the format its name ends with, and only when that fails in the
// format its content shows. Guessing from the content loads every image plug-in Qt has
// (with their libraries) just to read a PNG or a BMP.
QImage ReadPicture(const std::filesystem::path& file);

// The window's icon, cursor or picture from the asset folders; a null pixmap when missing.
QPixmap LoadPicture(const std::vector<std::filesystem::path>& folders, std::string_view name);

}  // namespace mogpon
