#include "Energy_box.h"

namespace QV {

QString Energy_box::textFromValue(double value) const {
  // The fewest decimals that give the value's 15 significant digits back; fixed notation, which
  // the box reads when the user edits the text.
  const double wanted = QString::number(value, 'g', 15).toDouble();
  for (int d = 0; d < decimals(); ++d) {
    const QString text = QString::number(value, 'f', d);
    if (text.toDouble() == wanted) return text;
  }
  return QString::number(value, 'f', decimals());
}

}  // namespace QV
