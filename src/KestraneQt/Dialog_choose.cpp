/*
 * Builds a modal chooser by hand: a centred question label over a list of the items, with OK and
 * Cancel kept centred by expanding spacers on both sides. OK and Cancel end the dialog through
 * QDialog's accept and reject; the caller then reads the choice through current_row or
 * current_text.
 */
#include "Dialog_choose.h"

#include "Collections/Array_of.h"
#include "Util/Text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace QV {

Dialog_choose::Dialog_choose(const Text& question, const Array_of<Text>& items, QWidget* parent) : QDialog(parent) {
  setObjectName("Dialog_choose");
  // Window-modal: it blocks only its parent's window and that window's ancestors, not the whole
  // application.
  setWindowModality(Qt::WindowModal);
  resize(188, 277);
  setWindowTitle("Choose");
  QVBoxLayout* vboxLayout = new QVBoxLayout(this);
  vboxLayout->setObjectName("vboxLayout");
  // The placeholder text is replaced by the question once the layout is built.
  label = new QLabel("Choose", this);
  label->setObjectName("label");
  label->setAlignment(Qt::AlignCenter);
  vboxLayout->addWidget(label);
  listWidget = new QListWidget(this);
  listWidget->setObjectName("listWidget");
  vboxLayout->addWidget(listWidget);
  QHBoxLayout* hboxLayout = new QHBoxLayout;
  hboxLayout->setObjectName("hboxLayout");
  hboxLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  pushButton_OK = new QPushButton("OK", this);
  pushButton_OK->setObjectName("pushButton_OK");
  hboxLayout->addWidget(pushButton_OK);
  pushButton_Cancel = new QPushButton("Cancel", this);
  pushButton_Cancel->setObjectName("pushButton_Cancel");
  hboxLayout->addWidget(pushButton_Cancel);
  hboxLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  vboxLayout->addLayout(hboxLayout);
  connect(pushButton_OK, &QPushButton::clicked, this, &QDialog::accept);
  connect(pushButton_Cancel, &QPushButton::clicked, this, &QDialog::reject);

  label->setText(question.to_QString());
  // Rows follow the items' order, so a current_row of i names items.at(i).
  for (int i = 0; i < items.size(); ++i) listWidget->addItem(items.at(i).to_QString());
}

int Dialog_choose::current_row() const { return listWidget->currentRow(); }

Text Dialog_choose::current_text() const {
  const QListWidgetItem* item = listWidget->currentItem();
  return item ? Text(item->text()) : Text();
}

}  // namespace QV
