/*
 * Test doubles for atom, bond and model drawings that only write down each call they get as a
 * short text. Each double appends to its own Call_record list. When given a Call_journal, it also
 * writes to that shared journal with its label in front, so a test can see the order of calls
 * across several doubles. Clones keep the label and journal, so a copy's calls land in the same
 * journal under the same name.
 */
#include "support/Recording_visuals.h"

#include "Model/Visual_style.h"

#include <algorithm>

namespace km_test {

// Counts exact matches only, so a call with an argument must be asked for with it, as "set_style
// 2".
int Call_journal::count(const std::string& call) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

int Call_record::count(const std::string& call) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

namespace {

// For example set_colour(255, 0, 0) is recorded as "set_colour 255 0 0".
std::string colour(int red, int green, int blue) {
  return "set_colour " + std::to_string(red) + " " + std::to_string(green) + " " + std::to_string(blue);
}

// Records the style by the number style() returns, as "set_style 2" for 2.
std::string style_call(const QV::Visual_style& s) { return "set_style " + std::to_string(s.style()); }

}  // namespace

Recording_visual_atom::Recording_visual_atom(QV::Atom_kit& kit, std::string label_, Call_journal* journal)
    : label(std::move(label_)), kit_(&kit), journal_(journal) {}

// Every recorded call goes through note, so it always lands in the double's own list and, when a
// journal was given, also in the journal as "label.call".
void Recording_visual_atom::note(const std::string& call) {
  calls.push_back(call);
  if (journal_) journal_->calls.push_back(label + "." + call);
}

void Recording_visual_atom::show(bool on) { note(on ? "show 1" : "show 0"); }

QV::Visual_atom* Recording_visual_atom::clone(QV::Atom_kit& kit) const {
  // clone is const but still records itself, hence the cast. The copy starts with an empty call
  // list and carries the original's last style.
  const_cast<Recording_visual_atom*>(this)->note("clone");
  auto* copy = new Recording_visual_atom(kit, label, journal_);
  copy->style_ = style_;
  return copy;
}

void Recording_visual_atom::set_colour(int red, int green, int blue) { note(colour(red, green, blue)); }
void Recording_visual_atom::set_drawing_mode(int mode) { note("set_drawing_mode " + std::to_string(mode)); }
void Recording_visual_atom::renew_view() { note("renew_view"); }
void Recording_visual_atom::renew_geometry() { note("renew_geometry"); }
void Recording_visual_atom::update() { note("update"); }
void Recording_visual_atom::renew() { note("renew"); }
void Recording_visual_atom::set_style(const QV::Visual_style& s) {
  note(style_call(s));
  style_ = s;
}

Recording_visual_bond::Recording_visual_bond(QV::Bond_kit& kit, std::string label_, Call_journal* journal)
    : label(std::move(label_)), kit_(&kit), journal_(journal) {}

void Recording_visual_bond::note(const std::string& call) {
  calls.push_back(call);
  if (journal_) journal_->calls.push_back(label + "." + call);
}

QV::Visual_bond* Recording_visual_bond::clone(QV::Bond_kit& kit) const {
  const_cast<Recording_visual_bond*>(this)->note("clone");
  return new Recording_visual_bond(kit, label, journal_);
}

void Recording_visual_bond::show(bool on) { note(on ? "show 1" : "show 0"); }
void Recording_visual_bond::renew_view() { note("renew_view"); }
void Recording_visual_bond::renew_geometry() { note("renew_geometry"); }
void Recording_visual_bond::update() { note("update"); }
void Recording_visual_bond::renew() { note("renew"); }
void Recording_visual_bond::set_colour(int red, int green, int blue) { note(colour(red, green, blue)); }
void Recording_visual_bond::set_style(const QV::Visual_style& s) { note(style_call(s)); }

Recording_model_view::Recording_model_view(QV::Model& model, std::string label_, Call_journal* journal)
    : label(std::move(label_)), model_(&model), journal_(journal) {}

void Recording_model_view::note(const std::string& call) {
  calls.push_back(call);
  if (journal_) journal_->calls.push_back(label + "." + call);
}

QV::Model_view* Recording_model_view::clone(QV::Model& model, bool flag) const {
  // The call is recorded before copyable is checked, so a refused clone still shows in the record.
  const_cast<Recording_model_view*>(this)->note(flag ? "clone 1" : "clone 0");
  // Returns nullptr when copyable is false. The copy inherits copyable, so a clone of a clone
  // answers the same way.
  if (!copyable) return nullptr;
  Recording_model_view* copy = new Recording_model_view(model, label, journal_);
  copy->copyable = copyable;
  return copy;
}

void Recording_model_view::fit_to_screen() { note("fit_to_screen"); }
void Recording_model_view::set_z_viewpoint() { note("set_z_viewpoint"); }
void Recording_model_view::set_level_of_details(int level) { note("set_level_of_details " + std::to_string(level)); }
void Recording_model_view::set_focus() { note("set_focus"); }
void Recording_model_view::hook() { note("hook"); }
void Recording_model_view::renew_visuals() { note("renew_visuals"); }

}  // namespace km_test
