#include "Storable/Storable.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_detector.h"
#include "Atom_groups/Order.h"
#include "IO/File_text_output.h"
#include "IO/User.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Storable/Model_file.h"
#include "Storable/Pull_on_builder.h"
#include "Storable/Quelvane_file.h"
#include "Util/Failure_text.h"
#include "Util/Flaw.h"
#include "Util/Program_folders.h"
#include "timer/Platform_timer.h"

#include <cctype>
#include <fstream>
#include <memory>
#include <string>

namespace QV {

namespace {

// Bonds from distances; pairs nearer than their minimum distance mean a broken structure and
// no bond is made.
class Stopwatch {
 public:
  Stopwatch() {
    std::int64_t frequency = 0;
    if (!platform::query_performance_frequency(frequency) || frequency == 0)
      throw "Does not support a high-resolution performance counter.";
    frequency_ = static_cast<double>(frequency);
    restart();
  }
  void restart() { platform::query_performance_counter(start_); }
  double seconds() const {
    std::int64_t now = 0;
    platform::query_performance_counter(now);
    return static_cast<double>(now - start_) / frequency_;
  }

 private:
  double frequency_ = 1;
  std::int64_t start_ = 0;
};

bool readable(const Text& file_name) { return std::ifstream(file_name.c_str(), std::ios::binary).good(); }

}  // namespace

Storable::Storable(Model& model) : model_(&model), type_(new Quelvane_file(model)) {}

Storable::~Storable() { delete type_; }

bool Storable::is_named() const { return model_->kit().file_name != "New.qvl"; }

Text Storable::file_name() const { return model_->kit().file_name; }

void Storable::set_file_type(const Text& title) {
  Model_file* made = Model_file::by_title(title).create(*model_);
  delete type_;
  type_ = made;
}

Text Storable::detect_format(const Text& text, Text* extension) {
  std::string lower = text.c_str();
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // A folder's name holds no format: only the part after the last separator counts.
  const std::size_t separator = lower.find_last_of("/\\");
  if (separator != std::string::npos) lower = lower.substr(separator + 1);
  for (int i = 0; i < Model_file::count(); ++i) {
    const Model_file& type = Model_file::at(i);
    for (int k = 0; k < type.extension_count(); ++k) {
      const std::string dotted = std::string(".") + type.extension(k).c_str();
      if (lower.rfind(dotted) != std::string::npos) {
        if (extension != nullptr) *extension = dotted.c_str();
        return type.title();
      }
    }
  }
  return "unknown";
}

bool Storable::write(bool comments) {
  try {
    type_->write(comments);
    return true;
  } catch (const Flaw&) {
    return false;
  }
}

bool Storable::write(Text_output& out, bool comments) {
  type_->write(out, comments);
  return true;
}

bool Storable::save(const Text& file_name, const Text& format, Text* name_written, bool comments) {
  Text type = format;
  Text name = file_name;
  if (format == "auto detect") {
    type = detect_format(file_name);
  } else {
    Text extension;
    type = detect_format(format, &extension);
    if (type == "unknown") {
      type = detect_format(file_name);
    } else {
      const std::string whole = file_name.c_str();
      const std::size_t dot = whole.rfind('.');
      name = Text((dot == std::string::npos ? whole : whole.substr(0, dot)).c_str()) + extension;
    }
  }
  model_->kit().file_name = name;
  if (type == "unknown") {
    User::instance().error(Text("Can not detect type of file ") + file_name + ".\n" + "File does not saved" + ".");
    return false;
  }
  try {
    set_file_type(type);
    type_->write(comments);
  } catch (...) {
    // Whatever the failure, the save is reported as failed, never as done.
    User::instance().error(Text("Can not save file ") + file_name + ".\n" + "File type - " + type + ".\n\n" +
                           "System: " + failure_text_in_hand());
    return false;
  }
  if (name_written != nullptr) *name_written = name;
  return true;
}

void Storable::open(const Text& file_name, const Text& format) {
  // Checked before the model is cleared: a file that can not be read leaves the model as it was.
  const Text detected = format == "auto detect" ? detect_format(file_name) : format;
  if (detected == "unknown") {
    User::instance().error(Text("Can not detect format of file '") + file_name + "'.");
    return;
  }
  if (!readable(file_name)) {
    User::instance().error(Text("Cannot open file ") + file_name);
    return;
  }
  Model_file::by_title(detected);  // a wrong title fails here, before anything is cleared
  model_->clear();
  model_->kit().file_name = file_name;
  load(file_name, detected, true);
}

void Storable::load(const Text& file_name, const Text& format, bool keep_type) {
  const Text detected = format == "auto detect" || format == "unknown" ? detect_format(file_name) : format;
  if (detected == "unknown") {
    User::instance().error(Text("Can not detect format of file '") + file_name + "'.");
    return;
  }
  Stopwatch watch;
  Text record = file_name + "     ";
  model_->clear_names();
  std::unique_ptr<Model_file> previous(type_);
  type_ = nullptr;
  try {
    type_ = Model_file::by_title(detected).create(*model_);
  } catch (...) {
    type_ = previous.release();
    throw;
  }
  type_->set_builder(new Default_builder);
  try {
    type_->read(file_name);
  } catch (const Text& message) {
    User::instance().error(message);
  }
  record += Text(watch.seconds(), 2) + " sec, ";
  watch.restart();
  if (!type_->gives_bonds()) Bond_detector::detect_bonds(*model_);
  record += Text("bonds ") + Text(watch.seconds(), 2) + " sec, ";
  watch.restart();
  if (!type_->gives_molecules()) model_->detect_molecules();
  record += Text("molecules ") + Text(watch.seconds(), 2) + " sec.\n";
  {
    File_text_output timings(Program_folders::report() + "Storable.txt", "w");
    timings.print_line(record);
  }
  for (int i = 0; i < model_->atom_count(); ++i) model_->atom(i).kit().set_number(-1);
  if (!keep_type) {
    delete type_;
    type_ = previous.release();
  }
  // Fitting a periodic box around the atoms needs the crystal builder, which models do not
  // have yet.
  model_->kit().views().renew_visuals();
}

void Storable::pull_on(const Text& file_name, const Text& format) {
  const Text detected = format == "auto detect" || format == "unknown" ? detect_format(file_name) : format;
  if (detected == "unknown") {
    User::instance().error(Text("Can not detect format of file '") + file_name + "'.");
    return;
  }
  std::unique_ptr<Model_file> reader(Model_file::by_title(detected).create(*model_));
  reader->set_builder(new Pull_on_builder);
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
