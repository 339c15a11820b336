#ifndef QV_ATOM_GROUPS_BOND_DETECTOR_H
#define QV_ATOM_GROUPS_BOND_DETECTOR_H

#include <cstddef>
#include <vector>

namespace QV {

class Atom_group;
class Model;

// Makes the bonds of a model from the distances of its atoms and the radii of their elements:
// a pair closer than its bonding limit is bonded. A pair closer than its minimum distance
// (alternate locations of one atom, overlapping waters) is not bonded and is reported; the other
// atoms are bonded as usual.
class Bond_detector {
 public:
  // The atoms are sorted into cubic cells of this edge (angstrom), and each atom is compared with
  // the atoms of the cells within this reach of it (a block of at most 5 x 5 x 5 cells). Empty
  // cells are stored only while they are few beside the atoms, so the cost follows the atoms, not
  // the space they span.
  static constexpr double cell_edge = 2.7;
  static constexpr double reach = 2.5;

  // Two atoms by their indices in the searched group.
  struct Pair {
    int first = -1;
    int second = -1;
  };

  // A pair nearer than its minimum distance.
  struct Close_pair {
    Pair pair;
    double distance = 0;
    double min_distance = 0;  // 0.7 times the sum of the two covalent radii
  };

  // At most this many too-close pairs are listed: atoms piled at one place (unplaced atoms of a
  // file at the origin) make pairs by the square of their number, and are counted instead.
  static constexpr std::size_t listed_close_pairs = 100;

  // Both lists are in the same order: by first atom in group order, then by second atom in the
  // order the grid's window of the first atom holds it (cells by x, then y, then z index, and
  // group order within a cell). The first atom of a pair always precedes the second in the group.
  struct Findings {
    // The pairs to bond, in the order the bonds are to be made.
    std::vector<Pair> bonds;
    // The first pairs too close to be bonded, up to listed_close_pairs of them; the search goes
    // on past them.
    std::vector<Close_pair> too_close;
    // How many pairs were too close, listed or not.
    std::size_t too_close_count = 0;
  };

  // For atoms A and B (B met in the window of A):
  //   rmin = 0.7 * (covalent radius of B + covalent radius of A),
  //   rmax = min(0.8 * (van der Waals radii of B + A), 1.2 * (covalent radii of B + A)),
  // the pair is too close when d^2 < rmin^2, and is to be bonded when it is not too close,
  // d^2 < rmax^2 and the two atoms are not bound already. The group lists each atom once (a model
  // does). Nothing is changed: making the bonds is left to the caller.
  static Findings find_bonds(Atom_group& atoms);

  // Bonds the model's atoms that find_bonds pairs: Single bonds made through the model's bond
  // prototype, marked as bonds of unknown order, handed to the model and drawn "Ball and Stick";
  // hint 0 is announced once when a bond was made. When pairs are too close, the atoms are
  // numbered and every listed such pair is
  // written to the log by its atoms' element symbols and numbers (counted from 1), and the user is
  // warned once, with the first of them and how many there were.
  static void detect_bonds(Model& model);

  // Detection again after the atoms moved: the single bonds whose atoms are no longer nearer than
  // their bonding limit rmax (bonds that detection would not make now) go, in one change, then
  // detect_bonds adds what the distances give. Bonds of other orders were chosen, not detected,
  // and stay.
  static void redetect_bonds(Model& model);
};

}  // namespace QV

#endif
