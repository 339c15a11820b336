/*
 * Adapts a Model to the molecular dynamics driver's MD_subject interface. The driver calls start,
 * then repeatedly requests pair lists, force evaluations by level, kicks and drifts, and ends with
 * finish or abandon. Each multiple-time-step level's forces are copied into per-atom stored
 * arrays, and kicks combine them as differences between levels. Each pair list remembers the
 * positions and box it was made at, and is rebuilt only when an atom has moved more than half its
 * skin or the box extents changed. Lists, stored forces, the start state and the kept
 * configuration are released when a run ends.
 */
#include "Simulations/Model_as_md_subject.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Point_3D.h"
#include "Geometry/Vector_3D_impl.h"
#include "Interaction/Atom_group_cache.h"
#include "Interaction/Composite_interaction.h"
#include "Interaction/Phase_profile.h"
#include "Model/Boundary_conditions.h"
#include "Model/Box.h"
#include "Model/Model.h"
#include "Model/Model_event.h"
#include "Model/Model_kit.h"
#include "Model/Replica.h"
#include "Simulations/Atom_state.h"
#include "Simulations/Dynamics_link.h"
#include "Simulations/Mass.h"
#include "Simulations/Maxwell_boltzmann.h"
#include "Simulations/Run_report.h"
#include "Util/Flaw.h"
#include "Util/Log_entry.h"
#include "Util/Text.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace QV {

// Checked by both cut_large_forces_now and kick_level. Clearing it turns off the cut after a full
// evaluation and the capping inside level kicks.
bool cut_large_forces_on = true;

namespace {

// Forces are read where the evaluation left them: in the records while the interactions keep
// them, else in the atoms' kits.
Cache_vector copy_of(const Vector_3D_impl& v) { return {v.x(), v.y(), v.z()}; }

// Returns a copy, so a caller cannot change the force through it; scale_force writes a cut force
// back instead.
Cache_vector total_force(const Atom& atom) {
  const Atom_kit& kit = atom.kit();
  if (const Atom_cache_record* r = kit.cache_record()) return r->force;
  return copy_of(kit.force());
}

// The force of the multiple-time-step level last evaluated; extract_long copies it into that
// level's stored arrays.
Cache_vector level_force(const Atom& atom) {
  const Atom_kit& kit = atom.kit();
  if (const Atom_cache_record* r = kit.cache_record()) return r->multiple_time_step_force;
  return copy_of(kit.multiple_time_step_force());
}

// The bonded part of the force: the stretch, angle, torsion and improper terms summed with weight
// 1 each. The fast kick uses it.
Cache_vector fast_force(const Atom& atom) {
  const Atom_kit& kit = atom.kit();
  if (const Atom_cache_record* r = kit.cache_record()) {
    Cache_vector f = r->stretch_force;
    f.add(1, r->angle_force.x, r->angle_force.y, r->angle_force.z);
    f.add(1, r->torsion_force.x, r->torsion_force.y, r->torsion_force.z);
    f.add(1, r->improper_force.x, r->improper_force.y, r->improper_force.z);
    return f;
  }
  Vector_3D_impl f = kit.stretch_force();
  f.add(kit.angle_force());
  f.add(kit.torsion_force());
  f.add(kit.improper_force());
  return copy_of(f);
}

// Scales the same copy that total_force reads, so a later total_force returns the cut force.
void scale_force(Atom& atom, double s) {
  Atom_kit& kit = atom.kit();
  if (Atom_cache_record* r = kit.cache_record()) {
    r->force.x *= s;
    r->force.y *= s;
    r->force.z *= s;
  } else {
    Vector_3D_impl f = kit.force();
    f.scale(s);
    kit.set_force(f);
  }
}

const char* const wrong_list_hint = "Model_as_md_subject::list - Wrong hint";
const char* const wrong_force_hint = "Model_as_md_subject::F - Wrong hint";

}  // namespace

// The masses are taken once, here, so kick_with and check_stored fail if the model's atom count
// changes afterwards. The cap is stored inverted, so cut_factor multiplies rather than divides.
Model_as_md_subject::Model_as_md_subject(Model& model)
    : model_(&model), masses_(new Mass(model)), report_cut_(true), inverse_force_cap_(1.0 / force_cap) {}

