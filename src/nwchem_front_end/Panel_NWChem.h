#ifndef KESTRANE_PANEL_NWCHEM_H
#define KESTRANE_PANEL_NWCHEM_H

#include "Dynamic_singleton.h"
#include "NWChem_input.h"
#include "NWChem_output_reader.h"
#include "Quantum_panel.h"
#include "ui_Panel_NWChem.h"

namespace QV {

// Prepares, runs and reads NWChem jobs for the current model. The program is the "nwchem" of
// the program tree's nwchem/bin folder; it runs as one process in the job folder Work/NWChem.
class Panel_NWChem : public Quantum_panel, public Ui_Panel_NWChem, public Dynamic_singleton<Panel_NWChem> {
  Q_OBJECT

 public:
  Panel_NWChem();
  ~Panel_NWChem() override;

  // The form's choices as the input writer takes them.
  NWChem_options options() const;
  const NWChem_output_reader& reader() const { return reader_; }

 protected:
  bool write_input() override;
  QStringList arguments() const override { return {"nwchem.nw"}; }
  QProcessEnvironment environment() const override;
  QStringList scratch_files() const override;
  void reset_reader() override { reader_.reset(); }
  void read_line(const Text& line) override { reader_.read(line); }
  bool in_block() const override { return reader_.in_block(); }
  Text failure_cause() const override { return reader_.failure_cause(); }

 private:
  NWChem_output_reader reader_;
};

}  // namespace QV

#endif
