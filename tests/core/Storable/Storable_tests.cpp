#include "Storable_fixture.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Model/Boundary_conditions.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Order.h"
#include "Atom_groups/Residue.h"
#include "Model/Joint.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "IO/File_lines.h"
#include "Storable/Model_file.h"
#include "Storable/Pull_on_builder.h"
#include "Storable/Quelvane_file.h"
#include "Storable/Storable.h"
#include "Model/Box.h"
#include "Model/Box_impl.h"
#include "Interaction/Composite_interaction.h"
#include "Interaction/Distance_restraint.h"
#include "Model/Default_builder.h"
#include "Util/Flaw.h"
#include "support/Flaw_description.h"

#include "support/File_size_limit.h"

#include "support/Cell_parameter.h"
#include "support/Native_text.h"
#include "Model/Box_impl.h"
#include "Atom_groups/Bond_kit.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <set>
#include <regex>
#include <cmath>
#include <sstream>

namespace {

using km_test::flaw_description;

// A water molecule in every format read, by extension.
std::vector<std::pair<const char*, std::string>> water_files() {
  return {
      {"pdb", "ATOM      1  O   HOH A   1       0.000   0.000   0.000                       O\n"
              "ATOM      2  H1  HOH A   1       0.960   0.000   0.000                       H\n"
              "ATOM      3  H2  HOH A   1      -0.240   0.930   0.000                       H\n"},
      {"xyz", "3\nwater\nO 0 0 0\nH 0.96 0 0\nH -0.24 0.93 0\n"},
      {"hin", "mol 1\natom 1 - O ** - 0 0 0 0 2 2 s 3 s\natom 2 - H ** - 0 0.96 0 0 1 1 s\n"
              "atom 3 - H ** - 0 -0.24 0.93 0 1 1 s\nendmol 1\n"},
      {"mol2", "@<TRIPOS>MOLECULE\nwater\n3 2\nSMALL\nNO_CHARGES\n@<TRIPOS>ATOM\n1 O 0 0 0 O.3\n2 H1 0.96 0 0 H\n"
               "3 H2 -0.24 0.93 0 H\n@<TRIPOS>BOND\n1 1 2 1\n2 1 3 1\n"},
      {"qvl", "@Table Atoms\nt\nn\n1 O 0 0 0 0\n2 H 0.96 0 0 0\n3 H -0.24 0.93 0 0\n"
              "@Table Bonds\nt\nn\n1 2 s\n1 3 s\n@End\n"},
  };
}

class Storables : public km_test::Storable_fixture {
 protected:
  QV::Storable& storable() { return model->kit().storable(); }
  // The sample model saved under Work/sample.qvl; returns the path.
  std::string saved_sample() {
    build_sample();
    const std::string p = path("Work/sample.qvl");
    EXPECT_TRUE(storable().save(p.c_str(), "auto detect"));
    return p;
  }
};

TEST_F(Storables, detection_looks_at_the_file_names_extension_only) {
  struct Case {
    const char* text;
    const char* title;
    const char* extension;
  };
  const Case cases[] = {
      {"C:\\data\\1ABC.QVL", "Quelvane", ".qvl"},
      {"model.pdb.qvl", "Quelvane", ".qvl"},
      {"/home/me/trial.qvl/model.pdb", "Protein Data Bank", ".pdb"},
      {"C:\\data\\1ABC.PDB", "Protein Data Bank", ".pdb"},
      {"run/frame.xmol", "XYZ", ".xmol"},
      {"work\\trial.qvl\\model", "unknown", ""},
      {"/runs/v1.2/model.qvl", "Quelvane", ".qvl"},
      {"model", "unknown", ""},
      {"C:\\w\\water.HIN", "HyperChem", ".hin"},
      {"/dock/poses.MOL2", "SYBYL mol2", ".mol2"},
      {"pose.ml2", "SYBYL mol2", ".ml2"},
      // Only the last suffix counts.
      {"model.hin.qvl", "Quelvane", ".qvl"},
      {"a.pdb.xyz", "XYZ", ".xyz"},
      {"1abc.pdb.gz", "unknown", ""},
      {"model.pdbx", "unknown", ""},
      {"model.", "unknown", ""},
  };
  for (const Case& c : cases) {
    QV::Text extension;
    EXPECT_STREQ(QV::Storable::detect_format(c.text, &extension).c_str(), c.title) << c.text;
    EXPECT_STREQ(extension.c_str(), c.extension) << c.text;
  }
  // A file dialog's filter line names its format by its first pattern a format has.
  const Case filters[] = {
      {"Quelvane (*.qvl)", "Quelvane", ".qvl"},
      {"Protein Data Bank  (*.pdb *.ent)", "Protein Data Bank", ".pdb"},
      {"XYZ (*.XMOL)", "XYZ", ".xmol"},
      {"Mol (*.mol)", "unknown", ""},
      {"SYBYL mol2 (*.mol2 *.ml2)", "SYBYL mol2", ".mol2"},
  };
  for (const Case& c : filters) {
    QV::Text extension;
    EXPECT_STREQ(QV::Storable::format_in_filter(c.text, &extension).c_str(), c.title) << c.text;
    EXPECT_STREQ(extension.c_str(), c.extension) << c.text;
  }
}

// A file whose name ends in another suffix is read as that format, whatever suffix stands
// before it.
TEST_F(Storables, a_file_opens_in_the_format_of_its_last_suffix) {
  const std::string p = write("Work/a.pdb.xyz", "2\nwater pair\nO 0 0 0\nO 3 0 0\n");
  model->load_replacing(p.c_str(), "auto detect");
  EXPECT_EQ(elements(), "OO");
  EXPECT_STREQ(storable().file_type().title().c_str(), "XYZ");
  EXPECT_TRUE(user->reports.empty()) << user->reports.front();
}

TEST_F(Storables, a_new_model_is_native_and_unnamed_until_saved) {
  EXPECT_FALSE(storable().is_named());
  EXPECT_STREQ(storable().file_type().title().c_str(), "Quelvane");
  saved_sample();
  EXPECT_TRUE(storable().is_named());
  EXPECT_STREQ(storable().file_name().c_str(), path("Work/sample.qvl").c_str());
}

TEST_F(Storables, save_takes_the_extension_from_a_filter_text_and_reports_the_name_written) {
  build_sample();
  QV::Text written;
  EXPECT_TRUE(storable().save(path("Work/model.xyz").c_str(), "Quelvane (*.qvl)", &written));
  EXPECT_STREQ(written.c_str(), path("Work/model.qvl").c_str());
  EXPECT_TRUE(std::filesystem::exists(path("Work/model.qvl")));
  EXPECT_TRUE(storable().save(path("Work/plain").c_str(), "Quelvane (*.qvl)", &written));
  EXPECT_STREQ(written.c_str(), path("Work/plain.qvl").c_str());
  EXPECT_TRUE(user->reports.empty());
}

// A dot in a folder's name is no suffix: the name keeps its folder and gets the extension.
TEST_F(Storables, save_with_a_filter_into_a_dotted_folder_keeps_the_folder) {
  build_sample();
  std::filesystem::create_directories(path("Work/my.models"));
  QV::Text written;
  struct Case {
    const char* given;
    const char* saved;
  };
  const Case cases[] = {{"Work/my.models/water", "Work/my.models/water.qvl"},
                        {"Work/my.models/water.xyz", "Work/my.models/water.qvl"},
                        {"Work/my.models/.hidden", "Work/my.models/.qvl"}};
  for (const Case& c : cases) {
    EXPECT_TRUE(storable().save(path(c.given).c_str(), "Quelvane (*.qvl)", &written)) << c.given;
    EXPECT_STREQ(written.c_str(), path(c.saved).c_str());
    EXPECT_TRUE(std::filesystem::exists(path(c.saved))) << c.saved;
  }
  EXPECT_FALSE(std::filesystem::exists(path("Work/my.qvl")));
  EXPECT_TRUE(storable().save((path("Work/my.models") + "\\win").c_str(), "Quelvane (*.qvl)", &written));
  EXPECT_STREQ(written.c_str(), (path("Work/my.models") + "\\win.qvl").c_str());
}

TEST_F(Storables, save_failures_are_reported_in_one_form_and_never_pass_for_saved) {
  build_sample();
  const std::string read_only = write("Work/kept.qvl", "the user's file\n");
  ::chmod(read_only.c_str(), 0444);
  struct Case {
    std::string file;
    std::string reason;  // what follows "Can not save file <file>: "
  };
  const Case cases[] = {
      {path("Work/model"), "its name ends in no extension of a written format."},
      {path("No/such/folder/model.qvl"), "No such file or directory."},
      // Not the new file written beside it: the file itself is what can not be replaced.
      {read_only, "it is read-only."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    QV::Text written("untouched");
    EXPECT_FALSE(storable().save(c.file.c_str(), "auto detect", &written));
    const std::string start = "error: Can not save file " + c.file + ": ";
    ASSERT_FALSE(user->reports.empty());
    const std::string& report = user->reports.back();
    EXPECT_EQ(report, start + c.reason);
    // The person is told why, not where in the program or when.
    EXPECT_EQ(report.find(" line "), std::string::npos) << report;
    EXPECT_EQ(report.find(".cpp"), std::string::npos) << report;
    EXPECT_STREQ(written.c_str(), "untouched");
    // A failed save leaves the model's name as it was.
    EXPECT_STREQ(model->kit().file_name.c_str(), "New.qvl");
  }
  EXPECT_EQ(read(read_only), "the user's file\n");
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path("Work"))) names.insert(entry.path().filename());
  EXPECT_EQ(names, std::set<std::string>{"kept.qvl"});
}