Model_as_md_subject::~Model_as_md_subject() {
  // A run that ended in its finish commands may leave the full list lent out.
  if (full_list_lent_ && model_->kit().has_interactions()) interactions().set_run_list(nullptr);
}

Composite_interaction& Model_as_md_subject::interactions() const { return model_->kit().interactions(); }

namespace {

// Flattens the three cell vectors into nine doubles: a, then b, then c, each as x, y, z.
void read_cell(const Box& box, double cell[9]) {
  const Vector_3D* vectors[3] = {&box.a(), &box.b(), &box.c()};
  for (int k = 0; k < 3; ++k) {
    cell[3 * k] = vectors[k]->x();
    cell[3 * k + 1] = vectors[k]->y();
    cell[3 * k + 2] = vectors[k]->z();
  }
}

}  // namespace

void Model_as_md_subject::start() {
  const int n = model_->atom_count();
  Boundary_conditions& conditions = model_->kit().boundary_conditions();
  // Only a periodic model has a box to put back. The pointer keeps the live box, so abandon writes
  // into the same object.
  start_box_ = conditions.is_periodic() ? &conditions.current_box() : nullptr;
  if (start_box_) read_cell(*start_box_, start_cell_);
  start_state_.clear();
  // Six doubles per atom, position then velocity: the layout abandon reads back.
  start_state_.reserve(6 * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const Atom& atom = model_->atom(i);
    // dynamic_position reads the position the run moves, which may be the atom's cache record
    // rather than the atom itself.
    const Cache_vector p = dynamic_position(atom);
    const Vector_3D_impl& v = atom.kit().velocity();
    start_state_.insert(start_state_.end(), {p.x, p.y, p.z, v.x(), v.y(), v.z()});
  }
  interactions().start();
  running_ = true;
  // Lists from an earlier run stop counting as current, because current() requires this_run. The
  // first request of each run therefore rebuilds.
  for (List_origin* o : {&full_origin_, &list_1_origin_, &list_0_origin_}) o->this_run = false;
}

void Model_as_md_subject::abandon() {
  const int n = model_->atom_count();
  // Put back while the records are kept, so that releasing them writes the start's positions.
  if (static_cast<int>(start_state_.size()) == 6 * n)
    for (int i = 0; i < n; ++i) {
      const double* s = &start_state_[6 * static_cast<std::size_t>(i)];
      Atom& atom = model_->atom(i);
      set_dynamic_position(atom, Cache_vector{s[0], s[1], s[2]});
      atom.kit().set_velocity(s[3], s[4], s[5]);
    }
  if (start_box_) {
    double now[9];
    read_cell(*start_box_, now);
    // The box is rewritten only if one of its nine components differs, so an unchanged cell is
    // left untouched.
    if (!std::equal(now, now + 9, start_cell_)) {
      const double* c = start_cell_;
      start_box_->set_vectors(Vector_3D_impl(c[0], c[1], c[2]), Vector_3D_impl(c[3], c[4], c[5]),
                              Vector_3D_impl(c[6], c[7], c[8]));
    }
  }
  running_ = false;
  // An abandoned run may stop while the interactions are locked; the lock is cleared before the
  // storage is released.
  if (is_locked()) lock(false);
  release_run_storage();
}

void Model_as_md_subject::finish() {
  // Unlike abandon, this keeps the positions the run reached and lets the interactions finish.
  running_ = false;
  interactions().finish();
  release_run_storage();
}

void Model_as_md_subject::release_run_storage() {
  release_lists();
  // Assigning empty vectors gives back their capacity, which held_bytes counts; clear() would keep
  // it.
  start_state_ = std::vector<double>();
  start_box_ = nullptr;
  saved_configuration_ = std::vector<double>();
}
void Model_as_md_subject::zero_virial() { interactions().clear(); }
bool Model_as_md_subject::is_locked() { return interactions().locked(); }
void Model_as_md_subject::lock(bool on) { interactions().set_locked(on); }

