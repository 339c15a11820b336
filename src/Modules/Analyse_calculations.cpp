#include "Analyse_calculations.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Energy/Pressure.h"
#include "Energy_reports.h"
#include "Geometry/Vector_3D.h"
#include "IO/File_words.h"
#include "Interaction/Composite_interaction.h"
#include "Interaction/Finite_energy.h"
#include "Measures/AKMA_System_of_Units.h"
#include "Measures/Pressure_unit.h"
#include "Measures/Temperature.h"
#include "Model/Box.h"
#include "Model/Boundary_conditions.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Util/Flaw.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

namespace QV {

namespace {

// Debye per electron charge times angstrom.
constexpr double debye_per_e_angstrom = 4.803205643894425;
constexpr double atm_per_Pa = 9.8692e-6;
constexpr double four_pi_by_3 = 4.1887902047863905;

// The nearest integer, halves away from zero.
double nearest(double x) { return x > 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5); }

// The selected atoms of the model, in the model's order.
std::vector<const Atom*> selected_atoms(const Model& model) {
  std::vector<const Atom*> out;
  for (int i = 0; i < model.atom_count(); ++i)
    if (model.atom(i).kit().is_selected()) out.push_back(&model.atom(i));
  return out;
}

}  // namespace

Text rdf_refusal(const Model& model) {
  if (!model.kit().boundary_conditions().is_periodic()) return "Periodic box should be defined.";
  const auto selected = selected_atoms(model);
  if (selected.size() != 1 && selected.size() != 2) return "To calculate RDF select one or two appropriate atoms.";
  return "";
}

namespace {

// The kind an atom is paired by: its fine type (a positive id), or without one its element (the
// negative of the element's row plus one), since every untyped atom has the same "no type".
int rdf_kind(const Atom& a) {
  const int type = a.kit().fine_type_id();
  return type != 0 ? type : -(a.element().number() + 1);
}

Text kind_name(const Atom& a) {
  if (a.kit().fine_type_id() == 0) return a.element().symbol();
  try {
    return a.kit().fine_type();
  } catch (const Flaw&) {
    // No registry names it (a model built without the chemistry library): its id still tells.
    return Text("fine type ") + Text(a.kit().fine_type_id());
  }
}

}  // namespace

namespace {

// The minimum image in a cell of any shape. A separation taken into the cell's fractional
// coordinates and rounded there is the nearest image when it is shorter than half the cell's
// least height (no other image can then be nearer); a longer one is compared with the images
// that could still be nearer, those whose planes of each lattice family lie within its length.
class Minimum_image {
 public:
  explicit Minimum_image(const Box& box) {
    const Vector_3D* v[3] = {&box.a(), &box.b(), &box.c()};
    for (int k = 0; k < 3; ++k) {
      m_[0][k] = v[k]->x();
      m_[1][k] = v[k]->y();
      m_[2][k] = v[k]->z();
    }
    // The inverse from the cofactors; row k is the reciprocal vector of lattice vector k.
    const double det = m_[0][0] * (m_[1][1] * m_[2][2] - m_[1][2] * m_[2][1]) -
                       m_[0][1] * (m_[1][0] * m_[2][2] - m_[1][2] * m_[2][0]) +
                       m_[0][2] * (m_[1][0] * m_[2][1] - m_[1][1] * m_[2][0]);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
        inverse_[r][c] = (m_[r1][c1] * m_[r2][c2] - m_[r1][c2] * m_[r2][c1]) / det;
      }
    double least = HUGE_VAL;
    for (int k = 0; k < 3; ++k) {
      const double* w = inverse_[k];
      height_[k] = 1 / std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
      least = std::min(least, height_[k]);
    }
    sure2_ = 0.25 * least * least;
  }

  double distance2(const double* d) const {
    double s[3];
    for (int k = 0; k < 3; ++k) {
      s[k] = inverse_[k][0] * d[0] + inverse_[k][1] * d[1] + inverse_[k][2] * d[2];
      s[k] -= nearest(s[k]);
    }
    double best = length2(s, 0, 0, 0);
    if (best <= sure2_) return best;
    const double r = std::sqrt(best);
    int lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
      lo[k] = static_cast<int>(std::ceil(-s[k] - r / height_[k]));
      hi[k] = static_cast<int>(std::floor(-s[k] + r / height_[k]));
    }
    for (int i = lo[0]; i <= hi[0]; ++i)
      for (int j = lo[1]; j <= hi[1]; ++j)
        for (int k = lo[2]; k <= hi[2]; ++k) best = std::min(best, length2(s, i, j, k));
    return best;
  }

 private:
  double length2(const double* s, int i, int j, int k) const {
    const double f[3] = {s[0] + i, s[1] + j, s[2] + k};
    double r2 = 0;
    for (int c = 0; c < 3; ++c) {
      const double x = m_[c][0] * f[0] + m_[c][1] * f[1] + m_[c][2] * f[2];
      r2 += x * x;
    }
    return r2;
  }

  double m_[3][3];        // the lattice vectors as columns
  double inverse_[3][3];  // Cartesian to fractional
  double height_[3];      // the distance between neighbouring planes of each family
  double sure2_;
};

}  // namespace