// A save that can not write everything says so in every format, keeps the file that was there
// and the model's name and type; a later Save goes where the model came from.
TEST_F(Storables, a_save_that_hits_a_write_error_fails_and_keeps_the_old_file_and_name) {
  build_sample();
  for (int i = 0; i < 40; ++i) atom("C", i, 0, 0);
  const std::string mine = saved_sample();
  const std::string kept = read(mine);
  for (const char* extension : {"qvl", "hin", "pdb", "xyz"}) {
    SCOPED_TRACE(extension);
    const std::string old_file = write(std::string("Work/old.") + extension, "the user's file\n");
    user->reports.clear();
    {
      km_test::File_size_limit limit(200);
      EXPECT_FALSE(storable().save(old_file.c_str(), "auto detect"));
    }
    EXPECT_EQ(read(old_file), "the user's file\n");
    ASSERT_EQ(user->reports.size(), 1u);
    // The reason names the user's file once, never the new file written beside it.
    EXPECT_EQ(user->reports[0], "error: Can not save file " + old_file + ": File too large.");
    EXPECT_STREQ(storable().file_name().c_str(), mine.c_str());
    EXPECT_STREQ(storable().file_type().title().c_str(), "Quelvane");

    // A link to a full device: written in place, and the failure is reported.
    const std::string full = path(std::string("Work/full.") + extension);
    std::filesystem::create_symlink("/dev/full", full);
    EXPECT_FALSE(storable().save(full.c_str(), "auto detect"));
    EXPECT_TRUE(std::filesystem::is_symlink(full));
    EXPECT_STREQ(storable().file_name().c_str(), mine.c_str());
  }
  // Nothing but the files the test made is left in the folder.
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path("Work"))) names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"sample.qvl", "old.qvl", "old.hin", "old.pdb", "old.xyz", "full.qvl",
                                          "full.hin", "full.pdb", "full.xyz"}));
  EXPECT_TRUE(storable().write(false));
  EXPECT_NE(read(mine), kept);  // the forty carbons went where the model came from
  EXPECT_NE(read(mine).find("@Table Atoms"), std::string::npos);
}

