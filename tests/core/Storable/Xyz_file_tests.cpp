#include "Storable_fixture.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Geometry/Vector_3D_impl.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Storable/Model_file.h"
#include "Storable/Storable.h"
#include "Storable/Xyz_file.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

namespace {

using km_test::flaw_description;

// A line that is blank except for the texts, each starting at its 1-based column.
std::string line_of(std::size_t length, const std::vector<std::pair<int, std::string>>& fields) {
  std::string line(length, ' ');
  for (const auto& f : fields) line.replace(static_cast<std::size_t>(f.first - 1), f.second.size(), f.second);
  return line;
}

class Xyz_files : public km_test::Storable_fixture {
 protected:
  QV::Model& read_text(const std::string& text) {
    const std::string p = write("Work/in.xyz", text);
    QV::Model& m = other_model();
    QV::Xyz_file file(m);
    file.set_builder(new QV::Default_builder);
    file.read(p.c_str());
    return m;
  }
  std::vector<std::string> written_lines(bool comments) {
    EXPECT_TRUE(model->save(path("Work/out.xyz").c_str(), "auto detect", nullptr, comments ? 1 : 0));
    return lines_of(read(path("Work/out.xyz")));
  }
};

TEST_F(Xyz_files, both_new_formats_are_registered_after_the_native_one_with_their_extensions) {
  struct Case {
    const char* title;
    std::vector<std::string> extensions;
  };
  const Case cases[] = {{"Protein Data Bank", {"pdb", "ent"}}, {"XYZ", {"xyz", "xmol"}}};
  for (const Case& c : cases) {
    const QV::Model_file& type = QV::Model_file::by_title(c.title);
    std::vector<std::string> extensions;
    for (int i = 0; i < type.extension_count(); ++i) extensions.push_back(type.extension(i).c_str());
    EXPECT_EQ(extensions, c.extensions);
    EXPECT_TRUE(type.can_read() && type.can_write());
    EXPECT_FALSE(type.gives_bonds() || type.gives_molecules());
  }
}

TEST_F(Xyz_files, the_writer_fills_exactly_its_columns_and_reads_them_back) {
  QV::Atom& c = atom("C", 1, -2.5, 10);
  c.set_charge(-0.25);
  QV::Atom& cl = atom("Cl");
  cl.kit().set_velocity(0.001, -0.002, 0.003);
  cl.set_charge(0.5);  // a velocity is written instead of the charge
  QV::Atom& h = atom("H", 0.5, 0, 0);
  chemistry.add_fine_type("CT");
  h.kit().set_fine_type_id(chemistry.fine_type_id("CT"));

  const std::vector<std::string> lines = written_lines(true);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "3");
  EXPECT_EQ(lines[1], line_of(65, {{1, "<Element>"}, {11, "<X>"}, {24, "<Y>"}, {37, "<Z>"}, {47, "[Charge]"},
                                   {56, "[Comment]"}}));
  EXPECT_EQ(lines[2], line_of(54, {{5, "C"}, {11, "1.000000"}, {23, "-2.500000"}, {36, "10.000000"}, {46, "-0.25000"}}));
  EXPECT_EQ(lines[3], line_of(93, {{4, "Cl"}, {11, "0.000000"}, {24, "0.000000"}, {37, "0.000000"},
                                   {51, "0.00100000"}, {66, "-0.00200000"}, {83, "0.00300000"}}));
  EXPECT_EQ(lines[4], line_of(47, {{5, "H"}, {11, "0.500000"}, {24, "0.000000"}, {37, "0.000000"}, {46, "CT"}}));
  EXPECT_EQ(written_lines(false)[1], "");

  QV::Model& back = other_model();
  back.load(path("Work/out.xyz").c_str(), "auto detect");
  ASSERT_EQ(back.atom_count(), 3);
  EXPECT_EQ(elements(back), "CClH");
  EXPECT_DOUBLE_EQ(back.atom(0).y(), -2.5);
  EXPECT_DOUBLE_EQ(back.atom(0).charge(), -0.25);
  EXPECT_DOUBLE_EQ(back.atom(1).kit().velocity().y(), -0.002);
  EXPECT_DOUBLE_EQ(back.atom(1).charge(), 0);
  EXPECT_DOUBLE_EQ(back.atom(2).x(), 0.5);
  // Only the bond detector speaks (the chlorine and the hydrogen are too close for a bond).
  for (const std::string& r : user->reports) EXPECT_EQ(r.rfind("error", 0), std::string::npos) << r;
}

