// The staged program driven as a person drives it: its own windows on an X server of the test's,
// keys and mouse through xdotool, the Info text read back through the clipboard. A real PDB file
// is opened through the file dialog, its energy computed (Ctrl+E), the model saved as native
// through Save as, and the program left through File > Exit; the saved file is then read here.
// A kernel is drawn on, completed with hydrogens and freed of clashes the same way.
#include "Chemistry_shell.h"
#include "Probed_widgets.h"
#include "X_user.h"

#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Order.h"
#include "ChemTools/Chemistry_start.h"
#include "ChemTools/Force_field.h"
#include "Energy_reports.h"
#include "Factory/Prototype_repository.h"
#include "Failure_report.h"
#include "Model/Model.h"
#include "Model/Model_interaction_factory.h"
#include "Model/Model_kit.h"
#include "Model/Replica.h"
#include "Storable/Chemistry_link.h"
#include "Storable/Storable.h"
#include "Atom/Atom_impl.h"
#include "support/Child_program.h"
#include "support/Installed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const peptide = "/usr/share/pymol/data/demo/pept.pdb";
const std::string staged_program = std::string(KM_STAGE_DIR) + "/bin/kestrane";

// Generous: the program starts, reads and computes in a second or two on a quiet machine.
constexpr double window_seconds = 20;

// The numbers of the energy line of a text: "Energy <E> kcal/mol <E'> kJ/mol"; false without one.
bool energy_line(const std::string& text, double& kcal, double& kj) {
  for (std::size_t at = text.find("Energy "); at != std::string::npos; at = text.find("Energy ", at + 1))
    if (std::sscanf(text.c_str() + at, "Energy %lg kcal/mol %lg kJ/mol", &kcal, &kj) == 2) return true;
  return false;
}

#ifdef __SANITIZE_ADDRESS__
// Under the leak checker of the sanitizer build: whether every leak reported at the program's
// exit was made by a library unloaded before the check (such as the GL driver the 3D view
// loads), which is nobody's to free here; a leak of ours names its module and frames.
bool only_leaks_of_unloaded_libraries(const std::string& err) {
  bool any = false;
  for (std::size_t at = err.find(" leak of "); at != std::string::npos; at = err.find(" leak of ", at + 1)) {
    const std::size_t frame = err.find("#1 ", at);
    if (frame == std::string::npos) return false;
    const std::string line = err.substr(frame, err.find('\n', frame) - frame);
    if (line.find("(<unknown module>)") == std::string::npos) return false;
    any = true;
  }
  return any;
}
#endif

// Bonds of a model as (lower atom index, higher atom index, order).
std::set<std::tuple<int, int, int>> bonds_of(const QV::Model& model) {
  std::map<const QV::Atom*, int> index;
  for (int i = 0; i < model.atom_count(); ++i) index[&model.atom(i)] = i;
  std::set<std::tuple<int, int, int>> out;
  for (int i = 0; i < model.atom_count(); ++i) {
    const QV::Atom& a = model.atom(i);
    for (int k = 0; k < a.bound_count(); ++k) {
      const int j = index.at(&a.bound(k));
      QV::Order order;
      out.insert({std::min(i, j), std::max(i, j), a.bond(k).order(order).value()});
    }
  }
  return out;
}

// The staged program started on a screen of the test's own (windows of tests running beside it
// can not take the focus), and a user who waits for its windows.
struct Staged_session {
  Staged_session(const std::string& program, const std::string& root, km_test::Environment_changes more = {})
      : user(screen.display()), run(program, {}, "", environment(root, std::move(more))) {}
  km_test::Environment_changes environment(const std::string& root, km_test::Environment_changes more) const {
    km_test::Environment_changes all = {{"DISPLAY", screen.display()},
                                        {"XAUTHORITY", std::nullopt},
                                        {"QT_QPA_PLATFORM", std::nullopt},
                                        {"XDG_CONFIG_HOME", root + "config"},
                                        {"LSAN_OPTIONS", "suppressions=" + root + "lsan.supp"}};
    for (auto& change : more) all[change.first] = change.second;
    return all;
  }
  // The window whose title matches the whole pattern, or "" (a failure naming what is shown).
  std::string window(const std::string& title) {
    const std::string id = user.wait_for_window("^" + title + "$", window_seconds);
    if (id.empty())
      ADD_FAILURE() << "no window titled /" << title << "/; shown:\n"
                    << user.window_titles() << "program's output:\n"
                    << run.output_so_far();
    return id;
  }

  km_test::Private_X_server screen;
  km_test::X_user user;
  km_test::Running_child run;
};

