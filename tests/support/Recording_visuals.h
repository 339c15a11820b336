#ifndef KM_TESTS_RECORDING_VISUALS_H
#define KM_TESTS_RECORDING_VISUALS_H

#include "Atom/Visual_atom.h"
#include "Atom_groups/Visual_bond.h"
#include "Model/Model_view.h"
#include "Model/Visual_style.h"

#include <string>
#include <vector>

namespace QV {
class Model;
}

namespace km_test {

// One record of calls shared by several doubles, in call order, each as "<label>.<operation>".
struct Call_journal {
  std::vector<std::string> calls;
  int count(const std::string& call) const;
};

// What one double was asked, in order ("renew_view", "set_style 2", "clone" ...).
struct Call_record {
  std::vector<std::string> calls;
  int count(const std::string& call) const;
};

// An atom's drawing in a view named by its label; clones draw in the same view.
class Recording_visual_atom : public QV::Visual_atom, public Call_record {
 public:
  Recording_visual_atom(QV::Atom_kit& kit, std::string label, Call_journal* journal = nullptr);
  const QV::Atom_kit& kit() const override { return *kit_; }
  QV::Atom_kit& kit() override { return *kit_; }
  void show(bool on) override;
  QV::Visual_atom* clone(QV::Atom_kit& kit) const override;
  void set_colour(int red, int green, int blue) override;
  void set_drawing_mode(int mode) override;
  void renew_view() override;
  void renew_geometry() override;
  void update() override;
  void renew() override;
  void set_style(const QV::Visual_style& style) override;
  // The last style set (CPK at first), handed on to clones.
  const QV::Visual_style& style() const override { return style_; }

  const std::string label;

 private:
  void note(const std::string& call);
  QV::Atom_kit* kit_;
  QV::Visual_style style_{QV::Visual_style::CPK};
  Call_journal* journal_;
};

// A bond's drawing in a view named by its label; clones draw in the same view.
class Recording_visual_bond : public QV::Visual_bond, public Call_record {
 public:
  Recording_visual_bond(QV::Bond_kit& kit, std::string label, Call_journal* journal = nullptr);
  QV::Visual_bond* clone(QV::Bond_kit& kit) const override;
  const QV::Bond_kit& kit() const override { return *kit_; }
  QV::Bond_kit& kit() override { return *kit_; }
  void show(bool on) override;
  void renew_view() override;
  void renew_geometry() override;
  void update() override;
  void renew() override;
  void set_colour(int red, int green, int blue) override;
  void set_style(const QV::Visual_style& style) override;

  const std::string label;

 private:
  void note(const std::string& call);
  QV::Bond_kit* kit_;
  Call_journal* journal_;
};

// A window of a model. Its clone is a new recording view of the other model when copyable,
// else none, as a real window answers.
class Recording_model_view : public QV::Model_view, public Call_record {
 public:
  Recording_model_view(QV::Model& model, std::string label, Call_journal* journal = nullptr);
  QV::Model_view* clone(QV::Model& model, bool flag) const override;
  bool is_visible() const override { return visible; }
  QV::Model& model() override { return *model_; }
  void fit_to_screen() override;
  void set_z_viewpoint() override;
  void set_level_of_details(int level) override;
  void set_focus() override;
  void hook() override;
  void renew_visuals() override;

  const std::string label;
  bool visible = false;
  bool copyable = false;

 private:
  void note(const std::string& call);
  QV::Model* model_;
  Call_journal* journal_;
};

}  // namespace km_test

#endif
