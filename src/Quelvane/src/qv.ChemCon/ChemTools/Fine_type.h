#ifndef QV_CHEMTOOLS_FINE_TYPE_H
#define QV_CHEMTOOLS_FINE_TYPE_H

namespace QV {

class Text;
template <class T>
class Array_of_obj;

// The process-wide registry of fine atom types: the system's own detailed atom types, each
// with an id (what an atom's kit stores) and its names under naming schemes. "Name" holds a
// descriptive name, "PDB" the atom name written to PDB and HyperChem files, "SYBYL" is
// reserved too, and every other scheme is a force field's: the type's micro-object type name
// in that force field and its partial charge. The type "-" with id 0 is always registered.
// Texts answered belong to the registry and stay valid while it lives.
namespace Fine_type {

// The number of a mapping that has none.
constexpr double no_number = 12345;

// True when the name is registered ("-" included). Names compare exactly.
bool exists(const Text& type);
// The type's id; an unregistered name fails.
int id(const Text& type);
// The name of a registered id; another id fails.
const char* name(int id);
// The type's name under a scheme, or null when it has none there; when `number` is given and
// the mapping has a number, the number is written through it. A type registered by add is
// required ("-" has no schemes and fails).
const char* attribute(const Text& type, const Text& scheme, double* number = nullptr);
// Gives the type a name and a number (no_number for none) under a scheme. A type keeps its
// first mapping under a scheme: a mapping to another text is refused with a warning to the user.
void map(const Text& type, const Text& text, double number, const Text& scheme);
// Appends the force-field schemes (every scheme used but "PDB", "SYBYL" and "Name"), in
// ascending byte order, to the end of the list.
void schemes(Array_of_obj<Text>& list);
// Registers a new type under the next free id; a registered name fails.
void add(const Text& type);

// Reads the shipped table, "FineType.qvl" of the force-field folder, into the registry (again
// when it was read: the same mappings change nothing). False when there is no such file; a
// broken file fails as its reader does.
bool read_shipped_table();

// Empties the registry down to "-" (tests need a fresh registry in one process). Texts
// answered before are no longer valid.
void restart();

}  // namespace Fine_type

}  // namespace QV

#endif