// A folder whose name looks like a model file and a compressed file are refused with a reason;
// the model stays as it was.
TEST_F(Storables, a_folder_or_a_compressed_file_is_refused_and_the_model_stays) {
  build_sample();
  std::filesystem::create_directories(path("Work/folder.pdb"));
  const std::string folder = path("Work/folder.pdb");
  struct Case {
    std::string file;
    std::string report;
  };
  std::vector<Case> cases = {{folder, "error: Cannot open file " + folder + ": it is a folder."}};
  // The first bytes of each kind of packed file, as its packer writes them.
  const std::pair<const char*, std::string> packed[] = {
      {"gzip", std::string("\x1f\x8b\x08\x00", 4)},  {"bzip2", "BZh91AY&SY"},
      {"xz", std::string("\xfd" "7zXZ\x00\x00", 7)}, {"zip", std::string("PK\x03\x04\x14\x00", 6)},
      {"zip", std::string("PK\x05\x06\x00\x00", 6)}, {"zstd", std::string("\x28\xb5\x2f\xfd\x04", 5)},
      {"7-Zip", std::string("7z\xbc\xaf\x27\x1c", 6)}, {"lzip", "LZIP\x01"},
      {"lz4", std::string("\x04\x22\x4d\x18", 4)},   {"rar", std::string("Rar!\x1a\x07\x00", 7)},
      {"compress", std::string("\x1f\x9d\x90", 3)}};
  int n = 0;
  for (const auto& p : packed) {
    // Named as users name them: the packed suffix last, or the model file's suffix kept.
    const std::string file = write("Work/packed" + std::to_string(n) + (n % 2 ? ".pdb" : ".pdb.gz"), p.second + "data");
    ++n;
    cases.push_back({file, "error: Cannot open file " + file + ": it is compressed (" + p.first + "); unpack it first."});
  }
  for (const char* bom : {"\xff\xfe", "\xfe\xff"}) {
    const std::string file = write("Work/wide" + std::to_string(n++) + ".pdb", std::string(bom) + "A\0T\0O\0M\0");
    cases.push_back({file, "error: Cannot open file " + file + ": it is UTF-16 text; save it as UTF-8 or ASCII text first."});
  }
  for (const Case& c : cases) {
    user->reports.clear();
    model->load_replacing(c.file.c_str(), "auto detect");
    EXPECT_EQ(elements(), "NCCONCCOOHH");
    EXPECT_STREQ(model->kit().file_name.c_str(), "New.qvl");
    EXPECT_EQ(user->reports, std::vector<std::string>{c.report});
    user->reports.clear();
    model->load(c.file.c_str(), "auto detect");
    EXPECT_EQ(elements(), "NCCONCCOOHH");
    EXPECT_EQ(user->reports, std::vector<std::string>{c.report});
  }
}

// HyperChem and Mol2 files that break off leave the model as it was, as native files do.
TEST_F(Storables, a_broken_hyperchem_or_mol2_file_leaves_the_model_as_it_was) {
  const char* const files[][2] = {
      {"Work/broken.hin", "mol 1\natom 1 - O ** - 0 0 0 0 0\natom 2 - Q ** - 0 1 0 0 0\nendmol 1\n"},
      {"Work/broken.mol2", "@<TRIPOS>MOLECULE\nm\n2\nSMALL\nNO_CHARGES\n\n@<TRIPOS>ATOM\n1 A 0 0 0 C.3\n2 B 1 0 0 XX\n"},
  };
  build_sample();
  for (const auto& f : files) {
    SCOPED_TRACE(f[0]);
    user->reports.clear();
    const std::string p = write(f[0], f[1]);
    model->load_replacing(p.c_str(), "auto detect");
    EXPECT_EQ(elements(), "NCCONCCOOHH");
    EXPECT_STREQ(model->kit().file_name.c_str(), "New.qvl");
    ASSERT_EQ(user->reports.size(), 1u);
    EXPECT_EQ(user->reports[0].rfind("error: ", 0), 0u);
  }
}

// The timings are a report: a Report folder that is gone does not stop a file from opening, and
// the user hears of it once.
TEST_F(Storables, an_unwritable_timings_file_does_not_stop_an_open) {
  const std::string p = saved_sample();
  std::filesystem::remove_all(path("Report"));
  for (int i = 0; i < 2; ++i) {
    QV::Model& other = other_model();
    other.load_replacing(p.c_str(), "auto detect");
    EXPECT_EQ(elements(other), "NCCONCCOOHH");
  }
  std::vector<std::string> told;
  for (const std::string& r : user->reports)
    if (r.rfind("status: ", 0) != 0) told.push_back(r);
  EXPECT_EQ(told, std::vector<std::string>{"warning: The read timings are not recorded: can not write " +
                                           path("Report/Storable.txt") + "."});
}

