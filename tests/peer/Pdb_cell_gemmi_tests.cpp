// The periodic cell in a PDB file's CRYST1 record: the cell the program writes is the cell gemmi
// reads, and the cell gemmi writes is the cell the program reads (lengths and angles).
#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Factory/Default_prototypes.h"
#include "Factory/Prototype_repository.h"
#include "Model/Boundary_conditions.h"
#include "Model/Box.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "support/Child_program.h"
#include "support/User_tree.h"
#include "support/Gemmi_peer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Cell = std::array<double, 6>;

// Each test builds a cell one way through a PDB file and compares lengths and angles within 1e-9,
// with gemmi reached through a python3 child process.
class Pdb_cell_gemmi : public km_test::User_tree {
 protected:
  void SetUp() override {
    User_tree::SetUp();
    KM_SKIP_WITHOUT_GEMMI();
    QV::register_default_prototypes();
  }
  // %.17g gives enough digits for a double to round-trip, so the same text serves as the trace
  // label and as the UnitCell arguments pasted into Python.
  static std::string text(const Cell& c) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%.17g, %.17g, %.17g, %.17g, %.17g, %.17g", c[0], c[1], c[2], c[3], c[4], c[5]);
    return buffer;
  }
  // Runs the Python code, which prints six numbers.
  static Cell gemmi(const std::string& code) {
    // The code is run by python3 -c after an import of gemmi; the first six whitespace-separated
    // numbers it prints fill the cell, and fewer fails the expectation.
    const km_test::Child_run run = km_test::run_child("/usr/bin/python3", {"-c", "import gemmi\n" + code});
    EXPECT_EQ(run.status, 0) << run.err;
    Cell out{};
    std::istringstream in(run.out);
    for (double& v : out) in >> v;
    EXPECT_FALSE(in.fail()) << run.out << run.err;
    return out;
  }
};

// A cubic, a triclinic and a monoclinic cell, each with at most three decimals on lengths and two
// on angles, so CRYST1's fixed fields (9.3 and 7.2) hold them exactly: 12.125 and 90.77 survive
// unrounded.
const std::vector<Cell> cells = {{16.92, 16.92, 16.92, 90, 90, 90}, {10.5, 11.25, 12.125, 100.5, 95.75, 120.25},
                                 {40.96, 18.65, 22.52, 90, 90.77, 90}};

TEST_F(Pdb_cell_gemmi, gemmi_reads_the_cell_the_program_writes) {
  for (const Cell& c : cells) {
    SCOPED_TRACE(text(c));
    std::unique_ptr<QV::Model> model(QV::prototype<QV::Model>().clone());
    QV::Default_builder builder;
    builder.add_atom(*model, QV::Element("Na")).set_position(1, 2, 3);
    // The box gets the lattice, and the boundary conditions are set to use it, before the save
    // that writes CRYST1.
    model->kit().box().set_lattice_parameters(c[0], c[1], c[2], c[3], c[4], c[5]);
    model->kit().boundary_conditions().use_model_box();
    const std::string file = root() + "Work/ours.pdb";
    ASSERT_TRUE(model->save(file.c_str(), "auto detect"));
    // The Python side also asserts the space group reads as P1 once spaces are removed.
    const Cell read = gemmi("s = gemmi.read_structure('" + file +
                            "')\nc = s.cell\nassert s.spacegroup_hm.replace(' ', '') == 'P1', s.spacegroup_hm\n"
                            "print(c.a, c.b, c.c, c.alpha, c.beta, c.gamma)");
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(read[i], c[i], 1e-9) << i;
  }
}

TEST_F(Pdb_cell_gemmi, the_program_reads_the_cell_gemmi_writes) {
  for (const Cell& c : cells) {
    SCOPED_TRACE(text(c));
    const std::string file = root() + "Work/gemmi.pdb";
    // Builds a one-atom structure with the cell and P 1, writes it, and prints the cell gemmi
    // reads back; the program is compared against that value, not against c.
    const Cell written = gemmi("s = gemmi.Structure()\ns.cell = gemmi.UnitCell(" + text(c) +
                               ")\ns.spacegroup_hm = 'P 1'\nm = gemmi.Model('1')\nch = gemmi.Chain('A')\n"
                               "r = gemmi.Residue()\nr.name = 'NA'\nr.seqid = gemmi.SeqId('1')\na = gemmi.Atom()\n"
                               "a.name = 'NA'\na.element = gemmi.Element('Na')\na.pos = gemmi.Position(1, 2, 3)\n"
                               "r.add_atom(a)\nch.add_residue(r)\nm.add_chain(ch)\ns.add_model(m)\n"
                               "s.write_pdb('" + file + "')\nt = gemmi.read_structure('" + file +
                               "').cell\nprint(t.a, t.b, t.c, t.alpha, t.beta, t.gamma)");
    std::unique_ptr<QV::Model> model(QV::prototype<QV::Model>().clone());
    model->load_replacing(file.c_str(), "auto detect");
    ASSERT_EQ(model->atom_count(), 1);
    // The cell must arrive as periodic boundary conditions, not only as box dimensions.
    ASSERT_TRUE(model->kit().boundary_conditions().is_periodic());
    const QV::Box& box = model->kit().box();
    const Cell read = {box.a_length(), box.b_length(), box.c_length(), box.alpha(), box.beta(), box.gamma()};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(read[i], written[i], 1e-9) << i;
  }
}

}  // namespace
