/*
 * Tests the file classes on real files in the temporary tree that Program_tree provides through
 * root(), write_file and read_file. Opening failures name the path, and File_lines hands out lines
 * without their line ends and refuses overlong ones. File_text_output writes text verbatim, while
 * File_replacement leaves the old file until a successful commit and writes devices in place.
 * File_input reads words, numbers and lines into caller buffers of checked size. flaw_description
 * runs a lambda and gives the message of the Flaw it raised, so tests compare whole messages.
 */
#include "IO/File_input.h"
#include "IO/File_lines.h"
#include "IO/File_ptr.h"
#include "IO/File_replacement.h"
#include "IO/File_text_output.h"
#include "Util/Flaw.h"
#include "support/Log_capture.h"
#include "support/Program_tree.h"
#include "support/Flaw_description.h"

#include "support/File_size_limit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <string>
#include <vector>

using QV::File_input;
using QV::Text;

// Each test gets Program_tree's folder and holds a Log_capture for its whole run.
class File_streams : public km_test::Program_tree {
 protected:
  km_test::Log_capture log;  // expected failures stay out of the log
};

TEST_F(File_streams, a_file_that_cannot_be_opened_names_its_path) {
  const std::string missing = root() + "Work/none.txt";
  const std::string expected = "Can not open file " + missing + ".";
  // File_ptr and File_input give the same message for a missing file; File_text_output gives it
  // for a missing folder.
  EXPECT_EQ(km_test::flaw_description([&] { QV::File_ptr f(missing.c_str(), "r"); }), expected);
  EXPECT_EQ(km_test::flaw_description([&] { File_input in(missing.c_str()); }), expected);
  const std::string no_folder = root() + "Nowhere/out.txt";
  EXPECT_EQ(km_test::flaw_description([&] { QV::File_text_output out(no_folder.c_str(), "w"); }),
            "Can not open file " + no_folder + ".");
}

// Lines come without LF, CR LF or a lone CR, whole however long, the last one also without a
// line end; an empty line is a line. Line ends that straddle the reader's block read the same.
TEST_F(File_streams, file_lines_give_each_line_without_its_line_end) {
  const std::string long_line(100000, 'x');
  // 65535 b's put the CR at the last byte of the first 64 KiB block and the LF at the first byte
  // of the next, so the reader must keep the CR until it sees the following byte.
  const std::string block_end(65535, 'b');  // its line end falls on the 64 KiB boundary
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> lines;  // a line the file's end ends, not a line end, with "<cut>"
  };
  // CR LF is one line end but LF CR is two, the CR ending an empty line. A trailing line end adds
  // no empty line, and an empty file has no lines at all.
  const Case cases[] = {
      {"mixed", "first\r\n\n" + long_line + "\na\rb\r\nlast", {"first", "", long_line, "a", "b", "last<cut>"}},
      {"CR only", "one\rtwo\r\rthree\r", {"one", "two", "", "three"}},
      {"LF CR is two ends", "one\n\rtwo", {"one", "", "two<cut>"}},
      {"CR LF across the block", block_end + "\r\ny\n", {block_end, "y"}},
      {"CR across the block", block_end + "\rz", {block_end, "z<cut>"}},
      {"a long last line cut", "a\n" + long_line, {"a", long_line + "<cut>"}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = write_file("Work/lines.txt", c.text);
    QV::File_lines lines(path.c_str());
    ASSERT_TRUE(lines.is_open());
    std::vector<std::string> read;
    while (lines.next()) read.push_back(std::string(lines.line()) + (lines.line_ended() ? "" : "<cut>"));
    EXPECT_EQ(read, c.lines);
    // number counts the lines handed out so far.
    EXPECT_EQ(lines.number(), static_cast<int>(c.lines.size()));
    // Past the end, next keeps returning false.
    EXPECT_FALSE(lines.next());
  }
  // Unlike File_input, File_lines does not throw on a missing file: is_open reports false and no
  // lines come.
  QV::File_lines missing((root() + "Work/none.txt").c_str());
  EXPECT_FALSE(missing.is_open());
  EXPECT_FALSE(missing.next());
}