// Frozen atoms do not move: they have no degree of freedom and no kinetic energy.
double Model_as_md_subject::degrees_of_freedom() {
  int moving = 0;
  for (int i = 0, n = model_->atom_count(); i < n; ++i) moving += model_->atom(i).kit().is_frozen() ? 0 : 1;
  // Example: 10 atoms with 2 frozen give 3 × 8 = 24. Nothing is subtracted for constraints or
  // centre-of-mass motion.
  return 3.0 * moving;
}

double Model_as_md_subject::K() {
  return reported("Model_as_md_subject::K", [&] {
    double s = 0;
    for (int i = 0, n = model_->atom_count(); i < n; ++i) {
      const Atom& atom = model_->atom(i);
      if (atom.kit().is_frozen()) continue;
      const Vector_3D_impl& v = atom.kit().velocity();
      s += atom.dynamics_mass() * (v.x() * v.x() + v.y() * v.y() + v.z() * v.z());
    }
    // The sum of m·v² over moving atoms, halved: kinetic energy in the system's units.
    return 0.5 * s;
  });
}

double Model_as_md_subject::U() {
  // During a run the energy walks the run's full list: renewed here if it has gone stale, as the
  // forces would renew it.
  if (running_ && full_list_lent_) listing("Model_as_md_subject::U", [&] { renew_full(); });
  return reported("Model_as_md_subject::U", [&] { return interactions().energy(); });
}

double Model_as_md_subject::H() {
  // Calls U, so during a run this may rebuild a stale full list before the energy is taken.
  return reported("Model_as_md_subject::H", [&] { return K() + U(); });
}

// Records the positions and, when periodic, the box extents at the time the list was made. A
// non-periodic model stores zeros, which stale never compares.
void Model_as_md_subject::remember(List_origin& origin, double R, double skin) {
  const int n = model_->atom_count();
  origin.positions.resize(3 * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const Cache_vector p = dynamic_position(model_->atom(i));
    origin.positions[3 * i] = p.x;
    origin.positions[3 * i + 1] = p.y;
    origin.positions[3 * i + 2] = p.z;
  }
  const Boundary_conditions& conditions = model_->kit().boundary_conditions();
  const bool periodic = conditions.is_periodic();
  const Box* box = periodic ? &conditions.current_box() : nullptr;
  origin.box[0] = box ? box->x_extent() : 0;
  origin.box[1] = box ? box->y_extent() : 0;
  origin.box[2] = box ? box->z_extent() : 0;
  origin.R = R;
  origin.skin = skin;
  // Half the skin: while no atom moves more than this, no pair can close by more than the skin.
  // Example: skin 2 gives tolerance 1, checked against squared displacement ≤ 1.
  origin.tolerance = 0.5 * skin;
  // A list made outside a run is marked as not of this run, so current() rejects it once a run
  // starts.
  origin.this_run = running_;
}

bool Model_as_md_subject::current(const List_origin& origin, double R, double skin) const {
  // R and skin are compared exactly, so any change in the requested radius or skin forces a
  // rebuild.
  return running_ && origin.this_run && origin.tolerance >= 0 && origin.R == R && origin.skin == skin &&
         !stale(origin);
}

bool Model_as_md_subject::stale(const List_origin& origin) const {
  if (origin.tolerance < 0) return false;  // never made: the integrator makes it
  const int n = model_->atom_count();
  // After release_lists the positions are empty, so a model with atoms counts as stale and its
  // list is rebuilt.
  if (origin.positions.size() != 3 * static_cast<std::size_t>(n)) return true;
  const Boundary_conditions& conditions = model_->kit().boundary_conditions();
  if (conditions.is_periodic()) {
    const Box& box = conditions.current_box();
    // A change in any periodic extent invalidates the list even if no atom moved.
    if (box.x_extent() != origin.box[0] || box.y_extent() != origin.box[1] || box.z_extent() != origin.box[2])
      return true;
  }
  const double tolerance2 = origin.tolerance * origin.tolerance;
  for (int i = 0; i < n; ++i) {
    const Cache_vector p = dynamic_position(model_->atom(i));
    const double dx = p.x - origin.positions[3 * i], dy = p.y - origin.positions[3 * i + 1],
                 dz = p.z - origin.positions[3 * i + 2];
    // Written as a negated ≤ so that a NaN displacement also counts as stale.
    if (!(dx * dx + dy * dy + dz * dz <= tolerance2)) return true;
  }
  return false;
}