// Files from which no atom can be read are reported, and an open leaves the model as it was.
TEST_F(Storables, a_file_that_gives_no_atom_is_reported_and_leaves_the_model) {
  struct Case {
    const char* file;
    std::string text;
    std::vector<std::string> before = {};  // reports before the refusal
    std::string instead = {};              // the reader's own refusal, when it has one
  };
  // A native file saved from an empty model (with its "@End") is no such file: it opens.
  const std::string paper_lines =
      "File " + path("Work/paper.pdb") +
      ": 5 lines were not read whole:\nline 1, '%PDF-1.4': '%PDF-1' is no PDB record.\nline 2, "
      "'%\xe2\xe3\xcf\xd3': '%\xe2\xe3\xcf\xd3' is no PDB record.\nline 3, '1 0 obj': '1' is no PDB record.\n"
      "line 4, '<< /Type /Catalog >>': '<<' is no PDB record.\nline 5, 'endobj': 'endobj' is no PDB record.";
  const Case cases[] = {
      {"Work/empty.pdb", ""},
      {"Work/garbage.pdb", "\x01\x02 garbage \x7f\n\xff\xfe\xfd", {},
       "error: Line 2 of file " + path("Work/garbage.pdb") +
           " starts with the byte-order mark of UTF-16 text: save the file as UTF-8 or ASCII text."},
      {"Work/paper.pdb", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n",
       {"warning: " + paper_lines}},
      {"Work/none.xyz", "0\nnothing\n"},
      {"Work/none.hin", "; only a comment\n"},
      {"Work/none.mol2", "@<TRIPOS>MOLECULE\nm\n0\nSMALL\nNO_CHARGES\n"},
      {"Work/none.qvl", "", {"warning: @End was not reached."}},
      {"Work/cut.qvl", "@Table Atoms  0\nstr str\nID Element\n\n", {"warning: @End was not reached."}},
  };
  build_sample();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string p = write(c.file, c.text);
    for (const bool open : {true, false}) {
      user->reports.clear();
      if (open)
        model->load_replacing(p.c_str(), "auto detect");
      else
        model->load(p.c_str(), "auto detect");
      EXPECT_EQ(elements(), "NCCONCCOOHH");
      EXPECT_STREQ(model->kit().file_name.c_str(), "New.qvl");
      std::vector<std::string> told;
      for (const std::string& r : user->reports)
        if (r.rfind("status: ", 0) != 0) told.push_back(r);
      std::vector<std::string> expected = c.before;
      expected.push_back(c.instead.empty() ? "error: No atom could be read from file " + p + "." : c.instead);
      EXPECT_EQ(told, expected);
    }
  }
}

// A file with CR line ends (as old Macintosh programs write them) reads as the same file with LF
// line ends does.
TEST_F(Storables, cr_line_ends_are_line_ends_in_every_format) {
  const auto files = water_files();
  for (const auto& f : files) {
    SCOPED_TRACE(f.first);
    std::string cr = f.second;
    for (char& c : cr)
      if (c == '\n') c = '\r';
    for (const std::string& text : {f.second, cr}) {
      user->reports.clear();
      QV::Model& m = other_model();
      m.load_replacing(write(std::string("Work/water.") + f.first, text).c_str(), "auto detect");
      EXPECT_EQ(elements(m), "OHH");
      ASSERT_EQ(m.atom_count(), 3);
      EXPECT_DOUBLE_EQ(m.atom(2).x(), -0.24);
      EXPECT_DOUBLE_EQ(m.atom(2).y(), 0.93);
      EXPECT_EQ(m.bond_count(), 2);
      for (const std::string& r : user->reports) EXPECT_EQ(r.rfind("status: ", 0), 0u) << r;
    }
  }
}

// Editors on Windows start UTF-8 text with a byte-order mark; it hid the first record's first
// word (a PDB file lost its first atom without a word).
TEST_F(Storables, a_utf8_byte_order_mark_is_skipped_in_every_format) {
  const auto files = water_files();
  for (const auto& f : files) {
    SCOPED_TRACE(f.first);
    user->reports.clear();
    QV::Model& m = other_model();
    m.load_replacing(write(std::string("Work/marked.") + f.first, "\xEF\xBB\xBF" + f.second).c_str(), "auto detect");
    EXPECT_EQ(elements(m), "OHH");
    ASSERT_EQ(m.atom_count(), 3);
    EXPECT_DOUBLE_EQ(m.atom(2).x(), -0.24);
    EXPECT_EQ(m.bond_count(), 2);
    for (const std::string& r : user->reports) EXPECT_EQ(r.rfind("status: ", 0), 0u) << r;
  }
  // Only at the start of the file: a mark further on is where two files were joined, and the
  // line reader refuses the line it starts rather than hand on its hidden record.
  const std::string marks = write("Work/marks.txt", "\xEF\xBB\xBF" "a\n\xEF\xBB\xBF" "b\n");
  QV::File_lines lines(marks.c_str());
  ASSERT_TRUE(lines.next());
  EXPECT_EQ(lines.line(), "a");
  try {
    lines.next();
    ADD_FAILURE() << "a mark on line 2 passed";
  } catch (const QV::Text& refusal) {
    EXPECT_EQ(std::string(refusal.c_str()), "Line 2 of file " + marks +
                                                 " starts with a byte-order mark, as where two files were joined: its "
                                                 "record would be lost.");
  }
}

// A file whose line has no end within the limit (one with no line ends at all, a link to
// /dev/zero) is refused at the limit and leaves the model; a long comment line within the limit
// is shown shortened.
TEST_F(Storables, a_line_beyond_the_limit_is_refused_and_a_long_one_is_shown_shortened) {
  build_sample();
  const std::string endless = path("Work/endless.pdb");
  std::filesystem::create_symlink("/dev/zero", endless);
  const std::string huge = write("Work/huge.hin", "; " + std::string(QV::File_lines::max_line, 'c') + "\nmol 1\n");
  for (const std::string& p : {endless, huge}) {
    SCOPED_TRACE(p);
    user->reports.clear();
    model->load_replacing(p.c_str(), "auto detect");
    EXPECT_EQ(elements(), "NCCONCCOOHH");
    EXPECT_EQ(user->reports, std::vector<std::string>{"error: Line 1 of file " + p +
                                                      " is longer than 16777216 characters: it is not a text file."});
  }
  user->reports.clear();
  const std::string comment(100000, 'c');
  const std::string p = write("Work/long.hin", ";" + comment + "\nmol 1\natom 1 - O ** - 0 0 0 0 0\nendmol 1\n");
  model->load_replacing(p.c_str(), "auto detect");
  EXPECT_EQ(elements(), "O");
  ASSERT_FALSE(user->reports.empty());
  EXPECT_EQ(user->reports.front(), "status: " + comment.substr(0, 200) + "... (100000 characters)");
}

TEST_F(Storables, a_file_that_can_not_be_read_leaves_the_model_as_it_was) {
  build_sample();
  model->load_replacing(path("Work/absent.qvl").c_str(), "auto detect");
  model->load_replacing(path("Work/sample.txt").c_str(), "auto detect");
  EXPECT_EQ(elements(), "NCCONCCOOHH");
  EXPECT_STREQ(model->kit().file_name.c_str(), "New.qvl");
  EXPECT_EQ(user->reports, (std::vector<std::string>{"error: Cannot open file " + path("Work/absent.qvl"),
                                                     "error: Can not detect format of file '" + path("Work/sample.txt") + "'."}));
}

