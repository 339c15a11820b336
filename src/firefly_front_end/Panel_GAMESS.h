#ifndef KESTRANE_PANEL_GAMESS_H
#define KESTRANE_PANEL_GAMESS_H

#include "Dynamic_singleton.h"
#include "Firefly_input.h"
#include "Firefly_output_reader.h"
#include "Quantum_panel.h"
#include "ui_Panel_GAMESS.h"

namespace QV {

// Prepares, runs and reads Firefly (PC GAMESS) jobs for the current model, and extrapolates
// energies of two basis-set levels to the basis-set limit. The program is "firefly" (or the older
// "pcgamess") of the Firefly folder, or of the folder named on the first line of its "path.txt".
class Panel_GAMESS : public Quantum_panel, public Ui_Panel_GAMESS, public Dynamic_singleton<Panel_GAMESS> {
  Q_OBJECT

 public:
  Panel_GAMESS();
  ~Panel_GAMESS() override;

  Firefly_options options() const;
  const Firefly_output_reader& reader() const { return reader_; }
  // The external basis library the last input named; empty for built-in basis sets.
  const Text& basis_library() const { return basis_library_; }

 public slots:
  void basis_panel();
  void check();

 protected slots:
  void set_BSSE_calc(bool) {}
  void extrapolate();

 protected:
  bool write_input() override;
  QStringList arguments() const override;
  QStringList scratch_files() const override { return {"IRCDATA", "PUNCH", "AOINTS", "DICTNRY"}; }
  void reset_reader() override { reader_.reset(); }
  void read_line(const Text& line) override { reader_.read(line); }
  bool in_block() const override { return reader_.in_block(); }
  void set_own_buttons(bool running) override;

 private:
  void take_energy(double energy);
  void show_extrapolation();

  Firefly_output_reader reader_;
  Text basis_library_;
  const char* first_line_;
};

}  // namespace QV

#endif