// The staged program copied into the shell's program tree with the shipped force fields and
// display parameters; the same engine set up here reads the files it leaves.
class Staged_end_to_end : public km_test::Chemistry_shell {
 protected:
  void SetUp() override {
    Chemistry_shell::SetUp();
    fs::create_directories(root() + "config");
  }
  void TearDown() override {
    Chemistry_shell::TearDown();
  }
  std::unique_ptr<QV::Model> read(const std::string& path) {
    std::unique_ptr<QV::Model> model(QV::prototype<QV::Model>().clone());
    try {
      model->kit().storable().open(path.c_str(), "auto detect");
    } catch (...) {
      ADD_FAILURE() << path << ": " << QV::failure_in_hand().c_str();
    }
    return model;
  }
};

TEST_F(Staged_end_to_end, a_pdb_opened_through_the_dialog_computed_and_saved_as_native_reads_back_equal) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  if (km_test::program_on_path("xdotool").empty() || km_test::program_on_path("xclip").empty())
    KM_SKIP_MISSING("xdotool and xclip are not installed (tools/setup.sh)");
  ASSERT_TRUE(fs::exists(staged_program)) << staged_program;
  const std::string program = root() + "bin/kestrane";
  fs::copy_file(staged_program, program);
  // A copy: the program may write where it read, never into the package's file.
  const std::string pdb = root() + "Work/pept.pdb";
  fs::copy_file(peptide, pdb);
  const std::string saved = root() + "Work/saved peptide.qvl";
  std::ofstream(root() + "lsan.supp") << "leak:libdbus-1.so\n";

  Staged_session session(program, root());
  km_test::X_user& user = session.user;
  km_test::Running_child& run = session.run;
  const auto window = [&](const std::string& title) { return session.window(title); };

  const std::string main = window("Kestrane Morvel");
  ASSERT_FALSE(main.empty());
  const auto choose = [&](const std::string& menu, const std::string& entry) {
    if (user.choose(main, menu, entry, window_seconds)) return true;
    ADD_FAILURE() << "the menu " << menu << " did not pop up or stayed open";
    return false;
  };
  user.press(main, {"ctrl+o"});
  const std::string open = window("Open file");
  ASSERT_FALSE(open.empty());
  user.type(open, pdb);
  user.press(open, {"Return"});
  // The model window's file shows in the main window's title once it is read.
  ASSERT_FALSE(window("Kestrane Morvel - \\[" + km_test::regex_escaped(pdb) + "\\]").empty());

  // The PDB carries no force-field types: Compute > Ad hoc lets the evaluation use defaults.
  ASSERT_TRUE(choose("alt+c", "a"));
  user.press(main, {"ctrl+e"});
  // The report goes to the Info tab below the model window: select it all and copy it.
  double kcal = 0, kj = 0;
  std::string info;
  for (int attempt = 0; attempt < 40 && !energy_line(info, kcal, kj); ++attempt) {
    user.click(main, 0.5, 0.8);
    user.press(main, {"ctrl+a", "ctrl+c"});
    info = user.clipboard();
  }
  ASSERT_TRUE(energy_line(info, kcal, kj)) << "Info tab as copied:\n" << info;
  EXPECT_TRUE(std::isfinite(kcal));
  EXPECT_NEAR(kj, kcal * 4.184, std::fabs(kcal) * 1e-5) << info;

  ASSERT_TRUE(choose("alt+f", "v"));  // File > Save as...
  const std::string save = window("Save file as \\.\\.\\.");
  ASSERT_FALSE(save.empty());
  user.type(save, saved);
  user.press(save, {"Return"});
  // The native file keeps no PDB atom names: the save asks first, and the model then counts as
  // unsaved work, so Exit asks too (Discard: the file is all there is to keep). The buttons have
  // no mnemonics: Tab leaves the default Cancel for Save, and Save for Discard.
  const std::string asked = window("Save file\\?");
  ASSERT_FALSE(asked.empty());
  user.press(asked, {"Tab", "space"});
  ASSERT_FALSE(window("Kestrane Morvel - \\[" + km_test::regex_escaped(saved) + "\\]").empty());

  ASSERT_TRUE(choose("alt+f", "x"));  // File > Exit
  const std::string unsaved = window("Unsaved changes");
  ASSERT_FALSE(unsaved.empty());
  user.press(unsaved, {"Tab", "space"});
  const km_test::Child_run ended = run.wait(window_seconds);
