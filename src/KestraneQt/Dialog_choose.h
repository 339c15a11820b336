#ifndef KESTRANE_DIALOG_CHOOSE_H
#define KESTRANE_DIALOG_CHOOSE_H

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace QV {

class Text;
template <class T>
class Array_of;

// Lets the user choose one item of a list: the question above, the items in order, OK accepts,
// Cancel rejects.
class Dialog_choose : public QDialog {
  Q_OBJECT

 public:
  Dialog_choose(const Text& question, const Array_of<Text>& items, QWidget* parent);
  int current_row() const;    // -1 when no item is current
  Text current_text() const;  // empty when no item is current

  QLabel* label;
  QListWidget* listWidget;
  QPushButton* pushButton_OK;
  QPushButton* pushButton_Cancel;
};

}  // namespace QV

#endif
