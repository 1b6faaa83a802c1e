// The package's own faces (see packaged_fonts.h).
#include "windows/packaged_fonts.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QString>

#include "data/file_lookup.h"
#include "windows/fonts.h"

namespace mogpon {

void AddPackagedFonts() {
  const QDir fonts(QString::fromStdU16String((ProgramFolder() / "fonts").u16string()));
  if (ProgramFolder().empty() || !fonts.exists()) return;
  if (QFontDatabase::hasFamily(QString::fromUtf8(kGothic)) && QFontDatabase::hasFamily(QString::fromUtf8(kMincho)))
    return;
  // The substitutes InstallFontSubstitutes names (Monapo, IPA P Gothic, IPA P Mincho) then
  // stand in for the missing faces as they do on Linux.
  for (const QString& name : fonts.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files))
    QFontDatabase::addApplicationFont(fonts.filePath(name));
  // The system's own face for menus and dialog buttons (Tahoma, Segoe UI) has no Japanese,
  // and the fallback the system picks for it is a Mincho: the shipped Gothic draws them at
  // the system's size, as the desktop's sans face does on Linux.
  QFont font = QApplication::font();
  font.setFamilies({QString::fromUtf8(kGothic)});
  QApplication::setFont(font);
}

}  // namespace mogpon