// A file without line ends (here an endless one) is refused at the limit, the line named,
// instead of filling the memory.
TEST_F(File_streams, file_lines_refuse_a_line_beyond_the_limit) {
  // The second line is one character past max_line, which the message gives as 16777216.
  const std::string path = write_file("Work/long.txt", "short\n" + std::string(QV::File_lines::max_line + 1, 'x'));
  for (const std::string& file : {path, std::string("/dev/zero")}) {
    SCOPED_TRACE(file);
    QV::File_lines lines(file.c_str());
    if (file == path) {
      ASSERT_TRUE(lines.next());
    }
    try {
      lines.next();
      ADD_FAILURE() << "the line was taken";
    } catch (const QV::Text& refused) {
      const std::string line = file == path ? "2" : "1";
      EXPECT_EQ(std::string(refused.c_str()),
                "Line " + line + " of file " + file + " is longer than 16777216 characters: it is not a text file.");
    }
  }
  // A line just within the limit still reads.
  const std::string fits = write_file("Work/fits.txt", std::string(QV::File_lines::max_line, 'y'));
  QV::File_lines lines(fits.c_str());
  ASSERT_TRUE(lines.next());
  // Exactly max_line characters are still one whole line.
  EXPECT_EQ(lines.line().size(), QV::File_lines::max_line);
}

TEST_F(File_streams, file_text_output_writes_exactly_what_it_is_given) {
  const std::string path = root() + "Work/out.txt";
  {
    QV::File_text_output out(path.c_str(), "w");
    // print takes its text literally, so %s is no format. print_line adds one LF, and print of an
    // empty text adds nothing. flush makes the bytes visible while the file is still open.
    out.print("a %s b").print_line("line").print("");
    out.flush();
    EXPECT_EQ(read_file(path), "a %s bline\n");
  }
  {
    // Mode a appends, and closing at the scope's end writes the pending line.
    QV::File_text_output out(path.c_str(), "a");
    out.print_line("more");
  }
  EXPECT_EQ(read_file(path), "a %s bline\nmore\n");
  { QV::File_text_output out(path.c_str(), "w"); }
  // Opening with w truncates even when nothing is written.
  EXPECT_EQ(read_file(path), "");
}

// Sorted names in a folder, to show that no temporary file is left beside the target.
std::vector<std::string> folder_entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(File_streams, a_write_that_fails_is_reported_on_close_and_never_replaces_the_old_file) {
  const std::string path = write_file("Work/kept.txt", "the old contents\n");
  ::chmod(path.c_str(), 0640);
  const std::string long_line(5000, 'x');
  {
    // 1000 is below the 5001 bytes written, so the write fails with File too large.
    km_test::File_size_limit limit(1000);
    QV::File_replacement file(path.c_str());
    file.output().print_line(long_line.c_str());
    // The failure names the file written, never the new file beside it.
    EXPECT_EQ(km_test::flaw_description([&] { file.commit(); }),
              "Can not write file " + std::filesystem::canonical(path).string() + ": File too large.");
  }
  // The failed commit leaves the old contents and no other file in the folder.
  EXPECT_EQ(read_file(path), "the old contents\n");
  EXPECT_EQ(folder_entries(root() + "Work"), std::vector<std::string>{"kept.txt"});

  // Without a commit nothing changes either.
  { QV::File_replacement(path.c_str()).output().print("half"); }
  // A File_replacement destroyed without commit also leaves the file and the folder unchanged.
  EXPECT_EQ(read_file(path), "the old contents\n");
  EXPECT_EQ(folder_entries(root() + "Work"), std::vector<std::string>{"kept.txt"});

  // A whole write replaces the file, keeps its permissions and leaves a link to it a link.
  const std::string link = root() + "Work/link.txt";
  std::filesystem::create_symlink(path, link);
  {
    // Replacing through the link writes the target's contents. The link stays a link, and the 0640
    // mode set above is kept.
    QV::File_replacement file(link.c_str());
    file.output().print_line("new");
    file.commit();
  }
  EXPECT_EQ(read_file(path), "new\n");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  struct stat written {};
  ASSERT_EQ(::stat(path.c_str(), &written), 0);
  EXPECT_EQ(written.st_mode & 07777, 0640u);
  EXPECT_EQ(folder_entries(root() + "Work"), (std::vector<std::string>{"kept.txt", "link.txt"}));
}

// Also for root, who could write it: its owner made it read-only.
TEST_F(File_streams, a_read_only_file_is_never_replaced) {
  const std::string path = write_file("Work/kept.txt", "the old contents\n");
  ::chmod(path.c_str(), 0444);
  // Mode 0444 is refused with its own message, the contents stay, and no new file is left.
  EXPECT_EQ(km_test::flaw_description([&] {
              QV::File_replacement file(path.c_str());
              file.output().print_line("new");
              file.commit();
            }),
            "Can not write file " + path + ": it is read-only.");
  EXPECT_EQ(read_file(path), "the old contents\n");
  EXPECT_EQ(folder_entries(root() + "Work"), std::vector<std::string>{"kept.txt"});
}