void Model_as_md_subject::build_full(double skin) {
  // Lent before it is made, so that the interactions know the list and its skin: the energy
  // sampled during the run walks it rather than making a second full list.
  if (!full_list_lent_) interactions().set_run_list(&full_list_);
  full_list_lent_ = true;
  // Index 2 counts full-list builds, which list_builds reports for 3.
  ++builds_[2];
  // The full list has no radius of its own and is remembered with R = 0. The medium and short
  // lists are filtered from it at R + skin.
  interactions().make_list(full_list_, skin);
  remember(full_origin_, 0, skin);
}

void Model_as_md_subject::build_medium(double R, double skin) {
  // Renews the parent first, since filtering a stale full list could miss pairs.
  renew_full();
  ++builds_[1];
  // Keeps pairs out to R + skin, so the list stays valid until some atom moves half the skin.
  interactions().make_long_list(list_1_, R + skin, full_list_);
  remember(list_1_origin_, R, skin);
}

void Model_as_md_subject::build_short(double R, double skin, bool from_full) {
  ++builds_[0];
  // from_full filters the short list straight from the full list (the fast hint); otherwise it
  // filters from the medium list.
  if (from_full) {
    renew_full();
    interactions().make_long_list(list_0_, R + skin, full_list_);
  } else {
    renew_medium();
    interactions().make_switching_list(list_0_, R + skin, list_1_);
  }
  // Remembered so that renew_short rebuilds from the same parent.
  list_0_from_full_ = from_full;
  remember(list_0_origin_, R, skin);
}

void Model_as_md_subject::renew_full() {
  // Rebuilds with the skin recorded at the last build. stale() is false for a list never made, so
  // this never makes a list for the first time.
  if (stale(full_origin_)) build_full(full_origin_.skin);
}

void Model_as_md_subject::renew_medium() {
  if (stale(list_1_origin_)) build_medium(list_1_origin_.R, list_1_origin_.skin);
}

void Model_as_md_subject::renew_short() {
  if (stale(list_0_origin_)) build_short(list_0_origin_.R, list_0_origin_.skin, list_0_from_full_);
}

template <class Op>
void Model_as_md_subject::listing(const Text& where, Op op) {
  try {
    op();
  } catch (const std::bad_alloc&) {
    // Told as the energy tells it, and the memory of the lists is free again.
    release_lists();
    report_run_failure(pair_list_memory_text);
    throw;
  } catch (...) {
    // Any other failure is reported with the call's own description and rethrown unchanged.
    report_run_failure(where);
    throw;
  }
}

void Model_as_md_subject::release_lists() {
  const int atoms = model_->atom_count();
  // Counts are saved only while some list holds entries, so a second release keeps the earlier
  // counts for pair_list_entries.
  if (full_list_.count() > 0 || list_1_.count() > 0 || list_0_.count() > 0) {
    released_entries_[0] = pair_count(list_0_, atoms);
    released_entries_[1] = pair_count(list_1_, atoms);
    released_entries_[2] = pair_count(full_list_, atoms);
  }
  // Also ends a single-step run's use of the interactions' own list, made with the run's skin.
  interactions().set_run_list(nullptr);
  full_list_lent_ = false;
  // Replaced with default-constructed lists, dropping the old contents.
  full_list_ = Pair_list();
  list_0_ = Switching_list();
  list_1_ = Switching_list();
  // Each list made before is made again where it is next used, with its radius and skin.
  for (List_origin* o : {&full_origin_, &list_1_origin_, &list_0_origin_}) {
    o->positions = std::vector<double>();
    // Tolerance 0 with empty positions makes stale() true, so the next renew rebuilds the list. A
    // list never made keeps its negative tolerance and is still left for the integrator to make.
    if (o->tolerance > 0) o->tolerance = 0;
  }
  // The stored forces go too, so check_stored fails for a level kick before the next extraction.
  for (Stored_forces* s : {&moment_, &level_2_forces_, &level_3_forces_, &long_forces_}) *s = Stored_forces();
}

