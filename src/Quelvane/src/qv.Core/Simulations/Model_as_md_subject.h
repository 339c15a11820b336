#ifndef QV_SIMULATIONS_MODEL_AS_MD_SUBJECT_H
#define QV_SIMULATIONS_MODEL_AS_MD_SUBJECT_H

#include "Interaction/Pair_list.h"
#include "Simulations/MD_subject.h"
#include "Util/Own.h"

#include <vector>

namespace QV {

class Atom;
class Box;
class Composite_interaction;
class Mass;
class Model;
class Text;
struct Cache_vector;

// Whether forces above the cap are cut after each evaluation (process-wide, on at start).
extern bool cut_large_forces_on;

// A whole model as the subject of molecular dynamics. Forces and positions are read and written
// in the atoms' records of the model's interactions while these are kept (the run holds the busy
// mark), otherwise in the atoms themselves. The lists are the interactions' formats: the full
// list, the medium list (filtered from the full one) and the short list (filtered from the medium
// one). Inverse masses are taken once, at construction: a subject is made anew for a changed model.
class Model_as_md_subject : public MD_subject {
 public:
  // Forces of more than this (kcal/(mol A)) are cut.
  static constexpr double force_cap = 300;

  explicit Model_as_md_subject(Model& model);
  ~Model_as_md_subject() override;
  Model_as_md_subject(const Model_as_md_subject&) = delete;
  Model_as_md_subject& operator=(const Model_as_md_subject&) = delete;

  Model& model() const { return *model_; }
  const Mass& masses() const { return masses_(); }

  void start() override;
  void finish() override;
  void zero_virial() override;
  double degrees_of_freedom() override;
  double H() override;
  double K() override;
  double U() override;
  void list(int hint, double R, double skin) override;
  void list(int hint, double skin) override;
  void F(int hint, double R, double switching) override;
  void F(int hint) override;
  void clear_moment(int hint) override;
  void kick(int substeps, double interval, int hint) override;
  void kick(double interval, int hint) override;
  void drift(double interval) override;
  void keep_configuration() override;
  void restore_configuration() override;
  void update(bool final) override;
  bool is_locked() override;
  void lock(bool on) override;
  void set_temperature(const Temperature_unit& temperature) override;
  void store_positions() override;
  void abandon() override;

  // The pairs in the pair list of level 2 (1, renewed most often), of level 3 (2) or of the
  // long level (3), as the run in progress has it or the last run had it at its end; 0 for
  // another number.
  int pair_list_entries(int list) const;

  // How many times the full (3), medium (2) and short (1) lists were made since construction.
  int list_builds(int list) const { return list >= 1 && list <= 3 ? builds_[list - 1] : 0; }

  // The bytes the pair lists, the stored forces and the run's kept states hold: 0 once a run
  // has ended.
  std::size_t held_bytes() const;

  // Copies each atom's level force into the stored forces of the level (2, 3, or 1 and 4).
  void extract_long(int level);
  // Cuts every force above the cap to a tenth of its share and slows the atom; the first cut
  // of the subject is logged.
  void cut_large_forces_now();

 private:
  // Three arrays of doubles, one entry per atom.
  struct Stored_forces {
    std::vector<double> x, y, z;
    void assign(int n) {
      x.assign(n, 0);
      y.assign(n, 0);
      z.assign(n, 0);
    }
    int size() const { return static_cast<int>(x.size()); }
  };

  Composite_interaction& interactions() const;
  // Fails unless the stored forces hold one entry per atom of the model.
  void check_stored(const Stored_forces& stored, const char* what) const;
  void evaluate(int hint, double R, double switching, bool listed);
  void check_force_field();
  // substeps 0: the plain kick.
  void kick_level(double interval, int hint, int substeps);
  // With capped, a force above the cap is cut as cut_large_forces_now cuts it.
  template <class Force>
  void kick_with(double interval, Force force, bool capped);
  // The factor that brings a force above the cap to a tenth of its share (slowing the atom and
  // logging the subject's first cut), or 1.
  double cut_factor(int i, Atom& atom, const Cache_vector& f);

  // Where a pair list was made: the atoms' positions and the periodic box's extents then, the
  // radius and skin it was made with, and how far an atom may move before the list can miss a
  // pair within the radius (half the skin; negative before the list is made).
  struct List_origin {
    std::vector<double> positions;
    double box[3] = {0, 0, 0};
    double R = 0, skin = 0, tolerance = -1;
    bool this_run = false;  // made since the run started
  };
  void remember(List_origin& origin, double R, double skin);
  // Whether a list asked for during a run may stay as it is: made in this run with that radius
  // and skin, and no atom has moved more than half the skin since. It then holds every pair a
  // new one would within the radius, in the same order: the forces do not change by a bit.
  bool current(const List_origin& origin, double R, double skin) const;
  // Runs op, a list operation: a failure is reported as where, a lack of memory as the pair
  // list's and after the lists are let go; either is passed on.
  template <class Op>
  void listing(const Text& where, Op op);
  // Frees the lists and the stored forces, and ends the interactions' use of the full list; a
  // list is made anew where it is next used. A run gives back all it made for itself this way.
  void release_lists();
  // At a run's end: the lists and all else the run kept for itself (the start state, the kept
  // configuration).
  void release_run_storage();
  bool stale(const List_origin& origin) const;
  // Make the full, medium (level 3) or short (level 2) list; the sublists first renew the list
  // they are taken from when it has gone stale.
  void build_full(double skin);
  void build_medium(double R, double skin);
  void build_short(double R, double skin, bool from_full);
  // Make a list again, with its radius and skin, when an atom moved more than half its skin.
  void renew_full();
  void renew_medium();
  void renew_short();

  Model* model_;
  Own<Mass> masses_;
  bool report_cut_;
  double inverse_force_cap_;
  Stored_forces moment_;
  Stored_forces level_2_forces_;
  Stored_forces level_3_forces_;
  Stored_forces long_forces_;
  Pair_list full_list_;
  Switching_list list_0_;
  Switching_list list_1_;
  List_origin full_origin_, list_1_origin_, list_0_origin_;
  bool list_0_from_full_ = false;
  bool running_ = false;
  // The interactions' energy walks the full list (see build_full).
  bool full_list_lent_ = false;
  int builds_[3] = {0, 0, 0};
  // The pairs of the lists 1, 2 and 3 when they were last released.
  int released_entries_[3] = {0, 0, 0};
  // Positions and velocities kept by keep_configuration, six per atom.
  std::vector<double> saved_configuration_;
  // Positions and velocities at the run's start, six per atom, and the periodic cell then (a
  // barostat scales it): a failed run goes back to them.
  std::vector<double> start_state_;
  Box* start_box_ = nullptr;  // null: the model was not periodic
  double start_cell_[9] = {};  // a, b, c
};

}  // namespace QV

#endif
