#ifndef QV_MODEL_MODEL_IMPL_H
#define QV_MODEL_MODEL_IMPL_H

#include "Collections/Array_of.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Owner_impl.h"
#include "Util/Own.h"

#include <algorithm>
#include <vector>

namespace QV {

// The model. It owns its atoms, bonds, molecules, residues and joints, and the two prototypes it
// makes new atoms and bonds from. Whatever refers to an atom goes before the atom: joints,
// residues, molecules and bonds are deleted first, so no bond is left pointing at a deleted atom.
class Model_impl : public Model {
 public:
  // The working form: a full kit, the atom and bond prototypes cloned from the repository's.
  Model_impl();
  // The prototype form, registered once as the model prototype: the kit in its prototype form.
  explicit Model_impl(Model_kit::Form kit_form);
  // Deletes every joint, residue, molecule, bond and atom, then the bond and atom prototypes,
  // and last the kit.
  ~Model_impl() override;
  Model_impl(const Model_impl&) = delete;
  Model_impl& operator=(const Model_impl&) = delete;

  // Atom_group, Bond_group, Molecular_group, Residue_group, Joint_group
  int atom_count() const override { return atoms_.size(); }
  const Atom& atom(int i) const override;
  Atom& atom(int i) override;
  int bond_count() const override { return bonds_.size(); }
  const Bond& bond(int i) const override;
  Bond& bond(int i) override;
  int molecule_count() const override { return molecules_.size(); }
  const Molecule& molecule(int i) const override;
  Molecule& molecule(int i) override;
  int residue_count() const override { return residues_.size(); }
  const Residue& residue(int i) const override;
  Residue& residue(int i) override;
  // Deletes the residues marked dead and closes the gaps.
  void purge_residues() override;
  int joint_count() const override { return joints_.size(); }
  const Joint& joint(int i) const override;
  Joint& joint(int i) override;

  // Model
  Model* clone() const override;
  void multiply(int n, Expanded_atom_group* group = nullptr) override;
  void remove_atom(Atom& atom) override;
  void close() override;
  void clear() override;
  void forget() override;
  void purge() override;
  void remove(const Array_of_ref<Residue>& residues, const Array_of_ref<Atom>& atoms) override;
  const Model_kit& kit() const override { return kit_; }
  Model_kit& kit() override { return kit_; }
  void merge(Model& other) override;
  void move(const Vector_3D& v) override;
  void rotate(const Vector_3D& axis, double angle) override;
  Atom& atom_prototype() override { return atom_prototype_(); }
  void set_atom_prototype(Atom* atom) override;
  const Atom& atom_by_id(const ID& id) const override;
  Atom& atom_by_id(const ID& id) override;
  void add_atom(Atom* atom) override;
  Bond& bond_prototype() override { return bond_prototype_(); }
  void set_bond_prototype(Bond* bond) override;
  void add_bond(Bond* bond) override;
  void detect_molecules() override;
  void add_molecule(Molecule* molecule) override;
  Molecule* release_molecule(Molecule& molecule) override;
  int delete_empty_molecules() override;
  void add_residue(Residue* residue) override;
  void reserved() override;
  Joint& joint_by_local_id(const Text& id) override;
  void add_joint(Joint* joint) override;
  bool write(Text_output& out) override;
  bool save(const Text& file_name, const Text& format, Text* format_used = nullptr, int option = 0) override;
  void load_replacing(const Text& file_name, const Text& format) override;
  void load(const Text& file_name, const Text& format) override;
  void pull_on(const Text& file_name, const Text& format) override;
  void clear_names() override;

 private:
  // An owning list that can also give its elements up without deleting them. Removals keep the
  // order of the others and run in one pass.
  template <class T>
  class List : public Array_of_own<T> {
   public:
    // Empties the list; deletes nothing.
    void forget() { this->items_.clear(); }
    // Room for that many more elements, taken at once; a list that merges again and again (a
    // chain built a residue at a time) still doubles, so that it is not copied at every merge.
    void reserve_more(int count) {
      const std::size_t needed = this->items_.size() + static_cast<std::size_t>(count);
      if (needed > this->items_.capacity()) this->items_.reserve(std::max(needed, 2 * this->items_.capacity()));
    }
    // Takes the element out undeleted; false when it is not listed. The search starts at the
    // end, where the latest elements stand.
    bool take(const T* element) {
      for (auto it = this->items_.end(); it != this->items_.begin();)
        if (*--it == element) {
          this->items_.erase(it);
          return true;
        }
      return false;
    }
    // Takes out, undeleted, the elements of sorted (pointers in ascending order) that the list
    // holds; gives their places before the removal, ascending, and the elements, in list order.
    // The search starts at the end and stops once all are found, so the cost follows how far
    // from the end they stand.
    std::vector<int> take_listed(const std::vector<const T*>& sorted, std::vector<T*>& taken) {
      std::vector<int> places;
      const int n = static_cast<int>(this->items_.size());
      int first = n;
      for (int i = n - 1; i >= 0 && places.size() < sorted.size(); --i)
        if (std::binary_search(sorted.begin(), sorted.end(), static_cast<const T*>(this->items_[i]))) {
          places.push_back(i);
          first = i;
        }
      std::reverse(places.begin(), places.end());
      taken.clear();
      std::size_t next = 0;
      int kept = first;
      for (int i = first; i < n; ++i) {
        if (next < places.size() && places[next] == i) {
          taken.push_back(this->items_[i]);
          ++next;
        } else {
          this->items_[kept++] = this->items_[i];
        }
      }
      this->items_.resize(static_cast<std::size_t>(kept));
      return places;
    }
    // Takes out, undeleted and in list order, every element for which doomed answers true.
    template <class Pred>
    std::vector<T*> take_if(Pred doomed) {
      std::vector<T*> taken, kept;
      kept.reserve(this->items_.size());
      for (T* p : this->items_) (doomed(*p) ? taken : kept).push_back(p);
      // A list that lost most of its elements (the one-atom molecules of a read before
      // detection) does not keep the room of the ones that went.
      if (kept.size() < kept.capacity() / 2) kept.shrink_to_fit();
      this->items_.swap(kept);
      return taken;
    }
  };

  // Appends n copies of the source's contents to the target (see clone and multiply).
  static void copy(Model_impl& source, Model_impl& target, int n, Expanded_atom_group* group);
  // The one way atoms leave the model: remove_atom, purge and remove end here once the bonds,
  // joints, residues and molecules that list the atoms have let go of them. Every other record
  // that holds an atom lets go too: the picked list, the added energy terms (restraints,
  // springs) and whoever keeps atoms by number (told through the removal listeners). Then the
  // atoms are deleted. sorted: the atoms, in ascending pointer order; atoms of other models are
  // left alone.
  void delete_atoms(const std::vector<const Atom*>& sorted);
  // Deletes the bonds of the model that join a dead atom or are dead themselves.
  void delete_dead_bonds();
  int index_of_atom(const Atom& atom) const;

  Model_kit kit_;
  Own<Atom> atom_prototype_;
  Own<Bond> bond_prototype_;
  // The owner record of every atom of the model; it outlives them.
  Owner_impl<Model_impl, Atom> atom_owner_{*this};
  List<Atom> atoms_;
  List<Bond> bonds_;
  List<Molecule> molecules_;
  List<Residue> residues_;
  List<Joint> joints_;
  // Set while this model is the source of a copy.
  bool copying_ = false;
};

}  // namespace QV

#endif