void Model_as_md_subject::list(int hint, double R, double skin) {
  // The description is built on every call, even when the list turns out to be current.
  listing(Text("Model_as_md_subject::list (Hint ") + Text(hint) + ", double R=" + Text(R) + ", double skin=" +
              Text(skin) + ")",
          [&] {
             switch (hint) {
               case fast:
               case short_list:
                 // The short list must also come from the parent the hint asks for: the fast hint
                 // takes it from the full list, short_list from the medium list.
                 if (!current(list_0_origin_, R, skin) || list_0_from_full_ != (hint == fast))
                   build_short(R, skin, hint == fast);
                 break;
               case medium_list:
                 if (!current(list_1_origin_, R, skin)) build_medium(R, skin);
                 break;
               default:
                 QV_FLAW(wrong_list_hint);
             }
           });
}

void Model_as_md_subject::list(int hint, double skin) {
  listing(Text("Model_as_md_subject::list (Hint ") + Text(hint) + ", double skin=" + Text(skin) + ")", [&] {
    switch (hint) {
      case long_range:
      case long_again:
        // The full list is requested with R = 0, matching what build_full remembers.
        if (!current(full_origin_, 0, skin)) build_full(skin);
        break;
      case all:
        // Leaves the subject's lists untouched; the interactions make their own list with this
        // skin.
        interactions().make_own_list(skin);
        break;
      default:
        QV_FLAW(wrong_list_hint);
    }
  });
}

void Model_as_md_subject::F(int hint, double R, double switching) {
  // The listed overload, for hints whose lists carry a radius and a switching width.
  reported(Text("F (Hint ") + Text(hint) + ", double R=" + Text(R) + ", double Switching=" + Text(switching) + ")",
           [&] { evaluate(hint, R, switching, true); });
}

void Model_as_md_subject::F(int hint) {
  // Not listed: evaluate ignores R and switching for these hints.
  reported(Text("Model_as_md_subject::F (Hint ") + Text(hint) + ")", [&] { evaluate(hint, 0, 0, false); });
}

void Model_as_md_subject::evaluate(int hint, double R, double switching, bool listed) {
  const Dynamics_link* link = Dynamics_link::get();
  const bool ad_hoc = link && link->ad_hoc();
  Model_kit& kit = model_->kit();
  if (link && kit.replica().has_force_field()) link->reset_errors(kit.replica().force_field(), !ad_hoc);
  Composite_interaction& terms = interactions();
  // The all hint computes every term in one pass. The levels below add only their own share and
  // copy it into stored arrays.
  if (hint == all) {
    terms.prepare();
    terms.forces();
  } else if (listed && (hint == short_list || hint == medium_list)) {
    // A list made some steps ago may miss pairs that have come within reach since.
    if (hint == short_list)
      renew_short();
    else
      renew_medium();
    // The short_list hint uses the short list, the medium_list hint the medium list. R and the
    // switching width are passed through unchanged.
    terms.add_switching_force(R, switching, hint == short_list ? list_0_ : list_1_);
    extract_long(hint);
  } else if (!listed && hint == fast) {
    // No list is renewed and nothing is extracted: the fast kick reads its forces from the atoms
    // through fast_force.
    terms.add_short_force();
  } else if (!listed && (hint == long_range || hint == long_again)) {
    renew_full();
    terms.add_long_force(full_list_);
    extract_long(hint);
  } else {
    QV_FLAW(wrong_force_hint);
  }
  // Throws a Text when the link reports missing parameters, after the forces have already been
  // added.
  check_force_field();
  // The split levels kick with parts and differences of forces: their cap acts in the kick.
  if (hint == all) cut_large_forces_now();
}

void Model_as_md_subject::check_force_field() {
  const Dynamics_link* link = Dynamics_link::get();
  if (!link || link->ad_hoc()) return;
  Model_kit& kit = model_->kit();
  // Skipped when there is no link, when the link is ad hoc, or when the model has no force field.
  if (kit.replica().has_force_field() && link->missing_count(kit.replica().force_field()) > 0)
    throw Text("Force Field problem");
}

