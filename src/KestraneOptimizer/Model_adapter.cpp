#include "Model_adapter.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Point_3D_impl.h"
#include "ChemTools/Force_field.h"
#include "ChemTools/Model_force_field.h"
#include "Geometry/Vector_3D_impl.h"
#include "IO/User.h"
#include "Interaction/Composite_interaction.h"
#include "Interaction/Finite_energy.h"
#include "Model/Model.h"
#include "Model/Model_event.h"
#include "Model/Model_kit.h"
#include "Util/Flaw.h"
#include "Util/Text.h"

#include <algorithm>
#include <chrono>

namespace QV {

namespace {

double now_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Model_adapter::Model_adapter(Model& model) : model_(&model) {
  model.kit().strip(true);
  const int n = model.atom_count();
  changed_atoms_.reserve(static_cast<std::size_t>(n));
  saved_positions_.reserve(static_cast<std::size_t>(n));
  changed_flags_.assign(static_cast<std::size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    const Atom& a = model.atom(i);
    saved_positions_.push_back({a.x(), a.y(), a.z()});
  }
}

Model_adapter::~Model_adapter() = default;

int Model_adapter::count() { return 3 * model_->atom_count(); }

void Model_adapter::check_atom_count() const {
  if (model_->atom_count() != static_cast<int>(saved_positions_.size()))
    QV_FLAW("The atoms of the model changed during the minimisation: the minimisation ends.");
}

Atom& Model_adapter::atom_at_cursor() {
  check_atom_count();
  const int a = cursor_ / 3;
  if (cursor_ < 0 || a >= static_cast<int>(saved_positions_.size())) QV_FLAW("The cursor is beyond the atoms.");
  return model_->atom(a);
}

double Model_adapter::current() {
  const Atom& a = atom_at_cursor();
  switch (cursor_ % 3) {
    case 0: return a.x();
    case 1: return a.y();
  }
  return a.z();
}

void Model_adapter::shift(double d) {
  Atom& a = atom_at_cursor();
  if (a.kit().is_frozen()) return;
  const int index = cursor_ / 3;
  if (!changed_flags_[index]) {
    changed_atoms_.push_back(index);
    changed_flags_[index] = 1;
  }
  const int axis = cursor_ % 3;
  a.move_by(Vector_3D_impl(axis == 0 ? d : 0, axis == 1 ? d : 0, axis == 2 ? d : 0), true);
  energy_valid_ = 0;
}

void Model_adapter::reset_errors() {
  Model_kit& kit = model_->kit();
  if (kit.replica().has_force_field()) force_field(kit).reset_errors(!ad_hoc);
}

void Model_adapter::check_errors() {
  Model_kit& kit = model_->kit();
  if (!ad_hoc && kit.replica().has_force_field() && force_field(kit).missing_count > 0)
    throw Text("Force Field problem");
}

double Model_adapter::value() {
  check_atom_count();
  if (energy_valid_) return energy_;
  // On a large model the minimiser's own work between two evaluations takes a good part of a
  // second: the busy clock then lets the window's events (Stop, the menus) run there too.
  User::instance().clock();
  reset_errors();
  const double e = model_->kit().interactions().energy();
  check_errors();
  User::instance().clock();
  // The minimiser would move the atoms to places that are no numbers.
  require_finite_energy(e);
  energy_ = e;
  energy_valid_ = 1;
  return energy_;
}

void Model_adapter::gradient(std::vector<double>& g) {
  check_atom_count();
  User::instance().clock();
  reset_errors();
  model_->kit().interactions().compute();
  check_errors();
  require_finite_forces(*model_);
  const int n = model_->atom_count();
  if (g.size() < static_cast<std::size_t>(3 * n)) g.resize(static_cast<std::size_t>(3 * n));
  for (int i = 0; i < n; ++i) {
    const Vector_3D_impl& f = model_->atom(i).kit().force();
    g[3 * i] = -f.x();
    g[3 * i + 1] = -f.y();
    g[3 * i + 2] = -f.z();
  }
  User::instance().clock();
}

double Model_adapter::value_and_gradient(std::vector<double>& g) {
  gradient(g);
  return value();
}

void Model_adapter::store() {
  check_atom_count();
  saved_energy_ = energy_;
  saved_energy_valid_ = energy_valid_;
  // Positions the views already show need no new picture (the start point among them): on a
  // large model a picture costs the window a long wait.
  const bool moved = !changed_atoms_.empty();
  for (int index : changed_atoms_) {
    const Atom& a = model_->atom(index);
    saved_positions_[index] = {a.x(), a.y(), a.z()};
    changed_flags_[index] = 0;
  }
  changed_atoms_.clear();
  unshown_ = unshown_ || moved;
  if (moved) ++moving_stores_;
  if (unshown_ && now_seconds() >= next_show_) show();
  else run_events();
}

void Model_adapter::run_events() { User::instance().run_events(); }

void Model_adapter::show() {
  // A Stop ends the run here. Events waiting since the last evaluation run before the views are
  // renewed and drawn, even where the clock finds it too soon for them: the evaluation's stretch
  // would otherwise add to the picture's, the longest wait of a large model's run.
  User::instance().clock();
  run_events();
  const double start = now_seconds();
  unshown_ = false;
  shown_stores_ = moving_stores_;
  Model_kit& kit = model_->kit();
  if (!kit.suspended) kit.notify(Model_event::moved);
  // Only positions change in a run: the drawings move, their styles and colours stay.
  kit.views().renew_geometry();
  User::instance().clock();
  // The views draw while the events run: a large step's data in one paint and its frame in the
  // next, with the events that came meanwhile between them.
  run_events();
  const double end = now_seconds();
  // Unpaced, every store shows.
  next_show_ = frame_seconds_ > 0 ? end + std::max(frame_seconds_, 9 * (end - start)) : 0;
}

void Model_adapter::show_last() {
  if (unshown_) show();
}

void Model_adapter::show_final() {
  show_last();
  if (changed_atoms_.empty() && shown_stores_ == moving_stores_) return;
  model_->kit().views().renew_visuals();
}

void Model_adapter::retrieve() {
  check_atom_count();
  energy_ = saved_energy_;
  energy_valid_ = saved_energy_valid_;
  for (int index : changed_atoms_) {
    const Point& p = saved_positions_[index];
    model_->atom(index).move_to(Point_3D_impl(p.x, p.y, p.z), true);
    changed_flags_[index] = 0;
  }
  changed_atoms_.clear();
}

}  // namespace QV
