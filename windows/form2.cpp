// SPDX-License-Identifier: GPL-2.0-or-later
#include "form2.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QShortcut>

#include "game/number_text.h"
#include "windows/controls.h"
#include "windows/fonts.h"
#include "windows/form1.h"
#include "windows/geometry.h"
#include "windows/program.h"
#include "windows/window_place.h"

namespace mogpon {

namespace {

// The OK and キャンセル buttons' row, and the margin the layout leaves below it (twips).
constexpr int kButtonTop = 1680;
constexpr int kButtonHeight = 372;
// Button top, button height and this margin add up to 1680 + 372 + 84 = 2136 twips, the designed
// outer height. As the minimum of the client area, that sum makes the title bar come on top of it.
constexpr int kMarginBelowButtons = 84;

// The parent owns the label and deletes it, so the caller does not.
AutoLabel* NewLabel(const QString& text, double points, QWidget* parent) {
  auto* label = new AutoLabel(text, parent);
  label->setFont(LayoutFont(kGothic, points));
  return label;
}

}  // namespace

// A child of the main window, so it cannot outlive main_, and it deletes itself on closing.
// Form_Load has to follow construction: it fills in the current settings and locks the start
// button.
Form2::Form2(GameProgram& program, Form1& main)
    : QWidget(&main, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      main_(main) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(tr("細かな設定", "the settings dialog"));
  setWindowIcon(program.WindowIcon("form2.png"));
  setFont(LayoutFont(kGothic, 9));

  Frame1 = new QGroupBox(tr("発射時間", "the time limit of a game"), this);
  Frame1->setFont(LayoutFont(kGothic, 12));
  PlaceTwips(Frame1, 240, 120, 2895, 1455);
  ba = new KeyboardScrollBar(10, 180, Frame1);
  PlaceTwips(ba, 240, 480, 2535, 375);
  Label1 = NewLabel(QStringLiteral("０"), 20.4, Frame1);
  Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  PlaceTwips(Label1, 1080, 840, 1095, 375);
  Label2 = NewLabel(tr("秒", "the unit of the time limit, after its number"), 18, Frame1);
  PlaceTwips(Label2, 2280, 840, 375, 375);

  Frame2 = new QGroupBox(tr("的の動き", "the speed of the target"), this);
  Frame2->setFont(LayoutFont(kGothic, 12));
  PlaceTwips(Frame2, 3240, 120, 3255, 1455);
  bi = new KeyboardScrollBar(1, 30, Frame2);
  PlaceTwips(bi, 240, 480, 2895, 375);
  Label3 = NewLabel(QStringLiteral("０"), 20.4, Frame2);
  Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  PlaceTwips(Label3, 960, 840, 1095, 375);
  Label4 = NewLabel(tr("km/秒", "the unit of the speed level, after its number"), 18, Frame2);
  PlaceTwips(Label4, 2160, 840, 975, 375);

  OKbt = new QPushButton(tr("OK"), this);
  PlaceTwips(OKbt, 4440, kButtonTop, 972, kButtonHeight);
  NObt = new QPushButton(tr("キャンセル"), this);
  PlaceTwips(NObt, 5520, kButtonTop, 972, kButtonHeight);
  // Enter presses the button that has the keyboard, as in any dialog.
  for (QPushButton* button : {OKbt, NObt}) button->setAutoDefault(true);

  // Connected before Form_Load sets the values, so the labels follow the bars from the start.
  connect(ba, &QScrollBar::valueChanged, this, &Form2::ba_Change);
  connect(bi, &QScrollBar::valueChanged, this, &Form2::bi_Change);
  connect(OKbt, &QPushButton::clicked, this, &Form2::OKbt_Click);
  connect(NObt, &QPushButton::clicked, this, &Form2::NObt_Click);
  // Esc presses キャンセル, as in any dialog.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, NObt, &QPushButton::click);

  // The buttons lie so near the bottom of the designed outer size that a window manager's
  // title bar would cover them: the client area keeps room for them whole.
  PlaceWindowTwips(this, {.left = 852,
                          .top = 2988,
                          .width = 6780,
                          .height = 2136,
                          .fixed = true,
                          .minimumClient = QSize(0, PixelsOf(kButtonTop + kButtonHeight + kMarginBelowButtons))});
}

void Form2::Form_Load() {
  // No game can start while the dialog is open. Form1 watches this button, so its start menu item
  // goes grey too; closeEvent undoes both.
  main_.Command1->setEnabled(false);
  // Written directly, because setValue emits valueChanged only when the value changes: a bar
  // already at the right value would leave its label at the placeholder.
  Label1->setText(QString::fromStdString(IntegerText(main_.Settings.Jikan)));
  Label3->setText(QString::fromStdString(SingleText(GameSettings::SpeedLevelOf(main_.Settings.SpeedA))));
  ba->setValue(Label1->text().toInt());
  bi->setValue(Label3->text().toInt());
}

// Moving a bar changes only its label. The settings stay untouched until OK.
void Form2::ba_Change() { Label1->setText(QString::number(ba->value())); }

void Form2::bi_Change() { Label3->setText(QString::number(bi->value())); }

void Form2::OKbt_Click() {
  // The one place where the dialog changes the settings. It passes on the speed level shown, not
  // SpeedA itself, the reverse of the SpeedLevelOf conversion in Form_Load.
  main_.Settings.ApplyDialog(static_cast<std::int16_t>(ba->value()), static_cast<std::int16_t>(bi->value()));
  close();
}

// Nothing needs undoing, since the bars have written only to the labels.
void Form2::NObt_Click() { close(); }

void Form2::closeEvent(QCloseEvent* event) {
  // OK, キャンセル, Esc and the title bar's close button all end here, so the start button is given
  // back whichever way the dialog closes, and only once.
  if (!unloaded_) {
    unloaded_ = true;
    main_.Command1->setEnabled(true);
  }
  event->accept();
}

}  // namespace mogpon
