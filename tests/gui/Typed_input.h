#ifndef KM_TESTS_GUI_TYPED_INPUT_H
#define KM_TESTS_GUI_TYPED_INPUT_H

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace km_test {

// Types a value into a value box or a text into a line edit and leaves it, as the user does.
inline void type_into(QDoubleSpinBox* box, double value) {
  box->setValue(value);
  ASSERT_TRUE(QMetaObject::invokeMethod(box, "editingFinished"));
}
inline void type_into(QLineEdit* edit, const char* text) {
  edit->setText(text);
  ASSERT_TRUE(QMetaObject::invokeMethod(edit, "editingFinished"));
}

}  // namespace km_test

#endif
