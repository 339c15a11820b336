/*
 * Carries out the Molecule interface on two short lists of atoms and residues that the molecule
 * refers to but does not own. Membership is kept on both sides, in the atom list and in each
 * atom's kit, which add_atom and remove_atom set and drop_departed_atoms checks against. Those
 * three reset the mm type to 0 whenever they change the list. Sums, the formula and the transforms
 * walk the atom list in order.
 */
#include "Atom_groups/Molecule_impl.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom/Point_3D_impl.h"
#include "Atom_groups/Residue_impl.h"
#include "Util/Flaw.h"

#include <atomic>
#include <map>
#include <string>

namespace QV {

Molecule_impl::Molecule_impl() : ID_("-") {}

unsigned Molecule_impl::serial() {
  // Only a molecule someone names takes a number, so that the count lasts some four billion
  // namings whatever files and detections make; 0 names no molecule and is passed over.
  static std::atomic<unsigned> last{0};
  if (serial_ == 0) {
    serial_ = ++last;
    if (serial_ == 0) serial_ = ++last;
  }
  return serial_;
}

Molecule_impl& Molecule_impl::prototype() {
  // A function-local static, made on the first call and shared by the whole process.
  static Molecule_impl the_placeholder;
  return the_placeholder;
}

Molecule* Molecule_impl::clone() const { return new Molecule_impl; }

void Molecule_impl::add_atom(Atom& atom) {
  Atom_kit& kit = atom.kit();
  // Keeps an atom from being listed twice in this molecule; it does not take the atom off a list
  // it stood on before.
  if (kit.molecule() == this) return;
  atoms_.append(&atom);
  kit.set_molecule(this);
  mm_type_ = 0;
}

void Molecule_impl::remove_atom(Atom& atom) {
  // The miss is reported before anything is touched, so an unlisted atom leaves its kit and the
  // type number as they were.
  if (!atoms_.remove_last(&atom)) QV_FLAW("No such reference.");
  atom.kit().set_molecule(&prototype());
  mm_type_ = 0;
}

void Molecule_impl::purge_atoms() {
  atoms_.keep_if([](const Atom& a) { return a.is_alive(); });
}

void Molecule_impl::purge_residues() {
  residues_.keep_if([](const Residue& r) { return r.is_alive(); });
}

void Molecule_impl::drop_departed_atoms() {
  const int n = atoms_.size();
  atoms_.keep_if([this](const Atom& a) { return a.kit().molecule() == this; });
  // Example: a molecule holding a5 and b5 with type 5, after b5's kit is pointed at another
  // molecule, keeps only a5 and falls to type 0.
  if (atoms_.size() != n) mm_type_ = 0;
}

double Molecule_impl::mass() const {
  double sum = 0;
  for (int i = 0; i < atoms_.size(); ++i) sum += atoms_.at(i).dynamics_mass();
  return sum;
}

double Molecule_impl::charge() const {
  double sum = 0;
  for (int i = 0; i < atoms_.size(); ++i) sum += atoms_.at(i).charge();
  return sum;
}

Text& Molecule_impl::molecular_formula(Text& out, bool html) const {
  // std::string orders byte by byte, as unsigned chars: plain byte order, not carbon first.
  std::map<std::string, int> counts;
  for (int i = 0; i < atoms_.size(); ++i) ++counts[atoms_.at(i).element().symbol()];
  Text formula;
  // Ethanol's atoms give "C2H6O": a count of 1 is left out, and with html the result is
  // "C<sub>2</sub>H<sub>6</sub>O". No atoms give an empty text.
  for (const auto& entry : counts) {
    formula += entry.first.c_str();
    if (entry.second > 1) {
      if (html) formula += "<sub>";
      formula += Text(entry.second);
      if (html) formula += "</sub>";
    }
  }
  // out is replaced, not appended to.
  out = formula;
  return out;
}

void Molecule_impl::rebuild_residues() {
  residues_.clear();
  const Residue* placeholder = &Residue_impl::prototype();
  for (int i = 0; i < atoms_.size(); ++i) {
    Residue* residue = atoms_.at(i).kit().residue();
    if (residue == nullptr || residue == placeholder) continue;
    // A residue's atoms mostly follow one another: the last one listed is the usual match.
    if (residues_.size() > 0 && &residues_.last() == residue) continue;
    // Atoms whose residues run R1, R1, R2, R1 give the list R1, R2; only the last atom needs this
    // full search, which finds R1 already listed.
    if (residues_.index_of(residue) < 0) residues_.append(residue);
  }
}

void Molecule_impl::clear_IDs() {
  ID_ = Text("");
  for (int i = 0; i < residues_.size(); ++i) residues_.at(i).set_ID(Text(""));
}

void Molecule_impl::move(const Vector_3D& v) {
  for (int i = 0; i < atoms_.size(); ++i) atoms_.at(i).move_by(v, false);
}

void Molecule_impl::rotate(const Vector_3D& axis, double angle) {
  const Point_3D_impl origin(0, 0, 0);
  // The origin is fixed, so a molecule away from it swings around the origin rather than turning
  // in place.
  for (int i = 0; i < atoms_.size(); ++i) atoms_.at(i).transform(axis, origin, angle);
}

}  // namespace QV
