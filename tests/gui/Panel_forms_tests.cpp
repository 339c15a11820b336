/*
 * Tests that the selection and protocol services each open one panel in the main window's right
 * tab area, reuse that panel when run again, keep it through clicks on all its buttons, and build
 * a new one after it is closed. The fixture deletes any panel still alive before the shell's own
 * teardown, and it runs a service by cloning that service's registered prototype command. Further
 * tests check the pages, lists and spin box limits of the selection form. They also check the
 * icons and slider of the protocol form, whose icons are copied from the source tree into the test
 * root before the panel is built.
 */
#include "Shell_fixture.h"

#include "Controller/Shell_commands.h"
#include "Factory/Prototype_repository.h"
#include "Panel_protocol.h"
#include "Panel_select.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBox>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class Form_panels : public km_test::Shell {
 protected:
  // Leftover panels go first, ahead of the shell's teardown; existing() is null when no panel is
  // alive, and deleting null does nothing.
  void TearDown() override {
    delete QV::Panel_select::existing();
    delete QV::Panel_protocol::existing();
    Shell::TearDown();
  }
  template <class Service>
  static void execute() {
    // The clone, not the registered prototype, is executed; the unique_ptr deletes it on return.
    std::unique_ptr<QV::Cloneable_command> command(QV::prototype<Service>().clone());
    command->execute();
  }
  // Snapshot of every player button's enabled state in the window's order, so two snapshots are
  // equal only if no button changed.
  std::vector<bool> player_states() const {
    std::vector<bool> states;
    for (QToolButton* b : window().player_buttons()) states.push_back(b->isEnabled());
    return states;
  }
};

}  // namespace

TEST_F(Form_panels, the_registered_services_show_one_panel_each_in_the_right_area_whose_widgets_do_nothing) {
  struct Row {
    const char* title;
    std::function<void()> execute;
    std::function<QV::Panel*()> existing;
  };
  const std::vector<Row> rows = {
      {"Select", [] { execute<QV::Select>(); }, [] { return QV::Panel_select::existing(); }},
      {"Protocol", [] { execute<QV::Show_protocol>(); }, [] { return QV::Panel_protocol::existing(); }}};
  for (const Row& row : rows) {
    // Each row runs the same checks; the title tags any failure with its service.
    SCOPED_TRACE(row.title);
    ASSERT_EQ(row.existing(), nullptr);
    row.execute();
    QV::Panel* panel = row.existing();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(window().tabWidget_right->currentWidget(), panel);
    EXPECT_EQ(window().tabWidget_right->tabText(window().tabWidget_right->currentIndex()).toStdString(), row.title);
    // Again: the same panel, one tab.
    row.execute();
    EXPECT_EQ(row.existing(), panel);
    int tabs = 0;
    // A bool adds as 0 or 1, so a second tab with this title would make the count 2.
    for (int i = 0; i < window().tabWidget_right->count(); ++i) tabs += window().tabWidget_right->tabText(i) == row.title;
    EXPECT_EQ(tabs, 1);
    // Every button of the form is pressed: the panel and the main window's player buttons stay.
    const std::vector<bool> before = player_states();
    for (QAbstractButton* b : panel->findChildren<QAbstractButton*>()) b->click();
    EXPECT_EQ(row.existing(), panel);
    EXPECT_EQ(player_states(), before);
    // Closed, the next request builds a new panel.
    panel->close();
    // The panel is expected to be gone only once the posted DeferredDelete events are delivered
    // here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(row.existing(), nullptr);
  }
}

TEST_F(Form_panels, the_selection_form_opens_on_its_atoms_page_with_its_ranges_and_lists) {
  execute<QV::Select>();
  QV::Panel_select& panel = *QV::Panel_select::existing();
  const char* pages[] = {"Models", "Selection", "Groups", "Chains", "Residues", "Molecules", "Atoms"};
  ASSERT_EQ(panel.toolBox->count(), 7);
  // Both the page label and its widget's object name must match, in this order.
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(panel.toolBox->itemText(i).toStdString(), pages[i]);
    EXPECT_EQ(panel.toolBox->widget(i)->objectName().toStdString(), pages[i]);
  }
  EXPECT_EQ(panel.toolBox->currentWidget(), panel.Atoms);
  EXPECT_EQ(panel.comboBox_2->currentText().toStdString(), "Saturated");
  EXPECT_EQ(panel.comboBox->itemText(4).toStdString(), "All");
  EXPECT_EQ(panel.spinBox_to_Atom->maximum(), 999999);
  EXPECT_EQ(panel.spinBox_from_Atom->maximum(), 99);
}

TEST_F(Form_panels, the_protocol_form_has_its_own_player_buttons_with_icons_and_a_slider) {
  namespace fs = std::filesystem;
  const fs::path shipped = fs::path(KM_SOURCE_DIR) / "data/Icon/Player";
  // The panel is built only after this copy, and each button's icon is then compared with the
  // shipped file.
  fs::copy(shipped, root() + "data/Icon/Player", fs::copy_options::recursive);
  execute<QV::Show_protocol>();
  QV::Panel_protocol& panel = *QV::Panel_protocol::existing();
  const std::pair<QToolButton*, const char*> icons[] = {{panel.toolButton_Stop, "Stop.png"},
                                                        {panel.toolButton_Back, "Back.png"},
                                                        {panel.toolButton_Start, "Start.png"},
                                                        {panel.toolButton_Forward, "Forward.png"},
                                                        {panel.toolButton_Pause, "Pause.png"}};
  for (const auto& icon : icons) {
    // Both sides are rendered at 22 pixels so the images compare pixel by pixel; a null image here
    // means the shipped file could not be read.
    const QImage expected = QIcon(QString::fromStdString((shipped / icon.second).string())).pixmap(22).toImage();
    ASSERT_FALSE(expected.isNull()) << icon.second;
    EXPECT_EQ(icon.first->icon().pixmap(22).toImage(), expected) << icon.second;
    // The panel's stop button must be its own, not the main window's.
    EXPECT_NE(icon.first, window().toolButton_Stop);
  }
  EXPECT_EQ(panel.toolButton_Start->iconSize().width(), 28);
  EXPECT_EQ(panel.horizontalSlider->orientation(), Qt::Horizontal);
}