TEST_F(File_streams, a_device_is_written_in_place_and_its_write_errors_are_reported) {
  // /dev/full fails every write, so the commit reports the device with the system's error text
  // after the colon.
  QV::File_replacement full("/dev/full");
  full.output().print_line("lost");
  EXPECT_EQ(km_test::flaw_description([&] { full.commit(); }).rfind("Can not write file /dev/full: ", 0), 0u);

  QV::File_text_output out("/dev/full", "w");
  out.print_line("lost");
  out.flush();
  // failed reports the error after flush, and close raises it as a Flaw.
  EXPECT_TRUE(out.failed());
  EXPECT_THROW(out.close(), QV::Flaw);

  const std::string no_folder = root() + "Nowhere/out.txt";
  // File_replacement fails already in its constructor when the folder does not exist, with the
  // system's error text.
  EXPECT_EQ(km_test::flaw_description([&] { QV::File_replacement file(no_folder.c_str()); }),
            "Can not write file " + no_folder + ": No such file or directory.");
}

TEST_F(File_streams, words_numbers_and_the_rest_of_a_line) {
  const std::string path = write_file("Work/in.txt",
                                      "First test string: qwertyuiop[ and the rest\n"
                                      "123 345.66 1234567890.12345678\n"
                                      "second line\n"
                                      "last line\n");
  File_input in(path.c_str());
  char word[64];
  // Words end only at whitespace, so the colon and the bracket stay in their words.
  for (const char* expected : {"First", "test", "string:", "qwertyuiop["}) {
    ASSERT_TRUE(in.next_word(word, sizeof word));
    EXPECT_STREQ(word, expected);
  }
  char line[256];
  // next_line takes the rest of the current line, its leading space and LF included.
  ASSERT_TRUE(in.next_line(line, sizeof line));
  EXPECT_STREQ(line, " and the rest\n");

  int i = 0;
  float f = 0;
  double d = 0;
  ASSERT_TRUE(in.next_integer(i));
  ASSERT_TRUE(in.next_float(f));
  ASSERT_TRUE(in.next_double(d));
  EXPECT_EQ(i, 123);
  EXPECT_NEAR(f, 345.66, 0.001);
  EXPECT_NEAR(d, 1234567890.12345678, 0.001);

  // The numbers leave only their line's LF for next_line.
  ASSERT_TRUE(in.next_line(line, sizeof line));
  EXPECT_STREQ(line, "\n");
  ASSERT_TRUE(in.next_line(line, sizeof line));
  EXPECT_STREQ(line, "second line\n");
  ASSERT_TRUE(in.next_line(line, sizeof line));
  EXPECT_STREQ(line, "last line\n");
  // At the end next_line returns false and leaves an empty string in the buffer.
  EXPECT_FALSE(in.next_line(line, sizeof line));
  EXPECT_STREQ(line, "");
}

TEST_F(File_streams, lines_keep_whichever_line_end_they_have) {
  const std::string path = write_file("Work/ends.txt", "lf\ncrlf\r\nlfcr\n\rcr\rlast");
  File_input in(path.c_str());
  char line[64];
  // File_input keeps each line end as read and takes LF CR as one, where File_lines counts two.
  for (const char* expected : {"lf\n", "crlf\r\n", "lfcr\n\r", "cr\r", "last"}) {
    ASSERT_TRUE(in.next_line(line, sizeof line)) << expected;
    EXPECT_STREQ(line, expected);
  }
  EXPECT_FALSE(in.next_line(line, sizeof line));
}

TEST_F(File_streams, a_long_line_comes_in_pieces_of_size_minus_two) {
  const std::string path = write_file("Work/long.txt", "abcdefghijklm\r\nx\n");
  File_input in(path.c_str());
  // A guard byte after the buffer shows that no read writes past `size`.
  char buffer[7];
  // Size 6 holds at most four characters per piece, keeping two bytes for the zero and a possible
  // second line-end byte. The 13 letters give abcd, efgh and ijkl, then m with its CR LF.
  const int size = 6;
  buffer[6] = '#';
  std::vector<std::string> pieces;
  while (in.next_line(buffer, size)) {
    pieces.push_back(buffer);
    ASSERT_EQ(buffer[6], '#');
  }
  const std::vector<std::string> expected = {"abcd", "efgh", "ijkl", "m\r\n", "x\n"};
  EXPECT_EQ(pieces, expected);
}

