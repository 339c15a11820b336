#ifndef QV_MODEL_CLEANER_H
#define QV_MODEL_CLEANER_H

#include "Collections/Array_of.h"

namespace QV {

class Atom;
class Bond;
class Joint;
class Model;
class Molecule;
class Residue;

// Removes a batch of objects from a model in one go: the caller adds the doomed objects to the
// lists, and clean marks them all dead and lets the model purge once, so listeners see one change.
// The lists only refer; the model owns the objects.
class Cleaner {
 public:
  explicit Cleaner(Model& model) : model_(&model) {}
  // Cleans what is still collected; a failure is reported, never thrown.
  ~Cleaner();
  Cleaner(const Cleaner&) = delete;
  Cleaner& operator=(const Cleaner&) = delete;

  // Nothing when all lists are empty; otherwise empties the picked list, marks the bonds, atoms,
  // molecules, residues and joints dead, empties the lists and purges the model.
  void clean();

  Array_of_ref<Atom> atoms;
  Array_of_ref<Bond> bonds;
  Array_of_ref<Molecule> molecules;
  Array_of_ref<Residue> residues;
  Array_of_ref<Joint> joints;

 private:
  Model* model_;
};

}  // namespace QV

#endif
