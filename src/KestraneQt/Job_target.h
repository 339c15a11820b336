#ifndef KESTRANE_JOB_TARGET_H
#define KESTRANE_JOB_TARGET_H

#include "Util/Text.h"

#include <string>
#include <vector>

namespace QV {

class Model;

// The model a quantum job's input was written for, as its output readers write into it. A table
// of results (positions or charges, one line per atom in the order the input writer wrote the
// atoms) is gathered whole and written only when its atoms are the model's atoms: the same count
// and the same elements in order. Any other table is refused with a message and changes nothing,
// so the output of another model never lands in this one. Once the model is closed (forget)
// nothing is written anywhere.
class Job_target {
 public:
  explicit Job_target(const Text& program) : program_(program) {}

  // A new job on the model (null: none); any table gathered so far is dropped, and the next
  // refusal is told again.
  void start(Model* model);
  // The model was closed: nothing more is written.
  void forget(const Model& model);
  Model* model() const { return model_; }

  // One line of a table: the atom's element as the program names it ("O", "CL", "Cl1") and its
  // numbers; ok false when the line's numbers could not be read, which spoils the table.
  void take_position(const std::string& element, double x, double y, double z, bool ok);
  void take_charge(const std::string& element, double charge, bool ok);
  // The table has ended: writes it into the model when it matches (positions are then announced
  // as moved), else reports why it was refused. False when nothing was written. The table is
  // emptied either way.
  bool write_positions();
  bool write_charges();
  // Forgets a table begun but not ended.
  void drop_table();

 private:
  struct Row {
    std::string element;
    double value[3];
  };
  void take(const std::string& element, double a, double b, double c, bool ok);
  // Blank when the gathered rows fit the model's atoms; else why not.
  Text mismatch() const;
  bool writable(const char* what);

  Text program_;
  Model* model_ = nullptr;
  std::vector<Row> rows_;
  bool spoiled_ = false;
  bool refused_ = false;
};

}  // namespace QV

#endif
