#ifndef QV_ATOM_GROUPS_BOND_KIT_H
#define QV_ATOM_GROUPS_BOND_KIT_H

#include "Atom/Selectable.h"
#include "Model/Visual_bond_composite.h"
#include "Util/Text.h"

#include <memory>

namespace QV {

class Bond;
class Bond_cache_record;

// What a bond carries besides its atoms and order: selection through its atoms, a free comment
// (empty at first; the native file keeps it), one visual per view, and whether its order is
// only the default of a bond found from distances.
class Bond_kit : public Selectable {
 public:
  explicit Bond_kit(Bond& bond) : bond_(&bond) {}
  ~Bond_kit() override;
  Bond_kit(const Bond_kit&) = delete;
  Bond_kit& operator=(const Bond_kit&) = delete;

  // Every atom of the bond is picked (true for a bond without atoms).
  bool is_picked() const override;
  // Every atom of the bond is selected.
  bool is_selected() const override;
  // Selects or deselects each atom in turn, then renews the bond's colours.
  void set_selected(bool selected) override;
  // Every atom of the bond is frozen.
  bool both_atoms_frozen() const;

  const Bond& bond() const { return *bond_; }
  Bond& bond() { return *bond_; }
  // Takes the visual over.
  void add_visual(Visual_bond* visual) { visuals().add(visual); }
  // The composite is made when first asked for: a bond that no view draws needs none.
  Visual_bond_composite& visuals() { return visuals_ ? *visuals_ : make_visuals(); }
  const Visual_bond_composite& visuals() const { return visuals_ ? *visuals_ : make_visuals(); }
  // The composite if it was made, else null: for renewals, which have nothing to do without it.
  Visual_bond_composite* existing_visuals() const { return visuals_.get(); }

  // The comment is made when first set: a bond found from distances has none.
  const Text& comment() const { return comment_ ? *comment_ : no_comment(); }
  void set_comment(const Text& comment);

  // The bond was found from distances and its Single order is a default, not a known order; a
  // bond given an order by set_order has a known one.
  bool order_unknown() const { return order_unknown_; }
  void set_order_unknown(bool unknown) { order_unknown_ = unknown; }

  // The bond's record in the interaction's bond cache while that lives.
  Bond_cache_record* cache_record() const { return cache_record_; }
  void set_cache_record(Bond_cache_record* record) { cache_record_ = record; }

 private:
  // Made on first use, by const readers too: the kit fills it in as a cache would.
  Visual_bond_composite& make_visuals() const;
  static const Text& no_comment();

  // Pointers and the one flag: a model holds bonds by the million, and a text in place would
  // cost each of them twice a pointer.
  Bond* bond_;
  mutable std::unique_ptr<Visual_bond_composite> visuals_;
  Bond_cache_record* cache_record_ = nullptr;
  std::unique_ptr<Text> comment_;
  bool order_unknown_ = false;
};

}  // namespace QV

#endif
