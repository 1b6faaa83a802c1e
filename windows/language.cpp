#include "language.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace mogpon {

namespace {

constexpr const char* kTranslations = ":/i18n";
constexpr const char* kProgramTexts = "mogpon2";

// Loads into translator the program's texts in language; false when it has no translation
// into that language.
bool LoadProgramTexts(QTranslator& translator, const QLocale& language) {
  return translator.load(language, QString::fromLatin1(kProgramTexts), QStringLiteral("_"),
                         QString::fromLatin1(kTranslations));
}

}  // namespace

QLocale ChooseLanguage(const QStringList& desktopLanguages) {
  for (const QString& name : desktopLanguages) {
    const QLocale language(name);
    if (language.language() == QLocale::Japanese) break;
    if (language.language() == QLocale::C) continue;
    QTranslator probe;
    if (LoadProgramTexts(probe, language)) return language;
  }
  return QLocale(QLocale::Japanese, QLocale::Japan);
}

ProgramLanguage::ProgramLanguage(const QStringList& desktopLanguages) {
  const QLocale language = ChooseLanguage(desktopLanguages);
  // Japanese is the texts' own language: no translation of them to load.
  if (language.language() != QLocale::Japanese && LoadProgramTexts(programTexts_, language))
    QCoreApplication::installTranslator(&programTexts_);
  if (qtTexts_.load(language, QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&qtTexts_);
}

ProgramLanguage::~ProgramLanguage() {
  QCoreApplication::removeTranslator(&qtTexts_);
  QCoreApplication::removeTranslator(&programTexts_);
}

}  // namespace mogpon
