#ifndef QV_STORABLE_STORABLE_H
#define QV_STORABLE_STORABLE_H

#include "Storable/File_stamp.h"
#include "Util/DbC.h"
#include "Util/Text.h"

#include <cstdint>
#include <memory>

namespace QV {

class Model;
class Model_file;
class Text_output;

// A model's storage part: the road by which the model is read from and written to model files.
// It holds the model's current file type (the native one at first), picks a type from a format
// text or from the file name's extension, detects bonds and molecules when a format carries
// none, and records the read timings in "Storable.txt" in the Report folder.
// Format texts: "auto detect" asks for detection from the file name; "unknown" is a failed
// detection; otherwise a registered title (open, load, pull on) or a text holding a dotted
// extension, such as a dialog's filter line (save).
class Storable : public DbC {
 public:
  explicit Storable(Model& model);
  ~Storable() override;
  Storable(const Storable&) = delete;
  Storable& operator=(const Storable&) = delete;

  // Writes the model under its file name with the current type; false when that failed, and
  // then failure (when given) receives the message that says why. Reports nothing itself.
  virtual bool write(bool comments, Text* failure = nullptr);
  // Writes the model to the stream with the current type.
  virtual bool write(Text_output& out, bool comments = false);
  // Writes the model under the name with the type the format names; the name written goes to
  // name_written when given. Every failure is reported to the user and gives false; its message
  // also goes to failure when given.
  // The file save writes for the name and format it is given: the format is "auto detect" (the
  // name's suffix decides) or a file dialog's filter line, whose first extension replaces the
  // name's suffix. The format's title goes to type when given ("unknown" when none is written).
  static Text name_to_write(const Text& file_name, const Text& format, Text* type = nullptr);
  virtual bool save(const Text& file_name, const Text& format, Text* name_written = nullptr, bool comments = false,
                    Text* failure = nullptr);
  // Reads the file as the model's new content. The model takes it only when the whole file was
  // read: a file whose format can not be determined, that can not be opened, that breaks off
  // or that gives no atom leaves the model as it was, reported; so does a failure that passes
  // out of the read.
  virtual void open(const Text& file_name, const Text& format);
  // Reads the file as the model's new content, as open does, while the model stays its own
  // file's: its name, format and that file as last read or written stay, and the content read
  // is a change not yet saved. (A kernel drawn over a model read from a file.)
  void open_as_content(const Text& file_name, const Text& format);
  // Reads the file into the model; keep_type makes the type read the current one. A file that
  // adds no atom is reported.
  virtual void load(const Text& file_name, const Text& format, bool keep_type);
  // Moves the model's atoms to the coordinates of the file (same atoms in the same order). A file
  // that does not read whole onto this model's atoms, or that its reader finds cut short, is
  // reported once and changes nothing.
  virtual void pull_on(const Text& file_name, const Text& format);

  bool is_named() const;
  Text file_name() const;
  // Whether the model changed since it was last read whole or saved: its atoms, their places,
  // elements, charges or types, its bonds and their orders, its molecules, residues, cell or
  // header texts. A model never read nor saved has changed once it holds an atom.
  // A model last written to a file that does not keep all it holds has not been saved either,
  // nor one whose file another program or window has written over or removed since.
  bool changed_since_saved() const;
  // Says so when the file is the one this model last read whole or wrote and no longer holds
  // what it held then ("<file> has changed on disk since it was read.", or "has become a folder
  // on disk" when a folder stands there now); empty when it does,
  // when it is gone (a save only puts it back), or when this model did not read or write it last.
  Text changed_on_disk(const Text& file_name) const;
  // Says so when the model's own file, the one it last read whole or wrote, is there no more
  // (deleted or moved away): the model is then the one copy of what it held. Empty otherwise.
  Text gone_from_disk() const;
  // What the model holds now counts as read or saved.
  void mark_saved();
  // What the model holds that its file does not keep, said for a person: while the model is as
  // it was last written or read, what the file did not take then (nothing after a read); once it
  // changed, what the file's format would not keep of it now. Empty when the file keeps it all.
  Text not_kept() const;
  const Model_file& file_type() const { return *type_; }
  // The title of the type the file name's last suffix names, or "unknown"; the extension found
  // (with its dot) goes to extension when given. Dotted folder names never decide the format,
  // and "a.pdb.xyz" is an XYZ file.
  static Text detect_format(const Text& file_name, Text* extension = nullptr);
  // The title of the first type whose "*.ext" pattern a file dialog's filter line holds, or
  // "unknown"; the extension with its dot goes to extension when given.
  static Text format_in_filter(const Text& filter, Text* extension = nullptr);
  // Makes a new file object of the titled type current; an unknown title fails.
  void set_file_type(const Text& title);
  // The message of every failed save: "Can not save file <name>: <reason>". Call it only inside
  // a catch block: the reason is the failure in hand's.
  static Text save_failure(const Text& file_name);

 private:
  // Reads the file into the target with a new file object of the titled type and a standard
  // builder, for this storage part's model; detects bonds and molecules where the type gives
  // none, writes the timings and unnumbers the target's atoms. whole becomes false when the file
  // was not read to its end. The file object that read is handed back.
  std::unique_ptr<Model_file> read_file(Model& target, const Text& file_name, const Text& title, bool& whole);

  Model* model_;
  Model_file* type_;
  // What was written counts as saved, short of what the file does not keep.
  void mark_written();

  // The file as this model last read it whole or wrote it.
  void take_stamp(const Text& file_name, const File_stamp& stamp, bool written);

  std::uint64_t saved_content_ = 0;
  Text stamped_name_;
  File_stamp stamp_;
  bool stamp_written_ = false;
  Text not_kept_;
  bool marked_ = false;
};

}  // namespace QV

#endif