#ifdef __SANITIZE_ADDRESS__
  if (ended.status == 1 && only_leaks_of_unloaded_libraries(ended.err))
    std::printf("The leak checker's report on the program's exit names only unloaded libraries.\n");
  else
#endif
    EXPECT_EQ(ended.status, 0) << ended.out << ended.err;
  // The model windows went with the window; the shutdown ran to its last release.
  EXPECT_NE(km_test::whole_file(root() + "Report/_log.txt").find("destroy class QV::ID *\n"), std::string::npos)
      << km_test::whole_file(root() + "Report/_log.txt");

  ASSERT_TRUE(fs::exists(saved));
  const std::unique_ptr<QV::Model> direct = read(pdb);
  const std::unique_ptr<QV::Model> back = read(saved);
  ASSERT_EQ(direct->atom_count(), 107);
  ASSERT_EQ(back->atom_count(), direct->atom_count());
  for (int i = 0; i < direct->atom_count(); ++i) {
    const QV::Atom& a = direct->atom(i);
    const QV::Atom& b = back->atom(i);
    ASSERT_STREQ(a.element().symbol(), b.element().symbol()) << i;
    ASSERT_NEAR(a.x(), b.x(), 1e-4) << i;
    ASSERT_NEAR(a.y(), b.y(), 1e-4) << i;
    ASSERT_NEAR(a.z(), b.z(), 1e-4) << i;
    ASSERT_NEAR(a.charge(), b.charge(), 1e-6) << i;
  }
  EXPECT_GT(direct->bond_count(), 100);
  EXPECT_EQ(bonds_of(*back), bonds_of(*direct));

  // The program's energy is the engine's for the same file with Ad hoc on.
  QV::ad_hoc = true;
  double here = 0, here_kj = 0;
  ASSERT_TRUE(energy_line(std::string(QV::energy_report(*direct).units.c_str()), here, here_kj));
  EXPECT_NEAR(kcal, here, std::fabs(here) * 1e-5);
}

}  // namespace

