// Keys pressed in a panel's fields, on the X11 platform the program runs on (whose key scheme
// gives some shortcuts of the commands to the text fields as editing keys).
#include "Chemistry_shell.h"

#include "Module_energy.h"
#include "Panel_GAMESS.h"
#include "Panel_optimize.h"
#include "Qt_interface.h"
#include "Typed_input.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

using Panel_keys = km_test::Chemistry_shell;

TEST_F(Panel_keys, the_commands_shortcuts_reach_them_from_a_panels_text_fields) {
  // Here Ctrl+E is also a text field's key: the end of the line.
  ASSERT_TRUE(QKeySequence::keyBindings(QKeySequence::MoveToEndOfLine).contains(QKeySequence("Ctrl+E")));
  QV::Module_energy::instance().install();
  window().show();
  QApplication::setActiveWindow(&window());
  QAction* energy = QV::Qt_interface::find_action("&Energy");
  ASSERT_NE(energy, nullptr);
  int runs = 0;
  QObject::connect(energy, &QAction::triggered, [&] { ++runs; });
  QV::Panel_optimize& optimise = QV::Panel_optimize::instance();
  QV::Panel_GAMESS& firefly = QV::Panel_GAMESS::instance();
  struct Field {
    QV::Panel* panel;
    QWidget* field;
  };
  for (const Field& f : {Field{&optimise, optimise.spinBox_Iterations}, Field{&optimise, optimise.doubleSpinBox_Gradient},
                         Field{&firefly, firefly.lineEdit_Gradient}}) {
    SCOPED_TRACE(f.field->objectName().toStdString());
    f.panel->show_panel();
    f.field->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus == f.field || focus == f.field->focusProxy());
    const int before = runs;
    EXPECT_TRUE(qt_sendShortcutOverrideEvent(focus, 0, Qt::Key_E, Qt::ControlModifier, "\x05", false, 1));
    EXPECT_EQ(runs, before + 1);
    // Keys that no command takes stay the field's (Ctrl+A selects the field's text).
    EXPECT_FALSE(qt_sendShortcutOverrideEvent(focus, 0, Qt::Key_A, Qt::ControlModifier, "\x01", false, 1));
  }
  delete &optimise;
  delete &firefly;
}

}  // namespace
