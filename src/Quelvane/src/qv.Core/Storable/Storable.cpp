#include "Storable/Storable.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/Bond_detector.h"
#include "Atom_groups/Order.h"
#include "IO/File_text_output.h"
#include "IO/User.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/Box.h"
#include "Model/Crystal_builder.h"
#include "Factory/Prototype_repository.h"
#include "Util/Any.h"
#include "Model/Model_impl.h"
#include "Model/Model_kit.h"
#include "Interaction/Composite_interaction.h"
#include "Model/Rigid_body.h"
#include "Storable/Chemistry_link.h"
#include "Storable/Model_digest.h"
#include "Storable/Model_file.h"
#include "Storable/Pull_on_builder.h"
#include "Storable/Quelvane_file.h"
#include "Util/Failure_text.h"
#include "Util/Flaw.h"
#include "Util/Program_folders.h"
#include "Util/Stopwatch.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace QV {

namespace {

// The kinds of packed files by the bytes they begin with.
struct Packing {
  const char* name;
  const char* magic;
  std::size_t size;
};
const Packing packings[] = {{"gzip", "\x1f\x8b", 2},
                            {"bzip2", "BZh", 3},
                            {"xz", "\xfd" "7zXZ\x00", 6},
                            {"zip", "PK\x03\x04", 4},
                            {"zip", "PK\x05\x06", 4},  // an empty archive
                            {"zstd", "\x28\xb5\x2f\xfd", 4},
                            {"7-Zip", "7z\xbc\xaf\x27\x1c", 6},
                            {"lzip", "LZIP", 4},
                            {"lz4", "\x04\x22\x4d\x18", 4},
                            {"rar", "Rar!\x1a\x07", 6},
                            {"compress", "\x1f\x9d", 2}};

// Why the file can not be read as a model file; empty when it can. A folder opens as a stream
// that reads nothing, and packed files and UTF-16 text read as files without records: each
// would make an empty model without a word.
Text unreadable(const Text& file_name) {
  std::error_code error;
  if (std::filesystem::is_directory(file_name.c_str(), error))
    return Text("Cannot open file ") + file_name + ": it is a folder.";
  std::ifstream in(file_name.c_str(), std::ios::binary);
  if (!in.good()) return Text("Cannot open file ") + file_name;
  char start[8] = {};
  in.read(start, sizeof start);
  const std::string_view head(start, static_cast<std::size_t>(in.gcount()));
  for (const Packing& p : packings)
    if (head.substr(0, p.size) == std::string_view(p.magic, p.size))
      return Text("Cannot open file ") + file_name + ": it is compressed (" + p.name + "); unpack it first.";
  if (head.substr(0, 2) == "\xff\xfe" || head.substr(0, 2) == "\xfe\xff")
    return Text("Cannot open file ") + file_name + ": it is UTF-16 text; save it as UTF-8 or ASCII text first.";
  return Text();
}

// The title of the format the file is read with, or empty when that can not be known or the
// file can not be read, which is reported. A file that exists is looked at first, so that a
// packed "model.pdb.gz" is named packed rather than of unknown format.
Text checked_format(const Text& file_name, const Text& format) {
  std::error_code error;
  const bool exists = std::filesystem::exists(file_name.c_str(), error);
  if (exists) {
    const Text why = unreadable(file_name);
    if (!why.is_blank()) {
      User::instance().error(why);
      return Text();
    }
  }
  const Text detected = format == "auto detect" || format == "unknown" ? Storable::detect_format(file_name) : format;
  if (detected == "unknown") {
    User::instance().error(Text("Can not detect format of file '") + file_name + "'.");
    return Text();
  }
  if (!exists) {
    User::instance().error(Text("Cannot open file ") + file_name);
    return Text();
  }
  return detected;
}

// A file that gives no atom is no model file (garbage, a document under a model file's name) or
// an empty one: either way the user hears of it instead of seeing an empty model.
void report_no_atoms(const Text& file_name) {
  User::instance().error(Text("No atom could be read from file ") + file_name + ".");
}

// A scratch model that a file is read into first makes its atoms and bonds as the model does.
void take_prototypes(Model& scratch, Model& model) {
  scratch.set_atom_prototype(model.atom_prototype().clone());
  scratch.set_bond_prototype(model.bond_prototype().clone());
  // The clones draw in the model's views; as prototypes they are no atoms and are never drawn,
  // also while a question asked during the read lets the views repaint.
  scratch.atom_prototype().kit().visuals().show(false);
  scratch.bond_prototype().kit().visuals().show(false);
}

// Reads a file as a pull-on onto the model would, into a scratch model: the atoms are new, and
// one the model has not, in number or element, fails the read as the pull-on would.
class Pull_on_trial : public Default_builder {
 public:
  explicit Pull_on_trial(Model& model) : model_(model) {}
  Atom& add_atom(Model& scratch, const Element& element) override {
    Pull_on_builder::atom_to_pull(model_, atoms_, element);
    ++atoms_;
    return Default_builder::add_atom(scratch, element);
  }