namespace {

// The number of the first "Energy <E>" record of the log text; false without one.
bool logged_energy(const std::string& log, double& energy) {
  for (std::size_t at = log.find("\nEnergy "); at != std::string::npos; at = log.find("\nEnergy ", at + 1))
    if (std::sscanf(log.c_str() + at, "\nEnergy %lg", &energy) == 1) return true;
  return false;
}

// Distance between two atoms (A).
double distance(const QV::Atom& a, const QV::Atom& b) {
  return std::hypot(a.x() - b.x(), a.y() - b.y(), a.z() - b.z());
}

// A kernel opened, atoms drawn with the mouse beside it (a lone carbon and a bonded pair),
// hydrogens completed with the panel's button, clashes removed from the Build menu with the
// default parameters of Ad hoc, the model saved as native and read back here.
TEST_F(Staged_end_to_end, a_kernel_drawn_on_completed_with_hydrogens_and_freed_of_clashes_reads_back_as_saved) {
  if (km_test::program_on_path("xdotool").empty() || km_test::program_on_path("xclip").empty())
    KM_SKIP_MISSING("xdotool and xclip are not installed (tools/setup.sh)");
  ASSERT_TRUE(fs::exists(staged_program)) << staged_program;
  const std::string program = root() + "bin/kestrane";
  fs::copy_file(staged_program, program);
  fs::copy(fs::path(KM_SOURCE_DIR) / "data/Kernels", root() + "data/Kernels", fs::copy_options::recursive);
  const std::string kernel = root() + "Work/Benzene.qvl";
  fs::copy_file(root() + "data/Kernels/Benzene.qvl", kernel);
  const std::string saved = root() + "Work/drawn on benzene.qvl";
  std::ofstream(root() + "lsan.supp") << "leak:libdbus-1.so\n";

  const km_test::Probed_widgets widgets(root() + "probe");
  Staged_session session(program, root(), widgets.environment());
  km_test::X_user& user = session.user;
  km_test::Running_child& run = session.run;
  const auto window = [&](const std::string& title) { return session.window(title); };
  const std::string main = window("Kestrane Morvel");
  ASSERT_FALSE(main.empty());
  user.press(main, {"ctrl+o"});
  const std::string open = window("Open file");
  ASSERT_FALSE(open.empty());
  user.type(open, kernel);
  user.press(open, {"Return"});
  ASSERT_FALSE(window("Kestrane Morvel - \\[" + km_test::regex_escaped(kernel) + "\\]").empty());

  // Build > Free drawing. On empty space of the model's view (the window's middle column once the
  // panel stands at its right), with Shift+Ctrl: a click above the kernel draws one carbon, a
  // drag below it two bonded carbons.
  ASSERT_TRUE(user.choose(main, "alt+b", "f", window_seconds));
  user.click(main, 0.45, 0.2, "shift+ctrl");
  user.drag(main, 0.37, 0.62, 0.545, 0.627, "shift+ctrl");
  // The panel's "Add hydrogen" button, wherever the fonts put it.
  const auto add_hydrogen = widgets.centre("pushButton_Add_hydrogen", window_seconds);
  ASSERT_TRUE(add_hydrogen) << "no \"Add hydrogen\" button is shown; program's output:\n" << run.output_so_far();
  user.click_pixel(main, add_hydrogen->first, add_hydrogen->second);
  // Compute > Ad hoc gives the untyped atoms default parameters; "&Remove clashes", the Build
  // menu's last entry, shares its key with "C&rystal": it is reached with the arrow keys.
  ASSERT_TRUE(user.choose(main, "alt+c", "a", window_seconds));
  ASSERT_TRUE(user.choose(main, "alt+b", std::vector<std::string>{"Up", "Return"}, window_seconds));

  ASSERT_TRUE(user.choose(main, "alt+f", "v", window_seconds));  // File > Save as...
  const std::string save = window("Save file as \\.\\.\\.");
  ASSERT_FALSE(save.empty());
  user.type(save, saved);
  user.press(save, {"Return"});
  ASSERT_FALSE(window("Kestrane Morvel - \\[" + km_test::regex_escaped(saved) + "\\]").empty());
  ASSERT_TRUE(user.choose(main, "alt+f", "x", window_seconds));  // File > Exit
  const km_test::Child_run ended = run.wait(window_seconds);
#ifndef __SANITIZE_ADDRESS__
  EXPECT_EQ(ended.status, 0) << ended.out << ended.err;
#endif

  ASSERT_TRUE(fs::exists(saved));
  const std::unique_ptr<QV::Model> direct = read(kernel);
  const std::unique_ptr<QV::Model> back = read(saved);
  ASSERT_EQ(direct->atom_count(), 12);
  // Benzene, the lone carbon (a carbon without bonds takes no hydrogens) and the pair, each of
  // whose carbons took three: C9H12 in three molecules.
  ASSERT_EQ(back->atom_count(), 21) << "atoms drawn or hydrogens added are missing or too many";
  for (int i = 0; i < direct->atom_count(); ++i)
    ASSERT_STREQ(direct->atom(i).element().symbol(), back->atom(i).element().symbol()) << i;
  std::set<std::tuple<int, int, int>> ring;
  for (const auto& b : bonds_of(*back))
    if (std::get<1>(b) < 12) ring.insert(b);
  EXPECT_EQ(ring, bonds_of(*direct));
  EXPECT_STREQ(back->atom(12).element().symbol(), "C");
  EXPECT_EQ(back->atom(12).bound_count(), 0);
  const QV::Atom& c1 = back->atom(13);
  const QV::Atom& c2 = back->atom(14);
  ASSERT_STREQ(c1.element().symbol(), "C");
  ASSERT_STREQ(c2.element().symbol(), "C");
  EXPECT_TRUE(c1.is_bound_to(c2));
  // Bonded lengths of real molecules after the clash removal (the pair was drawn at whatever
  // distance the mouse gave): C-C 1.54, C-H 1.09 A, give or take what default parameters make.
  EXPECT_NEAR(distance(c1, c2), 1.54, 0.12);
  for (const QV::Atom* c : {&c1, &c2}) {
    ASSERT_EQ(c->bound_count(), 4);
    int hydrogens = 0;
    for (int k = 0; k < 4; ++k)
      if (std::string(c->bound(k).element().symbol()) == "H") {
        ++hydrogens;
        EXPECT_NEAR(distance(*c, c->bound(k)), 1.05, 0.1);
      }
    EXPECT_EQ(hydrogens, 3);
  }
  for (int i = 15; i < 21; ++i) EXPECT_STREQ(back->atom(i).element().symbol(), "H") << i;
  EXPECT_EQ(back->bond_count(), 12 + 1 + 6);
  EXPECT_EQ(back->molecule_count(), 3);
  for (int i = 0; i < back->atom_count(); ++i)
    for (int j = i + 1; j < back->atom_count(); ++j)
      EXPECT_GT(distance(back->atom(i), back->atom(j)), 0.9) << i << " " << j;

  // The clash removal ran and was saved: the energy it logged is the engine's, with Ad hoc on,
  // for the file read back.
  double logged = 0;
  ASSERT_TRUE(logged_energy(km_test::whole_file(root() + "Report/_log.txt"), logged))
      << km_test::whole_file(root() + "Report/_log.txt");
  QV::ad_hoc = true;
  double here = 0, here_kj = 0;
  ASSERT_TRUE(energy_line(std::string(QV::energy_report(*back).units.c_str()), here, here_kj));
  EXPECT_NEAR(logged, here, 1e-3 * std::max(1.0, std::fabs(here)));
}

}  // namespace