TEST_F(File_streams, a_two_character_line_end_after_a_full_piece_still_fits) {
  // With size 5 a piece holds 3 characters; a line end read after the third stored character
  // (here after "ab" and the CR) takes the last two bytes with the zero byte.
  const std::string path = write_file("Work/edge.txt", "ab\r\nabc\r\nz");
  File_input in(path.c_str());
  char buffer[6];
  buffer[5] = '#';
  std::vector<std::string> pieces;
  // ab with CR LF fits one piece, 4 characters and the zero byte. abc fills a piece, so its CR LF
  // forms the next one.
  while (in.next_line(buffer, 5)) {
    pieces.push_back(buffer);
    ASSERT_EQ(buffer[5], '#');
  }
  const std::vector<std::string> expected = {"ab\r\n", "abc", "\r\n", "z"};
  EXPECT_EQ(pieces, expected);
}

TEST_F(File_streams, a_line_buffer_too_small_for_a_character_is_refused) {
  const std::string path = write_file("Work/small.txt", "ab\ncd\n");
  File_input in(path.c_str());
  char buffer[8];
  // Sizes below 3 are refused with a Flaw; writing at buffer + 1 keeps a guard byte on each side.
  for (int size : {-1, 0, 1, 2}) {
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(km_test::flaw_description([&] { in.next_line(buffer + 1, size); }),
              "A line buffer needs at least 3 bytes.")
        << size;
    // Nothing was written, not even the zero byte.
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, '#')) << size;
  }
  // A null buffer is refused too, even with a size that would do.
  EXPECT_EQ(km_test::flaw_description([&] { in.next_line(nullptr, 8); }), "A line buffer needs at least 3 bytes.");
  // Nothing was read either: the smallest usable buffer takes the file from its start.
  std::vector<std::string> pieces;
  while (in.next_line(buffer, 3)) pieces.push_back(buffer);
  // Size 3 holds one character per piece, so each LF comes alone.
  const std::vector<std::string> expected = {"a", "b", "\n", "c", "d", "\n"};
  EXPECT_EQ(pieces, expected);
}

TEST_F(File_streams, a_word_is_cut_to_its_buffer) {
  const std::string path = write_file("Work/words.txt", "abcdefghij kl\r\nmn");
  File_input in(path.c_str());
  char buffer[5];
  std::memset(buffer, '#', sizeof buffer);
  std::vector<std::string> words;
  // With size 4 a word comes in pieces of up to 3 characters, so a long word splits over calls. CR
  // and LF separate words as spaces do.
  while (in.next_word(buffer, 4)) {
    words.push_back(buffer);
    ASSERT_EQ(buffer[4], '#');
  }
  const std::vector<std::string> expected = {"abc", "def", "ghi", "j", "kl", "mn"};
  EXPECT_EQ(words, expected);
}

TEST_F(File_streams, every_read_ends_cleanly_at_the_end_of_the_input) {
  // After the 7 only spaces and line ends remain.
  const std::string path = write_file("Work/tail.txt", "7 \r\n  \n");
  File_input in(path.c_str());
  int i = 0;
  ASSERT_TRUE(in.next_integer(i));
  EXPECT_EQ(i, 7);
  float f = 0;
  double d = 0;
  char word[16];
  // Each read at the end returns false without raising a Flaw or writing to the log.
  EXPECT_FALSE(in.next_integer(i));
  EXPECT_FALSE(in.next_float(f));
  EXPECT_FALSE(in.next_double(d));
  EXPECT_FALSE(in.next_word(word, sizeof word));
  char line[16];
  EXPECT_FALSE(in.next_line(line, sizeof line));
  EXPECT_TRUE(log.records().empty());

  const std::string empty = write_file("Work/empty.txt", "");
  // An empty file is at its end at once.
  File_input nothing(empty.c_str());
  EXPECT_FALSE(nothing.next_line(line, sizeof line));
  EXPECT_FALSE(nothing.next_word(word, sizeof word));
}

TEST_F(File_streams, a_value_that_does_not_convert_fails) {
  const std::string path = write_file("Work/bad.txt", "x y z\n");
  struct Case {
    const char* expected;
    // Lambdas without captures convert to this function pointer.
    bool (*read)(File_input&);
  } cases[] = {
      {"Can not read integer.", [](File_input& in) { int v; return in.next_integer(v); }},
      {"Can not read float.", [](File_input& in) { float v; return in.next_float(v); }},
      {"Can not read double.", [](File_input& in) { double v; return in.next_double(v); }},
  };
  for (const Case& c : cases) {
    File_input in(path.c_str());
    // Letters where a number is expected raise a Flaw naming the type.
    EXPECT_EQ(km_test::flaw_description([&] { c.read(in); }), c.expected);
    // The failed conversion consumed nothing: the word is still there.
    char word[8];
    ASSERT_TRUE(in.next_word(word, sizeof word));
    EXPECT_STREQ(word, "x");
  }
}
