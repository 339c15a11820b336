#include "Job_target.h"

#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "IO/User.h"
#include "Model/Model.h"
#include "Model/Model_event.h"
#include "Model/Model_kit.h"
#include "Output_words.h"
#include "Panel.h"
#include "Storable/Model_digest.h"

#include <cctype>
#include <cmath>

namespace QV {

namespace {

// The element symbol a program's atom name starts with: "CL" and "Cl1" are both Cl.
bool same_element(const std::string& name, const char* symbol) {
  std::size_t i = 0;
  for (; i < name.size() && std::isalpha(static_cast<unsigned char>(name[i])); ++i)
    if (symbol[i] == '\0' || std::tolower(static_cast<unsigned char>(name[i])) !=
                                 std::tolower(static_cast<unsigned char>(symbol[i])))
      return false;
  return i > 0 && symbol[i] == '\0';
}

}  // namespace

Job_target::Job_target(const Text& program) : program_(program) {}

Job_target::~Job_target() = default;

std::uint64_t Job_target::state_of(const Model& model) { return state_digest(model); }

void Job_target::start(Model* model, const Text& output_copy) {
  hold_.reset();
  model_ = model;
  output_copy_ = output_copy;
  state_ = model ? state_of(*model) : 0;
  refused_ = false;
  drop_table();
  found_.clear();
  written_ = false;
  failure_.clear();
  if (!model) return;
  found_.reserve(model->atom_count());
  for (int i = 0; i < model->atom_count(); ++i) {
    const Atom& atom = model->atom(i);
    found_.push_back({atom.x(), atom.y(), atom.z(), atom.charge()});
  }
}

void Job_target::hold(const char* name) {
  hold_.reset();
  if (model_) hold_ = std::make_unique<Model_kit::Run_hold>(model_->kit(), name);
}

void Job_target::release() { hold_.reset(); }

void Job_target::forget(const Model& model) {
  if (model_ == &model) {
    hold_.reset();
    model_ = nullptr;
    found_.clear();
  }
  drop_table();
}

void Job_target::drop_table() {
  rows_.clear();
  spoiled_ = false;
}

void Job_target::take(const std::string& element, double a, double b, double c, bool ok) {
  if (!ok || !std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c)) spoiled_ = true;
  rows_.push_back({element, {a, b, c}});
}

void Job_target::take_position(const std::string& element, double x, double y, double z, bool ok) {
  take(element, x, y, z, ok);
}

void Job_target::take_charge(const std::string& element, double charge, bool ok) { take(element, charge, 0, 0, ok); }

Text Job_target::mismatch() const {
  if (spoiled_) return "a line of the table holds no numbers where they belong";
  const int n = model_->atom_count();
  if (int(rows_.size()) != n)
    return Text("they are for ") + Text(int(rows_.size())) + " atoms, the model has " + Text(n);
  for (int i = 0; i < n; ++i) {
    const char* symbol = model_->atom(i).element().symbol();
    if (!same_element(rows_[i].element, symbol))
      return Text("atom ") + Text(i + 1) + " is " + rows_[i].element.c_str() + " in the output but " + symbol +
             " in the model";
  }
  return "";
}

bool Job_target::writable(const char* what) {
  // A failed run's results are no results: the failure is told once, when the job ends.
  if (!model_ || failed()) return false;
  Text why = mismatch();
  // Results computed for the model as it was would land on a model that is no longer so.
  if (why.is_blank() && state_of(*model_) != state_) why = "the model changed after the job started";
  if (why.is_blank()) return true;
  // An optimisation prints one table per step: its refusal is told once.
  if (refused_) return false;
  refused_ = true;
  Text message = program_ + " " + what + " refused: " + why + ". The model was not changed.";
  if (!output_copy_.is_blank()) message += Text(" The results stay in ") + output_copy_ + ".";
  // Said in the status line too: it still shows the job's start.
  Panel::refuse(message);
  return false;
}

template <class Write>
bool Job_target::write(const char* what, Write write_rows) {
  const bool ok = writable(what);
  if (ok) {
    // The job's own results go into the model it holds; nothing else runs meanwhile.
    std::unique_ptr<Model_kit::Run_hold::Writing> writing;
    if (hold_) writing = std::make_unique<Model_kit::Run_hold::Writing>(*hold_);
    write_rows();
    written_ = true;
    // What the job brought back is the model's new state: its next table, and the next Start on
    // the same input, compare with it.
    state_ = state_of(*model_);
  }
  drop_table();
  return ok;
}

bool Job_target::write_positions() {
  const bool ok = write("coordinates", [this] {
    for (int i = 0, n = int(rows_.size()); i < n; ++i) {
      Atom& atom = model_->atom(i);
      atom.set_x(rows_[i].value[0]);
      atom.set_y(rows_[i].value[1]);
      atom.set_z(rows_[i].value[2]);
    }
  });
  if (ok) model_->kit().notify(Model_event::moved);
  return ok;
}

bool Job_target::write_charges() {
  return write("charges", [this] {
    for (int i = 0, n = int(rows_.size()); i < n; ++i) model_->atom(i).set_charge(rows_[i].value[0]);
  });
}

bool Job_target::show_result(const Text& report) {
  if (failed()) return false;
  User::instance().info(report);
  return true;
}

void Job_target::scf_not_converged(const Text& line) {
  fail(Text("its SCF did not converge (") + trimmed(line).c_str() + ")");
}

void Job_target::optimisation_not_converged(const Text& line) {
  fail(Text("its geometry optimisation did not converge (") + trimmed(line).c_str() + ")");
}

void Job_target::fail(const Text& why) {
  if (failed()) return;
  failure_ = why;
  drop_table();
  if (model_ && written_) take_back();
}

void Job_target::take_back() {
  written_ = false;
  // The job held the model: its atoms are those it found, in the same order.
  if (int(found_.size()) != model_->atom_count()) return;
  {
    std::unique_ptr<Model_kit::Run_hold::Writing> writing;
    if (hold_) writing = std::make_unique<Model_kit::Run_hold::Writing>(*hold_);
    for (int i = 0, n = int(found_.size()); i < n; ++i) {
      Atom& atom = model_->atom(i);
      atom.set_x(found_[i].x);
      atom.set_y(found_[i].y);
      atom.set_z(found_[i].z);
      atom.set_charge(found_[i].charge);
    }
  }
  state_ = state_of(*model_);
  model_->kit().notify(Model_event::moved);
}

}  // namespace QV
