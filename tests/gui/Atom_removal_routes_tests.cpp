#include "Chemistry_shell.h"

#include "Add_builder_impl.h"
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Order.h"
#include "Atom_groups/Residue.h"
#include "Failure_report.h"
#include "Interaction/Composite_interaction.h"
#include "Interaction/Distance_restraint.h"
#include "Measures/Measure_geometry.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Model_view_composite.h"
#include "Model/New_model.h"
#include "Model/Selection.h"
#include "Module_base.h"
#include "Module_edit.h"
#include "Module_energy.h"
#include "Module_min.h"
#include "Panel_free_drawing.h"
#include "Panel_geometry.h"
#include "Panel_sequence_editor.h"
#include "Project/Project.h"
#include "Project/Project_tools.h"
#include "Storable/Storable.h"
#include "support/Shipped_display_types.h"

#include <QApplication>
#include <QFileDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// The shell with the File, Edit, energy, clash and chain commands; file dialogs take the next of
// `files`, message boxes are answered Ok.
class Atom_removal_routes : public km_test::Chemistry_shell {
 protected:
  void SetUp() override {
    km_test::load_shipped_display_types();
    Chemistry_shell::SetUp();
    fs::copy(fs::path(KM_SOURCE_DIR) / "data/Repository", root() + "data/Repository",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    QV::install_build_prototypes();
    window().resize(1200, 900);
    window().show();
    settle();
    try {
      QV::Module_base::instance().install();
      QV::Module_edit::instance().install();
      QV::Module_energy::instance().install();
      QV::Module_min::instance().install();
    } catch (...) {
      FAIL() << QV::failure_in_hand().c_str();
    }
    answer_dialogs([this](QDialog& d) {
      if (qobject_cast<QMessageBox*>(&d)) return int(QMessageBox::Ok);
      auto* dialog = qobject_cast<QFileDialog*>(&d);
      if (!dialog || files.empty()) return int(QDialog::Rejected);
      dialog->selectNameFilter("Any files (*.*)");
      dialog->selectFile(QString::fromStdString(files.front()));
      files.erase(files.begin());
      return int(QDialog::Accepted);
    });
  }
  void TearDown() override {
    delete QV::Panel_sequence_editor::existing();
    delete QV::Panel_free_drawing::existing();
    delete QV::Panel_geometry::existing();
    Chemistry_shell::TearDown();
  }

  // Methanol C0 O1 H2 H3 H4 H5 and a water O6 H7 H8 beside it, in a new model window, saved as
  // the native file of that name so that Save writes it.
  QV::Model& methanol_and_water(const std::string& file) {
    QV::New_model("Removal").execute();
    QV::Model& model = QV::Project::instance().current_model();
    QV::Default_builder builder;
    const struct {
      const char* element;
      double x, y, z;
    } atoms[] = {{"C", 0, 0, 0},         {"O", 1.43, 0, 0},     {"H", -0.36, 1.03, 0},
                 {"H", -0.36, -0.51, 0.89}, {"H", -0.36, -0.51, -0.89}, {"H", 1.75, 0.9, 0},
                 {"O", 5, 0, 0},          {"H", 5.96, 0, 0},     {"H", 4.76, 0.93, 0}};
    for (const auto& a : atoms) builder.add_atom(model, QV::Element(a.element)).set_position(a.x, a.y, a.z);
    for (auto [a, b] : {std::pair{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}, {6, 7}, {6, 8}})
      builder.add_bond(model, model.atom(a), model.atom(b), QV::Order(QV::Order::Single));
    model.detect_molecules();
    model.kit().views().renew_visuals();
    EXPECT_TRUE(model.kit().storable().save(file.c_str(), "auto detect"));
    settle();
    return model;
  }
  QV::Model& chain(const std::string& file) {
    QV::New_model("Chain").execute();
    QV::Model& model = QV::Project::instance().current_model();
    QV::Panel_sequence_editor& chains = QV::Panel_sequence_editor::instance();
    const auto items = chains.listWidget_Chain_type->findItems("- Amino Acids", Qt::MatchExactly);
    EXPECT_EQ(items.size(), 1);
    chains.listWidget_Chain_type->setCurrentItem(items.front());
    emit chains.listWidget_Chain_type->itemClicked(items.front());
    for (const char* name : {"Alanine", "Cysteine"}) residue_button(name)->click();
    EXPECT_TRUE(model.kit().storable().save(file.c_str(), "auto detect"));
    return model;
  }
  static QToolButton* residue_button(const char* name) {
    for (QToolButton* button : QV::Panel_sequence_editor::instance().widget_Residues->findChildren<QToolButton*>())
      if (button->text() == name) return button;
    throw std::runtime_error(std::string("no residue button ") + name);
  }
  // Edit > Geometry, a pick on each atom (as a click in a view does) and Restrain at r0 with K 10.
  static void restrain(QV::Model& model, QV::Atom& a, QV::Atom& b, double r0) {
    trigger("&Geometry");
    settle();
    QV::Panel_geometry* panel = QV::Panel_geometry::existing();
    ASSERT_NE(panel, nullptr);
    panel->radioButton_Distance->setChecked(true);
    model.kit().selection().report_atom(a);
    model.kit().selection().report_atom(b);
    panel->doubleSpinBox_Restrain_R_eqv->setValue(r0);
    panel->doubleSpinBox_Restrain_K_r->setValue(10);
    panel->pushButton_Restrain->click();
  }
  std::string info() const { return plain(window().info->toPlainText()); }
  std::string warnings() const { return plain(window().warn->toPlainText()); }

  std::vector<std::string> files;
};

double distance(const QV::Atom& a, const QV::Atom& b) {
  return std::hypot(a.x() - b.x(), a.y() - b.y(), a.z() - b.z());
}

// Every window route that deletes atoms, on a restrained atom: the restraint goes with it, the
// one on atoms that stay is kept, the picked list and the geometry panel's points hold no atom
// that went, Ctrl+E reports the kept restraint alone, and Save writes a file that reopens with
// it on the same two atoms.
TEST_F(Atom_removal_routes, every_route_that_deletes_a_restrained_atom_takes_its_restraint_and_keeps_the_rest) {
  struct Route {
    const char* name;
    bool chain;              // on a built chain (else methanol and water)
    std::function<void(QV::Model&, QV::Atom& doomed)> remove;
  };
  const auto select_and_delete = [](QV::Model& m, QV::Atom& doomed) {
    m.kit().selection().select_atom(doomed, true);
    trigger("&Delete atoms");
  };
  const auto typed_dummy = [](const char* item) {
    return [item](QV::Model&, QV::Atom& doomed) {
      doomed.kit().set_mot_type("0");
      trigger(item);
    };
  };
  const std::vector<Route> routes = {
      {"Edit > Delete atoms", false, select_and_delete},
      {"free drawing's Remove hydrogen", false,
       [](QV::Model&, QV::Atom&) { QV::Panel_free_drawing::instance().pushButton_Remove_hydrogen->click(); }},
      {"Build > Remove clashes", false, typed_dummy("&Remove clashes")},
      {"Build > Strip", false, typed_dummy("&Strip")},
      {"Analyse > Energy", false, typed_dummy("&Energy")},
      {"a restraint pulled on, then Edit > Delete atoms", false,
       [this, select_and_delete](QV::Model& m, QV::Atom& doomed) {
         // The file holds the model's own atoms and its restraints: pulled on, each is taken again.
         const std::string pulled = root() + "Work/pulled.qvl";
         ASSERT_TRUE(m.kit().storable().write(false));
         fs::copy_file(m.kit().storable().file_name().c_str(), pulled, fs::copy_options::overwrite_existing);
         m.kit().interactions().remove_all();
         files.push_back(pulled);
         trigger("&Pull on");
         EXPECT_EQ(m.kit().interactions().term_count(), 2) << warnings();
         select_and_delete(m, doomed);
       }},
      {"the chain editor replacing the closing cap", true,
       [](QV::Model&, QV::Atom&) { residue_button("Histidine")->click(); }},
  };
  QV::Project& project = QV::Project::instance();
  // The deleted atom stands first in its restraint, then second.
  for (const bool doomed_first : {true, false})
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    SCOPED_TRACE(doomed_first ? "the deleted atom first in its restraint" : "the deleted atom second in its restraint");
    const std::string file =
        root() + "Work/" + std::to_string(&route - routes.data()) + (doomed_first ? "a" : "b") + ".qvl";
    QV::Model& m = route.chain ? chain(file) : methanol_and_water(file);
    // The doomed atom, restrained to an atom that stays; a second restraint on two atoms that stay.
    QV::Atom *doomed, *partner, *a, *b;
    if (route.chain) {
      QV::Molecule& chain = m.molecule(0);
      ASSERT_EQ(std::string(chain.residue(chain.residue_count() - 1).name().c_str()), "NME");
      doomed = &chain.residue(chain.residue_count() - 1).atom(0);
      partner = &chain.residue(1).atom(0);
      a = &chain.residue(1).atom(1);
      b = &chain.residue(2).atom(1);
    } else {
      doomed = &m.atom(2);
      partner = &m.atom(1);
      a = &m.atom(0);
      b = &m.atom(6);
    }
    if (doomed_first)
      restrain(m, *doomed, *partner, 1.5);
    else
      restrain(m, *partner, *doomed, 1.5);
    restrain(m, *a, *b, 3.0);
    QV::Composite_interaction& terms = m.kit().interactions();
    ASSERT_EQ(terms.term_count(), 2);
    const int atoms = m.atom_count();

    route.remove(m, *doomed);
    settle();

    // The chain grows by a residue while its cap is replaced.
    if (route.chain)
      ASSERT_EQ(m.molecule(0).residue_count(), 5) << warnings();
    else
      ASSERT_LT(m.atom_count(), atoms) << warnings();
    ASSERT_EQ(terms.term_count(), 1) << warnings();
    const auto* kept = dynamic_cast<const QV::Distance_restraint*>(&terms.term(0));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->first(), a);
    EXPECT_EQ(kept->second(), b);
    // The picked list and the panel's points name atoms of the model only; the points on the
    // atoms that stay still name them.
    std::vector<const QV::Atom*> living;
    for (int i = 0; i < m.atom_count(); ++i) living.push_back(&m.atom(i));
    for (const QV::Atom* picked : m.kit().selection().picked())
      EXPECT_NE(std::find(living.begin(), living.end(), picked), living.end());
    QV::Measure_geometry& tool = project.tools().geometry();
    EXPECT_EQ(&m.atom(tool.point_number(2)), a);
    EXPECT_EQ(&m.atom(tool.point_number(3)), b);

