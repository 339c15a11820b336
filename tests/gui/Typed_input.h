#ifndef KM_TESTS_GUI_TYPED_INPUT_H
#define KM_TESTS_GUI_TYPED_INPUT_H

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QtGui/qtguiglobal.h>
#include <gtest/gtest.h>

// Qt's own entry for a key press that may be a shortcut, the way a real key press takes: true when
// a shortcut took the key, false when the focused widget kept it.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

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
