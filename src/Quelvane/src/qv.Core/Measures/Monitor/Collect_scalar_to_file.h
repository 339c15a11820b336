#ifndef QV_MEASURES_MONITOR_COLLECT_SCALAR_TO_FILE_H
#define QV_MEASURES_MONITOR_COLLECT_SCALAR_TO_FILE_H

#include "Measures/Monitor/Monitor_presentation.h"
#include "Util/Text.h"

namespace QV {

class Collect_scalar;

// The table of a scalar monitor: a tab-separated text file with the header line
//   "# \tA \t<A>10 \t<A>100 \t<A> \trmsd \trmsd10 \trmsd100"
// and after every sample one line of eight fields: the step count, the sample, the last 10- and
// 100-block averages, the running average, rmsd, rmsd10 and rmsd100 (an undefined figure leaves
// its field empty). The file is opened, written and closed for every line, so each line is on
// disk once the sample is taken. A file that can not be opened fails with "Can not open file".
class Collect_scalar_to_file : public Monitor_presentation_frame {
 public:
  Collect_scalar_to_file(Collect_scalar& monitor, const Text& file_name);

  void write() override;
  const char* file_name() const override { return file_name_.c_str(); }
  void show() override {}
  void update() override {}
  // The line of the latest sample; a table not yet started gets its header first.
  void collected() override;

  static const char* header();

 private:
  Collect_scalar& scalar_;
  Text file_name_;
  bool started_ = false;
};

}  // namespace QV

#endif