void Model_as_md_subject::extract_long(int level) {
  Stored_forces* target = nullptr;
  switch (level) {
    case short_list:
      target = &level_2_forces_;
      break;
    case medium_list:
      target = &level_3_forces_;
      break;
    case long_range:
    case long_again:
      target = &long_forces_;
      break;
    default:
      QV_FLAW("Model_as_md_subject::extract_long - Wrong hint");
  }
  const int n = model_->atom_count();
  // assign zero-fills the arrays and sizes them to the current atom count, which check_stored
  // later compares against.
  target->assign(n);
  for (int i = 0; i < n; ++i) {
    // The multiple-time-step force the interactions left for the level just evaluated.
    const Cache_vector f = level_force(model_->atom(i));
    target->x[i] = f.x;
    target->y[i] = f.y;
    target->z[i] = f.z;
  }
}

int Model_as_md_subject::pair_list_entries(int list) const {
  const int atoms = model_->atom_count();
  // A list counts as made when any list holds entries; otherwise the counts saved at the last
  // release are reported.
  const bool made = full_list_.count() > 0 || list_1_.count() > 0 || list_0_.count() > 0;
  switch (list) {
    case 1:
      // Numbering: 1 is the short list, 2 the medium list, 3 the full list.
      return made ? pair_count(list_0_, atoms) : released_entries_[0];
    case 2:
      return made ? pair_count(list_1_, atoms) : released_entries_[1];
    case 3:
      return made ? pair_count(full_list_, atoms) : released_entries_[2];
    default:
      return 0;
  }
}

std::size_t Model_as_md_subject::held_bytes() const {
  std::size_t bytes = full_list_.bytes() + list_0_.bytes() + list_1_.bytes();
  for (const Stored_forces* s : {&moment_, &level_2_forces_, &level_3_forces_, &long_forces_})
    bytes += 3 * s->x.capacity() * sizeof(double);
  for (const List_origin* o : {&full_origin_, &list_1_origin_, &list_0_origin_})
    bytes += o->positions.capacity() * sizeof(double);
  return bytes + (start_state_.capacity() + saved_configuration_.capacity()) * sizeof(double);
}

double Model_as_md_subject::cut_factor(int i, Atom& atom, const Cache_vector& f) {
  // q is the squared ratio of force to cap. Example: |f| = 600 with cap 300 gives q = 4 and factor
  // 0.1/4 = 0.025, so the force becomes 15.
  const double q = (f.x * f.x + f.y * f.y + f.z * f.z) * inverse_force_cap_ * inverse_force_cap_;
  // Negated, so a NaN force is left uncut.
  if (!(q > 1)) return 1;
  // The atom is slowed on every cut, not only the first.
  atom.kit().scale_velocity(0.9);
  if (report_cut_) {
    log_record(Text("!!! Force on atom ") + Text(i + 1) + " " + atom.kit().mot_type() + " scaled by " + Text(1 / q) + "\n");
    // Only the first cut in this subject's lifetime is logged; report_cut_ is not set back to true
    // afterwards.
    report_cut_ = false;
  }
  return 0.1 / q;
}

void Model_as_md_subject::cut_large_forces_now() {
  if (!cut_large_forces_on) return;
  for (int i = 0, n = model_->atom_count(); i < n; ++i) {
    Atom& atom = model_->atom(i);
    const double s = cut_factor(i, atom, total_force(atom));
    // Only forces that were actually cut are written back.
    if (s != 1) scale_force(atom, s);
  }
}

void Model_as_md_subject::clear_moment(int hint) {
  // Only the short_list hint resets the moment; other hints leave it as it is.
  if (hint == short_list) moment_.assign(model_->atom_count());
}

void Model_as_md_subject::check_stored(const Stored_forces& stored, const char* what) const {
  // Checks both the stored forces and the masses against the model. A kick after the model changed
  // then fails instead of indexing past the arrays.
  if (stored.size() != model_->atom_count() || masses_().count() != model_->atom_count())
    QV_FLAW(Text("Model_as_md_subject: the ") + what + " hold " + Text(stored.size()) + " atoms and the masses " +
            Text(masses_().count()) + ", the model " + Text(model_->atom_count()) + ".");
}