Rdf_histogram rdf_histogram(const Model& model) {
  const auto selected = selected_atoms(model);
  const int kind_a = rdf_kind(*selected.front());
  const int kind_b = rdf_kind(*selected.back());
  const Box& box = model.kit().boundary_conditions().current_box();
  // A rectangular cell wraps each axis with its own extent, as the pair terms do; any other
  // takes its own lattice.
  const bool rectangular = box.is_rectangular();
  const double edge[3] = {box.x_extent(), box.y_extent(), box.z_extent()};
  const Minimum_image image(box);
  Rdf_histogram h;
  h.volume = box.volume();
  h.counted = kind_name(*selected.front()) + "-" + kind_name(*selected.back()) + " pairs";
  if (kind_a < 0 || kind_b < 0) h.counted += " (by element: these atoms have no force-field type)";
  const int n = model.atom_count();
  // Positions and kinds once, so the quadratic loop reads contiguous data.
  std::vector<double> xyz(3 * static_cast<size_t>(n));
  std::vector<int> kind(n);
  for (int i = 0; i < n; ++i) {
    const Atom& a = model.atom(i);
    xyz[3 * i] = a.x();
    xyz[3 * i + 1] = a.y();
    xyz[3 * i + 2] = a.z();
    kind[i] = rdf_kind(a);
  }
  for (int i = 0; i < n; ++i) {
    if (kind[i] != kind_a) continue;
    for (int j = 0; j < n; ++j) {
      if (j == i || kind[j] != kind_b) continue;
      double d[3];
      for (int c = 0; c < 3; ++c) d[c] = xyz[3 * i + c] - xyz[3 * j + c];
      double r2 = 0;
      if (rectangular) {
        for (int c = 0; c < 3; ++c) {
          if (edge[c] > 0) d[c] -= nearest(d[c] / edge[c]) * edge[c];
          r2 += d[c] * d[c];
        }
      } else {
        r2 = image.distance2(d);
      }
      const double bin = std::floor(10 * std::sqrt(r2));
      if (bin < Rdf_histogram::bin_count) ++h.bins[static_cast<int>(bin)];
      ++h.pairs;
    }
  }
  return h;
}

double rdf_value(const Rdf_histogram& h, int k) {
  const double n = std::floor(std::sqrt(static_cast<double>(h.pairs)));
  if (n == 0 || h.volume <= 0) return 0;
  const double rho = n / h.volume;
  const double r1 = 0.1 * k;
  const double r2 = r1 + 0.1;
  return h.bins[k] / (n * rho * four_pi_by_3 * (r2 * r2 * r2 - r1 * r1 * r1));
}

bool write_rdf(const Rdf_histogram& h, const Text& path) {
  std::ofstream out(path.c_str(), std::ios::trunc);
  if (!out) return false;
  for (int k = 0; k < Rdf_histogram::bin_count; ++k)
    out << general_number(0.1 * k + 0.05, 6) << '\t' << general_number(rdf_value(h, k), 6) << '\n';
  out.flush();
  return static_cast<bool>(out);
}

Text temperature_text(Model& model) {
  const double t = Temperature(model).value();
  return Text("temperature ") + Text(t) + " K    " + Text(t - 273.15) + " degrees";
}

Text pressure_text(Model& model) {
  refuse_energy_while_running(model);
  model.kit().strip(true);
  const Model_kit::Run_hold hold(model.kit(), "A pressure calculation");
  model.kit().interactions().compute();
  require_finite_forces(model);
  Pressure_unit unit;
  AKMA_System_of_Units::instance().from_system(unit, Pressure(model).value());
  const double p = unit.value;
  Text out = Text("pressure ") + Text(p * atm_per_Pa) + " atm    " + Text(p) + " Pa";
  // Untyped atoms take the undefined type's parameters: the figure means little, as the energy's.
  const int untyped = untyped_atom_count(model);
  if (untyped > 0)
    out += Text("\n") + Text(untyped) + " of " + Text(model.atom_count()) + " atoms have no force-field type.";
  return out;
}

Text dipole_moment_text(const Model& model) {
  double mu[3] = {0, 0, 0};
  for (int i = 0; i < model.atom_count(); ++i) {
    const Atom& a = model.atom(i);
    mu[0] += a.charge() * a.x();
    mu[1] += a.charge() * a.y();
    mu[2] += a.charge() * a.z();
  }
  for (double& c : mu) c *= debye_per_e_angstrom;
  const double size = std::sqrt(mu[0] * mu[0] + mu[1] * mu[1] + mu[2] * mu[2]);
  return Text("Dipole_moment ") + Text(size) + " Debye" + "  X " + Text(mu[0]) + "  Y " + Text(mu[1]) + "  Z " +
         Text(mu[2]);
}

}  // namespace QV