 private:
  Model& model_;
  int atoms_ = 0;
};

// Holds the model's change announcements back while it lives.
class Quiet {
 public:
  explicit Quiet(Model_kit& kit) : kit_(kit) { ++kit_.suspended; }
  ~Quiet() { --kit_.suspended; }
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;

 private:
  Model_kit& kit_;
};

// Whether the two names lead to one file: "./a.pdb" and "a.pdb", or a link and its target.
bool same_file_name(const Text& a, const Text& b) {
  if (a == b) return true;
  std::error_code error_a, error_b;
  const std::filesystem::path one = std::filesystem::weakly_canonical(a.c_str(), error_a);
  const std::filesystem::path other = std::filesystem::weakly_canonical(b.c_str(), error_b);
  return !error_a && !error_b && one == other;
}

// A model read without a periodic cell gets its crystal cell fitted around its atoms, so the
// cell the crystal tools start from holds the model. Without a registered crystal builder (no
// building tools installed) the box stays as it is.
void fit_cell_around_atoms(Model& model) {
  if (model.atom_count() == 0 || model.kit().boundary_conditions().is_periodic()) return;
  if (Prototype_repository::instance().find(typeid(Crystal_builder*)).is_empty()) return;
  model.kit().crystal_builder().fit_cell_to_model();
}

// The timings are a report: when they can not be written the read goes on, and the user hears
// of it once for each report file.
void write_timings(const Text& record) {
  static Text refused;
  const Text path = Program_folders::report() + "Storable.txt";
  try {
    File_text_output timings(path, "w");
    timings.print_line(record);
    timings.close();
    refused = Text();
  } catch (...) {
    if (refused == path) return;
    refused = path;
    User::instance().warning(Text("The read timings are not recorded: can not write ") + path + ".");
  }
}

}  // namespace

Storable::Storable(Model& model) : model_(&model), type_(new Quelvane_file(model)) {}

Storable::~Storable() { delete type_; }

bool Storable::is_named() const { return model_->kit().file_name != "New.qvl"; }

Text Storable::file_name() const { return model_->kit().file_name; }

bool Storable::changed_since_saved() const {
  if (!marked_) return model_->atom_count() > 0;
  return !not_kept_.is_blank() || content_digest(*model_) != saved_content_ ||
         !changed_on_disk(file_name()).is_blank() || !gone_from_disk().is_blank();
}

Text Storable::gone_from_disk() const {
  const Text name = file_name();
  if (stamped_name_.is_blank() || !stamp_.exists() || !same_file_name(stamped_name_, name)) return Text();
  std::error_code error;
  if (std::filesystem::exists(name.c_str(), error) || error) return Text();
  return name + " has gone from disk since it was " + (stamp_written_ ? "saved." : "read.");
}

Text Storable::changed_on_disk(const Text& file_name) const {
  if (stamped_name_.is_blank() || !same_file_name(stamped_name_, file_name)) return Text();
  std::error_code error;
  if (!std::filesystem::exists(file_name.c_str(), error) || stamp_.holds_same(file_name.c_str())) return Text();
  const bool folder = std::filesystem::is_directory(file_name.c_str(), error);
  return file_name + (folder ? " has become a folder" : " has changed") + " on disk since it was " +
         (stamp_written_ ? "saved." : "read.");
}

