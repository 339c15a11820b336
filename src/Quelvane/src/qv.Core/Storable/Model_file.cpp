#include "Storable/Model_file.h"

#include "IO/File_replacement.h"
#include "Model/Builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Storable/Chemistry_link.h"
#include "Util/Flaw.h"

namespace QV {

Model_file::Model_file(Model& model) : model_(&model) {}

Model_file::Model_file() : model_(nullptr) {}

Model_file::~Model_file() { delete builder_; }

void Model_file::write(bool comments) {
  check_file_name();
  const Text name = file_name();
  File_replacement file(name);
  write(file.output(), comments);
  file.commit();
}

Builder& Model_file::builder() const {
  if (builder_ == nullptr) QV_FLAW("The file has no builder.");
  return *builder_;
}

Atom& Model_file::new_atom(const Element& element) { return builder().add_atom(model(), element); }

Bond& Model_file::new_bond(Atom& a, Atom& b, const Order& order) { return builder().add_bond(model(), a, b, order); }

Interaction& Model_file::new_restraint(Atom& a, Atom& b, const Text& type, double r, double k) {
  return builder().add_restraint(model(), a, b, type, r, k);
}

Molecule& Model_file::new_molecule() { return builder().add_molecule(model()); }

Residue& Model_file::new_residue() { return builder().add_residue(model()); }

Joint& Model_file::new_joint(Atom& stub, Atom& terminal, Atom& directional) {
  return builder().add_joint(model(), stub, terminal, directional);
}

Model& Model_file::model() const {
  if (model_ == nullptr) QV_FLAW("A file type prototype serves no model.");
  return *model_;
}

void Model_file::set_builder(Builder* builder) {
  if (builder == builder_) return;
  delete builder_;
  builder_ = builder;
}

Text Model_file::force_field_in_use() const {
  return Chemistry_link::installed().force_field_name(read_for_ != nullptr ? *read_for_ : model());
}

void Model_file::assign_force_field(const Text& name) {
  if (read_for_ == nullptr || read_for_ == &model())
    Chemistry_link::installed().set_force_field_keeping_charges(model(), name);
  else
    force_field_to_assign_ = name;
}

Text Model_file::file_name() const { return model().kit().file_name; }

void Model_file::set_file_name(const Text& name) { model().kit().file_name = name; }

}  // namespace QV