template <class Force>
void Model_as_md_subject::kick_with(double interval, Force force, bool capped) {
  // For the profile, time up to here counts as other and the loop below as kick.
  Phase_profile& profile = Phase_profile::instance();
  profile.step(profile.other);
  const std::vector<double>& inverse = masses_().inverse_mass;
  const int n = model_->atom_count();
  // The masses were taken at construction, so a changed atom count would index past them.
  if (static_cast<int>(inverse.size()) != n)
    QV_FLAW(Text("Model_as_md_subject: the masses hold ") + Text(static_cast<int>(inverse.size())) +
            " atoms, the model " + Text(n) + ".");
  for (int i = 0; i < n; ++i) {
    Atom& atom = model_->atom(i);
    Atom_kit& kit = atom.kit();
    if (kit.is_frozen()) continue;
    const Cache_vector f = force(i, atom);
    // Δv = F·Δt/m, with the cut factor applied per atom when capped. Example: force 10, inverse
    // mass 0.1 and interval 0.02 give Δv = 0.02 per component.
    const double s = inverse[i] * interval * (capped ? cut_factor(i, atom, f) : 1);
    const Vector_3D_impl& v = kit.velocity();
    kit.set_velocity(v.x() + f.x * s, v.y() + f.y * s, v.z() + f.z * s);
  }
  profile.step(profile.kick);
}

void Model_as_md_subject::kick(double interval, int hint) { kick_level(interval, hint, 0); }

void Model_as_md_subject::kick(int substeps, double interval, int hint) {
  if (substeps <= 0) QV_FLAW(Text("Model_as_md_subject::kick - ") + Text(substeps) + " substeps");
  // Substeps must be positive, because the moment share below divides by them.
  kick_level(interval, hint, substeps);
}

void Model_as_md_subject::kick_level(double interval, int hint, int substeps) {
  auto stored = [](const Stored_forces& s, int i) { return Cache_vector{s.x[i], s.y[i], s.z[i]}; };
  // The total force of a full evaluation was cut when it was evaluated.
  const bool capped = cut_large_forces_on;
  switch (hint) {
    case fast:
      kick_with(interval, [](int, const Atom& a) { return fast_force(a); }, capped);
      break;
    case long_range: {
      // With substeps the moment gathered over them stands for the short forces.
      check_stored(long_forces_, "long forces");
      // With substeps, the long kick subtracts the mean of the moment (share = 1/substeps) instead
      // of the level-2 forces. Example: 4 substeps subtract a quarter of the moment.
      const bool with_moment = substeps > 0;
      check_stored(with_moment ? moment_ : level_2_forces_, with_moment ? "moments" : "level-2 forces");
      const double share = with_moment ? 1.0 / substeps : 0.0;
      kick_with(interval, [&](int i, const Atom&) {
        Cache_vector f = stored(long_forces_, i);
        if (with_moment)
          f.add(-share, moment_.x[i], moment_.y[i], moment_.z[i]);
        else
          f.add(-1, level_2_forces_.x[i], level_2_forces_.y[i], level_2_forces_.z[i]);
        return f;
      }, capped);
      break;
    }
    case short_list:
      check_stored(level_2_forces_, "level-2 forces");
      // Level 2 kicks with its whole stored force.
      kick_with(interval, [&](int i, const Atom&) { return stored(level_2_forces_, i); }, capped);
      break;
    case medium_list:
      check_stored(level_3_forces_, "level-3 forces");
      check_stored(level_2_forces_, "level-2 forces");
      kick_with(interval, [&](int i, const Atom&) {
        Cache_vector f = stored(level_3_forces_, i);
        // Level 3 kicks with its difference from level 2, so the level-2 share already applied is
        // not applied twice.
        f.add(-1, level_2_forces_.x[i], level_2_forces_.y[i], level_2_forces_.z[i]);
        return f;
      }, capped);
      break;
    case long_again:
      check_stored(long_forces_, "long forces");
      check_stored(level_3_forces_, "level-3 forces");
      kick_with(interval, [&](int i, const Atom&) {
        Cache_vector f = stored(long_forces_, i);
        // long_again kicks with the long force minus level 3, so together the level kicks amount
        // to the long force.
        f.add(-1, level_3_forces_.x[i], level_3_forces_.y[i], level_3_forces_.z[i]);
        return f;
      }, capped);
      break;
    case all:
      // Uncapped here, because cut_large_forces_now already cut the total force when it was
      // evaluated with the all hint.
      kick_with(interval, [](int, const Atom& a) { return total_force(a); }, false);
      break;
    default:
      // An unknown hint kicks nothing, whereas list and F flag one.
      break;
  }
}

