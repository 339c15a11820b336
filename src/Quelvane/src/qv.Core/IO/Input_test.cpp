/*
 * Reads sample_file.txt from the tests folder with File_input. It checks four words, the rest of
 * their line, an integer, a float and a double in order, then two more lines and the end of the
 * file.
 */
#include "IO/File_input.h"
#include "Test/Test.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <cmath>

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.Core/IO/Input_test";

}  // namespace

class Input_test : public Test {
 public:
  Input_test() : Test("correctness") {}

 protected:
  void body() override {
    File_input in(Program_folders::tests() + "sample_file.txt");
    char str[100];
    bool result = in.next_word(str, 100);
    QV_CHECK("", Text(str) == "First" && result);
    result = in.next_word(str, 100);
    QV_CHECK("", Text(str) == "test" && result);
    result = in.next_word(str, 100);
    QV_CHECK("", Text(str) == "string:" && result);
    result = in.next_word(str, 100);
    QV_CHECK("", Text(str) == "qwertyuiop[" && result);
    // next_line takes what next_word left of the line, starting with the blank after the last
    // word.
    result = in.next_line(str, 100);
    // The line end is kept, and the file may carry either a Unix or a Windows line end.
    check("", (Text(str) == " asdfghjkl;' zxcvbnm,\n" || Text(str) == " asdfghjkl;' zxcvbnm,\r\n") && result,
          "(Text(str) == \" asdfghjkl;' zxcvbnm,\\n\" || Text(str) == \" asdfghjkl;' zxcvbnm,\\r\\n\") && result",
          source_file, __LINE__);
    int ivalue = 0;
    result = in.next_integer(ivalue);
    QV_CHECK("", ivalue == 123 && result);
    float fvalue = 0;
    result = in.next_float(fvalue);
    QV_CHECK("delivered float must be near 345.66", fabs (fvalue - 345.66 ) < 0.001 && result);
    double dvalue = 0;
    result = in.next_double(dvalue);
    // A double holds about 16 significant digits, fewer than this literal has, so only nearness
    // within 0.001 is checked.
    QV_CHECK("delivered double must be near 1234567890.12345678", fabs(dvalue - 1234567890.12345678) < 0.001 && result);
    QV_CHECK("", in.next_line(str,100) == true);
    QV_CHECK("", in.next_line(str,100) == true);
    QV_CHECK("", in.next_line(str,100) == false);
    mark_if_untested();
  }
};

Input_test the_input_test;

}  // namespace QV
