#ifndef QV_STORABLE_MODEL_DIGEST_H
#define QV_STORABLE_MODEL_DIGEST_H

#include <cstdint>

namespace QV {

class Model;

// A digest of everything a native save writes and its reader reads back: the header texts, the
// force field's name and the cell, and the PDB crystal record the model was read with; every atom
// (which one, element, place, charge, types, molecule, residue, comment), bond (atoms, order,
// comment), residue (texts), joint (atoms, residue, comment) and distance restraint (atoms,
// target, force constant). Equal digests mean nothing worth saving changed; numbers are taken
// bit for bit. The selection and backbone flags, which the reader reads past, do not count. One
// pass over plain numbers, so that asking costs little even for large models.
std::uint64_t content_digest(const Model& model);
// The same without the file name: what a computation on the model works with. A save under
// another name changes where the model is kept, not the model.
std::uint64_t state_digest(const Model& model);

}  // namespace QV

#endif
