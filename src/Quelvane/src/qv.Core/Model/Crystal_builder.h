#ifndef QV_MODEL_CRYSTAL_BUILDER_H
#define QV_MODEL_CRYSTAL_BUILDER_H

#include "Util/DbC.h"

namespace QV {

class Arbitrary_atom_group;
class Model;
class Vector_3D;

// Turns a model into a crystal. The model's periodic box is the crystal cell: the builder reads
// and sets its lattice parameters or vectors, multiplies the model's contents into a block of
// na x nb x nc cell copies, and on apply makes that block the new cell. The repository's
// Crystal_builder* entry is the prototype the kit clones for each model that asks for one.
class Crystal_builder : public DbC {
 public:
  ~Crystal_builder() override = default;
  // A new builder for the model; the caller owns it. A model whose box is still the default
  // one gets its cell fitted around its atoms.
  virtual Crystal_builder* clone(Model& model) const = 0;
  virtual Model& model() const = 0;

  // The cell (angstrom; angles in degrees: alpha between b and c, beta between a and c, gamma
  // between a and b).
  virtual const Vector_3D& vector_a() const = 0;
  virtual const Vector_3D& vector_b() const = 0;
  virtual const Vector_3D& vector_c() const = 0;
  // Each setter moves the present copies to their places in the new cell.
  virtual void set_lattice_parameters(double a, double b, double c, double alpha, double beta, double gamma) = 0;
  virtual void set_lattice_vectors(const Vector_3D& a, const Vector_3D& b, const Vector_3D& c) = 0;
  virtual double length_a() const = 0;
  virtual double length_b() const = 0;
  virtual double length_c() const = 0;
  virtual double alpha() const = 0;
  virtual double beta() const = 0;
  virtual double gamma() const = 0;

  // Cells along a, b and c; 1, 1, 1 when no copies exist.
  virtual int copies_a() const = 0;
  virtual int copies_b() const = 0;
  virtual int copies_c() const = 0;
  // Replaces the copies by na x nb x nc - 1 copies of the first cell's contents, each moved by
  // its cell's lattice translation. A count below 1 is refused (the user is told).
  virtual void set_copies(int na, int nb, int nc) = 0;

  // Whether the periodic boundary conditions take the cell itself as their box; switched off
  // they keep a box of their own with the present vectors.
  virtual bool uses_PBC() const = 0;
  virtual void set_use_PBC(bool on) = 0;
  virtual bool show_border() const = 0;

  // The block of copies becomes the cell: its vectors are scaled by the counts, the copies
  // become ordinary atoms.
  virtual void apply() = 0;
  // Reads every atom's coordinates as fractions of the cell vectors and moves it to the
  // Cartesian point they give (the box origin is not added).
  virtual void fractional_to_cartesian() = 0;
  // A rectangular cell around the model's atoms with a 1.5 angstrom margin.
  virtual void fit_cell_to_model() = 0;
  // The atoms that exist only as copies.
  virtual Arbitrary_atom_group& copy_atoms() = 0;
};

}  // namespace QV

#endif
