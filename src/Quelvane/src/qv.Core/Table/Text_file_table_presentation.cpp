#include "Table/Text_file_table_presentation.h"

#include "Util/Flaw.h"

namespace QV {

Text_file_table_presentation::Text_file_table_presentation(const Text& file_name)
    : name_(file_name), file_(new File_text_output(file_name, "w")) {
  set_output(&file_());
}

Text_file_table_presentation* Text_file_table_presentation::clone() const { QV_FLAW("Fix me"); }

void Text_file_table_presentation::present() {
  // The output must never point at a closed file, even when the new open fails.
  set_output(nullptr);
  file_.reset();
  file_ = Own<File_text_output>(new File_text_output(name_, "w"));
  set_output(&file_());
  Text_table_presentation::present();
}

}  // namespace QV
