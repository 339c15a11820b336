#include "Chemistry_shell.h"
#include "View_projection.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom/Pdb_attributes.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Model_view.h"
#include "Model/Visual_style.h"
#include "Model/New_model.h"
#include "Model_RM_widget.h"
#include "Model_RM_window.h"
#include "Panel_free_drawing.h"
#include "Project/Project.h"
#include "Render/OpenRM_atom.h"
#include "support/Installed.h"
#include "support/Shipped_display_types.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QListWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using QV::Model_RM_widget;
using QV::Panel_free_drawing;

const Qt::KeyboardModifiers draw_keys = Qt::ShiftModifier | Qt::ControlModifier;

void settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

double distance(const QV::Atom& a, const QV::Atom& b) {
  return std::hypot(a.x() - b.x(), a.y() - b.y(), a.z() - b.z());
}

double angle_degrees(const QV::Atom& a, const QV::Atom& centre, const QV::Atom& b) {
  const double u[3] = {a.x() - centre.x(), a.y() - centre.y(), a.z() - centre.z()};
  const double v[3] = {b.x() - centre.x(), b.y() - centre.y(), b.z() - centre.z()};
  const double c = (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / (std::hypot(u[0], u[1], u[2]) * std::hypot(v[0], v[1], v[2]));
  return std::acos(c) * 180 / M_PI;
}

class Free_drawing : public km_test::Chemistry_shell {
 protected:
  void SetUp() override {
    km_test::load_shipped_display_types();
    Chemistry_shell::SetUp();
    fs::copy(fs::path(KM_SOURCE_DIR) / "data/Kernels", root() + "data/Kernels",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    window().resize(1000, 800);
    window().show();
    settle();
  }
  void TearDown() override {
    delete Panel_free_drawing::existing();
    Chemistry_shell::TearDown();
  }

  QV::Model& new_model() {
    QV::New_model command("Drawn");
    command.execute();
    settle();
    return QV::Project::instance().current_model();
  }
  static Model_RM_widget& view_of(QV::Model& model) {
    return *dynamic_cast<QV::Model_RM_window&>(model.kit().views().at(0)).first_view();
  }

  // Angstrom per pixel in the plane the drawing puts new atoms into.
  static double angstrom_per_pixel(Model_RM_widget& view) {
    QMouseEvent probe(QEvent::MouseMove, QPoint(0, 0), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    const Model_RM_widget::Shift s = view.mouse_shift_to_model(&probe, 100, 0);
    return std::hypot(s.shift[0], s.shift[1], s.shift[2]) / 100;
  }

  // A Shift+Ctrl drag with the left button: press, one move to the end, release there.
  static void drag(Model_RM_widget& view, QPoint from, QPoint to, Qt::KeyboardModifiers keys = draw_keys) {
    QMouseEvent press(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, keys);
    QApplication::sendEvent(&view, &press);
    QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, keys);
    QApplication::sendEvent(&view, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, keys);
    QApplication::sendEvent(&view, &release);
    settle();
  }
  static void click(Model_RM_widget& view, QPoint at, Qt::KeyboardModifiers keys = draw_keys) {
    QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, keys);
    QApplication::sendEvent(&view, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, keys);
    QApplication::sendEvent(&view, &release);
    settle();
  }
  // The file read into a new model and completed by "Add hydrogen", the Warn tab cleared first.
  QV::Model& read_and_complete(const std::string& file) {
    QV::New_model(file.c_str()).execute();
    QV::Model& model = QV::Project::instance().current_model();
    model.load_replacing(file.c_str(), "auto detect");
    window().warn->clear();
    Panel_free_drawing::instance().pushButton_Add_hydrogen->click();
    settle();
    return model;
  }
  // Two carbons 1.5 A apart, bonded, drawn across the middle of the view.
  void draw_pair(Model_RM_widget& view) {
    const QPoint centre(view.width() / 2, view.height() / 2);
    const int half = int(std::lround(0.75 / angstrom_per_pixel(view)));
    drag(view, centre - QPoint(half, 0), centre + QPoint(half, 0));
  }
};

TEST_F(Free_drawing, ethanol_drawn_with_the_mouse_and_completed_has_tetrahedral_hydrogens) {
  QV::Model& model = new_model();
  Panel_free_drawing& panel = Panel_free_drawing::instance();
  panel.show_panel();
  settle();
  Model_RM_widget& view = view_of(model);
  const QPoint centre(view.width() / 2, view.height() / 2);

  // C-C: a drag through empty space, 1.53 A long.
  const double scale = angstrom_per_pixel(view);
  ASSERT_GT(scale, 0);
  drag(view, centre - QPoint(int(std::lround(0.765 / scale)), 0), centre + QPoint(int(std::lround(0.765 / scale)), 0));
  ASSERT_EQ(model.atom_count(), 2);
  ASSERT_EQ(model.bond_count(), 1);
  EXPECT_NEAR(distance(model.atom(0), model.atom(1)), 1.53, 2 * scale);

  // C-O: from the second carbon, 1.43 A at 110 degrees to the C-C bond.
  panel.toolButton_O->click();
  const double per_pixel = angstrom_per_pixel(view);
  const QPoint c2 = km_test::projected(view, model.atom(1));
  const QPoint c1 = km_test::projected(view, model.atom(0));
  const double back = std::atan2(c1.y() - c2.y(), c1.x() - c2.x()), turn = 110 * M_PI / 180;
  const QPoint o = c2 + QPoint(int(std::lround(1.43 / per_pixel * std::cos(back + turn))),
                               int(std::lround(1.43 / per_pixel * std::sin(back + turn))));
  drag(view, c2, o);
  ASSERT_EQ(model.atom_count(), 3);
  ASSERT_EQ(model.bond_count(), 2);
  EXPECT_EQ(std::string(model.atom(2).element().symbol()), "O");
  EXPECT_TRUE(model.atom(2).is_bound_to(model.atom(1)));
  EXPECT_NEAR(angle_degrees(model.atom(0), model.atom(1), model.atom(2)), 110, 3);

  panel.pushButton_Add_hydrogen->click();
  settle();

  std::map<std::string, int> formula;
  for (int i = 0; i < model.atom_count(); ++i) ++formula[model.atom(i).element().symbol()];
  EXPECT_EQ(formula, (std::map<std::string, int>{{"C", 2}, {"H", 6}, {"O", 1}}));
  EXPECT_EQ(model.molecule_count(), 1);
  int c_h = 0, h_c_h = 0;
  for (int i = 0; i < model.atom_count(); ++i) {
    const QV::Atom& c = model.atom(i);
    if (!(c.element() == QV::Element("C"))) continue;
    for (int j = 0; j < c.bound_count(); ++j) {
      const QV::Atom& h = c.bound(j);
      if (!(h.element() == QV::Element("H"))) continue;
      ++c_h;
      EXPECT_NEAR(distance(c, h), 1.09, 0.02);
      for (int k = j + 1; k < c.bound_count(); ++k)
        if (c.bound(k).element() == QV::Element("H")) {
          ++h_c_h;
          EXPECT_NEAR(angle_degrees(h, c, c.bound(k)), 109.5, 2);
        }
    }
  }
  EXPECT_EQ(c_h, 5);
  EXPECT_EQ(h_c_h, 4);  // three on the methyl group, one on the methylene
  for (int i = 0; i < model.atom_count(); ++i)
    for (int j = i + 1; j < model.atom_count(); ++j)
      EXPECT_GT(distance(model.atom(i), model.atom(j)), 0.9) << i << " " << j;
}

}  // namespace

