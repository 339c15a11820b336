#ifndef QV_BUILD_CRYSTAL_BUILDER_IMPL_H
#define QV_BUILD_CRYSTAL_BUILDER_IMPL_H

#include "Editor.h"
#include "Model/Crystal_builder.h"

#include <memory>
#include <vector>

namespace QV {

class Atom;
class Box_impl;

// The crystal builder of one model, and the editor named "Crystal builder" while copies exist.
// The prototype form (no model) only makes per-model builders. Every lattice value lives in the
// model's box; the builder keeps only the copy counts and the copy atoms.
// While copies exist the model's atoms are the first cell's atoms followed by the copies, cell
// after cell, each in the first cell's order. When other tools delete copy atoms or add atoms,
// that order no longer holds: the builder then drops its copy state with a warning (the atoms
// stay as ordinary atoms) rather than work on atoms it does not know.
class Crystal_builder_impl : public Crystal_builder, public Editor {
 public:
  Crystal_builder_impl();  // the prototype
  explicit Crystal_builder_impl(Model& model);
  ~Crystal_builder_impl() override;

  Crystal_builder* clone(Model& model) const override;
  Model& model() const override;
  const Vector_3D& vector_a() const override;
  const Vector_3D& vector_b() const override;
  const Vector_3D& vector_c() const override;
  void set_lattice_parameters(double a, double b, double c, double alpha, double beta, double gamma) override;
  void set_lattice_vectors(const Vector_3D& a, const Vector_3D& b, const Vector_3D& c) override;
  double length_a() const override;
  double length_b() const override;
  double length_c() const override;
  double alpha() const override;
  double beta() const override;
  double gamma() const override;
  int copies_a() const override { return na_; }
  int copies_b() const override { return nb_; }
  int copies_c() const override { return nc_; }
  void set_copies(int na, int nb, int nc) override;
  bool uses_PBC() const override;
  void set_use_PBC(bool on) override;
  bool show_border() const override { return true; }
  void apply() override;
  void fractional_to_cartesian() override;
  void fit_cell_to_model() override;
  Arbitrary_atom_group& copy_atoms() override;

  Text name() const override;
  void hook() override {}
  void finish() override { apply(); }
  void cancel() override { set_copies(1, 1, 1); }
  void keep() override {}
  Model* edited_model() const override { return model_; }

 private:
  Box_impl& box() const;
  // False (after the warning and with the copy state dropped) when the model's atoms are no
  // longer the first cell followed by the copies the builder made.
  bool copies_intact();
  void drop_copies();
  void regenerate();
  void place();
  // Fails, before the cell or the copies change, while a run holds the model.
  void refuse_while_held() const;

  Model* model_;
  int na_ = 1, nb_ = 1, nc_ = 1;
  std::unique_ptr<Arbitrary_atom_group> copy_atoms_;
  // The copies as they were made, compared by address only: they may have been deleted since.
  std::vector<const Atom*> made_;
  int atoms_per_cell_ = 0;
};

// Files a model-less builder as the Crystal_builder* prototype, unless one is filed already.
void install_crystal_builder_prototype();

}  // namespace QV

#endif
