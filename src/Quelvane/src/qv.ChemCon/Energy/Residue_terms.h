#ifndef QV_ENERGY_RESIDUE_TERMS_H
#define QV_ENERGY_RESIDUE_TERMS_H

namespace QV {

class Text;

// The energy terms (kcal/mol) of one amino-acid file at its stored coordinates.
struct Residue_terms {
  double bond = 0;
  double angle = 0;
  double improper = 0;
  double torsion = 0;
  double van_der_Waals = 0;
  double electrostatic = 0;
};

// The amino-acid files of the residue self-tests, in the order they read them.
constexpr int residue_file_count = 20;
extern const char* const residue_files[residue_file_count];

// The terms an independent engine gives a residue file under a force field ("AMBER94",
// "OPLS"), read from the Tests folder's "residue_terms.txt" (tools/residue_references.py makes
// it). Fails with a Text when the table cannot be read or has no such row.
Residue_terms residue_terms(const Text& force_field, const Text& file);

}  // namespace QV

#endif
