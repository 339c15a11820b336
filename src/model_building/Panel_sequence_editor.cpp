/*
 * Runs the Chain panel: a list of folders, the residue buttons of the chosen folder, and the
 * torsion conformations read from its .conf files. Each change cascades down one chain of calls:
 * renew_chain_type, renew_residues, renew_conformational_type, renew_conformation_N, then
 * renew_conformation. Each step is guarded on its own and calls the next outside its guard, so a
 * failure in one step still renews the steps after it. Residue buttons hand their names to the
 * Sequence panel, which also reads the conformation spin box and the shared conformations when it
 * builds.
 */
#include "Panel_sequence_editor.h"

#include "Guarded_call.h"
#include "Model/Model_impl.h"
#include "Panel_sequence.h"
#include "Storable/Quelvane_file.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <QAction>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QSpinBox>
#include <QToolButton>

namespace QV {

namespace {

// The text before the first dot: "ALA.qvl" gives "ALA", and "a.b.qvl" gives "a".
QString base_name(const QString& file) { return file.section('.', 0, 0); }

}  // namespace

Panel_sequence_editor::Panel_sequence_editor()
    : Panel("Chain", "middle"),
      folder(Program_folders::repository().to_QString()),
      conformation_model_(new Model_impl),
      conformation_reader_(new Quelvane_file(*conformation_model_)) {
  setupUi(this);
  // Two columns: the torsion name and its angle in degrees, both filled by renew_conformation.
  tableWidget_Conformation->setColumnCount(2);
  tableWidget_Conformation->horizontalHeader()->hide();
  tableWidget_Conformation->verticalHeader()->hide();
  // A click lists the residues of the clicked folder without moving into it. A double click makes
  // it the browsed folder and lists its subfolders.
  connect(listWidget_Chain_type, &QListWidget::itemClicked, this, &Panel_sequence_editor::renew_residues);
  connect(listWidget_Chain_type, &QListWidget::itemDoubleClicked, this, &Panel_sequence_editor::change_repository);
  connect(listWidget_Conformational_type, &QListWidget::currentItemChanged, this,
          &Panel_sequence_editor::renew_conformation_N);
  // Every value change redraws the table, so code that sets the spin box for other reasons blocks
  // its signals.
  connect(spinBox_Conformation_N, QOverload<int>::of(&QSpinBox::valueChanged), this,
          &Panel_sequence_editor::renew_conformation);
  // Fills every part of the panel once, running down the whole chain of renewals.
  renew_chain_type();
}

Panel_sequence_editor::~Panel_sequence_editor() = default;

QDir Panel_sequence_editor::repository() const {
  QDir chosen = folder;
  QListWidgetItem* item = listWidget_Chain_type->currentItem();
  // With no folder chosen, this is the browsed folder itself. QDir::cd leaves the path unchanged
  // when the subfolder does not exist.
  chosen.cd(item ? item->text() : QString("."));
  return chosen;
}

void Panel_sequence_editor::change_repository(QListWidgetItem* item) {
  if (!item) return;
  // The browsed folder moves one level down, or up for the ".." entry that AllDirs lists.
  folder.cd(item->text());
  renew_chain_type();
}

void Panel_sequence_editor::renew_chain_type() {
  guarded("Listing the chain types", [&] {
    listWidget_Chain_type->clear();
    listWidget_Chain_type->addItems(folder.entryList(QDir::AllDirs, QDir::Name));
  });
  renew_residues();
}

void Panel_sequence_editor::renew_residues() {
  guarded("Listing the residues", [&] {
    // The buttons keep the width of their names: where the tab area is narrower than four of
    // them in a row, the row scrolls rather than cutting the names short.
    delete widget_Residues;
    // The old grid, with its buttons and their actions, was deleted just before, and a fresh one
    // is built here.
    widget_Residues = new QWidget;
    widget_Residues->setObjectName("widget_Residues");
    auto* grid = new QGridLayout(widget_Residues);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(5);
    const QStringList files = repository().entryList({"*.qvl"}, QDir::Files, QDir::Name);
    for (int i = 0; i < files.size(); ++i) {
      auto* button = new QToolButton(widget_Residues);
      button->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
      auto* action = new QAction(base_name(files[i]), button);
      button->setDefaultAction(action);
      connect(button, &QToolButton::triggered, this, &Panel_sequence_editor::add_residue);
      // Four buttons to a row: the sixth file, i = 5, lands at row 1, column 1.
      grid->addWidget(button, i / 4, i % 4);
    }
    scrollArea_Residues->setWidget(widget_Residues);
    widget_Residues->show();  // an area already shown does not show the widget it is given
  });
  renew_conformational_type();
}

void Panel_sequence_editor::renew_conformational_type() {
  guarded("Listing the conformations", [&] {
    // Without the blocker, the clearing and each added item would each renew the conformation.
    // Instead it is renewed once, after the list is full.
    const QSignalBlocker quiet(listWidget_Conformational_type);
    listWidget_Conformational_type->clear();
    for (const QString& file : repository().entryList({"*.conf"}, QDir::Files, QDir::Name))
      listWidget_Conformational_type->addItem(base_name(file));
  });
  renew_conformation_N();
}

void Panel_sequence_editor::clear_conformation() {
  // Blocked so that setting 0 does not redraw the table. A disabled spin box marks that no
  // conformation is available, and both renew_conformation and the Sequence panel's build read it.
  const QSignalBlocker quiet(spinBox_Conformation_N);
  spinBox_Conformation_N->setValue(0);
  spinBox_Conformation_N->setEnabled(false);
  label_Conformations_range->clear();
  label_Conformations_range->setEnabled(false);
  tableWidget_Conformation->setRowCount(0);
  tableWidget_Conformation->setEnabled(false);
}

void Panel_sequence_editor::renew_conformation_N() {
  guarded("Reading the conformations", [&] {
    {
      // Blocked so that the table is redrawn only once, at the end.
      const QSignalBlocker quiet(spinBox_Conformation_N);
      spinBox_Conformation_N->setValue(0);
    }
    spinBox_Conformation_N->setEnabled(true);
    label_Conformations_range->setEnabled(true);
    tableWidget_Conformation->setEnabled(true);
    QListWidgetItem* item = listWidget_Conformational_type->currentItem();
    // With no type chosen, the folder's "- default -.conf" file is used.
    const QString name = item ? item->text() + ".conf" : QString("- default -.conf");
    const QDir dir = repository();
    // Emptied before the file check, so a missing or empty file leaves no torsion types behind.
    conformations.clear();
    if (!QFileInfo(dir.filePath(name)).isFile()) {
      clear_conformation();
      return;
    }
    // Cleared so that nothing from the previously read file remains in the model during this read.
    conformation_model_->clear();
    conformation_reader_->read(Text(dir.absoluteFilePath(name)));
    for (const Quelvane_file::Torsion& t : conformation_reader_->torsions())
      conformations.add_torsion_type(t.type, t.angle, t.residue.is_blank() ? Text("-") : t.residue);
    const int n = conformations.type_count();
    if (n == 0) {
      clear_conformation();
      return;
    }
    {
      const QSignalBlocker quiet(spinBox_Conformation_N);
      // The range is 0 to n-1: with 3 types, the spin box takes 0, 1 or 2 and the label reads "of
      // 3".
      spinBox_Conformation_N->setRange(0, n - 1);
    }
    label_Conformations_range->setText(tr("of %1").arg(n));
  });
  renew_conformation();
}

void Panel_sequence_editor::renew_conformation() {
  guarded("Showing a conformation", [&] {
    tableWidget_Conformation->setRowCount(0);
    // A disabled spin box means there are no conformations, so the table stays empty.
    if (!spinBox_Conformation_N->isEnabled()) return;
    conformations.seek_type(spinBox_Conformation_N->value());
    for (; conformations.has_type(); conformations.next_type()) {
      Text name;
      double value = 0;
      conformations.current_type(name, value);
      const int row = tableWidget_Conformation->rowCount();
      tableWidget_Conformation->insertRow(row);
      tableWidget_Conformation->setItem(row, 0, new QTableWidgetItem(name.to_QString()));
      // The stored angle is multiplied by 180/π to show degrees with six significant digits:
      // 1.5707963 shows as 90.
      tableWidget_Conformation->setItem(row, 1, new QTableWidgetItem(QString::number(value * 57.29577951308232, 'g', 6)));
    }
    tableWidget_Conformation->resizeColumnsToContents();
  });
}

void Panel_sequence_editor::add_residue(QAction* action) {
  if (!action) return;
  // The action text is the file's base name, to which insert_residue adds ".qvl" again.
  guarded("Adding a residue", [&] { Panel_sequence::instance().insert_residue(Text(action->text())); });
}

}  // namespace QV
