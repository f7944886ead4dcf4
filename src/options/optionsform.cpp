// SPDX-License-Identifier: GPL-3.0-or-later
// optionsform.cpp — the options dialog's pages, the highlighter tree and its attribute controls.
#include "options/optionsform.h"
#include "options/languageserverspage.h"
#include "toolkit/dialogbuttons.h"
#include "toolkit/helpviewer.h"

#include "toolkit/colors.h"
#include "toolkit/dialogservice.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

// Builds the options dialog and edits the highlighter attributes in a working copy, Attributes,
// not in the user's options. The constructor makes the pages, and FillSyntaxTree gives the tree
// nodes the slot numbers that index Attributes. Selecting a node loads its slot into the colour
// buttons and style boxes through CmdTSSelectionChanged, and a user's change there goes back to
// the same slot through CmdColorSelected. The flag Updating keeps the first direction from setting
// off the second. The working copy has to be filled before Run shows the dialog.
std::function<int(TOptionsFrm&)> TOptionsFrm::ExecOverride;

// ---------------------------------------------------------------- colour button

TColorButton::TColorButton(QWidget* parent) : QToolButton(parent) {
  setIconSize(QSize(40, 14));
  // Comes after setIconSize, because SetColor makes its swatch as large as the icon.
  SetColor(0);
  connect(this, &QToolButton::clicked, this, &TColorButton::Choose);
}

// Shows the colour without emitting ColorChanged; only Choose emits it. The dialog can therefore
// load a slot into the button without the load counting as an edit.
void TColorButton::SetColor(TColor color) {
  // The number itself is kept, not the colour drawn, so one without a colour of its own (clNone)
  // is not replaced by what the swatch shows.
  color_ = color;
  QPixmap swatch(iconSize());
  const QColor shown = colorFromWindows(color);
  swatch.fill(shown.isValid() ? shown : QColor(Qt::transparent));
  QPainter p(&swatch);
  p.setPen(Qt::black);
  // A one-pixel outline reaches one pixel past the rectangle's width and height. For the 40 by 14
  // swatch the rectangle is cut to 39 by 13, so that the right and bottom edges fall on the last
  // column and row instead of outside the pixmap.
  p.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
  // The painter has to let go of the pixmap before the icon takes a copy of it.
  p.end();
  setIcon(QIcon(swatch));
}

// The dialog service gets the colour by reference and changes it in place. A number without a
// colour starts the choice at white, but a cancelled choice returns before SetColor, so the old
// number stays and nothing is emitted.
void TColorButton::Choose() {
  QColor c = colorFromWindows(color_);
  if (!c.isValid()) c = Qt::white;
  if (!DialogService::Current().ChooseColor(this, c)) return;
  SetColor(windowsFromColor(c));
  emit ColorChanged();
}

// ---------------------------------------------------------------- the dialog

namespace {

QCheckBox* Check(const char* caption, QWidget* parent) { return new QCheckBox(QString::fromUtf8(caption), parent); }

// The range is set before the value, since a spin box clamps a value to the range it has at that
// moment.
QSpinBox* Spin(int initial, int maximum) {
  auto* s = new QSpinBox;
  s->setRange(0, maximum);
  s->setValue(initial);
  return s;
}

// The tree of highlighter attributes: a top-level node or a group with its attribute nodes.
struct TSyntaxNode {
  const char* caption;
  // An index into Attributes, counted from 1, which leaves 0 free to mean that there is nothing to
  // edit.
  int slot;  // 0 for a group
  // Only a view of the pairs: their storage lives as long as the table below, which is static.
  std::initializer_list<std::pair<const char*, int>> children;
};

// The numbers have to agree with the slots used when options are applied; 36, for one, is the
// plain text there and a top-level node without children here. The order is only that of display.
// Slots 5 and 27 have no node, so SelectSlot clears the selection for them.
const TSyntaxNode SyntaxTree[] = {
    {"Bez zvýrazňování", 36, {}},
    {"C/C++", 0, {{"Assembler", 1}, {"Bílý znak", 8}, {"Číslo", 7}, {"Identifikátor", 3}, {"Klíčové slovo", 6},
                  {"Komentář", 2}, {"Preprocessor", 4}, {"Řetězec", 9}, {"Znak", 10}}},
    {"HTML", 0, {{"Ampersand", 19}, {"ASP Tag", 20}, {"Bílý znak", 24}, {"Hodnota", 28}, {"Identifikátor", 22},
                 {"Komentář", 21}, {"TAG", 23}, {"Text", 26}, {"Znak", 25}}},
    {"Zavolisp", 0, {{"Bílý znak", 35}, {"Číslo", 33}, {"Identifikátor", 31}, {"Komentář", 29},
                     {"Klíčové slovo", 30}, {"Řetězec", 32}, {"Závorka", 34}}},
    {"Pascal", 0, {{"Assembler", 11}, {"Bílý znak", 16}, {"Číslo", 15}, {"Identifikátor", 13},
                   {"Klíčové slovo", 14}, {"Komentář", 12}, {"Řetězec", 17}, {"Znak", 18}}},
};

constexpr int SlotRole = Qt::UserRole;

}  // namespace

