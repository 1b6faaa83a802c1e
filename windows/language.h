#pragma once
// The language the program speaks. Its texts are written in Japanese, which it speaks
// unless the desktop asks for a language it has a translation for (English): the desktop's
// languages are tried in the desktop's order (QLocale::uiLanguages: LANGUAGE, then LC_ALL,
// LC_MESSAGES or LANG), and the first that is Japanese or has a translation is chosen.
// Under C, or with only languages it has no translation for, the program speaks Japanese.
//
// The translations are built into the program (:/i18n/mogpon2_<language>.qm), so a moved
// or installed program finds them. Qt's own texts (the colour picker, OK and Cancel)
// follow the same language, from Qt's translations on the system.

#include <QLocale>
#include <QStringList>
#include <QTranslator>

namespace mogpon {

// The language of desktopLanguages that the program speaks (QLocale::Japanese when none
// with a translation comes before Japanese).
QLocale ChooseLanguage(const QStringList& desktopLanguages);

// Installs the program's texts and Qt's own in the chosen language for as long as it lives.
class ProgramLanguage {
 public:
  explicit ProgramLanguage(const QStringList& desktopLanguages = QLocale::system().uiLanguages());
  ~ProgramLanguage();
  ProgramLanguage(const ProgramLanguage&) = delete;
  ProgramLanguage& operator=(const ProgramLanguage&) = delete;

 private:
  QTranslator programTexts_;
  QTranslator qtTexts_;
};

}  // namespace mogpon
