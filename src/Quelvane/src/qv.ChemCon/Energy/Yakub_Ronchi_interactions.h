#ifndef QV_ENERGY_YAKUB_RONCHI_INTERACTIONS_H
#define QV_ENERGY_YAKUB_RONCHI_INTERACTIONS_H

#include "Energy/Conventional_interactions.h"

namespace QV {

class Box;

// The cut-offs and the periodic cell of one evaluation.
struct Pair_cut_offs {
  double pair2;        // squared pair cut-off (Å^2)
  double electrostatic;  // the electrostatic cut-off R_el (Å)
  double electrostatic2;  // R_el^2 (Å^2)
  bool periodic;
  double period[3];    // the cell's extents along the x, y and z of its frame (Å)
  double inverse[3];   // their inverses (1/Å)
  // The cell's vectors do not lie along the frame it is wrapped in: a along x, b in the x-y
  // plane. Positions and differences then go into the cell's own frame (the rows of axes: a's
  // direction, b's part across a, and their cross product) before they are wrapped, and the
  // forces found there come back out. Turning a cell with its atoms changes no pair.
  bool turned;
  double axes[3][3];
  // The electrostatic cut-off was shortened to half the smallest extent, so that it grows and
  // shrinks with the box: the energy then depends on the volume through it too, and each pair
  // within it adds 1.5 q_i q_j (r^2 / R_el^3 - 1 / R_el) to the virial (-dU/d(ln lambda) of
  // the pair, whose energy is of degree -1 in r and R_el together, is its energy).
  bool electrostatic_follows_box;
  // The share of that addition along x, y and z: the axes of the smallest extent, alike.
  double follow_share[3];

  // d to its nearest image along the axis (the nearest multiple of the period, halves away from 0).
  double image(double d, int axis) const {
    const double s = d * inverse[axis];
    return d - period[axis] * static_cast<double>(static_cast<long long>(s > 0 ? s + 0.5 : s - 0.5));
  }
  // (x, y, z) into the cell's frame, and back (the axes are orthonormal: back is the transpose).
  void to_cell_frame(double& x, double& y, double& z) const { turn(x, y, z, false); }
  void from_cell_frame(double& x, double& y, double& z) const { turn(x, y, z, true); }
  void turn(double& x, double& y, double& z, bool back) const {
    double r[3];
    for (int i = 0; i < 3; ++i)
      r[i] = back ? axes[0][i] * x + axes[1][i] * y + axes[2][i] * z : axes[i][0] * x + axes[i][1] * y + axes[i][2] * z;
    x = r[0];
    y = r[1];
    z = r[2];
  }
  // The difference vector to its nearest image when the cell is periodic.
  void nearest_image(double& dx, double& dy, double& dz) const {
    if (!periodic) return;
    if (turned) to_cell_frame(dx, dy, dz);
    dx = image(dx, 0);
    dy = image(dy, 1);
    dz = image(dz, 2);
    if (turned) from_cell_frame(dx, dy, dz);
  }
};

// The conventional terms with a cut-off pair term: Van der Waals and induction
// -(a_i mu_j^2 + a_j mu_i^2) / r^6 cut sharply, and Coulomb damped by 1 - 1.5 x + 0.5 x^3
// (x = r / R_el), which brings energy and force to zero at the cut-off. In a periodic box the
// pairs use the minimum image, each axis its own extent, and the cut-offs are held within half
// the smallest extent (the user is told once per interaction when they are shortened; the virial
// follows, so the pressure stays -dU/dV). A cell whose vectors do not lie along x, y and z is
// taken in its own frame; one without right angles is treated there as its rectangular image
// (the user is warned once per interaction).
class Yakub_Ronchi_interactions : public Conventional_interactions {
 public:
  explicit Yakub_Ronchi_interactions(Model& model) : Conventional_interactions(model) {}

  void add_nonbonded_energy(Atom_cache_record& a) override;
  void add_full_nonbonded_force(Atom_cache_record& a) override;
  Interaction* create(Model& model) const override;
  Interaction* clone() const override;

 protected:
  // The cut-off rule, read from the force field and the model's boundary conditions.
  Pair_cut_offs cut_offs();
  // The polarizability (Å^3) of a record's type: R*^3 times the induction factor.
  double polarizability(const Atom_cache_record& a) const;
  // Sets the cut-offs' frame of a cell whose vectors do not lie along x, y and z; true when its
  // angles are right, so that wrapping in the frame is the cell's own minimum image.
  static bool cell_frame(const Box& box, Pair_cut_offs& c);

 private:
  bool warned_ = false;
  bool told_shortened_ = false;
};

}  // namespace QV

#endif
