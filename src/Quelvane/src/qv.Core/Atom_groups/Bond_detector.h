#ifndef QV_ATOM_GROUPS_BOND_DETECTOR_H
#define QV_ATOM_GROUPS_BOND_DETECTOR_H

#include <vector>

namespace QV {

class Atom_group;
class Model;

// Makes the bonds of a model from the distances of its atoms and the radii of their elements:
// a pair closer than its bonding limit is bonded, and a pair closer than its minimum distance
// means the structure is broken, so nothing is bonded at all.
class Bond_detector {
 public:
  // The atoms are sorted into cubic cells of this edge (angstrom), and each atom is compared with
  // the atoms of the cells within this reach of it (a block of at most 5 x 5 x 5 cells).
  static constexpr double cell_edge = 2.7;
  static constexpr double reach = 2.5;

  // Two atoms by their indices in the searched group.
  struct Pair {
    int first = -1;
    int second = -1;
  };

  struct Findings {
    // The pairs to bond, in the order the bonds are to be made: by first atom in group order,
    // then by second atom in the order the grid's window of the first atom holds it. The first
    // atom of a pair always precedes the second in the group. Empty when a pair was too close.
    std::vector<Pair> bonds;
    // The first pair met that is nearer than its minimum distance, which stopped the search.
    bool too_close = false;
    Pair close_pair;
    double distance = 0;      // of the close pair
    double min_distance = 0;  // 0.7 times the sum of the two covalent radii
  };

  // For atoms A and B (B met in the window of A):
  //   rmin = 0.7 * (covalent radius of B + covalent radius of A),
  //   rmax = min(0.8 * (van der Waals radii of B + A), 1.2 * (covalent radii of B + A)),
  // the pair is too close when d^2 < rmin^2, and is to be bonded when d^2 < rmax^2 and the two
  // atoms are not bound already. The group lists each atom once (a model does). Nothing is
  // changed: making the bonds is left to the caller.
  static Findings find_bonds(Atom_group& atoms);

  // Bonds the model's atoms that find_bonds pairs: Single bonds made through the model's bond
  // prototype, handed to the model and drawn "Ball and Stick"; hint 0 is announced once when a
  // bond was made. When a pair is too close, the atoms are numbered, the pair is written to the
  // log and the user is warned, and the model keeps exactly the bonds it had.
  static void detect_bonds(Model& model);
};

}  // namespace QV

#endif