// The file holds only the symbol: an element whose symbol would read back as another one (or
// as none) refuses the save, naming the atoms, and nothing is written.
TEST_F(Xyz_files, a_model_with_atoms_whose_symbols_do_not_read_back_is_not_saved) {
  atom("C");
  atom("Unknown", 1, 0, 0);
  atom("Dummy", 2, 0, 0);
  const std::string out = write("Work/out.xyz", "kept\n");
  EXPECT_FALSE(model->save(out.c_str(), "auto detect"));
  EXPECT_EQ(read(out), "kept\n");
  ASSERT_EQ(user->reports.size(), 1u);
  EXPECT_NE(user->reports[0].find("The XYZ format can not hold the atoms Unknown (atom 2), Dummy (atom 3)"),
            std::string::npos)
      << user->reports[0];
  // Each element alone: the ones whose symbols read back as themselves are saved and read back.
  struct Case {
    const char* symbol;
    bool saved;
  };
  const Case cases[] = {{"H", true},     {"Hg", true},  {"Cl", true},   {"Ns", true},    {"Lp", true},
                        {"Bead", false}, {"One", false}, {"Any", false}, {"Dummy", false}, {"Unknown", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    model->clear();
    atom(c.symbol, 1, 2, 3);
    user->reports.clear();
    EXPECT_EQ(model->save(out.c_str(), "auto detect"), c.saved);
    if (!c.saved) continue;
    QV::Model& back = read_text(read(out));
    ASSERT_EQ(back.atom_count(), 1);
    EXPECT_STREQ(back.atom(0).element().symbol(), c.symbol);
  }
}

TEST_F(Xyz_files, a_comment_stays_on_its_atoms_line) {
  QV::Atom& o = atom("O", 1, 2, 3);
  o.kit().set_comment("first line\nsecond line");
  atom("H", 4, 5, 6);
  const std::vector<std::string> lines = written_lines(false);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2].substr(45), "first line second line");
  QV::Model& back = other_model();
  back.load(path("Work/out.xyz").c_str(), "auto detect");
  EXPECT_EQ(elements(back), "OH");
  EXPECT_DOUBLE_EQ(back.atom(1).z(), 6);
  EXPECT_TRUE(user->reports.empty()) << user->reports.front();
}

// A comment that begins like a number follows the charge, even a charge of 0: in the charge
// column it would be refused, or read as the charge.
TEST_F(Xyz_files, a_comment_that_begins_like_a_number_reads_back_as_no_charge) {
  const char* const comments[] = {"2C", "3-methyl", "0.5 of a group", "nan"};
  for (const char* comment : comments) {
    SCOPED_TRACE(comment);
    model->clear();
    user->reports.clear();
    QV::Atom& c = atom("C", 1, 2, 3);
    c.kit().set_comment(comment);
    atom("H", 4, 5, 6).set_charge(0.25);
    written_lines(false);
    QV::Model& back = other_model();
    back.load(path("Work/out.xyz").c_str(), "auto detect");
    EXPECT_TRUE(user->reports.empty()) << user->reports.front();
    ASSERT_EQ(elements(back), "CH");
    EXPECT_EQ(back.atom(0).charge(), 0);
    EXPECT_EQ(back.atom(1).charge(), 0.25);
  }
}

// Each comment after each kind of numbers a line holds (none, a charge, a velocity): the file
// opens again with the atom's numbers, and the comment comes back as it was or the save named it.
// A comment the reader would take for numbers is not written: after a charge "1.5 2" would read as
// a velocity, "- 5" as a broken one.
TEST_F(Xyz_files, a_comment_comes_back_after_its_atoms_numbers_or_the_save_names_it) {
  struct Numbers {
    const char* what;
    double charge;
    double v[3];
  };
  const Numbers numbers[3] = {{"no charge", 0, {0, 0, 0}}, {"a charge", -0.834, {0, 0, 0}}, {"a velocity", 0.5, {0.5, -0.25, 0.125}}};
  struct Case {
    const char* comment;
    bool kept[3];  // after no charge, a charge, a velocity
  };
  const Case cases[] = {
      {"ring H", {true, true, true}},
      {"1.5", {true, true, true}},
      {"-", {true, true, true}},
      {"2C", {true, true, true}},
      {"1e999", {true, true, true}},
      {"- x", {true, true, true}},
      {"1.5 2", {false, false, true}},
      {"- 5", {false, false, true}},
      {"0.5 0.6 0.7", {false, false, true}},
      {"first line\nsecond line", {false, false, false}},
      {" padded", {false, false, false}},
  };
  for (const Case& c : cases)
    for (int n = 0; n < 3; ++n) {
      SCOPED_TRACE(std::string("'") + c.comment + "' after " + numbers[n].what);
      model->clear();
      user->reports.clear();
      QV::Atom& o = atom("O", 1, 2, 3);
      o.set_charge(numbers[n].charge);
      o.kit().set_velocity(numbers[n].v[0], numbers[n].v[1], numbers[n].v[2]);
      o.kit().set_comment(c.comment);
      atom("H", 4, 5, 6).set_charge(0.417);
      const std::string named = QV::Xyz_file(*model).not_kept().c_str();
      written_lines(false);
      QV::Model& back = read_text(read(path("Work/out.xyz")));
      EXPECT_TRUE(user->reports.empty()) << user->reports.front();
      ASSERT_EQ(back.atom_count(), 2);
      const QV::Vector_3D_impl& v = back.atom(0).kit().velocity();
      EXPECT_EQ(v.x(), numbers[n].v[0]);
      EXPECT_EQ(v.y(), numbers[n].v[1]);
      EXPECT_EQ(v.z(), numbers[n].v[2]);
      // A velocity leaves no room for the charge, which the save names as it did before.
      if (n != 2) EXPECT_EQ(back.atom(0).charge(), numbers[n].charge);
      EXPECT_EQ(back.atom(1).charge(), 0.417);
      EXPECT_EQ(back.atom(1).kit().comment(), QV::Text());
      const bool came_back = back.atom(0).kit().comment() == QV::Text(c.comment);
      EXPECT_EQ(came_back, c.kept[n]) << "read back: '" << back.atom(0).kit().comment().c_str() << "'";
      EXPECT_EQ(named.find("atom and bond comments (1)") != std::string::npos, !c.kept[n]) << named;
    }
}