void Storable::take_stamp(const Text& file_name, const File_stamp& stamp, bool written) {
  stamped_name_ = file_name;
  stamp_ = stamp;
  stamp_written_ = written;
}

Text Storable::not_kept() const {
  // A restraint deleted since the write is no longer one the file lacks.
  if (!marked_ || content_digest(*model_) == saved_content_) return not_kept_;
  return type_->not_kept();
}

void Storable::mark_saved() {
  saved_content_ = content_digest(*model_);
  marked_ = true;
  not_kept_ = Text();
}

void Storable::mark_written() {
  mark_saved();
  not_kept_ = type_->not_kept();
}

void Storable::set_file_type(const Text& title) {
  Model_file* made = Model_file::by_title(title).create(*model_);
  delete type_;
  type_ = made;
}

Text Storable::detect_format(const Text& file_name, Text* extension) {
  std::string lower = file_name.c_str();
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // A folder's name holds no format, and of "a.pdb.xyz" only the last suffix counts.
  const std::size_t separator = lower.find_last_of("/\\");
  if (separator != std::string::npos) lower = lower.substr(separator + 1);
  const std::size_t dot = lower.rfind('.');
  if (dot == std::string::npos) return "unknown";
  const std::string suffix = lower.substr(dot + 1);
  for (int i = 0; i < Model_file::count(); ++i) {
    const Model_file& type = Model_file::at(i);
    for (int k = 0; k < type.extension_count(); ++k)
      if (suffix == type.extension(k).c_str()) {
        if (extension != nullptr) *extension = (std::string(".") + suffix).c_str();
        return type.title();
      }
  }
  return "unknown";
}

Text Storable::format_in_filter(const Text& filter, Text* extension) {
  std::string lower = filter.c_str();
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (int i = 0; i < Model_file::count(); ++i) {
    const Model_file& type = Model_file::at(i);
    for (int k = 0; k < type.extension_count(); ++k) {
      const std::string pattern = std::string("*.") + type.extension(k).c_str();
      const std::size_t at = lower.find(pattern);
      const std::size_t after = at + pattern.size();
      // "*.mol" is no pattern of "*.mol2".
      if (at != std::string::npos && (after == lower.size() || !std::isalnum(static_cast<unsigned char>(lower[after])))) {
        if (extension != nullptr) *extension = pattern.substr(1).c_str();
        return type.title();
      }
    }
  }
  return "unknown";
}

Text Storable::save_failure(const Text& file_name) {
  std::string reason = failure_reason_in_hand().c_str();
  // A writer's failure names the file again: the message names it once.
  const std::string written = "Can not write file ";
  const std::size_t colon = reason.find(": ");
  if (reason.rfind(written, 0) == 0 && colon != std::string::npos) reason = reason.substr(colon + 2);
  return Text("Can not save file ") + file_name + ": " + reason.c_str();
}

bool Storable::write(bool comments, Text* failure) {
  try {
    type_->write(comments);
    mark_written();
    take_stamp(file_name(), File_stamp::of(file_name().c_str()), true);
    return true;
  } catch (...) {
    if (failure != nullptr) *failure = save_failure(file_name());
    return false;
  }
}

bool Storable::write(Text_output& out, bool comments) {
  type_->write(out, comments);
  return true;
}

Text Storable::name_to_write(const Text& file_name, const Text& format, Text* type) {
  Text title;
  Text name = file_name;
  if (format == "auto detect") {
    title = detect_format(file_name);
  } else {
    Text extension;
    title = format_in_filter(format, &extension);
    if (title == "unknown") {
      title = detect_format(file_name);
    } else {
      // Only the last path component holds a suffix: a dot in a folder's name is no suffix.
      const std::string whole = file_name.c_str();
      const std::size_t separator = whole.find_last_of("/\\");
      const std::size_t dot = whole.rfind('.');
      const bool suffixed = dot != std::string::npos && (separator == std::string::npos || dot > separator);
      name = Text((suffixed ? whole.substr(0, dot) : whole).c_str()) + extension;
    }
  }
  if (type != nullptr) *type = title;
  return name;
}