TOptionsFrm::TOptionsFrm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Nastavení"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  // Every style starts empty: the working copy is filled from the options or a window
  // before each run.
  for (TAttributeOptions& a : Attributes.Slots) a.Style = 0;

  pgcOptions = new QTabWidget(this);
  BuildEditorPage();
  BuildHighlighterPage();
  BuildApplicationPage();
  tbsLanguageServers = new TLanguageServersPage;
  pgcOptions->addTab(tbsLanguageServers, QStringLiteral("Jazykové servery"));
  BuildFilesPage();

  QHBoxLayout* buttons = OkCancelRow(this, &btnOK, &btnCancel);
  // Help opens the options' page of the help; the title bar's "?" only gave an empty
  // What's This mode.
  btnHelp = new QPushButton(QStringLiteral("Nápo&věda"));
  // A push button inside a QDialog is auto-default unless told otherwise, and Enter would then
  // open the help when this button has the focus.
  btnHelp->setAutoDefault(false);
  buttons->insertWidget(0, btnHelp);
  // The stretch after the first place keeps Help at the left and pushes the other buttons to the
  // right.
  buttons->insertStretch(1);
  connect(btnHelp, &QPushButton::clicked, this, [] {
    if (THelpViewer* help = THelpViewer::Find()) help->ShowPage(QUrl(QStringLiteral("qrc:/help/index.html#nastaveni")));
  });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pgcOptions);
  layout->addLayout(buttons);
  // The dialog keeps to the size its contents ask for, and the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  setMinimumSize(313, 361);

  // FormCreate: the font list, then nothing selected in the tree.
  cmbFont->addItems(installedFontFamilies());
  // No selection signal has come yet, so the handler is called by hand to disable the attribute
  // controls.
  CmdTSSelectionChanged();
}

void TOptionsFrm::BuildEditorPage() {
  tbsEditor = new QWidget;
  auto* editing = new QGroupBox(QStringLiteral("Vlastnosti editoru"));
  chbAutoIndent = Check("Automatické odsazování", editing);
  chbSmartTabs = Check("Inteligentní tabulátory", editing);
  chbSmartTabDelete = Check("Inteligentní rušení tabulátorů", editing);
  chbTabsToSpaces = Check("Převádět tabulátory na mezery", editing);
  cseTabSize = Spin(4, MaxTabSize);
  auto* e = new QFormLayout(editing);
  for (QCheckBox* c : {chbAutoIndent, chbSmartTabs, chbSmartTabDelete, chbTabsToSpaces}) e->addRow(c);
  e->addRow(QStringLiteral("Velikost tabulátoru:"), cseTabSize);

  auto* view = new QGroupBox(QStringLiteral("Zobrazení"));
  chbShowGutter = Check("Zobrazit lištu", view);
  chbShowLineNumbers = Check("Zobrazit čísla řádků", view);
  chbShowMatchingParen = Check("Zvýraznit odpovídající závorky", view);
  chbFolding = Check("Sbalování bloků", view);
  chbShowWhitespace = Check("Zobrazit mezery a tabulátory", view);
  chbShowLineEnds = Check("Zobrazit konce řádků", view);
  chbIndentGuides = Check("Vodítka odsazení", view);
  chbWordWrap = Check("Zalamovat dlouhé řádky", view);
  cseLongLine = Spin(0, MaxLongLine);
  cmbFont = new QComboBox;
  cmbFont->setEditable(false);
  cseFontSize = Spin(10, MaxFontSize);
  auto* v = new QFormLayout(view);
  for (QCheckBox* c : {chbShowGutter, chbShowLineNumbers, chbShowMatchingParen, chbFolding, chbShowWhitespace,
                       chbShowLineEnds, chbIndentGuides, chbWordWrap})
    v->addRow(c);
  v->addRow(QStringLiteral("Značka dlouhých řádků ve sloupci (0 = žádná):"), cseLongLine);
  v->addRow(QStringLiteral("Písmo:"), cmbFont);
  v->addRow(QStringLiteral("Velikost:"), cseFontSize);

  auto* page = new QVBoxLayout(tbsEditor);
  page->addWidget(editing);
  page->addWidget(view);
  page->addStretch();
  pgcOptions->addTab(tbsEditor, QStringLiteral("Editor"));
}

