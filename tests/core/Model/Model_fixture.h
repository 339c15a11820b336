#ifndef KM_TESTS_CORE_MODEL_MODEL_FIXTURE_H
#define KM_TESTS_CORE_MODEL_MODEL_FIXTURE_H

#include "Event/Command.h"
#include "Model/Model_event.h"
#include "support/Engine_prototypes.h"

#include <memory>
#include <string>
#include <vector>

namespace QV {
class Atom;
class Atom_group;
class Bond;
class Joint;
class Model;
class Molecule;
class Residue;
}  // namespace QV

namespace km_test {

// Appends each hint it is run with.
class Hint_record : public QV::Command_1<QV::Model_event::Hint> {
 public:
  explicit Hint_record(std::vector<int>& hints) : hints_(&hints) {}
  void execute(QV::Model_event::Hint hint) override { hints_->push_back(hint); }

 private:
  std::vector<int>* hints_;
};

// A new model cloned from the registered model prototype, with a listener that records every
// hint it announces in hints. Objects are made through a Default_builder, so the model owns them.
class Model_fixture : public Engine_prototypes {
 protected:
  Model_fixture();
  ~Model_fixture() override;

  QV::Atom& atom(const char* element, double x = 0, double y = 0, double z = 0);
  // The order by its letter ('s' single, 'd' double ...).
  QV::Bond& bond(QV::Atom& a, QV::Atom& b, char order = 's');
  QV::Molecule& molecule(const std::vector<QV::Atom*>& atoms);
  QV::Residue& residue(const std::vector<QV::Atom*>& atoms, const char* name = "-");
  QV::Joint& joint(QV::Atom& stub, QV::Atom& terminal, QV::Atom& directional, QV::Residue* residue = nullptr);

  // A two-residue chain and a water beside it:
  //   atoms 0-7: N C C O | N C C O, bonded 0-1, 1-2, 2-3, 2-4, 4-5, 5-6, 6-7, one molecule;
  //   residue "ALA" holds atoms 0-3 with joints (0,1,2) and (3,2,1); residue "GLY" atoms 4-7
  //   with joints (4,5,6) and (7,6,5); the molecule lists both residues;
  //   atoms 8-10: O H H bonded 8-9, 8-10, a second molecule without residues.
  // The listener's record is emptied afterwards.
  void build_sample();

  // The element symbols of the model's atoms, in order.
  std::string elements() const;

 public:
  static std::string elements(const QV::Model& model);
  // "a-b" for each bond, a and b the indices of its atoms in the model.
  static std::vector<std::string> bonds_of(const QV::Model& model);
  // The indices in the model of the group's atoms.
  static std::vector<int> indices(const QV::Model& model, const QV::Atom_group& group);
  static int index_of(const QV::Model& model, const QV::Atom& atom);

 protected:

  std::unique_ptr<QV::Model> model;
  std::vector<int> hints;
};

}  // namespace km_test

#endif