// A file that breaks off after some rows, or fails while it is read, leaves the model as it was:
// its atoms, bonds, texts, name, box, force field and file type.
TEST_F(Storables, a_file_that_breaks_off_while_it_is_opened_leaves_the_model_as_it_was) {
  const std::string head =
      "@Comment_line other\n@Alias other\n@Force_field OPLS\n@Box 9 9 9\n"
      "@Table Atoms\nt\nn\n1 C 0 0 0 0 - 0\n2 C 1.5 0 0 0 - 0\n";
  struct Case {
    const char* what;
    std::string text;
    int line;
  };
  // A bond order that is none is the file's error like the others: reported at its line.
  const Case cases[] = {
      {"an unknown element", head + "3 Xx 0 0 0 0\n@End\n", 10},
      {"a record that is none", head + "@Foo\n@End\n", 10},
      {"a bond order that is none", head + "@Table Bonds\nt\nn\n1 2 q\n@End\n", 13},
  };
  build_sample();
  QV::Model_kit& kit = model->kit();
  kit.comment_line = "mine";
  kit.alias = "Mine";
  kit.file_name = path("Work/mine.qvl").c_str();
  kit.box().set_lengths(20, 21, 22);
  chemistry.force_fields[model.get()] = "AMBER94";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string p = write("Work/broken.qvl", c.text);
    hints.clear();
    user->reports.clear();
    EXPECT_NO_THROW(model->load_replacing(p.c_str(), "auto detect"));
    EXPECT_EQ(elements(), "NCCONCCOOHH");
    EXPECT_EQ(model->bond_count(), 9);
    EXPECT_EQ(model->molecule_count(), 2);
    EXPECT_EQ(model->residue_count(), 2);
    EXPECT_EQ(model->joint_count(), 4);
    EXPECT_STREQ(kit.comment_line.c_str(), "mine");
    EXPECT_STREQ(kit.alias.c_str(), "Mine");
    EXPECT_STREQ(kit.file_name.c_str(), path("Work/mine.qvl").c_str());
    EXPECT_FALSE(kit.boundary_conditions().is_periodic());
    EXPECT_DOUBLE_EQ(kit.box().a_length(), 20);
    EXPECT_EQ(chemistry.force_fields.at(model.get()), "AMBER94");
    EXPECT_EQ(&storable().file_type().model(), model.get());
    ASSERT_FALSE(user->reports.empty());
    EXPECT_EQ(user->reports.at(0).rfind("error: File " + p + "\nis broken at line " + std::to_string(c.line) + ":\n", 0), 0u)
        << user->reports.at(0);
    if (c.line == 13) {
      EXPECT_EQ(user->reports.at(0), "error: File " + p +
                                         "\nis broken at line 13:\n1 2 q\n'q' is no bond order.\nFormat of bond data line "
                                         "should be:\n<ID1> <ID2> [Order] [R-eqv] [Force] [Comment]");
    }
  }
  // The whole file is taken, with what it names.
  const std::string p = write("Work/whole.qvl", head + "@Table Bonds\nt\nn\n1 2 d\n@End\n");
  model->load_replacing(p.c_str(), "auto detect");
  EXPECT_EQ(elements(), "CC");
  EXPECT_EQ(model->bond_count(), 1);
  EXPECT_STREQ(kit.comment_line.c_str(), "other");
  EXPECT_STREQ(kit.alias.c_str(), "other");
  EXPECT_STREQ(kit.file_name.c_str(), p.c_str());
  EXPECT_TRUE(kit.boundary_conditions().is_periodic());
  EXPECT_TRUE(kit.boundary_conditions().has_model_box());
  EXPECT_DOUBLE_EQ(kit.box().b_length(), 9);
  EXPECT_EQ(chemistry.force_fields.at(model.get()), "OPLS");
  EXPECT_EQ(&storable().file_type().model(), model.get());
}

// What a file leaves unsaid stays as the model had it; the restraints it names become the
// model's.
TEST_F(Storables, an_open_keeps_what_the_file_does_not_name_and_takes_its_restraints) {
  build_sample();
  QV::Model_kit& kit = model->kit();
  kit.comment_line = "mine";
  kit.short_alias = "M";
  kit.box().set_lattice_parameters(10, 10, 10, 90, 90, 120);
  kit.boundary_conditions().use_model_box();
  chemistry.force_fields[model.get()] = "AMBER94";
  EXPECT_EQ(kit.interactions().energy(), 0);
  const std::string p = write("Work/plain.qvl",
                              "@Alias plain\n@Box 12 12 12\n@Table Atoms\nt\nn\n1 N 0 0 0 0 - 0\n2 C 2.5 0 0 0 - 0\n"
                              "@Table Restraints\nt\nn\n1 2 D 1.5 10\n@End\n");
  model->load_replacing(p.c_str(), "auto detect");
  EXPECT_EQ(elements(), "NC");
  EXPECT_STREQ(kit.comment_line.c_str(), "mine");
  EXPECT_STREQ(kit.short_alias.c_str(), "M");
  EXPECT_STREQ(kit.alias.c_str(), "plain");
  EXPECT_NEAR(kit.box().gamma(), 120, 1e-9);  // the lengths are the file's, the angles the model's
  EXPECT_DOUBLE_EQ(kit.box().a_length(), 12);
  EXPECT_EQ(chemistry.force_fields.at(model.get()), "AMBER94");
  EXPECT_DOUBLE_EQ(kit.interactions().energy(), 5);  // 10 (2.5 - 1.5)^2 / (1 + 1), on the model's own atoms
  EXPECT_EQ(hints, std::vector<int>{0});
}

