/*
 * Builds test molecules atom by atom from the registered prototypes. Each atom and bond is owned
 * here and also added to the matching group, so both keep the order of the add calls. add_bond
 * finds its atoms by their place in that order, so it must come after the atoms it names.
 * build_ethane feeds in the ethane rows and then the bond pairs in this way.
 */
#include "support/Built_molecule.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Order.h"
#include "ChemTools/Micro_object_type.h"
#include "Factory/Prototype_repository.h"
#include "Util/Text.h"

namespace km_test {

const Atom_row ethane_atoms[8] = {
    {"C", "CT", -0.7810696, -0.6815369, -0.02689989},  {"C", "CT", -0.7810696, 0.8584631, -0.02689989},
    {"H", "HC", 0.006169164, -1.044866, -0.6874654},   {"H", "HC", -0.602613, -1.044866, 0.98515},
    {"H", "HC", -1.746755, -1.044874, -0.3783805},     {"H", "HC", -1.808733, 1.221792, -0.02689989},
    {"H", "HC", -0.2672464, 1.221792, 0.8630875},      {"H", "HC", -0.2672352, 1.2218, -0.9168776},
};
// Each pair holds indices into ethane_atoms. For example, {1, 5} bonds C2 to H6.
const int ethane_bonds[7][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}, {1, 6}, {1, 7}};

Built_molecule::Built_molecule() = default;

Built_molecule::~Built_molecule() {
  // A bond leaves its atoms when it goes, so the bonds go first.
  owned_bonds_.clear();
  owned_atoms_.clear();
}

QV::Atom& Built_molecule::add_atom(const char* symbol, const char* type, double x, double y, double z) {
  owned_atoms_.emplace_back(QV::prototype<QV::Atom>().clone(QV::Element(symbol)));
  QV::Atom& atom = *owned_atoms_.back();
  atoms_.add(atom);
  // The type index comes from the loaded type list, and the name is stored beside it.
  atom.kit().set_mot_type_index(Micro_object_type::instance().index_of(type));
  atom.kit().set_mot_type_name(type);
  atom.set_x(x);
  atom.set_y(y);
  atom.set_z(z);
  return atom;
}

QV::Bond& Built_molecule::add_bond(int i, int j) {
  // The indices count the add_atom calls from 0. at() throws std::out_of_range for an index with
  // no atom yet.
  owned_bonds_.emplace_back(
      QV::prototype<QV::Bond>().create(*owned_atoms_.at(i), *owned_atoms_.at(j), QV::Order::Single));
  bonds_.add(*owned_bonds_.back());
  return *owned_bonds_.back();
}

void build_ethane(Built_molecule& molecule) {
  // All atoms go in before any bond, because add_bond only reaches atoms that already exist.
  for (const Atom_row& a : ethane_atoms) molecule.add_atom(a.symbol, a.type, a.x, a.y, a.z);
  for (const auto& b : ethane_bonds) molecule.add_bond(b[0], b[1]);
}

}  // namespace km_test
