#ifndef KESTRANE_PANEL_CP2K_H
#define KESTRANE_PANEL_CP2K_H

#include "CP2K_input.h"
#include "CP2K_output_reader.h"
#include "Dynamic_singleton.h"
#include "Quantum_panel.h"
#include "ui_Panel_CP2K.h"

namespace QV {

// Prepares, runs and reads CP2K jobs (a DFT energy, optionally with RESP charges) for the current
// model. The program is the "cp2k" of the program tree's CP2K folder, started in the job folder
// Work/CP2K; unless the user's environment says otherwise it runs one OpenMP thread.
class Panel_CP2K : public Quantum_panel, public Ui_Panel_CP2K, public Dynamic_singleton<Panel_CP2K> {
  Q_OBJECT

 public:
  Panel_CP2K();
  ~Panel_CP2K() override;

  CP2K_options options() const;
  const CP2K_output_reader& reader() const { return reader_; }

 protected:
  bool write_input() override;
  QStringList arguments() const override { return {"-i", "CP2K.input"}; }
  QProcessEnvironment environment() const override;
  QStringList scratch_files() const override;
  void reset_reader() override { reader_.reset(); }
  void read_line(const Text& line) override { reader_.read(line); }
  void end_of_output() override { reader_.end_of_output(); }
  bool in_block() const override { return reader_.in_block(); }
  Text failure_cause() const override { return reader_.failure_cause(); }

 private:
  CP2K_output_reader reader_;
};

}  // namespace QV

#endif