void TOptionsFrm::BuildHighlighterPage() {
  tbsHighlighter = new QWidget;
  trvSyntax = new QTreeWidget;
  trvSyntax->setHeaderHidden(true);
  trvSyntax->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The selection stays drawn as selected while the colour buttons have the focus.
  QPalette pal = trvSyntax->palette();
  pal.setBrush(QPalette::Inactive, QPalette::Highlight, pal.brush(QPalette::Active, QPalette::Highlight));
  pal.setBrush(QPalette::Inactive, QPalette::HighlightedText, pal.brush(QPalette::Active, QPalette::HighlightedText));
  trvSyntax->setPalette(pal);
  FillSyntaxTree();
  // From here a selection change reaches the handler, which uses controls made only further down.
  // Nothing may select a node before they exist.
  connect(trvSyntax, &QTreeWidget::itemSelectionChanged, this, &TOptionsFrm::CmdTSSelectionChanged);

  grbColors = new QGroupBox(QStringLiteral("Barva"));
  cbtForeground = new TColorButton;
  cbtBackground = new TColorButton;
  auto* c = new QFormLayout(grbColors);
  c->addRow(QStringLiteral("Text:"), cbtForeground);
  c->addRow(QStringLiteral("Pozadí:"), cbtBackground);
  connect(cbtForeground, &TColorButton::ColorChanged, this, &TOptionsFrm::CmdColorSelected);
  connect(cbtBackground, &TColorButton::ColorChanged, this, &TOptionsFrm::CmdColorSelected);

  grbStyle = new QGroupBox(QStringLiteral("Styl"));
  chbBold = Check("Tučně", grbStyle);
  chbItalic = Check("Kurzíva", grbStyle);
  chbUnderline = Check("Podtržené", grbStyle);
  auto* s = new QVBoxLayout(grbStyle);
  for (QCheckBox* b : {chbBold, chbItalic, chbUnderline}) {
    s->addWidget(b);
    // The signal is clicked, not toggled: it comes from the user's action and not from setChecked,
    // so loading a slot does not write it back.
    connect(b, &QCheckBox::clicked, this, &TOptionsFrm::CmdColorSelected);
  }

  auto* right = new QVBoxLayout;
  right->addWidget(grbColors);
  right->addWidget(grbStyle);
  right->addStretch();
  auto* page = new QHBoxLayout(tbsHighlighter);
  page->addWidget(trvSyntax, 1);
  page->addLayout(right);
  pgcOptions->addTab(tbsHighlighter, QStringLiteral("Zvýrazňování syntaxe"));
}

void TOptionsFrm::BuildApplicationPage() {
  tbsApplication = new QWidget;
  grbConfirm = new QGroupBox(QStringLiteral("Potvrzování"));
  chbConfRemoveF = Check("Odstranění složky", grbConfirm);
  chbConfRemoveEF = Check("Odstranění prázdné složky", grbConfirm);
  chbConfRemoveFile = Check("Odstranění souboru", grbConfirm);
  chbConfAppExit = Check("Ukončení aplikace", grbConfirm);
  auto* g = new QVBoxLayout(grbConfirm);
  g->addWidget(chbConfRemoveF);
  auto* indented = new QHBoxLayout;
  // The indent shows the question about empty folders as a special case of the one above it; the
  // two boxes are not linked here.
  indented->addSpacing(20);
  indented->addWidget(chbConfRemoveEF);
  g->addLayout(indented);
  g->addWidget(chbConfRemoveFile);
  g->addWidget(chbConfAppExit);
  grbOpening = new QGroupBox(QStringLiteral("Otevírání souborů"));
  chbHighlightByExtension = Check("Zvýrazňovat syntaxi podle přípony", grbOpening);
  (new QVBoxLayout(grbOpening))->addWidget(chbHighlightByExtension);
  grbSession = new QGroupBox(QStringLiteral("Okna a relace"));
  chbRestoreSession = Check("Obnovit poslední relaci při spuštění", grbSession);
  chbTabbedWindows = Check("Okna jako záložky", grbSession);
  auto* sessionBox = new QVBoxLayout(grbSession);
  sessionBox->addWidget(chbRestoreSession);
  sessionBox->addWidget(chbTabbedWindows);
  auto* page = new QVBoxLayout(tbsApplication);
  page->addWidget(grbConfirm);
  page->addWidget(grbOpening);
  page->addWidget(grbSession);
  page->addStretch();
  pgcOptions->addTab(tbsApplication, QStringLiteral("Aplikace"));
}