namespace {

// Every atom and bond of the model drawn in the style, as the Display menu's style commands do.
void choose_style(QV::Model& model, int style) {
  for (int i = 0; i < model.atom_count(); ++i) model.atom(i).kit().visuals().set_style(QV::Visual_style(style));
  for (int i = 0; i < model.bond_count(); ++i) model.bond(i).kit().visuals().set_style(QV::Visual_style(style));
}

QImage picture_of(Model_RM_widget& view) {
  settle();
  view.updateGL();
  return view.grabFrameBuffer().convertToFormat(QImage::Format_RGB32);
}

int pixels_apart(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int apart = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) apart += a.pixel(x, y) != b.pixel(x, y);
  return apart;
}

// Hydrogens added to a model read from a file are drawn at once in its views, as every atom and
// bond the model holds is: in each style the picture after Add hydrogen is the picture of the
// same model drawn anew in that style, and it shows the hydrogens (it is not the picture with
// them hidden).
TEST_F(Free_drawing, hydrogens_added_to_a_model_read_from_a_file_are_drawn_at_once_in_every_style) {
  fs::create_directories(root() + "Work");
  const std::string xyz = root() + "Work/methyl_acetate.xyz", pdb = root() + "Work/methanol.pdb",
                    mol2 = root() + "Work/formamide.mol2", lone = root() + "Work/water.xyz";
  std::ofstream(xyz) << "5\nmethyl acetate\nC 0.000 0.000 0.000\nC 1.500 0.000 0.000\nO 2.110 1.040 0.000\n"
                        "O 2.160 -1.170 0.000\nC 3.590 -1.170 0.000\n";
  std::ofstream(pdb) << "HETATM    1  C   MOH A   1       0.000   0.000   0.000  1.00  0.00           C\n"
                        "HETATM    2  O   MOH A   1       1.430   0.000   0.000  1.00  0.00           O\n";
  fs::copy_file(fs::path(KM_SOURCE_DIR) / "tests/fixtures/heavy_atoms/formamide.mol2", mol2,
                fs::copy_options::overwrite_existing);
  // A lone oxygen takes the water kernel's hydrogens.
  std::ofstream(lone) << "1\nwater\nO 0.000 0.000 0.000\n";
  for (const int style : {QV::Visual_style::CPK, QV::Visual_style::Ball_and_stick})
    for (const std::string& file : {xyz, pdb, mol2, lone}) {
      SCOPED_TRACE(file + (style == QV::Visual_style::CPK ? " in CPK" : " in Ball and Stick"));
      // As File > Open: a window, the file read through the model, the view fitted.
      QV::New_model(file.c_str()).execute();
      QV::Model& model = QV::Project::instance().current_model();
      model.load_replacing(file.c_str(), "auto detect");
      model.kit().views().fit_to_screen();
      if (style != QV::Visual_style::CPK) choose_style(model, style);
      const int heavy = model.atom_count();
      ASSERT_GT(heavy, 0);
      // The heavy atoms drawn first, as the user sees them before adding hydrogens.
      Model_RM_widget& view = view_of(model);
      picture_of(view);
      Panel_free_drawing& panel = Panel_free_drawing::instance();
      panel.show_panel();
      panel.pushButton_Add_hydrogen->click();
      ASSERT_GT(model.atom_count(), heavy);
      for (int i = 0; i < model.atom_count(); ++i) {
        const auto& visual = dynamic_cast<const QV::OpenRM_atom&>(model.atom(i).kit().visuals().at(0));
        EXPECT_TRUE(visual.is_shown()) << i;
        EXPECT_NE(visual.attached_node(), nullptr) << "atom " << i << " is not in the view";
        EXPECT_TRUE(visual.is_in(view.scene().get())) << i;
      }
      const QImage added = picture_of(view);
      // The same model drawn anew in its style.
      choose_style(model, style);
      const QImage anew = picture_of(view);
      EXPECT_LE(pixels_apart(added, anew), 0);
      // With the hydrogens hidden the picture is another: they showed.
      for (int i = heavy; i < model.atom_count(); ++i) model.atom(i).kit().visuals().show(false);
      const QImage hidden = picture_of(view);
      for (int i = heavy; i < model.atom_count(); ++i) model.atom(i).kit().visuals().show(true);
      EXPECT_GT(pixels_apart(anew, hidden), 20 * (model.atom_count() - heavy));
      if (HasFailure()) {
        const QString name = QString(KM_BUILD_DIR "/hydrogens_%1_%2").arg(fs::path(file).stem().c_str()).arg(style);
        added.save(name + "_added.png");
        anew.save(name + "_anew.png");
        hidden.save(name + "_hidden.png");
      }
    }
}