TEST_F(Xyz_files, symbols_are_read_with_their_case_normalised) {
  struct Case {
    const char* symbol;
    const char* element;
  };
  const Case cases[] = {{"C", "C"},   {"Cl", "Cl"},  {"CL", "Cl"}, {"cl", "Cl"}, {"c", "C"},
                        {"Na+", "Na"}, {"Fe3", "Fe"}, {"C12", "C"}, {"h", "H"}};
  std::string text = std::to_string(std::size(cases)) + "\ntitle\n";
  for (const Case& c : cases) text += std::string(c.symbol) + " 0 0 0\n";
  QV::Model& m = read_text(text);
  ASSERT_EQ(m.atom_count(), static_cast<int>(std::size(cases)));
  for (int i = 0; i < m.atom_count(); ++i) EXPECT_STREQ(m.atom(i).element().symbol(), cases[i].element) << cases[i].symbol;
  EXPECT_TRUE(user->reports.empty());
}

TEST_F(Xyz_files, the_numbers_after_the_coordinates_give_a_charge_or_a_velocity) {
  QV::Model& m = read_text(
      "5\n\nC 1 2 3\nC 1 2 3 0.5\nC 1 2 3 0.5 0.6\nC 1 2 3 0.1 0.2 0.3\nC\t1\t2\t3\t-0.7 methyl group\n");
  ASSERT_EQ(m.atom_count(), 5);
  const double charges[] = {0, 0.5, 0.5, 0, -0.7};
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(m.atom(i).charge(), charges[i]) << i;
  EXPECT_DOUBLE_EQ(m.atom(3).kit().velocity().z(), 0.3);
  EXPECT_DOUBLE_EQ(m.atom(2).kit().velocity().x(), 0);
  EXPECT_DOUBLE_EQ(m.atom(4).z(), 3);
}