TEST_F(Storables, a_load_adds_to_the_model_keeps_its_type_and_writes_one_timing_record) {
  const std::string p = saved_sample();
  model->load(p.c_str(), "Quelvane");
  EXPECT_EQ(elements(), "NCCONCCOOHHNCCONCCOOHH");
  EXPECT_EQ(model->bond_count(), 18);
  for (int i = 0; i < model->atom_count(); ++i) EXPECT_EQ(model->atom(i).kit().number(), -1);
  const std::string record = read(path("Report/Storable.txt"));
  EXPECT_TRUE(std::regex_match(record, std::regex(std::regex_replace(p, std::regex("[.]"), "[.]") +
                                                  "     [0-9.e+-]+ sec, bonds [0-9.e+-]+ sec, molecules [0-9.e+-]+ sec[.]\n\n")))
      << record;
  model->load(p.c_str(), "auto detect");
  EXPECT_EQ(lines_of(read(path("Report/Storable.txt"))).size(), 2u);  // emptied, not appended to
  EXPECT_EQ(hints, (std::vector<int>{0, 0}));
}

TEST_F(Storables, pulling_a_file_on_moves_the_existing_atoms_and_adds_none) {
  const std::string p = saved_sample();
  QV::Model& moved = other_model();
  moved.load_replacing(p.c_str(), "auto detect");
  for (int i = 0; i < moved.atom_count(); ++i) moved.atom(i).set_position(100 + i, 0, 0);
  QV::Order order;
  moved.bond(0).set_order(QV::Order('t'));
  moved.pull_on(p.c_str(), "auto detect");
  ASSERT_EQ(moved.atom_count(), model->atom_count());
  EXPECT_EQ(moved.bond_count(), model->bond_count());
  EXPECT_EQ(moved.molecule_count(), 2);
  EXPECT_EQ(moved.joint_count(), 4);
  for (int i = 0; i < moved.atom_count(); ++i) {
    EXPECT_NEAR(moved.atom(i).x(), model->atom(i).x(), 1e-5);
    EXPECT_NEAR(moved.atom(i).y(), model->atom(i).y(), 1e-5);
  }
  EXPECT_EQ(moved.bond(0).order(order).letter(), 's');
  EXPECT_TRUE(user->reports.empty() || user->reports.back().rfind("status", 0) == 0);
}