    // Ctrl+E reports the restraint left, at its energy by the plain formula.
    window().info->clear();
    trigger("&Energy");
    const std::string report = info();
    ASSERT_NE(report.find("Distance restraint"), std::string::npos) << report << warnings();
    EXPECT_EQ(report.find("Distance restraint"), report.rfind("Distance restraint")) << report;
    const double e = std::fabs(distance(*a, *b) - 3.0);
    EXPECT_NEAR(terms.term(0).energy(), 10 * e * e / (e + 1), 1e-9);

    // Save, then open the file again: the one restraint stands on the same two atoms.
    trigger("&Save");
    files.push_back(file);
    trigger("&Open");
    QV::Model& back = project.current_model();
    ASSERT_NE(&back, &m);
    ASSERT_EQ(back.atom_count(), m.atom_count()) << warnings();
    ASSERT_EQ(back.kit().interactions().term_count(), 1);
    const auto* read = dynamic_cast<const QV::Distance_restraint*>(&back.kit().interactions().term(0));
    ASSERT_NE(read, nullptr);
    for (auto [got, want] : {std::pair<const QV::Atom*, const QV::Atom*>{read->first(), a}, {read->second(), b}}) {
      EXPECT_EQ(std::string(got->element().symbol()), std::string(want->element().symbol()));
      EXPECT_NEAR(distance(*got, *want), 0, 1e-4);  // as far as the file's digits go; atoms stand 1 A apart
    }
    EXPECT_EQ(read->r_eqv(), 3.0);
    back.close();
    m.close();
    settle();
  }
}

}  // namespace