void TOptionsFrm::FillSyntaxTree() {
  for (const TSyntaxNode& node : SyntaxTree) {
    auto* top = new QTreeWidgetItem(trvSyntax, {QString::fromUtf8(node.caption)});
    top->setData(0, SlotRole, node.slot);
    for (const auto& [caption, slot] : node.children) {
      auto* item = new QTreeWidgetItem(top, {QString::fromUtf8(caption)});
      item->setData(0, SlotRole, slot);
    }
  }
  trvSyntax->expandAll();
}

// ExecOverride, when set, runs in place of the modal loop and its result is returned as the
// dialog's own. It gets the form with the first page already chosen.
int TOptionsFrm::Run() {
  pgcOptions->setCurrentWidget(tbsEditor);  // each run opens on the page "Editor"
  return ExecOverride ? ExecOverride(*this) : exec();
}

// Widens the range to take in a value outside the usual limits, which the box would otherwise
// clamp and so change unasked. With a maximum of 100, the value 120 gives the range 0 to 120, and
// -3 gives -3 to 100. The range is worked out anew on each call, so an earlier widening does not
// last.
void TOptionsFrm::ShowNumber(QSpinBox* box, int value, int maximum) {
  box->setRange(std::min(0, value), std::max(maximum, value));
  box->setValue(value);
}

// Hides or shows three pages together, the application, language server and file pages. Tabs are
// found by their widget, so their order may change.
void TOptionsFrm::SetApplicationPageVisible(bool visible) {
  pgcOptions->setTabVisible(pgcOptions->indexOf(tbsApplication), visible);
  pgcOptions->setTabVisible(pgcOptions->indexOf(tbsLanguageServers), visible);
  pgcOptions->setTabVisible(pgcOptions->indexOf(tbsFiles), visible);
}


// Gives 0 both for no selection and for a group node, so callers need a single test for "nothing
// to edit".
int TOptionsFrm::SelectedAttribute() const {
  const QList<QTreeWidgetItem*> selected = trvSyntax->selectedItems();
  return selected.isEmpty() ? 0 : selected.first()->data(0, SlotRole).toInt();
}

// Group nodes carry 0, so without the test for a positive slot a call with 0 would select the
// group "C/C++". A slot that no node has clears the selection.
void TOptionsFrm::SelectSlot(int slot) {
  for (QTreeWidgetItemIterator it(trvSyntax); *it; ++it)
    if (slot > 0 && (*it)->data(0, SlotRole).toInt() == slot) {
      // Selecting the node emits the selection signal, which loads the controls. If it was
      // selected already there is no signal and the controls stay as they are.
      trvSyntax->setCurrentItem(*it);
      return;
    }
  trvSyntax->clearSelection();
}

void TOptionsFrm::CmdTSSelectionChanged() {
  // Guards against writing back a half-loaded slot: between the steps below, the style boxes may
  // already show the new slot while the colour buttons still show the previous one.
  Updating = true;
  const int slot = SelectedAttribute();
  // The element type is spelled out because the pointers are of different classes and none could
  // be deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{grbColors, grbStyle, cbtForeground, cbtBackground, chbBold,
                                                    chbItalic, chbUnderline})
    w->setEnabled(slot > 0);
  // With nothing to edit the controls keep their last values, only disabled.
  if (slot > 0) {
    const TAttributeOptions& a = Attributes.Slot(slot);
    chbBold->setChecked(a.Style & TAttributeOptions::Bold);
    chbItalic->setChecked(a.Style & TAttributeOptions::Italic);
    chbUnderline->setChecked(a.Style & TAttributeOptions::Underline);
    cbtForeground->SetColor(a.Foreground);
    cbtBackground->SetColor(a.Background);
  }
  Updating = false;
}

// Writes both colours and the whole style whichever control changed, which is right only while the
// controls show the selected slot.
void TOptionsFrm::CmdColorSelected() {
  const int slot = SelectedAttribute();
  if (Updating || slot == 0) return;
  TAttributeOptions& a = Attributes.Slot(slot);
  a.Foreground = cbtForeground->Color();
  a.Background = cbtBackground->Color();
  // The style is rebuilt from the three boxes, not merged with the old one: with bold and
  // underline ticked it becomes exactly Bold | Underline.
  a.Style = (chbBold->isChecked() ? TAttributeOptions::Bold : 0) |
            (chbItalic->isChecked() ? TAttributeOptions::Italic : 0) |
            (chbUnderline->isChecked() ? TAttributeOptions::Underline : 0);
}
