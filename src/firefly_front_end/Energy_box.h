#ifndef KESTRANE_FIREFLY_ENERGY_BOX_H
#define KESTRANE_FIREFLY_ENERGY_BOX_H

#include <QDoubleSpinBox>

namespace QV {

// A decimal box for an energy read from a program's output. It keeps the value as read (up to
// 16 decimals) but shows only the digits that carry it, at most 15 significant ones: -76.4, not
// -76.4000000000000057, and -75.0022820951 as Firefly printed it.
class Energy_box : public QDoubleSpinBox {
 public:
  explicit Energy_box(QWidget* parent = nullptr) : QDoubleSpinBox(parent) {}
  QString textFromValue(double value) const override;
};

}  // namespace QV

#endif
