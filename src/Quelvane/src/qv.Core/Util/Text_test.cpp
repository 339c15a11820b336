/*
 * Checks Text through one test object made at static initialisation: construction and assignment,
 * number formatting, letter case, copies held in vectors and independent copies, each group
 * followed by mark_if_untested.
 */
#include "Test/Test.h"
#include "Util/Text.h"

#include <vector>

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.Core/Util/Text_test";

}  // namespace

class Text_test : public Test {
 public:
  Text_test() : Test("correctness") {}

 protected:
  void body() override {
    construction_and_assignment();
    mark_if_untested();
    numbers();
    mark_if_untested();
    letter_case();
    mark_if_untested();
    texts_in_vectors();
    mark_if_untested();
    independent_copy();
    mark_if_untested();
  }

 private:
  void construction_and_assignment() {
    Text text;
    QV_CHECK("Test class Text", text == "");
    Text text1("Test text 1");
    QV_CHECK("Test text 1", text1 == "Test text 1");
    Text text2(text1);
    QV_CHECK("Test text 2", text2 == "Test text 1");
    Text text3(text2);
    QV_CHECK("Test text 3", text3 == "Test text 1");
    Text text4(text3);
    QV_CHECK("Test text 4", text4 == "Test text 1");
    Text text5;
    text5 = text4;
    QV_CHECK("Test text 5", text5 == "Test text 1");
    Text text6;
    text6 = Text("Test text 6");
    QV_CHECK("Test text 6", text6 == "Test text 6");
    // The empty text has inline capacity 0, so appending eleven characters makes reserve() move it
    // to the heap; the second append grows it again from 11 to 13.
    text += text1;
    text += Text("+=");
    QV_CHECK("+=", text == "Test text 1+=");
    // check spells out the condition as text; the size guard keeps the index inside the buffer.
    check("operator []", text.size() > 4 && text[4] == ' ' && text[0] == 'T', "text[4] == ' ' && text[0] == 'T'",
          source_file, __LINE__);
  }

  void numbers() {
    const Text pieces[] = {Text(false),
                           Text('a'),
                           Text(static_cast<short>(1)),
                           Text(2),
                           Text(3L),
                           Text(static_cast<unsigned short>(4)),
                           Text(5U),
                           Text(6UL),
                           Text(" "),
                           Text(7.7f),
                           Text(" "),
                           Text(8.8),
                           Text(" "),
                           Text(9.9L),
                           Text(" "),
                           Text(reinterpret_cast<const void*>(0x11110000))};
    Text text;
    // Each step builds a sum in a new text and assigns it, so operator= must grow the target to
    // the sum's capacity.
    for (const Text& piece : pieces) text = text + piece;
    // Two forms, because %p output is implementation-defined, with or without "0x". For the
    // length, "false", "a" and "123456" give 12, three numbers of three characters and four spaces
    // reach 25, and the eight hex digits make 33, or 35 with the prefix.
    QV_CHECK("Numbers", text == "falsea123456 7.7 8.8 9.9 11110000" || text == "falsea123456 7.7 8.8 9.9 0x11110000");
    QV_CHECK("Length", text.size() == 33 || text.size() == 35);
  }

  void letter_case() {
    const Text source("Test text 123 .,/\\");
    Text new_text = source.upper();
    QV_CHECK("Upper", new_text == "TEST TEXT 123 .,/\\");
    new_text = source.lower();
    QV_CHECK("Lower", new_text == "test text 123 .,/\\");
  }

  // Growing a vector copies each element, since Text has a copy constructor and no move
  // constructor. The three-character names are inline, so each copy must point at its own inline
  // bytes, not at the source's.
  void texts_in_vectors() {
    std::vector<Text> vect;
    vect.push_back(Text("One"));
    vect.push_back(Text("Two"));
    check("", vect.size() > 0 && vect[0] == "One", "vect[0] == \"One\"", source_file, __LINE__);
    check("", vect.size() > 1 && vect[1] == "Two", "vect[1] == \"Two\"", source_file, __LINE__);
    QV_CHECK("", vect.size() == 2);
    std::vector<Text> vect_copy;
    for (const Text& t : vect) vect_copy.push_back(Text(t));
    check("", vect_copy.size() > 0 && vect_copy[0] == "One", "vect_copy[0] == \"One\"", source_file, __LINE__);
    check("", vect_copy.size() > 1 && vect_copy[1] == "Two", "vect_copy[1] == \"Two\"", source_file, __LINE__);
    QV_CHECK("", vect_copy.size() == 2);
    std::vector<Text> array;
    array.push_back(Text("One"));
    array.push_back(Text("Two"));
    check("", array.size() > 0 && array[0] == "One", "array[0] == \"One\"", source_file, __LINE__);
    check("", array.size() > 1 && array[1] == "Two", "array[1] == \"Two\"", source_file, __LINE__);
    QV_CHECK("", array.size() == 2);
    std::vector<Text> copy;
    for (const Text& t : array) copy.push_back(Text(t));
    check("", copy.size() > 0 && copy[0] == "One", "copy[0] == \"One\"", source_file, __LINE__);
    check("", copy.size() > 1 && copy[1] == "Two", "copy[1] == \"Two\"", source_file, __LINE__);
    QV_CHECK("", copy.size() == 2);
  }

  // Both texts are inline; appending "2" to the copy must leave the original as "t", showing that
  // no buffer is shared.
  void independent_copy() {
    Text t1("t");
    Text t2(t1);
    t2 += Text(2);
    QV_CHECK("", t1 == "t");
  }
};

Text_test the_text_test;

}  // namespace QV
