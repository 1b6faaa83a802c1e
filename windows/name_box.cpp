// SPDX-License-Identifier: GPL-2.0-or-later
#include "name_box.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

#include "data/record_codec.h"
#include "windows/text_fit.h"

namespace mogpon {

namespace {

// A character the field has no room for, as the box names it: itself and its code point,
// so that a character that shows as nothing (a joiner, an odd space) is named too.
QString RefusedCharacterText(char32_t c) {
  const QString code = QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
  QString shown = QString::fromUcs4(&c, 1);
  if (QChar::category(c) == QChar::Mark_NonSpacing || QChar::category(c) == QChar::Mark_Enclosing)
    shown.prepend(QChar(0x25CC));  // a combining mark shows on a dotted circle
  return NameBox::tr("「%1」(%2)は、\nユーザー名に使えない文字です。", "a character and its code point")
      .arg(shown, code);
}

QString TooLongText() {
  return NameBox::tr("ユーザー名は半角%1文字（全角%2文字）までです。").arg(NameFit::kBytes).arg(NameFit::kBytes / 2);
}

// The first character of typed that the field keeps as another: "「〜」は「～」として入ります。".
QString ReplacementText(const QString& typed, const QString& kept) {
  for (qsizetype i = 0; i < typed.size() && i < kept.size(); ++i) {
    if (typed[i] != kept[i]) return NameBox::tr("「%1」は「%2」として入ります。").arg(typed[i], kept[i]);
  }
  return {};
}

}  // namespace

QString NameRoomText(std::size_t bytesLeft) {
  if (bytesLeft == 0) return NameBox::tr("これ以上は入りません。") + u'\n' + TooLongText();
  if (bytesLeft == 1) return NameBox::tr("あと半角1文字分入ります。");
  return NameBox::tr("あと半角%1文字分（全角%2文字分）入ります。").arg(bytesLeft).arg(bytesLeft / 2);
}

QValidator::State NameValidator::validate(QString& input, int&) const {
  const NameFit fit = FitName(input.toStdU16String());
  if (fit.missing) {
    note_ = RefusedCharacterText(*fit.missing);
    return Invalid;
  }
  if (!fit.Fits()) {
    note_ = TooLongText();
    return Invalid;
  }
  // The field keeps every character in the same place, one for one. The line edit checks
  // the replaced text again at once; the note of the replacement stays for it.
  const QString kept = QString::fromStdU16String(fit.kept);
  if (kept == replacedText_) return Acceptable;
  const QString replacement = ReplacementText(input, kept);
  note_ = replacement.isEmpty() ? NameRoomText(fit.BytesLeft()) : replacement + u'\n' + NameRoomText(fit.BytesLeft());
  replacedText_ = replacement.isEmpty() ? QString() : kept;
  input = kept;
  return Acceptable;
}

NameBox::NameBox(QWidget* parent, const QString& prompt, const QString& title) : QDialog(parent) {
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(prompt, this));
  edit_ = new QLineEdit(this);
  validator_ = new NameValidator(edit_);
  edit_->setValidator(validator_);
  layout->addWidget(edit_);
  status_ = new QLabel(NameRoomText(NameFit::kBytes), this);
  status_->setWordWrap(true);
  // Each line of a note fits across, and three lines are kept for it (a replacement in a
  // full box), so the box does not jump as the note changes.
  status_->setMinimumWidth(static_cast<int>(std::ceil(TextAdvance(status_, TooLongText()))));
  status_->setMinimumHeight(3 * status_->fontMetrics().lineSpacing());
  status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(status_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  setMinimumWidth(TitleBarWidth(title));
  connect(edit_, &QLineEdit::textChanged, this, &NameBox::ShowNote);
  connect(edit_, &QLineEdit::inputRejected, this, &NameBox::ShowNote);
}

QString NameBox::StatusText() const { return status_->text(); }

void NameBox::ShowNote() { status_->setText(validator_->Note()); }

}  // namespace mogpon