void Model_as_md_subject::drift(double interval) {
  Phase_profile& profile = Phase_profile::instance();
  profile.step(profile.other);
  for (int i = 0, n = model_->atom_count(); i < n; ++i) {
    Atom& atom = model_->atom(i);
    const Atom_kit& kit = atom.kit();
    if (kit.is_frozen()) continue;
    Cache_vector p = dynamic_position(atom);
    const Vector_3D_impl& v = kit.velocity();
    // Position plus interval times velocity.
    p.add(interval, v.x(), v.y(), v.z());
    // A run that has blown up stops here, before the model takes such a position.
    if (!std::isfinite(p.x + p.y + p.z))
      QV_FLAW(Text("Model_as_md_subject::drift - atom ") + Text(i + 1) + " would move to a position that is not a number.");
    set_dynamic_position(atom, p);
  }
  profile.step(profile.drift);
}

void Model_as_md_subject::store_positions() {
  for (int i = 0, n = model_->atom_count(); i < n; ++i) {
    Atom& atom = model_->atom(i);
    // Copies positions from the cache records back into the atoms; atoms without a record already
    // hold their own positions.
    if (const Atom_cache_record* r = atom.kit().cache_record())
      atom.set_position(r->position.x, r->position.y, r->position.z);
  }
}

// The velocities go with the positions: a configuration put back with the velocities it was
// left with would carry another state's kinetic energy.
void Model_as_md_subject::keep_configuration() {
  const int n = model_->atom_count();
  // clear keeps capacity, so repeated keeps reuse the same storage.
  saved_configuration_.clear();
  saved_configuration_.reserve(6 * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const Atom& atom = model_->atom(i);
    const Cache_vector p = dynamic_position(atom);
    const Vector_3D_impl& v = atom.kit().velocity();
    saved_configuration_.insert(saved_configuration_.end(), {p.x, p.y, p.z, v.x(), v.y(), v.z()});
  }
}

void Model_as_md_subject::restore_configuration() {
  const int n = model_->atom_count();
  // Fails if nothing was kept or the atom count has changed since.
  if (saved_configuration_.size() != 6 * static_cast<std::size_t>(n))
    QV_FLAW(Text("Model_as_md_subject: the kept configuration holds ") +
            Text(static_cast<int>(saved_configuration_.size() / 6)) + " atoms, the model " + Text(n) + ".");
  for (int i = 0; i < n; ++i) {
    const double* s = &saved_configuration_[6 * static_cast<std::size_t>(i)];
    Atom& atom = model_->atom(i);
    set_dynamic_position(atom, Cache_vector{s[0], s[1], s[2]});
    atom.kit().set_velocity(s[3], s[4], s[5]);
  }
}

void Model_as_md_subject::update(bool final) {
  Phase_profile& profile = Phase_profile::instance();
  profile.step(profile.other);
  Model_kit& kit = model_->kit();
  // Per-atom notifications go out only while a view is visible, or for the final update.
  if (final || kit.views().is_visible())
    for (int i = 0, n = model_->atom_count(); i < n; ++i) model_->atom(i).notify();
  // The model's moved event is withheld while the kit is suspended.
  if (!kit.suspended) kit.notify(Model_event::moved);
  profile.step(profile.update);
}

void Model_as_md_subject::set_temperature(const Temperature_unit& temperature) {
  // Uses each atom's dynamics mass rather than the subject's stored masses; frozen atoms are set
  // to zero velocity.
  set_maxwell_boltzmann_velocities(*model_, temperature);
}

}  // namespace QV