bool Storable::save(const Text& file_name, const Text& format, Text* name_written, bool comments, Text* failure) {
  Text type;
  const Text name = name_to_write(file_name, format, &type);
  if (type == "unknown") {
    const Text why = Text("Can not save file ") + file_name + ": its name ends in no extension of a written format.";
    User::instance().error(why);
    if (failure != nullptr) *failure = why;
    return false;
  }
  // The model takes the new name and type only once the file is written: after a failed save a
  // later Save still goes where the model came from.
  Text& model_name = model_->kit().file_name;
  const Text previous_name = model_name;
  model_name = name;
  try {
    std::unique_ptr<Model_file> made(Model_file::by_title(type).create(*model_));
    made->write(comments);
    delete type_;
    type_ = made.release();
    mark_written();
    take_stamp(name, File_stamp::of(name.c_str()), true);
  } catch (...) {
    // Whatever the failure, the save is reported as failed, never as done.
    model_name = previous_name;
    const Text why = save_failure(file_name);
    User::instance().error(why);
    if (failure != nullptr) *failure = why;
    return false;
  }
  if (name_written != nullptr) *name_written = name;
  return true;
}

void Storable::open(const Text& file_name, const Text& format) {
  // Checked before anything is read: a file that can not be read leaves the model as it was.
  const Text detected = checked_format(file_name, format);
  if (detected.is_blank()) return;
  Model_file::by_title(detected);  // a wrong title fails here, before anything is read

  // The file is read into a scratch model that starts with this model's texts, box and
  // prototypes, so that what the file leaves unsaid stays as it is here. The model takes the
  // contents over only when the whole file was read; a broken file, or a failure that passes out
  // of the read, leaves it untouched.
  Model_impl scratch(Model_kit::scratch);
  Model_kit& from = scratch.kit();
  Model_kit& to = model_->kit();
  take_prototypes(scratch, *model_);
  from.short_alias = to.short_alias;
  from.alias = to.alias;
  from.comment_line = to.comment_line;
  from.file_name = file_name;
  const Box& box = to.box();
  from.box().set_origin(box.origin());
  from.box().set_vectors(box.a(), box.b(), box.c());

  // Taken before the read: a file changed while it is read does not count as the one read.
  const File_stamp stamp = File_stamp::of(file_name.c_str());
  bool whole = true;
  std::unique_ptr<Model_file> used = read_file(scratch, file_name, detected, whole);
  if (!whole) return;  // the reader has said why
  if (scratch.atom_count() == 0 && !used->read_empty_model()) {
    report_no_atoms(file_name);
    return;
  }

  Model_file* current = used->create(*model_);
  delete type_;
  type_ = current;
  {
    // One change is announced, by the caller, once the model holds the file.
    Quiet quiet(to);
    model_->clear();
    model_->merge(scratch);
  }
  to.short_alias = from.short_alias;
  to.alias = from.alias;
  to.comment_line = from.comment_line;
  to.file_name = from.file_name;
  to.crystal_record = from.crystal_record;
  if (from.boundary_conditions().is_periodic()) {
    const Box& read = from.box();
    to.box().set_origin(read.origin());
    to.box().set_vectors(read.a(), read.b(), read.c());
    to.boundary_conditions().use_model_box();
  }
  if (to.has_interactions()) to.interactions().take_terms(from.interactions());
  if (to.has_rigid_body()) to.rigid_body().take_over(from.rigid_body());
  if (!used->force_field_to_assign().is_blank())
    Chemistry_link::installed().set_force_field_keeping_charges(*model_, used->force_field_to_assign());
  fit_cell_around_atoms(*model_);
  to.views().renew_visuals();
  mark_saved();
  take_stamp(file_name, stamp, false);
}

