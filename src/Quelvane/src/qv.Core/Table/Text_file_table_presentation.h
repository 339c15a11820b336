#ifndef QV_TABLE_TEXT_FILE_TABLE_PRESENTATION_H
#define QV_TABLE_TEXT_FILE_TABLE_PRESENTATION_H

#include "IO/File_text_output.h"
#include "Table/Text_table_presentation.h"
#include "Util/Own.h"
#include "Util/Text.h"

namespace QV {

// A text presentation into a file of its own, which every presentation rewrites whole.
class Text_file_table_presentation : public Text_table_presentation {
 public:
  explicit Text_file_table_presentation(const Text& file_name);  // creates or truncates the file
  Text_file_table_presentation* clone() const override;          // not supported: "Fix me"
  void present() override;

 private:
  Text name_;
  Own<File_text_output> file_;
};

}  // namespace QV

#endif