TEST_F(Storables, pulling_a_models_own_file_back_lists_each_member_once) {
  const std::string p = saved_sample();
  model->pull_on(p.c_str(), "auto detect");
  model->pull_on(p.c_str(), "auto detect");
  ASSERT_EQ(model->residue_count(), 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(indices(*model, model->residue(i)), (i == 0 ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{4, 5, 6, 7}));
    ASSERT_EQ(model->residue(i).joint_count(), 2);
    EXPECT_EQ(&model->residue(i).joint(0), &model->joint(2 * i));
    EXPECT_EQ(&model->residue(i).joint(1), &model->joint(2 * i + 1));
  }
  ASSERT_EQ(model->molecule_count(), 2);
  EXPECT_EQ(indices(*model, model->molecule(0)), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(model->molecule(0).residue_count(), 2);
  EXPECT_EQ(model->joint_count(), 4);
  EXPECT_EQ(model->bond_count(), 9);
}

// An atom that does not fit fails the pull-on before anything moved: the atoms before it stay.
TEST_F(Storables, a_pull_on_with_an_atom_that_does_not_fit_moves_nothing) {
  const std::string fewer = write("Work/two.qvl", "@Table Atoms\nt\nn\n1 N 5 5 5 0 - 0\n2 C 6 6 6 0 - 0\n3 C 7 7 7 0 - 0\n@End\n");
  const std::string wrong = write("Work/wrong.qvl", "@Table Atoms\nt\nn\n1 N 5 5 5 0 - 0\n2 C 6 6 6 0 - 0\n3 O 7 7 7 0 - 0\n@End\n");
  build_sample();
  const double x1 = model->atom(1).x(), x2 = model->atom(2).x();
  ASSERT_NE(x1, 6);
  model->pull_on(wrong.c_str(), "auto detect");
  EXPECT_DOUBLE_EQ(model->atom(1).x(), x1);
  EXPECT_DOUBLE_EQ(model->atom(2).x(), x2);
  EXPECT_EQ(user->reports.at(0), "error: File " + wrong +
                                     "\nis broken at line 6:\nPull on diffetent elements. The file's atom 3 is O, the "
                                     "model's atom 3 is C.");
  model->pull_on(fewer.c_str(), "auto detect");
  EXPECT_DOUBLE_EQ(model->atom(2).x(), 7);
  EXPECT_EQ(model->atom_count(), 11);

  QV::Model& small = other_model();
  small.load_replacing(fewer.c_str(), "auto detect");
  user->reports.clear();
  small.pull_on(path("Work/sample.qvl").c_str(), "auto detect");  // not there yet
  storable().save(path("Work/sample.qvl").c_str(), "auto detect");
  user->reports.clear();
  const double small_x = small.atom(0).x();
  small.pull_on(path("Work/sample.qvl").c_str(), "auto detect");
  EXPECT_NE(user->reports.at(0).find("Pull on more atoms than number of atoms in model. The file's atom 4 has no atom of "
                                     "the model (it has 3)."),
            std::string::npos)
      << user->reports.at(0);
  EXPECT_DOUBLE_EQ(small.atom(0).x(), small_x);
}

// A pull-on reads its file twice, first to check it: what the file makes the program say or ask
// is said and asked once, whatever the user answers. A cell no lattice has, a line past the
// atoms the count names, a fine type the program does not know.
TEST_F(Storables, a_pull_on_says_and_asks_what_its_file_gives_once) {
  const std::string water_xyz = "3\nwater\nO 0 0 0\nH 0.96 0 0\nH -0.24 0.93 0\n";
  const std::string water_qvl = "@Table Atoms\nt\nn\n1 O 0 0 0 0 - 0\n2 H 0.96 0 0 0 - 0\n3 H -0.24 0.93 0 0 - 0\n@End\n";
  const struct {
    const char* file;
    std::string text;
    const char* said;  // the start of the one report
    bool answer;
  } cases[] = {
      {"Work/cell.qvl", "@Box -10 10 10 90 90 90\n" + water_qvl, "error: No cell has the lattice parameters a = -10",
       true},
      {"Work/past.xyz", water_xyz + "H 5 5 5\n", "warning: File ", true},
      {"Work/unknown.qvl", "@Table Atoms\nt\nn\n1 O 0 0 0 0 Zz9 0\n2 H 0.96 0 0 0 - 0\n3 H -0.24 0.93 0 0 - 0\n@End\n",
       "question: 'Zz9' is unknown fine atom type.", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    QV::Model& m = other_model();
    m.load_replacing(write("Work/water.xyz", water_xyz).c_str(), "auto detect");
    m.atom(1).set_x(5);
    user->answer = c.answer;
    user->reports.clear();
    m.pull_on(write(c.file, c.text).c_str(), "auto detect");
    std::vector<std::string> said;
    for (const std::string& r : user->reports)
      if (r.rfind("status: ", 0) != 0) said.push_back(r);
    EXPECT_DOUBLE_EQ(m.atom(1).x(), 0.96);
    if (said.size() != 1u) {
      ADD_FAILURE() << "not one report: " << ::testing::PrintToString(said);
      continue;
    }
    EXPECT_EQ(said[0].rfind(c.said, 0), 0u) << said[0];
  }
}

// A pull-on takes a file's restraints as it takes its bond orders: one the model holds on the same
// two atoms takes the file's values, any other is added.
TEST_F(Storables, a_pull_on_takes_the_restraints_of_its_file) {
  const std::string p = write("Work/r.qvl",
                              "@Table Atoms\nt\nn\n1 N 5 5 5 0 - 0\n2 C 6 6 6 0 - 0\n3 C 7 7 7 0 - 0\n"
                              "@Table Restraints\nt\nn\n1 2 D 1.5 10\n3 1 D 2.5 20\n@End\n");
  build_sample();
  QV::Default_builder().add_restraint(*model, model->atom(1), model->atom(0), "held", 9, 9);
  model->pull_on(p.c_str(), "Quelvane");
  QV::Composite_interaction& terms = model->kit().interactions();
  ASSERT_EQ(terms.term_count(), 2);
  const auto* held = dynamic_cast<const QV::Distance_restraint*>(&terms.term(0));
  const auto* added = dynamic_cast<const QV::Distance_restraint*>(&terms.term(1));
  ASSERT_TRUE(held && added);
  EXPECT_EQ(held->r_eqv(), 1.5);
  EXPECT_EQ(held->k(), 10);
  EXPECT_EQ(added->first(), &model->atom(2));
  EXPECT_EQ(added->second(), &model->atom(0));
  EXPECT_EQ(added->r_eqv(), 2.5);
  EXPECT_DOUBLE_EQ(model->atom(2).x(), 7);
}

}  // namespace

namespace {

// Coordinates and charges that are zero, or round to zero, on the negative side (as a program's
// "-0.00000000" reads) are written as zero by every writer; real negatives keep their sign.
TEST_F(Storables, no_writer_writes_a_negative_zero) {
  atom("O", -0.0, -1e-9, 0.5).set_charge(-0.0);
  atom("H", -4e-7, 1.0, -0.0).set_charge(-1e-5);
  atom("C", -1.25, 0, 0).set_charge(-0.25);
  const std::regex negative_zero("^-(0+\\.?0*|\\.0+)$");
  for (const char* extension : {"hin", "pdb", "xyz", "qvl"}) {
    SCOPED_TRACE(extension);
    const std::string p = path(std::string("Work/zeros.") + extension);
    ASSERT_TRUE(storable().save(p.c_str(), "auto detect"));
    const std::string text = read(p);
    for (const std::string& line : lines_of(text)) {
      std::istringstream words(line);
      for (std::string w; words >> w;) EXPECT_FALSE(std::regex_match(w, negative_zero)) << line;
    }
    QV::Model& back = other_model();
    back.kit().storable().open(p.c_str(), "auto detect");
    ASSERT_EQ(elements(back), "OHC") << text;
    for (int i = 0; i < 3; ++i)
      for (double v : {back.atom(i).x(), back.atom(i).y(), back.atom(i).z()})
        if (v == 0) {
          EXPECT_FALSE(std::signbit(v)) << i << "\n" << text;
        }
    EXPECT_DOUBLE_EQ(back.atom(2).x(), -1.25);
    EXPECT_DOUBLE_EQ(back.atom(0).z(), 0.5);
  }
}

// Saving takes a format's extension in any case, as opening does: a file opened as UP.PDB is
// saved back under its name, and again with a plain write (Ctrl+S).
TEST_F(Storables, a_name_with_an_upper_case_extension_is_saved_and_written_again) {
  build_sample();
  for (const char* name : {"UP.PDB", "UP.ENT", "UP.XYZ", "UP.XMOL", "UP.QVL", "UP.HIN", "Mixed.Pdb"}) {
    SCOPED_TRACE(name);
    const std::string p = path(std::string("Work/") + name);
    ASSERT_TRUE(storable().save(p.c_str(), "auto detect")) << (user->reports.empty() ? "" : user->reports.back());
    std::filesystem::remove(p);
    QV::Text failure;
    EXPECT_TRUE(storable().write(false, &failure)) << failure.c_str();
    EXPECT_GT(std::filesystem::file_size(p), 0u);
  }
}

// A model counts as changed from its first change after a read or a save until the next one:
// the change to a place, a charge, an element, a type, a bond, the atoms, the cell or the texts.
TEST_F(Storables, a_model_is_changed_from_its_first_change_until_it_is_read_or_saved_again) {
  EXPECT_FALSE(storable().changed_since_saved()) << "a new empty model";
  const std::string p = saved_sample();
  EXPECT_FALSE(storable().changed_since_saved());
  struct Change {
    const char* what;
    std::function<void(QV::Model&)> make;
  };
  const Change changes[] = {
      {"place", [](QV::Model& m) { m.atom(2).set_position(m.atom(2).x() + 1e-6, m.atom(2).y(), m.atom(2).z()); }},
      {"charge", [](QV::Model& m) { m.atom(0).set_charge(0.25); }},
      {"element", [](QV::Model& m) { m.atom(0).set_element(QV::Element("S")); }},
      {"type", [](QV::Model& m) { m.atom(0).kit().set_fine_type_id(m.atom(0).kit().fine_type_id() + 1); }},
      {"bond order", [](QV::Model& m) { m.bond(0).set_order(QV::Order(QV::Order::Double)); }},
      {"atom removed", [](QV::Model& m) { m.remove_atom(m.atom(10)); }},
      {"comment", [](QV::Model& m) { m.kit().comment_line = "changed"; }},
      {"cell",
       [](QV::Model& m) {
         m.kit().box().set_lattice_parameters(20, 20, 20, 90, 90, 90);
         m.kit().boundary_conditions().use_model_box();
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    model->load_replacing(p.c_str(), "auto detect");
    ASSERT_FALSE(storable().changed_since_saved());
    change.make(*model);
    EXPECT_TRUE(storable().changed_since_saved());
    if (std::string(change.what) == "place") {
      ASSERT_TRUE(storable().write(false));
      EXPECT_FALSE(storable().changed_since_saved()) << "written";
    }
  }
  // A failed save leaves the change standing.
  model->load_replacing(p.c_str(), "auto detect");
  model->atom(0).set_charge(-1);
  EXPECT_FALSE(storable().save(path("No/such/folder/x.qvl").c_str(), "auto detect"));
  EXPECT_TRUE(storable().changed_since_saved());
}


// Every field a native save writes counts as unsaved work, one change at a time: the save would
// write something else (the written text differs), and the model says it changed since saved.
TEST_F(Storables, each_field_a_native_save_writes_counts_as_a_change) {
  struct Change {
    const char* what;
    std::function<void(QV::Model&)> make;
  };
  const auto cell = [](int which, double value) {
    return [which, value](QV::Model& m) { ASSERT_TRUE(km_test::set_cell_parameter(m, which, value)); };
  };
  const auto restraint = [](QV::Model& m) -> QV::Distance_restraint& {
    return dynamic_cast<QV::Distance_restraint&>(m.kit().interactions().term(m.kit().interactions().term_count() - 1));
  };
  const Change changes[] = {
      {"x", [](QV::Model& m) { m.atom(2).set_x(m.atom(2).x() + 0.001); }},
      {"y", [](QV::Model& m) { m.atom(2).set_y(m.atom(2).y() + 0.001); }},
      {"z", [](QV::Model& m) { m.atom(2).set_z(m.atom(2).z() + 0.001); }},
      {"cell a", cell(0, 21)},
      {"cell b", cell(1, 22)},
      {"cell c", cell(2, 23)},
      {"cell alpha", cell(3, 80)},
      {"cell beta", cell(4, 100)},
      {"cell gamma", cell(5, 110)},
      {"charge", [](QV::Model& m) { m.atom(0).set_charge(0.25); }},
      {"restraint added",
       [](QV::Model& m) { QV::Default_builder().add_restraint(m, m.atom(1), m.atom(9), "Distance", 3.5, 20); }},
      {"restraint target", [&](QV::Model& m) { restraint(m).set_target(2.5, restraint(m).k()); }},
      {"restraint force constant", [&](QV::Model& m) { restraint(m).set_target(restraint(m).r_eqv(), 30); }},
      {"type", [&](QV::Model& m) { m.atom(0).kit().set_fine_type_id(chemistry.fine_type_id("X1")); }},
      {"element", [](QV::Model& m) { m.atom(0).set_element(QV::Element("S")); }},
      {"bond order", [](QV::Model& m) { m.bond(0).set_order(QV::Order(QV::Order::Double)); }},
      {"bond comment", [](QV::Model& m) { m.bond(0).kit().set_comment("peptide"); }},
      {"atom comment", [](QV::Model& m) { m.atom(3).kit().set_comment("carbonyl"); }},
      {"residue name", [](QV::Model& m) { m.residue(0).set_name("SER"); }},
      {"residue alias", [](QV::Model& m) { m.residue(0).set_alias("S"); }},
      {"residue short name", [](QV::Model& m) { m.residue(1).set_short("G"); }},
      {"residue comment", [](QV::Model& m) { m.residue(1).set_comment("end"); }},
      {"joint comment", [](QV::Model& m) { m.joint(0).set_comment("head"); }},
      {"alias", [](QV::Model& m) { m.kit().alias = "dipeptide"; }},
      {"short alias", [](QV::Model& m) { m.kit().short_alias = "dp"; }},
      {"comment line", [](QV::Model& m) { m.kit().comment_line = "changed"; }},
      {"force field", [&](QV::Model& m) { chemistry.force_fields[&m] = "AMBER94"; }},
  };
  chemistry.add_fine_type("X1");
  build_sample();
  model->kit().box().set_lattice_parameters(20, 20, 20, 90, 90, 90);
  model->kit().boundary_conditions().use_model_box();
  QV::Default_builder().add_restraint(*model, model->atom(0), model->atom(8), "Distance", 3, 10);
  const std::string p = path("Work/sample.qvl");
  ASSERT_TRUE(storable().save(p.c_str(), "auto detect"));
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    chemistry.force_fields.erase(model.get());
    model->load_replacing(p.c_str(), "auto detect");
    ASSERT_FALSE(storable().changed_since_saved());
    const std::string before = km_test::native_text(*model);
    change.make(*model);
    ASSERT_NE(km_test::native_text(*model), before) << "not a field the save writes";
    EXPECT_TRUE(storable().changed_since_saved());
  }
  chemistry.force_fields.erase(model.get());
}

}  // namespace
