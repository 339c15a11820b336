#ifndef QV_ATOM_GROUPS_BOND_ORDER_PERCEPTION_H
#define QV_ATOM_GROUPS_BOND_ORDER_PERCEPTION_H

#include <vector>

namespace QV {

class Atom;
class Model;

// Bond orders where a file gave none. Bonds found from distances are Single only by default;
// before hydrogens are counted from the orders, such bonds get orders from what is known of them:
// - atoms named in a standard residue (PDB names of the amino acids and nucleotides) take the
//   double bonds of that residue's template, every other bond of theirs is single;
// - every other atom is judged by its geometry: a lone neighbour by the bond's length, two or three
//   by their angles with a bond short enough to be double, an atom of a flat five- or six-ring by
//   its ring bonds' lengths; each atom that the geometry shows trigonal (linear) is to have one
//   (two) more bond order, and these are paired along the bonds whose lengths allow a double bond
//   so that as few atoms as possible stay without their double bond, a carbon left over costing
//   most, then an oxygen, then a nitrogen (which keeps a hydrogen, as a pyrrole's or an amide's
//   does, and costs little enough for the lengths to choose where an N-H stands);
// - an S with three or four neighbours (sulfoxide, sulfone, sulfonamide) takes its extra orders as
//   double bonds to lone oxygens, the shortest first, a P with four (phosphate, thiophosphate) its
//   extra order as a double bond to a lone oxygen or sulfur, the shortest for its pair first, and a
//   P with three or two whose lone oxygen is short enough to be double (H-phosphonate,
//   hypophosphorous acid) that P=O; an N
//   with three whose lone oxygen is short (nitro, N-oxide, nitrone) is a cation with one double
//   bond, to that oxygen or to a neighbour that wants one (by its geometry, or by a bond to the
//   cation short enough to be double); a linear N between two short bonds (azide, diazo) is the
//   cation of a cumulated X=N+=N-.
// Aromatic ring bonds a file gave are counted in one Kekulé form found the same way, so that a
// pyrrole-type nitrogen of a five-ring keeps its hydrogen.
class Bond_order_perception {
 public:
  // Gives every bond of unknown order in the model an order. Answers the atoms whose orders could
  // not be decided, in model order (a trigonal carbon left without a double bond, and both atoms
  // of a bond left single that is short enough to be double, where both have room for it): their
  // bonds are single, and they must get no hydrogen on the strength of that.
  static std::vector<Atom*> perceive(Model& model);

  // Per atom of the model (in model order): the sum of its bond orders, with the aromatic bonds
  // of rings counted as a Kekulé form of their ring system gives them; for other aromatic bonds
  // (a carboxylate's) and where no such form gives a carbon its double bond, 1.5 per aromatic
  // bond, rounded up from .4 (the drawing panel's rule). A lone oxygen single bonded to a
  // nitrogen of valence 4, and an end nitrogen double bonded to one with two neighbours, is that
  // cation's anion and counts as full.
  static std::vector<int> valences(Model& model);

  // The backbone atoms of the standard amino acids whose peptide bond the file lacks, in model
  // order: a C with its O but neither OXT nor a next residue's N (a chain end the file does not
  // close, or the residue before a gap), and an N bonded to nothing outside its residue that is
  // not its chain's first and follows no closed carboxyl end (the residue after a gap). Each has
  // one bond fewer than in a peptide.
  static std::vector<Atom*> open_backbone_ends(Model& model);
};

}  // namespace QV

#endif