namespace {

// Whether the terminal text holds a line that Qt or X wrote about the program's windows.
std::vector<std::string> qt_and_x_complaints(const std::string& err) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < err.size()) {
    std::size_t end = err.find('\n', start);
    if (end == std::string::npos) end = err.size();
    const std::string line = err.substr(start, end - start);
    for (const char* mark : {"swapBuffers", "non-exposed", "XCB error", "BadWindow", "Unable to detect", "QOpenGL", "QGL"})
      if (line.find(mark) != std::string::npos) {
        out.push_back(line);
        break;
      }
    start = end + 1;
  }
  return out;
}

// A first day: a file opened, a new model, the help page, a window closed, the program left.
// Without a browser Help > Contents shows the page in a window of the program's own, and the
// terminal hears nothing from Qt or X about windows drawn unseen or gone.
TEST_F(Staged_end_to_end, a_session_leaves_the_terminal_quiet_and_shows_help_without_a_browser) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  if (km_test::program_on_path("xdotool").empty() || km_test::program_on_path("xclip").empty())
    KM_SKIP_MISSING("xdotool and xclip are not installed (tools/setup.sh)");
  ASSERT_TRUE(fs::exists(staged_program)) << staged_program;
  const std::string program = root() + "bin/kestrane";
  fs::copy_file(staged_program, program);
  fs::create_directories(root() + "doc");
  fs::copy_file(std::string(KM_STAGE_DIR) + "/doc/Documents.html", root() + "doc/Documents.html");
  const std::string pdb = root() + "Work/pept.pdb";
  fs::copy_file(peptide, pdb);
  std::ofstream(root() + "lsan.supp") << "leak:libdbus-1.so\n";

  // No browser to be found: no launcher on the path, no desktop named.
  fs::create_directories(root() + "nothing");
  Staged_session session(program, root(),
                         {{"PATH", root() + "nothing"},
                          {"BROWSER", std::nullopt},
                          {"XDG_CURRENT_DESKTOP", std::nullopt},
                          {"DESKTOP_SESSION", std::nullopt},
                          {"KDE_FULL_SESSION", std::nullopt},
                          {"GNOME_DESKTOP_SESSION_ID", std::nullopt}});
  km_test::X_user& user = session.user;
  const auto window = [&](const std::string& title) { return session.window(title); };
  const std::string main = window("Kestrane Morvel");
  ASSERT_FALSE(main.empty());
  user.press(main, {"ctrl+o"});
  const std::string open = window("Open file");
  ASSERT_FALSE(open.empty());
  user.type(open, pdb);
  user.press(open, {"Return"});
  ASSERT_FALSE(window("Kestrane Morvel - \\[" + km_test::regex_escaped(pdb) + "\\]").empty());
  user.press(main, {"ctrl+n"});
  ASSERT_FALSE(window("Kestrane Morvel - \\[New\\]").empty());

  ASSERT_TRUE(user.choose(main, "alt+h", "c", window_seconds));
  const std::string help = window("Kestrane Morvel - Contents");
  ASSERT_FALSE(help.empty());
  std::string page;
  for (int attempt = 0; attempt < 20 && page.find("Menus") == std::string::npos; ++attempt) {
    user.click(help, 0.5, 0.5);
    user.press(help, {"ctrl+a", "ctrl+c"});
    page = user.clipboard();
  }
  EXPECT_NE(page.find("Menus"), std::string::npos) << page;

  // File > Close All, the entry above Exit ("c" is also the key of "With comments").
  ASSERT_TRUE(user.choose(main, "alt+f", std::vector<std::string>{"Up", "Up", "Return"}, window_seconds));
  ASSERT_FALSE(window("Kestrane Morvel").empty());
  ASSERT_TRUE(user.choose(main, "alt+f", "x", window_seconds));  // File > Exit
  const km_test::Child_run ended = session.run.wait(window_seconds);
#ifndef __SANITIZE_ADDRESS__
  EXPECT_EQ(ended.status, 0) << ended.out << ended.err;
#endif
  EXPECT_EQ(qt_and_x_complaints(ended.err), std::vector<std::string>{}) << ended.err;
}

}  // namespace