void Storable::open_as_content(const Text& file_name, const Text& format) {
  const Text name = model_->kit().file_name;
  const Text type = type_->title();
  const Text stamped_name = stamped_name_;
  const File_stamp stamp = stamp_;
  const bool stamp_written = stamp_written_, marked = marked_;
  const std::uint64_t saved_content = saved_content_;
  const Text not_kept = not_kept_;
  open(file_name, format);
  if (model_->kit().file_name == name) return;  // not read: the model is as it was
  model_->kit().file_name = name;
  set_file_type(type);
  take_stamp(stamped_name, stamp, stamp_written);
  marked_ = marked;
  saved_content_ = saved_content;
  not_kept_ = not_kept;
}

std::unique_ptr<Model_file> Storable::read_file(Model& target, const Text& file_name, const Text& title, bool& whole) {
  Stopwatch watch;
  Text record = file_name + "     ";
  std::unique_ptr<Model_file> file(Model_file::by_title(title).create(target));
  file->read_for(*model_);
  file->set_builder(new Default_builder);
  try {
    file->read(file_name);
    whole = file->read_whole();
  } catch (const Text& message) {
    User::instance().error(message);
    whole = false;
  }
  record += Text(watch.seconds(), 2) + " sec, ";
  watch.restart();
  if (!file->gives_bonds()) Bond_detector::detect_bonds(target);
  record += Text("bonds ") + Text(watch.seconds(), 2) + " sec, ";
  watch.restart();
  if (!file->gives_molecules()) target.detect_molecules();
  record += Text("molecules ") + Text(watch.seconds(), 2) + " sec.\n";
  write_timings(record);
  for (int i = 0; i < target.atom_count(); ++i) target.atom(i).kit().set_number(-1);
  return file;
}

void Storable::load(const Text& file_name, const Text& format, bool keep_type) {
  const Text detected = checked_format(file_name, format);
  if (detected.is_blank()) return;
  // A model that had atoms has its cell already, fitted when it was read or set up by the user:
  // a file merged into it keeps that cell.
  const int atoms_before = model_->atom_count();
  const bool had_atoms = atoms_before > 0;
  model_->clear_names();
  const File_stamp stamp = keep_type ? File_stamp::of(file_name.c_str()) : File_stamp();
  bool whole = true;
  std::unique_ptr<Model_file> used = read_file(*model_, file_name, detected, whole);
  if (whole && model_->atom_count() == atoms_before && !used->read_empty_model()) report_no_atoms(file_name);
  if (keep_type) {
    delete type_;
    type_ = used.release();
    // As at open, the model takes the file's type: a save over that file is checked against it.
    if (whole) take_stamp(file_name, stamp, false);
  }
  if (whole && !had_atoms) fit_cell_around_atoms(*model_);
  model_->kit().views().renew_visuals();
}

void Storable::pull_on(const Text& file_name, const Text& format) {
  const Text detected = checked_format(file_name, format);
  if (detected.is_blank()) return;
  // A reader stopped half-way would leave some atoms moved and the model's texts taken: the file
  // is first read on its own, and pulled on only when it reads whole with this model's atoms.
  // What the first read says and asks of the file is said and asked once.
  User::Said_once said;
  {
    Model_impl scratch(Model_kit::scratch);
    take_prototypes(scratch, *model_);
    std::unique_ptr<Model_file> trial(Model_file::by_title(detected).create(scratch));
    trial->read_for(*model_);
    trial->set_builder(new Pull_on_trial(*model_));
    try {
      trial->read(file_name);
    } catch (const Text& message) {
      User::instance().error(message);
      return;
    }
    if (!trial->read_whole()) return;  // the reader has said why
    // A file cut short would move some atoms only: the reader has said so, nothing moves.
    if (!trial->read_intact()) {
      User::instance().status(Text("Nothing was pulled on from ") + file_name + ".");
      return;
    }
  }
  std::unique_ptr<Model_file> reader(Model_file::by_title(detected).create(*model_));
  reader->set_builder(new Pull_on_builder);
  said.second_pass();
  try {
    reader->read(file_name);
  } catch (const Text& message) {
    User::instance().error(message);
  }
  if (!reader->gives_bonds()) Bond_detector::detect_bonds(*model_);
  if (!reader->gives_molecules()) model_->detect_molecules();
  for (int i = 0; i < model_->atom_count(); ++i) model_->atom(i).kit().set_number(-1);
}

}  // namespace QV
