// SPDX-License-Identifier: GPL-2.0-or-later
#include "form4.h"

#include <QListWidget>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>

#include "data/record_file.h"
#include "windows/colours.h"
#include "windows/controls.h"
#include "windows/fonts.h"
#include "windows/form1.h"
#include "windows/geometry.h"
#include "windows/program.h"
#include "windows/text_fit.h"
#include "windows/texts.h"
#include "windows/picture_files.h"
#include "windows/window_place.h"

namespace mogpon {

namespace {

constexpr int kListLeft = 120;  // twips

}  // namespace

Form4::Form4(GameProgram& program) : program_(program) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(tr("モグポンの世界へようこそ", "the player selection window"));
  const auto& folders = program.services().assetFolders;
  setWindowIcon(program.WindowIcon("form4.png"));
  SetBackground(this, ColourOf(kWhite));

  // The banner is drawn into its designed box, whatever the screen's pixel density.
  Image1 = new QLabel(this);
  Image1->setPixmap(LoadPicture(folders, "banner.bmp"));
  Image1->setScaledContents(true);
  PlaceTwips(Image1, 1200, 0, 3324, 732);

  Label1 = new AutoLabel(tr("ユーザーを選択、または作成してください。"), this);
  Label1->setFont(LayoutFont(kGothic, 12));
  Label1->setAttribute(Qt::WA_TranslucentBackground);
  PlaceTwips(Label1, 840, 240, 4248, 240);
  Label1->adjustSize();

  List1 = new QListWidget(this);
  List1->setFont(LayoutFont(kMincho, 13.8));
  SetBackground(List1, ColourOf(kSilver));
  List1->setSelectionMode(QAbstractItemView::SingleSelection);
  PlaceTwips(List1, kListLeft, 720, 4692, 2256);
  FitListToTheSlots();
  connect(List1, &QListWidget::itemSelectionChanged, this, &Form4::List1_Click);
  // A double-click, or Enter on the slot that carries the focus band, chooses the player;
  // one click never does, even where the desktop activates items with a single click, so
  // that a slot can be clicked and named first.
  connect(List1, &QListWidget::itemDoubleClicked, this, &Form4::List1_DblClick);
  for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
    new QShortcut(QKeySequence(key), List1, this, &Form4::List1_Return, Qt::WidgetShortcut);

  Command1 = new QPushButton(tr("作成", "names the chosen player slot"), this);
  SetBackground(Command1, ColourOf(kGrey));
  Command1->setAutoDefault(true);  // Enter presses it when it has the keyboard
  PlaceTwips(Command1, 4920, 840, 732, 2052);
  connect(Command1, &QPushButton::clicked, this, &Form4::Command1_Click);

  // A window manager's title bar takes its height out of the designed outer size: the
  // client area keeps the list whole, with the margin it has on its left below it.
  // Its contents keep their places whatever its size: the player cannot resize it.
  PlaceWindowTwips(this, {.left = 2820,
                          .top = 3852,
                          .width = 5784,
                          .height = 3264,
                          .fixed = true,
                          .minimumClient = QSize(0, List1->geometry().bottom() + 1 + PixelsOf(kListLeft))});
}

void Form4::FitListToTheSlots() {
  // The free Mincho face's rows are taller than those the designed list was drawn for: the
  // list grows until it shows every slot whole, as laid out in its face and style.
  List1->addItems(QStringList(UserRoster::kSlots, QString()));
  const int rows = UserRoster::kSlots * List1->sizeHintForRow(0) + 2 * List1->frameWidth();
  List1->resize(List1->width(), std::max(List1->height(), rows));
  List1->clear();
}

bool Form4::Form_Load() {
  UserRoster& roster = program_.Roster();
  try {
    roster.LoadRoster(program_.services().dataFolder);
  } catch (const DataFileError& error) {
    program_.Fail(error);
    return false;
  }
  roster.usernum = 0;
  FillList();
  return true;
}

void Form4::FillList() {
  List1->clear();
  for (const UserRecord& user : program_.Roster().Users) AddWholeEntry(List1, DisplayName(user.Name.Chars()));
  List1->clearSelection();
  // The keyboard starts from the slot a new name goes into: it carries the focus band, Enter
  // chooses it and the arrows move on from it. Nothing is selected.
  List1->setCurrentRow(program_.Roster().usernum, QItemSelectionModel::NoUpdate);
}

// The signal also comes when a selection is cleared; usernum then keeps its last value. The row
// test comes first because item(-1) is null.
void Form4::List1_Click() {
  const int row = List1->currentRow();
  if (row >= 0 && List1->item(row)->isSelected()) program_.Roster().usernum = row;
}

void Form4::Command1_Click() {
  UserName = program_.services().dialogs.InputName(this, tr("ユーザー名を入れてください｡"),
                                                   tr("ユーザー名入力", "the name box's title"));
  if (UserName.isEmpty()) return;
  program_.Roster().NameSlot(UserName.toStdU16String());
  FillList();
}

void Form4::List1_Return() {
  const int row = List1->currentRow();
  if (row < 0) return;
  List1->setCurrentRow(row);  // selected, as by the click a double-click starts with
  List1_DblClick();
}

void Form4::List1_DblClick() {
  const QList<QListWidgetItem*> selected = List1->selectedItems();
  if (selected.isEmpty()) return;  // nothing to choose
  const int row = List1->row(selected.front());
  // A game is always played under a name: a slot without one is named first.
  if (selected.front()->text().trimmed().isEmpty()) {
    program_.Roster().usernum = row;
    Command1_Click();
    if (UserName.trimmed().isEmpty()) return;
    List1->setCurrentRow(row);
  }
  UserRoster& roster = program_.Roster();
  try {
    roster.ChoosePlayer(row);
  } catch (const DataFileError& error) {
    program_.Fail(error);
    return;
  }
  Form1* main = program_.MainWindow();
  if (!main) return;
  main->SetUserCaption(MenuName(roster.Player.Name.Chars()));
  main->show();
  close();
}

}  // namespace mogpon