TEST_F(Xyz_files, a_broken_line_is_reported_with_its_number_and_the_atoms_before_it_stay) {
  struct Case {
    std::string text;
    int atoms;
    std::string report;  // the start of the one report; empty: none
  };
  const std::string name = path("Work/in.xyz");
  const Case cases[] = {
      {"3\r\ntitle\r\nO 0 0 0\r\nH 1 0 0\r\n", 2, "error: File " + name + " is broken at line 5:"},
      {"2\n\nO 0 0 0\nQ 1 0 0\n", 1, "error: File " + name + " is broken at line 4:"},
      {"2\n\nO 0 0 x\nH 1 0 0\n", 0, "error: File " + name + " is broken at line 3:"},
      {"2\n\nO 0 0 nan\nH 1 0 0\n", 0, "error: File " + name + " is broken at line 3:"},
      // A coordinate with more after its number: not the number and a charge or a comment.
      {"2\n\nO 0 0 0\nH 1,500 0 0\n", 1, "error: File " + name + " is broken at line 4:"},
      {"2\n\nO 0 0 0\nH 0 12.3x5 0\n", 1, "error: File " + name + " is broken at line 4:"},
      {"2\n\nO 0 0 0\nH 0 0 12-3.45\n", 1, "error: File " + name + " is broken at line 4:"},
      {"2\n\nO 0 0 0\nH 0x10 0 0\n", 1, "error: File " + name + " is broken at line 4:"},
      // A charge or velocity word that is meant as a number and is none: not dropped, refused.
      {"2\n\nO 0 0 0 -0.8x\nH 1 0 0\n", 0, "error: File " + name + " is broken at line 3:"},
      {"2\n\nO 0 0 0\nH 1 0 0 3-4\n", 1, "error: File " + name + " is broken at line 4:"},
      {"2\n\nO 0 0 0\nH 1 0 0 0,4\n", 1, "error: File " + name + " is broken at line 4:"},
      {"2\n\nO 0 0 0\nH 1 0 0 nan\n", 1, "error: File " + name + " is broken at line 4:"},
      {"2\n\nO 0 0 0\nH 1 0 0 -INF\n", 1, "error: File " + name + " is broken at line 4:"},
      {"2\n\nO 0 0 0\nH 1 0 0 .5.5\n", 1, "error: File " + name + " is broken at line 4:"},
      // A word that is no number starts the comment, as the writer writes it.
      {"2\n\nO 0 0 0 CT\nH 1 0 0 0.4 H_water1\n", 2, ""},
      // An atom line past the count is named, not passed over.
      {"0\n\nO 0 0 0\n", 0, "warning: File " + name + ": a line was not read whole:\nline 3, 'O 0 0 0'"},
      // A count that is no whole number is named, never read as none.
      {"many\n\nO 0 0 0\n", 0, "error: File " + name + " is broken at line 1:"},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    user->reports.clear();
    QV::Model& m = read_text(c.text);
    EXPECT_EQ(m.atom_count(), c.atoms) << c.text;
    if (c.report.empty()) {
      EXPECT_TRUE(user->reports.empty()) << c.text;
    } else {
      ASSERT_EQ(user->reports.size(), 1u) << c.text;
      EXPECT_EQ(user->reports[0].rfind(c.report, 0), 0u) << c.text << user->reports[0];
    }
  }
  QV::Model& m = read_text("3\r\ntitle\r\nO 0 0 0\r\nH 1 0 0\r\n");
  EXPECT_DOUBLE_EQ(m.atom(1).x(), 1);
}

// A trajectory's later frames are not read, and the warning counts them; a file of one frame
// says nothing, whatever blank lines end it.
TEST_F(Xyz_files, the_first_frame_warning_comes_only_when_frames_follow_and_counts_them) {
  const std::string frame = "2\ntitle\nO 0 0 0\nH 0.96 0 0\n";
  std::string ten;
  for (int n = 0; n < 10; ++n) ten += frame;
  const struct {
    std::string text;
    const char* said;  // "": nothing
  } cases[] = {
      {frame + "\n\n", ""},
      {frame + frame, "warning: Only first frame was read; 1 more frame was left."},
      {ten, "warning: Only first frame was read; 9 more frames were left."},
      // A last frame cut short is a frame left all the same.
      {frame + frame + "2\ntitle\nO 0 0 0", "warning: Only first frame was read; 2 more frames were left."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    user->reports.clear();
    QV::Model& m = read_text(c.text);
    EXPECT_EQ(m.atom_count(), 2);
    EXPECT_EQ(user->reports, *c.said ? std::vector<std::string>{c.said} : std::vector<std::string>{});
  }
}

TEST_F(Xyz_files, a_broken_file_opened_onto_a_model_leaves_it_as_it_was) {
  model->kit().file_name = path("Work/mine.xyz").c_str();
  atom("C", 1, 2, 3);
  const std::string p = write("Work/broken.xyz", "2\n\nO 0 0 0\nQ 1 0 0\n");
  model->load_replacing(p.c_str(), "auto detect");
  ASSERT_EQ(model->atom_count(), 1);
  EXPECT_TRUE(model->atom(0).element() == "C");
  EXPECT_DOUBLE_EQ(model->atom(0).z(), 3);
  EXPECT_STREQ(model->kit().file_name.c_str(), path("Work/mine.xyz").c_str());
  EXPECT_EQ(user->reports, (std::vector<std::string>{"error: File " + p +
                                                    " is broken at line 4: the element 'Q' at column 1 is no element "
                                                    "symbol."}));
}

TEST_F(Xyz_files, an_unopenable_file_is_reported_and_a_wrong_output_name_fails_before_writing) {
  QV::Model& m = other_model();
  QV::Xyz_file file(m);
  file.set_builder(new QV::Default_builder);
  file.read(path("Work/absent.xyz").c_str());
  EXPECT_EQ(user->reports, (std::vector<std::string>{"error: Cannot open file " + path("Work/absent.xyz")}));
  EXPECT_EQ(m.atom_count(), 0);

  model->kit().file_name = path("Work/out.txt").c_str();
  std::unique_ptr<QV::Model_file> writer(QV::Model_file::by_title("XYZ").create(*model));
  EXPECT_EQ(flaw_description([&] { writer->write(false); }),
            path("Work/out.txt") + " is a wrong file name.\nCheck file name extension.");
}

}  // namespace
