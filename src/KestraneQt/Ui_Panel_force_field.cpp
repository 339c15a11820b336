#include "Ui_Panel_force_field.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace QV {

namespace {

// Every widget made here gets a parent, so Qt deletes it together with that parent.
QLabel* named_label(const char* name, const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

// The lower bound is fixed at 0, so none of these boxes accepts a negative value.
QDoubleSpinBox* named_box(const char* name, double maximum, int decimals, QWidget* parent) {
  auto* box = new QDoubleSpinBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  // The number of decimals first: setting it rounds the range.
  box->setDecimals(decimals);
  box->setRange(0, maximum);
  return box;
}

QComboBox* named_choice(const char* name, const QStringList& items, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->addItems(items);
  return box;
}

// A label with its field on one row.
QHBoxLayout* row(QWidget* label, QWidget* field) {
  // Made without a parent widget; it belongs to the outer layout once addLayout takes it.
  auto* layout = new QHBoxLayout;
  layout->addWidget(label);
  layout->addWidget(field);
  return layout;
}

}  // namespace

void Ui_Panel_force_field::setupUi(QWidget* form) {
  // A name the caller already gave the form is kept; only an unnamed form gets the default.
  if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("Panel_force_field"));
  form->setWindowTitle(QStringLiteral("Form"));
  auto* layout = new QVBoxLayout(form);

  // Shown as rich text so the span's 12pt size applies to the title.
  label_Name = named_label("label_Name",
                           "<html><head/><body><p><span style=\" font-size:12pt;\">FF name</span></p></body></html>",
                           form);
  label_Name->setTextFormat(Qt::RichText);
  label_Name->setAlignment(Qt::AlignCenter);
  layout->addWidget(label_Name);

  label_eps = named_label("label_eps", "Dielectric permittivity", form);
  // Two decimals: the permittivity runs from 0.00 to 99.99.
  doubleSpinBox_eps = named_box("doubleSpinBox_eps", 99.99, 2, form);
  layout->addLayout(row(label_eps, doubleSpinBox_eps));

  groupBox_14_Scale = new QGroupBox(QStringLiteral("1-4 scale"), form);
  groupBox_14_Scale->setObjectName(QStringLiteral("groupBox_14_Scale"));
  auto* scales = new QGridLayout(groupBox_14_Scale);
  label = named_label("label", "Electrostatic", groupBox_14_Scale);
  // Six decimals, so a scale factor of 0.5 shows as 0.500000 and may go up to 99.
  doubleSpinBox_14_Electrostatic = named_box("doubleSpinBox_14_Electrostatic", 99, 6, groupBox_14_Scale);
  label_2 = named_label("label_2", "Van der Waals", groupBox_14_Scale);
  doubleSpinBox_14_VdW = named_box("doubleSpinBox_14_VdW", 99, 6, groupBox_14_Scale);
  scales->addWidget(label, 0, 0);
  scales->addWidget(doubleSpinBox_14_Electrostatic, 0, 1);
  scales->addWidget(label_2, 1, 0);
  scales->addWidget(doubleSpinBox_14_VdW, 1, 1);
  layout->addWidget(groupBox_14_Scale);

  groupBox_Combination_rules = new QGroupBox(QStringLiteral("Combination rules"), form);
  groupBox_Combination_rules->setObjectName(QStringLiteral("groupBox_Combination_rules"));
  auto* rules = new QGridLayout(groupBox_Combination_rules);
  label_sigma = named_label("label_sigma", "Sigma", groupBox_Combination_rules);
  // The order of the items fixes their indices: for sigma 0 is Waldman-Hagler, 1 geometrical, 2
  // arithmetical and 3 unknown. Epsilon has no arithmetical entry, so index 2 means arithmetical
  // for sigma but unknown for epsilon.
  comboBox_sigma = named_choice(
      "comboBox_sigma", {QStringLiteral("Waldman-Hagler"), QStringLiteral("geometrical"),
                         QStringLiteral("arithmetical"), QStringLiteral("unknown")},
      groupBox_Combination_rules);
  label_epsilon = named_label("label_epsilon", "Epsilon", groupBox_Combination_rules);
  comboBox_epsilon = named_choice(
      "comboBox_epsilon",
      {QStringLiteral("Waldman-Hagler"), QStringLiteral("geometrical"), QStringLiteral("unknown")},
      groupBox_Combination_rules);
  rules->addWidget(label_sigma, 0, 0);
  rules->addWidget(comboBox_sigma, 0, 1);
  rules->addWidget(label_epsilon, 1, 0);
  rules->addWidget(comboBox_epsilon, 1, 1);
  layout->addWidget(groupBox_Combination_rules);

  label_Rm = named_label("label_Rm", "Rm", form);
  doubleSpinBox_Rm = named_box("doubleSpinBox_Rm", 1000000000, 3, form);
  layout->addLayout(row(label_Rm, doubleSpinBox_Rm));

  label_I = named_label("label_I", "I", form);
  doubleSpinBox_I = named_box("doubleSpinBox_I", 1000000000, 6, form);
  layout->addLayout(row(label_I, doubleSpinBox_I));
  // The stretch keeps the rows packed at the top when the form is taller than they need.
  layout->addStretch();
}

}  // namespace QV