TEST_F(Free_drawing, a_click_in_space_adds_one_atom_of_the_chosen_element_and_charge) {
  QV::Model& model = new_model();
  Panel_free_drawing& panel = Panel_free_drawing::instance();
  panel.toolButton_N->click();
  panel.doubleSpinBox_Charge->setValue(-0.25);
  Model_RM_widget& view = view_of(model);
  click(view, QPoint(view.width() / 2, view.height() / 2));
  ASSERT_EQ(model.atom_count(), 1);
  EXPECT_EQ(model.bond_count(), 0);
  EXPECT_EQ(model.molecule_count(), 1);
  EXPECT_EQ(std::string(model.atom(0).element().symbol()), "N");
  EXPECT_DOUBLE_EQ(model.atom(0).charge(), -0.25);
  EXPECT_FALSE(panel.drawing());
}

TEST_F(Free_drawing, clicks_on_an_atom_and_on_a_bond_change_them_and_add_nothing) {
  QV::Model& model = new_model();
  Panel_free_drawing& panel = Panel_free_drawing::instance();
  Model_RM_widget& view = view_of(model);
  draw_pair(view);
  ASSERT_EQ(model.atom_count(), 2);

  panel.toolButton_N->click();
  panel.doubleSpinBox_Charge->setValue(-0.5);
  click(view, km_test::projected(view, model.atom(0)));
  ASSERT_EQ(model.atom_count(), 2);
  EXPECT_EQ(std::string(model.atom(0).element().symbol()), "N");
  EXPECT_DOUBLE_EQ(model.atom(0).charge(), -0.5);
  EXPECT_EQ(std::string(model.atom(1).element().symbol()), "C");

  panel.comboBox_Bond->setCurrentText("Double");
  const QPoint middle = (km_test::projected(view, model.atom(0)) + km_test::projected(view, model.atom(1))) / 2;
  click(view, middle);
  ASSERT_EQ(model.atom_count(), 2);
  ASSERT_EQ(model.bond_count(), 1);
  QV::Order order;
  model.bond(0).order(order);
  EXPECT_EQ(order, QV::Order(QV::Order::Double));
}

TEST_F(Free_drawing, a_drag_from_an_atom_grows_a_bonded_atom_or_a_copy_and_onto_an_atom_bonds_the_two) {
  QV::Model& model = new_model();
  Panel_free_drawing& panel = Panel_free_drawing::instance();
  Model_RM_widget& view = view_of(model);
  panel.toolButton_O->click();
  panel.doubleSpinBox_Charge->setValue(0.3);
  draw_pair(view);  // two oxygens
  ASSERT_EQ(model.atom_count(), 2);

  // With "Clone" the new atom copies the atom it grows from, not the panel's choices.
  panel.toolButton_H->click();
  panel.pushButton_Clone->setChecked(true);
  const double step = 1.2 / angstrom_per_pixel(view);
  const QPoint from = km_test::projected(view, model.atom(1));
  drag(view, from, from + QPoint(0, int(std::lround(step))));
  ASSERT_EQ(model.atom_count(), 3);
  EXPECT_EQ(std::string(model.atom(2).element().symbol()), "O");
  EXPECT_DOUBLE_EQ(model.atom(2).charge(), 0.3);
  EXPECT_TRUE(model.atom(2).is_bound_to(model.atom(1)));

  // From one atom onto another: a bond, no atom.
  panel.pushButton_Clone->setChecked(false);
  drag(view, km_test::projected(view, model.atom(0)), km_test::projected(view, model.atom(2)));
  EXPECT_EQ(model.atom_count(), 3);
  EXPECT_EQ(model.bond_count(), 3);
  EXPECT_TRUE(model.atom(0).is_bound_to(model.atom(2)));
  EXPECT_EQ(model.molecule_count(), 1);
}

TEST_F(Free_drawing, a_gesture_whose_atoms_another_tool_deleted_ends_without_touching_them) {
  QV::Model& model = new_model();
  Panel_free_drawing& panel = Panel_free_drawing::instance();
  Model_RM_widget& view = view_of(model);
  const QPoint centre(view.width() / 2, view.height() / 2);
  QMouseEvent press(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton, draw_keys);
  QApplication::sendEvent(&view, &press);
  ASSERT_EQ(model.atom_count(), 2);
  ASSERT_TRUE(panel.drawing());
  model.clear();  // as a deletion from another tool does, between press and release
  QMouseEvent move(QEvent::MouseMove, centre + QPoint(40, 0), Qt::NoButton, Qt::LeftButton, draw_keys);
  QApplication::sendEvent(&view, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, centre + QPoint(40, 0), Qt::LeftButton, Qt::NoButton, draw_keys);
  QApplication::sendEvent(&view, &release);
  settle();
  EXPECT_FALSE(panel.drawing());
  EXPECT_EQ(model.atom_count(), 0);
  EXPECT_EQ(model.bond_count(), 0);
}

TEST_F(Free_drawing, the_views_have_their_mouse_while_the_panel_lives_and_get_it_back_when_it_closes) {
  QV::Model& model = new_model();
  Model_RM_widget& view = view_of(model);
  Panel_free_drawing& panel = Panel_free_drawing::instance();
  EXPECT_NE(Model_RM_widget::press_handler, nullptr);
  // A plain left press is consumed: it only clears the picked atoms; a Ctrl-only release
  // abandons a gesture and keeps what the press made.
  draw_pair(view);
  ASSERT_EQ(model.atom_count(), 2);
  QMouseEvent press(QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton, draw_keys);
  QApplication::sendEvent(&view, &press);
  ASSERT_EQ(model.atom_count(), 4);
  const int molecules = model.molecule_count();
  QMouseEvent release(QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
  QApplication::sendEvent(&view, &release);
  EXPECT_FALSE(panel.drawing());
  EXPECT_EQ(model.atom_count(), 4);
  EXPECT_EQ(model.molecule_count(), molecules);  // not detected anew

  panel.close();
  settle();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Panel_free_drawing::existing(), nullptr);
  for (auto* hook : {Model_RM_widget::press_handler, Model_RM_widget::release_handler,
                     Model_RM_widget::double_click_handler, Model_RM_widget::move_handler})
    EXPECT_EQ(hook, nullptr);
  click(view, QPoint(view.width() / 2, view.height() / 2));
  EXPECT_EQ(model.atom_count(), 4);  // no drawing any more
}

}  // namespace

namespace {

// Atoms and bonds as a reader would give them, then the views renewed.
struct Sketch {
  QV::Model& model;
  QV::Atom& atom(const char* element, double x, double y, double z) {
    QV::Default_builder builder;
    QV::Atom& a = builder.add_atom(model, QV::Element(element));
    a.set_position(x, y, z);
    return a;
  }
  void bond(QV::Atom& a, QV::Atom& b, QV::Order::Value order) {
    QV::Default_builder().add_bond(model, a, b, QV::Order(order));
  }
  void done() {
    model.detect_molecules();
    model.kit().views().renew_visuals();
    settle();
  }
};

int hydrogens_in(const QV::Model& model) {
  int n = 0;
  for (int i = 0; i < model.atom_count(); ++i) n += model.atom(i).element() == QV::Element("H");
  return n;
}

int hydrogens_on(const QV::Atom& atom) {
  int n = 0;
  for (int i = 0; i < atom.bound_count(); ++i) n += atom.bound(i).element() == QV::Element("H");
  return n;
}

TEST_F(Free_drawing, valence_sums_the_bond_weights_and_rounds_halves_up) {
  QV::Model& model = new_model();
  const struct {
    std::vector<QV::Order::Value> orders;
    int valence;
  } cases[] = {
      {{}, 0},
      {{QV::Order::Single, QV::Order::Single, QV::Order::Single, QV::Order::Single}, 4},
      {{QV::Order::Aromatic, QV::Order::Aromatic}, 3},  // 3.0 + 0.6
      {{QV::Order::Aromatic, QV::Order::Single}, 3},    // 2.5 + 0.6
      {{QV::Order::Aromatic}, 2},                       // 1.5 + 0.6
      {{QV::Order::Double}, 2},
      {{QV::Order::Triple, QV::Order::Single}, 4},
      {{QV::Order::Amide, QV::Order::Unknown}, 2},
  };
  Sketch sketch{model};
  for (const auto& c : cases) {
    QV::Atom& centre = sketch.atom("C", 0, 0, 0);
    for (QV::Order::Value order : c.orders) sketch.bond(centre, sketch.atom("C", 1, 0, 0), order);
    EXPECT_EQ(Panel_free_drawing::valence(centre), c.valence) << c.orders.size() << " bonds";
  }
}

TEST_F(Free_drawing, completion_follows_the_valence_rule_and_a_second_pass_adds_nothing) {
  QV::Model& model = new_model();
  Sketch sketch{model};
  QV::Atom& lone_c = sketch.atom("C", -10, 0, 0);  // four missing: no case serves it
  QV::Atom& lone_o = sketch.atom("O", 10, 0, 0);   // water
  QV::Atom& amine = sketch.atom("N", 0, 10, 0);    // three single bonds: full
  for (int k = 0; k < 3; ++k) {
    QV::Atom& c = sketch.atom("C", 1.47 * std::cos(k * 2.1), 10 + 1.47 * std::sin(k * 2.1), 0.5);
    sketch.bond(amine, c, QV::Order::Single);
  }
  QV::Atom& cl = sketch.atom("Cl", 0, -10, 0);
  QV::Atom& c_cl = sketch.atom("C", 1.77, -10, 0);  // CH3Cl
  sketch.bond(cl, c_cl, QV::Order::Single);
  sketch.done();
  const int heavy = model.atom_count();
  Panel_free_drawing& panel = Panel_free_drawing::instance();
  panel.pushButton_Add_hydrogen->click();
  settle();

  EXPECT_EQ(hydrogens_on(lone_c), 0);
  EXPECT_EQ(hydrogens_on(lone_o), 2);
  EXPECT_EQ(hydrogens_on(amine), 0);
  EXPECT_EQ(hydrogens_on(cl), 0);
  EXPECT_EQ(hydrogens_on(c_cl), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(hydrogens_on(amine.bound(i)), 3);
  EXPECT_EQ(model.atom_count(), heavy + 2 + 3 + 9);
  // The water's hydrogens stand as the kernel file has them, around the oxygen.
  const double stored[2][3] = {{0.57974, 0.76267, 0}, {-0.88340, 0.37062, 0}};
  for (int i = 0; i < 2; ++i) {
    const QV::Atom& h = lone_o.bound(i);
    EXPECT_NEAR(h.x() - lone_o.x(), stored[i][0], 1e-6);
    EXPECT_NEAR(h.y() - lone_o.y(), stored[i][1], 1e-6);
    EXPECT_NEAR(h.z() - lone_o.z(), stored[i][2], 1e-6);
  }

  const int complete = model.atom_count();
  panel.pushButton_Add_hydrogen->click();
  settle();
  EXPECT_EQ(model.atom_count(), complete);
  for (int i = 0; i < model.atom_count(); ++i) {
    const QV::Atom& a = model.atom(i);
    EXPECT_TRUE(std::isfinite(a.x()) && std::isfinite(a.y()) && std::isfinite(a.z()));
  }
}

// A C=N at 1.29 A whose nitrogen's angle (111 and 113 degrees) can not tell sp2 from sp3 leaves
// the bond undecided: the carbon and the nitrogen are both named and neither gets a hydrogen,
// while the atoms around them get theirs.
TEST_F(Free_drawing, both_atoms_of_an_undecided_bond_are_named_and_get_no_hydrogen) {
  struct Case {
    const char* file;
    const char* named;           // as the warning lists them
    std::vector<int> hydrogens;  // per atom, in file order
  };
  const Case cases[] = {
      {"acetaldoxime", "(C 2, N 3, counted from 1)", {3, 0, 0, 1}},
      {"N-methylethanimine", "(C 2, N 3, counted from 1)", {3, 0, 0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string file = root() + "Work/" + c.file + ".xyz";
    fs::create_directories(root() + "Work");
    fs::copy_file(fs::path(KM_SOURCE_DIR) / "tests/fixtures/heavy_atoms" / (std::string(c.file) + ".xyz"), file,
                  fs::copy_options::overwrite_existing);
    QV::Model& model = read_and_complete(file);
    const std::string warned = window().warn->toPlainText().toStdString();
    EXPECT_NE(warned.find("could not be decided"), std::string::npos) << warned;
    EXPECT_NE(warned.find(c.named), std::string::npos) << warned;
    int added = 0;
    for (int h : c.hydrogens) added += h;
    EXPECT_EQ(model.atom_count(), static_cast<int>(c.hydrogens.size()) + added);
    for (std::size_t i = 0; i < c.hydrogens.size(); ++i)
      EXPECT_EQ(hydrogens_on(model.atom(static_cast<int>(i))), c.hydrogens[i]) << "atom " << i + 1;
  }
}

// Methane, ammonia and water each read as one atom: the carbon and the nitrogen have no neighbour
// to place their hydrogens by, and are named as left bare; the oxygen becomes water.
TEST_F(Free_drawing, lone_carbons_and_nitrogens_are_named_as_left_bare) {
  Panel_free_drawing& panel = Panel_free_drawing::instance();
  QV::Model& model = new_model();
  Sketch sketch{model};
  QV::Atom& c = sketch.atom("C", 0, 0, 0);
  QV::Atom& n = sketch.atom("N", 10, 0, 0);
  QV::Atom& o = sketch.atom("O", 20, 0, 0);
  sketch.done();
  window().warn->clear();
  panel.pushButton_Add_hydrogen->click();
  settle();
  const std::string warned = window().warn->toPlainText().toStdString();
  EXPECT_NE(warned.find("2 atoms stand alone"), std::string::npos) << warned;
  EXPECT_NE(warned.find("(C 1, N 2, counted from 1): they were left bare"), std::string::npos) << warned;
  EXPECT_EQ(hydrogens_on(c), 0);
  EXPECT_EQ(hydrogens_on(n), 0);
  EXPECT_EQ(hydrogens_on(o), 2);
}

// A nitro group a Mol2 file gives in its charge-separated form (N=O and N-O, as Open Babel writes a
// charged nitro group; the file holds no formal charges): the single-bonded oxygen is the anion of
// the nitrogen's four bonds and gets no hydrogen, nor does any other atom of the group.
TEST_F(Free_drawing, a_charge_separated_nitro_group_from_a_file_gets_no_hydrogen) {
  const std::string file = root() + "Work/nitrobenzene.mol2";
  fs::create_directories(root() + "Work");
  fs::copy_file(fs::path(KM_SOURCE_DIR) / "tests/fixtures/heavy_atoms/nitrobenzene_charge_separated.mol2", file,
                fs::copy_options::overwrite_existing);
  QV::New_model(file.c_str()).execute();
  QV::Model& model = QV::Project::instance().current_model();
  model.load_replacing(file.c_str(), "auto detect");
  ASSERT_EQ(model.atom_count(), 9);
  Panel_free_drawing::instance().pushButton_Add_hydrogen->click();
  settle();
  const int expected[9] = {0, 1, 1, 1, 1, 1, 0, 0, 0};  // C1 bears the nitro group's N7; O8, O9
  for (int i = 0; i < 9; ++i) EXPECT_EQ(hydrogens_on(model.atom(i)), expected[i]) << "atom " << i + 1;
  EXPECT_EQ(model.atom_count(), 14);
}

// A whole molecule from a file of its atoms with hydrogens (Open Babel's 3D builder from SMILES,
// tests/fixtures/true_molecules): per heavy atom, in file order, its element, the hydrogens the
// molecule has on it (each bound to its nearest heavy atom) and their mean length.
struct True_atom {
  std::string element;
  double x, y, z;
  int hydrogens = 0;
  double length = 0;
};

std::vector<True_atom> true_molecule(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  std::getline(in, line);
  std::vector<True_atom> heavy, hydrogens;
  True_atom a;
  while (in >> a.element >> a.x >> a.y >> a.z) (a.element == "H" ? hydrogens : heavy).push_back(a);
  for (const True_atom& h : hydrogens) {
    True_atom* nearest = nullptr;
    double best = 1e9;
    for (True_atom& x : heavy) {
      const double d = std::hypot(x.x - h.x, x.y - h.y, x.z - h.z);
      if (d < best) best = d, nearest = &x;
    }
    nearest->length = (nearest->length * nearest->hydrogens + best) / (nearest->hydrogens + 1);
    ++nearest->hydrogens;
  }
  return heavy;
}

// The atoms the Warn tab names (as "C 2, N 3, counted from 1"), by their numbers.
std::set<int> named_in(const std::string& warned) {
  std::set<int> named;
  const std::regex list("\\(([^()]*), counted from 1\\)"), atom("[A-Z][a-z]? (\\d+)");
  for (std::sregex_iterator l(warned.begin(), warned.end(), list), end; l != end; ++l) {
    const std::string items = (*l)[1];
    for (std::sregex_iterator a(items.begin(), items.end(), atom); a != end; ++a) named.insert(std::stoi((*a)[1]));
  }
  return named;
}

// Heavy atoms read from an XYZ file get, atom by atom, the hydrogens of the true molecule at its
// X-H lengths, or are named in the Warn tab and left bare where the geometry can not decide: azo
// and nitroso groups at the nitrogen angles of crystals, azides and diazo compounds, flat
// five-rings with a CH2, the nucleobases, N-oxides, nitrones, azoxy and nitro groups, phosphorus
// compounds, and lone atoms.
TEST_F(Free_drawing, each_heavy_atom_gets_the_hydrogens_of_the_true_molecule_or_is_named) {
  struct Case {
    const char* molecule;
    std::set<int> named;  // counted from 1 in file order
  };
  const Case cases[] = {
      // N=N and N=O at 112-114 degrees: the angle allows sp3, the length does not.
      {"azobenzene", {7, 8}},
      {"azomethane", {2, 3}},
      {"nitrosobenzene", {1, 2}},
      {"methyl_azide", {}},
      {"phenyl_azide", {}},
      {"diazomethane", {}},
      {"ethyl_diazoacetate", {}},
      {"succinimide", {}},
      // Its CH2-CH2 at 1.46 A: the CH2 whose other bond is 1.50 A is left undecided.
      {"succinimide_with_coordinate_errors", {4}},
      {"hydantoin", {}},
      {"oxindole", {}},
      {"nitrofurantoin", {}},
      {"adenine", {}},
      {"guanine", {}},
      {"cytosine", {}},
      {"thymine", {}},
      {"pyridine_N-oxide", {}},
      {"pyridine_N-oxide_hydrogen_bonded", {}},  // N-O 1.33 A
      {"N-methyl-C-phenylnitrone", {}},
      {"nitromethane", {}},
      {"azoxybenzene", {}},
      // The N+ bond of a ring nitrone's carbon (111 degrees) and of an azoxy N (112 degrees).
      {"dimethylpyrroline_N-oxide", {}},
      {"azoxymethane", {}},
      // A thiophosphate's P=S and a thiolo ester's P-S; a P-H is not added, its P is named.
      {"trimethyl_thiophosphate", {}},
      {"S-methyl_phosphorothioate", {}},
      {"dimethyl_phosphite", {3}},
      {"phenylphosphinic_acid", {2}},
      {"methylphosphonic_acid", {}},
      {"trimethyl_phosphite", {}},
      {"triphenylphosphine", {}},
      {"dimethylphosphine", {2}},
      {"hypophosphorous_acid", {1}},  // its P=O beside two P-H
      {"tetramethylphosphonium", {}},  // four single bonds: no room for a hydrogen
      {"water", {}},
      {"hydrogen_sulfide", {}},
      {"methane", {1}},  // a lone C or N has no neighbour to place its hydrogens by
      {"ammonia", {1}},
  };
  fs::create_directories(root() + "Work");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.molecule);
    const std::vector<True_atom> truth =
        true_molecule(fs::path(KM_SOURCE_DIR) / "tests/fixtures/true_molecules" / (std::string(c.molecule) + ".xyz"));
    const std::string file = root() + "Work/" + c.molecule + ".xyz";
    {
      std::ofstream out(file);
      out << truth.size() << "\n" << c.molecule << "\n";
      for (const True_atom& a : truth) out << a.element << " " << a.x << " " << a.y << " " << a.z << "\n";
    }
    QV::Model& model = read_and_complete(file);
    ASSERT_EQ(model.atom_count() - hydrogens_in(model), static_cast<int>(truth.size()));
    const std::string warned = window().warn->toPlainText().toStdString();
    EXPECT_EQ(named_in(warned), c.named) << warned;
    for (std::size_t i = 0; i < truth.size(); ++i) {
      const QV::Atom& x = model.atom(static_cast<int>(i));
      const int number = static_cast<int>(i) + 1;
      const std::string where = truth[i].element + " " + std::to_string(number);
      ASSERT_EQ(std::string(x.element().symbol()), truth[i].element) << where;
      const bool named = c.named.count(number) > 0;
      EXPECT_EQ(hydrogens_on(x), named ? 0 : truth[i].hydrogens) << where;
      for (int k = 0; k < x.bound_count(); ++k) {
        if (truth[i].hydrogens > 0 && x.bound(k).element() == QV::Element("H")) {
          EXPECT_NEAR(distance(x, x.bound(k)), truth[i].length, 0.04) << where << ": X-H length";
        }
      }
    }
  }
}

// Crambin (wwPDB 1CRN) cut as the files of real proteins often are: residues deleted to leave a
// gap, the closing OXT dropped. The backbone atoms at a gap or at an end the file does not close
// get the hydrogens they have in a peptide (the C none, the N one, a proline's N none) and are
// named in the Warn tab by their serial numbers; the chain's first N stays an amine, the uncut
// file's carboxyl end gets its O-H, and so does a free glycine after it in the same chain (no TER
// between), whose N stays an amine.
TEST_F(Free_drawing, backbone_atoms_at_a_gap_or_an_open_chain_end_keep_a_peptides_hydrogens) {
  struct Expected {
    int residue;
    const char* atom;
    int hydrogens;
    bool named;
  };
  struct Case {
    const char* title;
    std::set<int> cut;  // residues deleted
    bool drop_oxt;
    std::vector<Expected> atoms;
    bool free_glycine = false;  // glycine 20 moved away as residue 47 with an OXT, the TER dropped
  };
  const Case cases[] = {
      {"two gaps, no OXT",
       {20, 21, 30, 31},
       true,
       {{1, "N", 2, false},
        {18, "C", 0, false},
        {19, "C", 0, true},
        {22, "N", 0, true},  // proline
        {23, "N", 1, false},
        {29, "C", 0, true},
        {32, "N", 1, true},
        {46, "C", 0, true}}},
      {"whole", {}, false, {{1, "N", 2, false}, {19, "C", 0, false}, {46, "C", 0, false}, {46, "OXT", 1, false}}},
      {"a free glycine after the chain",
       {},
       false,
       {{46, "C", 0, false}, {46, "OXT", 1, false}, {47, "N", 2, false}, {47, "C", 0, false}, {47, "OXT", 1, false}},
       true},
  };
  fs::create_directories(root() + "Work");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const std::string file = root() + "Work/1crn_cut.pdb";
    std::map<std::pair<int, std::string>, int> serial;  // (residue, atom name): serial number
    std::map<std::string, std::array<double, 3>> glycine;
    {
      std::ifstream in(fs::path(KM_SOURCE_DIR) / "data/Tests/1crn.pdb");
      std::ofstream out(file);
      for (std::string line; std::getline(in, line);) {
        if (line.rfind("ATOM", 0) == 0) {
          const int residue = std::stoi(line.substr(22, 4));
          std::string name = line.substr(12, 4);
          name.erase(0, name.find_first_not_of(' '));
          name.erase(name.find_last_not_of(' ') + 1);
          if (c.cut.count(residue) > 0 || (c.drop_oxt && name == "OXT")) continue;
          serial[{residue, name}] = std::stoi(line.substr(6, 5));
          if (c.free_glycine && residue == 20) glycine[name] = {std::stod(line.substr(30, 8)) + 30,
                                                                 std::stod(line.substr(38, 8)), std::stod(line.substr(46, 8))};
        }
        if (c.free_glycine && line.rfind("TER", 0) == 0) continue;
        if (c.free_glycine && line.rfind("END", 0) == 0) {
          // Its OXT opposite CA and O about C, 1.25 A out.
          const auto& at = glycine;
          double u[3], n = 0;
          for (int k = 0; k < 3; ++k) {
            u[k] = 2 * at.at("C")[k] - at.at("CA")[k] - at.at("O")[k];
            n += u[k] * u[k];
          }
          for (int k = 0; k < 3; ++k) glycine["OXT"][k] = at.at("C")[k] + 1.25 * u[k] / std::sqrt(n);
          int number = 900;
          for (const char* name : {"N", "CA", "C", "O", "OXT"}) {
            char record[96];
            std::snprintf(record, sizeof record, "HETATM%5d  %-3s GLY A  47    %8.3f%8.3f%8.3f  1.00  0.00           %c",
                          number, name, glycine[name][0], glycine[name][1], glycine[name][2], name[0]);
            out << record << "\n";
            serial[{47, name}] = number++;
          }
        }
        out << line << "\n";
      }
    }
    QV::Model& model = read_and_complete(file);
    const std::string warned = window().warn->toPlainText().toStdString();
    std::set<int> named;
    const auto about = warned.find("backbone atoms lack the peptide bond");
    if (about != std::string::npos) {
      const std::string list = warned.substr(about, warned.find(')', about) - about);
      const std::regex atom("[A-Z][a-z]? (\\d+)");
      for (std::sregex_iterator a(list.begin(), list.end(), atom), end; a != end; ++a) named.insert(std::stoi((*a)[1]));
    }
    std::set<int> expected_named;
    for (const Expected& e : c.atoms) {
      const int number = serial.at({e.residue, e.atom});
      if (e.named) expected_named.insert(number);
      const QV::Atom* x = nullptr;
      for (int i = 0; i < model.atom_count() && x == nullptr; ++i) {
        const QV::Atom& a = model.atom(i);
        if (a.kit().has_pdb_attributes() && a.kit().pdb().number() == number) x = &a;
      }
      ASSERT_NE(x, nullptr) << e.residue << " " << e.atom;
      EXPECT_EQ(hydrogens_on(*x), e.hydrogens) << e.residue << " " << e.atom;
    }
    EXPECT_EQ(named, expected_named) << warned;
  }
}

// A real zinc site (7DDO, chain A): the zinc binds NE2 of histidines 374 and 378, so each ring's
// hydrogen can only stand on ND1; a free histidine keeps its N-H on NE2. Hydrogens stripped.
TEST_F(Free_drawing, a_histidine_that_binds_a_metal_by_one_ring_n_keeps_its_hydrogen_on_the_other) {
  const std::string real = "/usr/share/doc/python-biopython-doc/Tests/PDB/7DDO.pdb.gz";
  if (!fs::exists(real)) KM_SKIP_MISSING("python-biopython-doc (7DDO.pdb.gz) is not installed");
  fs::create_directories(root() + "Work");
  const std::string whole = root() + "Work/7ddo.pdb", site = root() + "Work/zinc_site.pdb";
  ASSERT_EQ(std::system(("gzip -dc '" + real + "' > '" + whole + "'").c_str()), 0);
  const struct {
    const char* title;
    bool zinc;
    int nd1, ne2;  // hydrogens on each histidine's ring N
  } cases[] = {{"with its zinc", true, 1, 0}, {"without it", false, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    {
      std::ifstream in(whole);
      std::ofstream out(site);
      for (std::string line; std::getline(in, line);) {
        if (line.size() < 78 || line.substr(76, 2) == " H") continue;
        const bool his = line.rfind("ATOM", 0) == 0 && line.substr(17, 5) == "HIS A" &&
                         (std::stoi(line.substr(22, 4)) == 374 || std::stoi(line.substr(22, 4)) == 378);
        const bool zinc = c.zinc && line.rfind("HETATM", 0) == 0 && line.substr(17, 5) == " ZN A";
        if (his || zinc) out << line << "\n";
      }
      out << "END\n";
    }
    QV::Model& model = read_and_complete(site);
    int rings = 0;
    for (int i = 0; i < model.atom_count(); ++i) {
      const QV::Atom& a = model.atom(i);
      if (!a.kit().has_pdb_attributes()) continue;
      const std::string name = a.kit().pdb().name().c_str();
      if (name.find("ND1") != std::string::npos) {
        ++rings;
        EXPECT_EQ(hydrogens_on(a), c.nd1) << a.kit().pdb().residue_number() << " ND1";
      }
      if (name.find("NE2") != std::string::npos) {
        EXPECT_EQ(hydrogens_on(a), c.ne2) << a.kit().pdb().residue_number() << " NE2";
      }
    }
    EXPECT_EQ(rings, 2);
  }
}

TEST_F(Free_drawing, a_double_bonded_end_and_an_aromatic_ring_get_their_hydrogens_away_from_their_neighbours) {
  QV::Model& model = new_model();
  Sketch sketch{model};
  // Ethylene as two carbons and a double bond.
  QV::Atom& c1 = sketch.atom("C", 0, 0, 0);
  QV::Atom& c2 = sketch.atom("C", 1.33, 0, 0);
  sketch.bond(c1, c2, QV::Order::Double);
  // A benzene ring of aromatic bonds, in the plane z = 5.
  QV::Atom* ring[6];
  for (int k = 0; k < 6; ++k) ring[k] = &sketch.atom("C", 1.39 * std::cos(k * M_PI / 3), 1.39 * std::sin(k * M_PI / 3), 5);
  for (int k = 0; k < 6; ++k) sketch.bond(*ring[k], *ring[(k + 1) % 6], QV::Order::Aromatic);
  sketch.done();
  Panel_free_drawing::instance().pushButton_Add_hydrogen->click();
  settle();

  for (QV::Atom* c : {&c1, &c2}) {
    ASSERT_EQ(hydrogens_on(*c), 2);
    const QV::Atom& other = c == &c1 ? c2 : c1;
    const QV::Atom &h1 = c->bound(1), &h2 = c->bound(2);
    // Trigonal: 120 degrees between the hydrogens and to the partner, at the C-H length of a
    // trigonal carbon.
    EXPECT_NEAR(angle_degrees(h1, *c, h2), 120, 1e-6);
    EXPECT_NEAR(angle_degrees(other, *c, h1), 120, 1e-6);
    EXPECT_NEAR(angle_degrees(other, *c, h2), 120, 1e-6);
    EXPECT_NEAR(distance(*c, h1), 1.08, 1e-9);
  }
  for (QV::Atom* c : ring) {
    ASSERT_EQ(hydrogens_on(*c), 1);
    const QV::Atom& h = c->bound(2);
    EXPECT_NEAR(h.z(), 5, 1e-6) << "the hydrogen leaves the ring's plane";
    EXPECT_NEAR(angle_degrees(c->bound(0), *c, h), 120, 1e-6);
    // Outside the ring: farther from the ring's centre than its carbon.
    EXPECT_GT(std::hypot(h.x(), h.y()), std::hypot(c->x(), c->y()) + 0.5);
  }
  EXPECT_EQ(model.molecule_count(), 2);
}

TEST_F(Free_drawing, neighbours_in_a_line_give_the_hydrogen_a_place_and_never_an_undefined_coordinate) {
  QV::Model& model = new_model();
  Sketch sketch{model};
  // A middle carbon between two aromatic partners on one line: the side to turn to is undefined.
  QV::Atom& left = sketch.atom("C", -1.4, 0, 0);
  QV::Atom& middle = sketch.atom("C", 0, 0, 0);
  QV::Atom& right = sketch.atom("C", 1.4, 0, 0);
  sketch.bond(left, middle, QV::Order::Aromatic);
  sketch.bond(middle, right, QV::Order::Aromatic);
  sketch.done();
  Panel_free_drawing::instance().pushButton_Add_hydrogen->click();
  settle();
  for (int i = 0; i < model.atom_count(); ++i) {
    const QV::Atom& a = model.atom(i);
    ASSERT_TRUE(std::isfinite(a.x()) && std::isfinite(a.y()) && std::isfinite(a.z())) << i;
  }
  ASSERT_EQ(hydrogens_on(middle), 1);
  const QV::Atom& h = middle.bound(2);
  EXPECT_GT(distance(h, left), 1.0);
  EXPECT_GT(distance(h, right), 1.0);
}

TEST_F(Free_drawing, a_kernel_replaces_the_model_and_one_that_can_not_be_read_leaves_it_as_it_was) {
  QV::Model& model = new_model();
  Sketch sketch{model};
  sketch.atom("Na", 0, 0, 0);
  sketch.done();
  const QV::Text name = model.kit().file_name;
  Panel_free_drawing& panel = Panel_free_drawing::instance();

  panel.toolButton_Benzene->click();
  settle();
  std::map<std::string, int> formula;
  for (int i = 0; i < model.atom_count(); ++i) ++formula[model.atom(i).element().symbol()];
  EXPECT_EQ(formula, (std::map<std::string, int>{{"C", 6}, {"H", 6}}));
  EXPECT_EQ(std::string(model.kit().file_name.c_str()), std::string(name.c_str()));

  // A broken kernel file: the model keeps its benzene and the user is told.
  write_file("data/Kernels/Furan.qvl", "this is no model\n");
  fs::remove(root() + "data/Kernels/NH3.qvl");
  for (QToolButton* button : {panel.toolButton_Furan, panel.toolButton_NH3}) {
    window().warn->clear();
    button->click();
    settle();
    EXPECT_EQ(model.atom_count(), 12);
    EXPECT_NE(window().warn->toPlainText().toStdString().find("Can not read the kernel"), std::string::npos);
  }

  // Removing the hydrogens keeps the ring; a second removal changes nothing.
  panel.pushButton_Remove_hydrogen->click();
  EXPECT_EQ(model.atom_count(), 6);
  EXPECT_EQ(model.bond_count(), 6);
  const QV::Atom* first = &model.atom(0);
  panel.pushButton_Remove_hydrogen->click();
  EXPECT_EQ(model.atom_count(), 6);
  EXPECT_EQ(&model.atom(0), first);
}

TEST_F(Free_drawing, the_element_list_and_buttons_and_the_bond_box_set_the_drawing_choices) {
  Panel_free_drawing& panel = Panel_free_drawing::instance();
  EXPECT_EQ(std::string(panel.element.symbol()), "C");
  EXPECT_TRUE(panel.toolButton_C->isChecked());
  EXPECT_EQ(panel.bond_order, QV::Order(QV::Order::Single));
  EXPECT_EQ(panel.listWidget->count(), QV::Element::count);
  EXPECT_EQ(panel.listWidget->item(6)->text().toStdString(), "C");

  const struct {
    const char* symbol;
    QToolButton* checked;  // null: no letter button
  } choices[] = {{"O", panel.toolButton_O}, {"Fe", nullptr}, {"H", panel.toolButton_H}};
  for (const auto& c : choices) {
    QListWidgetItem* item = panel.listWidget->findItems(c.symbol, Qt::MatchExactly).front();
    panel.listWidget->setCurrentItem(item);
    emit panel.listWidget->itemClicked(item);
    EXPECT_EQ(std::string(panel.element.symbol()), c.symbol);
    for (QToolButton* letter : {panel.toolButton_C, panel.toolButton_O, panel.toolButton_N, panel.toolButton_H})
      EXPECT_EQ(letter->isChecked(), letter == c.checked) << c.symbol;
    EXPECT_TRUE(item->isSelected());
  }
  panel.toolButton_N->click();
  EXPECT_EQ(std::string(panel.element.symbol()), "N");
  EXPECT_TRUE(panel.listWidget->selectedItems().isEmpty());

  for (const auto& [text, order] : {std::pair<const char*, QV::Order::Value>{"Aromatic", QV::Order::Aromatic},
                                    {"Triple", QV::Order::Triple}, {"Double", QV::Order::Double},
                                    {"Single", QV::Order::Single}}) {
    panel.comboBox_Bond->setCurrentText(text);
    EXPECT_EQ(panel.bond_order, QV::Order(order)) << text;
  }
}

}  // namespace
