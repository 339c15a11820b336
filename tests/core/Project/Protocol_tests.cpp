/*
 * Tests Protocol_impl: its state when made, loading a protocol text file into stages, the shared
 * reader of valued fields with units, keeping the old stages when a load fails, switching models,
 * and making stages for the project's protocol. The fixture creates a temporary folder that its
 * destructor removes, and registers a Recording_protocol_view that logs each index passed to
 * set_current_stage, so a test can see which stage a load shows. write puts a file into the folder
 * and returns its path; kinds names each stage by its class and intention. Failures are read as
 * flaw descriptions, and the user's reports are checked to stay empty.
 */
#include "Factory/Prototype_repository.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/No_model.h"
#include "Project/Initialization_stage.h"
#include "Project/Intention.h"
#include "Project/Optimization_stage.h"
#include "Project/Pause_stage.h"
#include "Project/Project_impl.h"
#include "Project/Protocol_cursor.h"
#include "Project/Protocol_impl.h"
#include "Project/Protocol_stage_factory.h"
#include "Project/Protocol_view.h"
#include "support/Engine_prototypes.h"
#include "support/Flaw_description.h"
#include "support/Program_tree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

using km_test::flaw_description;

namespace {

// Logs every shown stage index in call order; a load that succeeds shows stage 0 once.
struct Recording_protocol_view : QV::Protocol_view {
  void set_current_stage(int index) override { shown.push_back(index); }
  std::vector<int> shown;
};

}  // namespace

class Protocols : public km_test::Engine_prototypes {
 protected:
  // The view is handed to the repository, which adopts it; the raw pointer is kept only to read
  // its log.
  Protocols() : folder(km_test::make_temp_folder("protocol")) {
    view = new Recording_protocol_view;
    QV::add_adopted<QV::Protocol_view>(view);
  }
  // Removes the folder with every file written into it.
  ~Protocols() override { km_test::remove_tree(folder); }

  std::string write(const std::string& name, const std::string& contents) const {
    const std::string path = folder + name;
    // Binary mode keeps "\r\n" endings as written. The temporary stream is closed at the end of
    // this statement, so the file is complete before its path is returned; a file with the same
    // name is overwritten.
    std::ofstream(path, std::ios::binary) << contents;
    return path;
  }

  // "<class> <intention name>" for each stage.
  static std::vector<std::string> kinds(QV::Protocol& protocol) {
    std::vector<std::string> out;
    for (int i = 0; i < protocol.stage_count(); ++i) {
      QV::Protocol_stage& s = protocol.stage(i);
      // Tries each stage class in turn; any other class is named "other".
      std::string kind = dynamic_cast<QV::Initialization_stage*>(&s) ? "initialization"
                         : dynamic_cast<QV::Pause_stage*>(&s)        ? "pause"
                         : dynamic_cast<QV::Optimization_stage*>(&s) ? "optimization"
                                                                      : "other";
      out.push_back(kind + " " + s.intention().name().c_str());
    }
    return out;
  }

  std::string folder;
  Recording_protocol_view* view = nullptr;  // owned by the repository
};

TEST_F(Protocols, start_without_stages_on_the_null_model_and_show_the_registered_view) {
  // A new protocol keeps its name, has no stages, has a cursor at index 0 pointing back to itself,
  // uses the registered view and sits on the null model (compared through the kit's address).
  QV::Protocol_impl protocol("Heat up");
  EXPECT_STREQ(protocol.name().c_str(), "Heat up");
  EXPECT_EQ(protocol.stage_count(), 0);
  EXPECT_EQ(protocol.cursor().index, 0);
  EXPECT_EQ(protocol.cursor().protocol, &protocol);
  EXPECT_EQ(&protocol.view(), view);
  EXPECT_EQ(&protocol.model().kit(), &QV::No_model::instance().kit());
  EXPECT_EQ(flaw_description([&] { protocol.stage(0); }), "Index 0 is out of range: the protocol has 0 stages.");
}

TEST_F(Protocols, read_a_file_of_every_stage_kind_into_stages_with_their_options) {
  // Seven lines with CRLF endings, an empty line, a line of blanks and a tab as separator give
  // five stages: empty and blank lines are skipped, and "\r" does not reach the comment.
  const std::string path = write("every.txt",
                                 "Initial_conditions 300K 1atm warm  start, twice\r\n"
                                 "\r\n"
                                 "   \t \n"
                                 "Pause\t90\n"
                                 "Optimization whatever follows\n"
                                 "Initial_conditions\n"
                                 "Pause 1.5ps short one");
  QV::Protocol_impl protocol("");
  protocol.load(path.c_str());
  EXPECT_EQ(kinds(protocol), (std::vector<std::string>{"initialization Initial conditions", "pause Pause",
                                                       "optimization Optimization",
                                                       "initialization Initial conditions", "pause Pause"}));
  const struct {
    int stage;
    const char* key;
    const char* value;
  } options[] = {
      {0, "T", "300 K"},       {0, "P", "1 atm"},     {0, "Comment", "warm  start, twice"},
      {1, "Length", "90 sec"}, {1, "Comment", ""},    {2, "Comment", ""},
      {3, "T", "298.15 K"},    {3, "P", "0 Pa"},      {3, "Comment", ""},
      {4, "Length", "1.5 ps"}, {4, "Comment", "short one"},
  };
  for (const auto& o : options)
    EXPECT_STREQ(protocol.stage(o.stage).option(o.key).c_str(), o.value) << o.stage << " " << o.key;
  // A successful load moves the cursor to stage 0 and shows it once.
  EXPECT_EQ(protocol.cursor().index, 0);
  EXPECT_EQ(view->shown, std::vector<int>{0});
  // Every stage works on its own protocol.
  for (int i = 0; i < protocol.stage_count(); ++i)
    EXPECT_EQ(&dynamic_cast<QV::Protocol_stage_frame&>(protocol.stage(i)).protocol(), &protocol);
}

TEST_F(Protocols, keep_their_stages_when_a_line_fails_or_the_file_can_not_be_read) {
  QV::Protocol_impl protocol("");
  // Two good stages, the first one's address, and the cursor moved to 1 are the state every
  // failing load below must leave as it was; the view log is cleared so any later call to the view
  // shows up.
  protocol.load(write("good.txt", "Pause 5\nOptimization\n").c_str());
  QV::Protocol_stage* first = &protocol.stage(0);
  protocol.cursor().index = 1;
  view->shown.clear();

  // Every value is checked as the line is read; the failure names the file and the line. A line
  // that ends early is refused ("-" leaves a value open).
  const struct {
    const char* contents;
    int line;
    const char* failure;
  } cases[] = {
      {"Pause 1\nheating 10ps\n", 2, "'heating' - unexpected intention."},
      {"Pause 1\n\nPause 2\nWarm_up 300K\n", 4, "'Warm_up' - unexpected intention."},
      {"Pause 1\nProduction Brownian 10ps 300K 1atm\n", 2, "Prototype of \"Brownian\" exist"},
      {"Heating MD 10 300K 1atm\n", 1,  // a length needs its unit
       "The length '10' is not a value with a known unit (write the unit joined to the number, as in '10ps')."
       " Units of the length: ps, steps, fs, ns, sec."},
      // A unit apart from its number would be read as the next field or the comment: refused,
      // naming the field it belongs to.
      {"Production MD 1 ps 300K 1atm\n", 1,
       "The length '1 ps' has a blank between number and unit (write the unit joined to the number, as in '1ps')."
       " Units of the length: ps, steps, fs, ns, sec."},
      {"Production MD 0.5ps 300K 1000 atm fast\n", 1,
       "The pressure '1000 atm' has a blank between number and unit (write the unit joined to the number, as in "
       "'1000atm'). Units of the pressure: Pa, kcal/mol*A3, atm, at, bar, torr."},
      {"Pause 1\nEquilibration MD 0.5ps 300K 1 bar\n", 2,
       "The pressure '1 bar' has a blank between number and unit (write the unit joined to the number, as in '1bar')."
       " Units of the pressure: Pa, kcal/mol*A3, atm, at, bar, torr."},
      {"Initial_conditions 300K 5 atm\n", 1,
       "The pressure '5 atm' has a blank between number and unit (write the unit joined to the number, as in '5atm')."
       " Units of the pressure: Pa, kcal/mol*A3, atm, at, bar, torr."},
      {"Initial_conditions 300 K\n", 1,
       "The temperature '300 K' has a blank between number and unit (write the unit joined to the number, as in "
       "'300K'). Units of the temperature: K, deg."},
      {"Production MD 0.5ps 300 K 1atm\n", 1,
       "The temperature '300 K' has a blank between number and unit (write the unit joined to the number, as in "
       "'300K'). Units of the temperature: K, deg."},
      {"Production\n", 1, "The simulation method is missing."},
      {"Pause 1\nProduction MD 10ps 300K\n", 2, "The pressure is missing."},
      {"Production MD 10ps\n", 1, "The temperature is missing."},
      {"Pause -3\n", 1, "The length '-3' is negative."},
      {"Production MD abc 300K 1atm\n", 1,
       "The length 'abc' is not a value with a known unit."
       " Units of the length: ps, steps, fs, ns, sec."},
      {"Pause 1\nProduction MD 10ps 300X 1atm\n", 2,
       "The temperature '300X' is not a value with a known unit."
       " Units of the temperature: K, deg."},
      {"Equilibration MD 10ps 300K high\n", 1,
       "The pressure 'high' is not a value with a known unit."
       " Units of the pressure: Pa, kcal/mol*A3, atm, at, bar, torr."},
      {"Production MD\n", 1, "The length is missing."},
      {"Production MD -\n", 1, "The length is missing."},
      {"Production MD -5ps 300K\n", 1, "Run length -5 ps in steps of 0.003 ps: a run needs a length above 0."},
      {"Production MD 1e9ps 300K\n", 1,
       "Run length 1e+09 ps in steps of 0.003 ps: 3.33333e+11 steps are more than a run can count."},
      {"Equilibration MD 10ps -50K\n", 1,
       "Temperature -50 K: a temperature above 0 K is needed to set velocities or to thermostat."},
      {"Pause 1\nInitial_conditions 0K\n", 2,
       "Temperature 0 K: a temperature above 0 K is needed to set velocities or to thermostat."},
      {"Initial_conditions warm\n", 1,
       "The temperature 'warm' is not a value with a known unit."
       " Units of the temperature: K, deg."},
      {"Pause five\n", 1,
       "The length 'five' is not a value with a known unit."
       " Units of the length: ps, steps, fs, ns, sec."},
  };
  for (const auto& c : cases) {
    const std::string path = write("bad.txt", c.contents);
    // Every failure is prefixed with the file's path and the line's number.
    EXPECT_EQ(flaw_description([&] { protocol.load(path.c_str()); }),
              "Protocol file " + path + ", line " + std::to_string(c.line) + ": " + c.failure);
    // Told once, by the failure that names the line.
    EXPECT_TRUE(user->reports.empty()) << c.contents;
    user->reports.clear();
    // ASSERT ends the loop if stages were lost, so stage(0) below is never reached out of range.
    ASSERT_EQ(protocol.stage_count(), 2) << c.contents;
    EXPECT_EQ(&protocol.stage(0), first);
    EXPECT_STREQ(protocol.stage(0).option("Length").c_str(), "5 sec");
  }
  const std::string missing = folder + "missing.txt";
  // A path that does not exist fails to open; the folder itself gives the read failure instead.
  EXPECT_EQ(flaw_description([&] { protocol.load(missing.c_str()); }), "Can not open file " + missing);
  EXPECT_EQ(flaw_description([&] { protocol.load(folder.c_str()); }), "Can not read file " + folder);
  // Neither failure touched the stages, the cursor or the view.
  EXPECT_EQ(protocol.stage_count(), 2);
  EXPECT_EQ(protocol.cursor().index, 1);
  EXPECT_TRUE(view->shown.empty());
}

// Every value field of every stage kind is read by one reader: a number joined to a unit the
// field knows, spelt as the field spells it. A bare number is read only by a pause (in seconds);
// a unit in another case, a unit apart from its number, or a word that is no unit is refused,
// naming the field and the text, never read in the display unit.
TEST_F(Protocols, read_every_value_field_only_with_a_unit_the_field_knows) {
  // Each line holds "{}" where the field's text goes.
  struct Field {
    const char* line;
    const char* key;
  };
  const Field lengths[] = {{"Production MD {} 300K 1atm", "Length"}};
  const Field temperatures[] = {{"Production MD 10ps {} 1atm", "T"}, {"Initial_conditions {} 1atm", "T"}};
  const Field pressures[] = {{"Equilibration MD 10ps 300K {}", "P"}, {"Initial_conditions 300K {}", "P"}};
  const Field pauses[] = {{"Pause {}", "Length"}};
  struct Row {
    const char* text;
    const char* read;     // the option's value when the field is taken
    const char* refusal;  // else the failure
  };
  // Every refusal ends naming the units of the field's quantity.
  const auto expect_rows = [&](const Field* fields, std::size_t count, const std::string& units,
                               std::initializer_list<Row> rows) {
    // Each field template is tried with each row: the text replaces "{}", the line is loaded into
    // a fresh protocol, and the result is a refusal with the field's unit list appended after a
    // blank, or one stage whose option shows the value.
    for (std::size_t f = 0; f < count; ++f)
      for (const Row& row : rows) {
        std::string line = fields[f].line;
        // "{}" is 2 characters long.
        line.replace(line.find("{}"), 2, row.text);
        const std::string path = write("field.txt", line + "\n");
        QV::Protocol_impl protocol("");
        const std::string failure = flaw_description([&] { protocol.load(path.c_str()); });
        if (row.refusal) {
          EXPECT_EQ(failure, "Protocol file " + path + ", line 1: " + row.refusal + " " + units) << line;
          EXPECT_EQ(protocol.stage_count(), 0) << line;
        } else {
          // The failure text goes into the message, so a row that should load shows why it did
          // not.
          ASSERT_EQ(protocol.stage_count(), 1) << line << ": " << failure;
          EXPECT_STREQ(protocol.stage(0).option(fields[f].key).c_str(), row.read) << line;
        }
        EXPECT_TRUE(user->reports.empty()) << line;
        user->reports.clear();
      }
  };
  // "1000 NPT run", "1000 K" and "1 atm." name only the number, since the next word is no pressure
  // unit; a case-different unit after a blank counts as a separated unit, while joined it gets the
  // case hint; a unit-like word after a blank gets the hint to use one of the units; "5e4Pa" shows
  // as "50000 Pa".
  expect_rows(pressures, 2, "Units of the pressure: Pa, kcal/mol*A3, atm, at, bar, torr.",
              {{"1000atm", "1000 atm", nullptr},
               {"2bar", "2 bar", nullptr},
               {"5e4Pa", "50000 Pa", nullptr},
               {"1000 Atm", nullptr,
                "The pressure '1000 Atm' has a blank between number and unit (write the unit joined to the number, "
                "as in '1000atm')."},
               {"1000 ATM", nullptr,
                "The pressure '1000 ATM' has a blank between number and unit (write the unit joined to the number, "
                "as in '1000atm')."},
               {"1000", nullptr,
                "The pressure '1000' is not a value with a known unit (write the unit joined to the number, as in "
                "'1000atm')."},
               {"1000 NPT run", nullptr,
                "The pressure '1000' is not a value with a known unit (write the unit joined to the number, as in "
                "'1000atm')."},
               {"1 atm.", nullptr,
                "The pressure '1' is not a value with a known unit (write the unit joined to the number, as in "
                "'1atm')."},
               {"1000Atm", nullptr,
                "The pressure '1000Atm' is not a value with a known unit (unit names keep their case: 'atm', not "
                "'Atm')."},
               {"1atm.", nullptr, "The pressure '1atm.' is not a value with a known unit."},
               {"101.325kPa", nullptr, "The pressure '101.325kPa' is not a value with a known unit."},
               {"101.325 kPa", nullptr,
                "The pressure '101.325 kPa' is not a value with a known unit (write the value in one of the units, "
                "joined to the number)."},
               {"1e306atm", nullptr, "The pressure '1e306atm' is too large a value."},
               {"1000 K", nullptr, "The pressure '1000' is not a value with a known unit (write the unit joined to the "
                                   "number, as in '1000atm')."}});
  expect_rows(temperatures, 2, "Units of the temperature: K, deg.",
              {{"300K", "300 K", nullptr},
               {"25deg", "25 deg", nullptr},
               {"300 k", nullptr,
                "The temperature '300 k' has a blank between number and unit (write the unit joined to the number, "
                "as in '300K')."},
               {"300", nullptr,
                "The temperature '300' is not a value with a known unit (write the unit joined to the number, as in "
                "'300K')."},
               {"300k", nullptr,
                "The temperature '300k' is not a value with a known unit (unit names keep their case: 'K', not 'k')."},
               {"300C", nullptr, "The temperature '300C' is not a value with a known unit."}});
  expect_rows(lengths, 1, "Units of the length: ps, steps, fs, ns, sec.",
              {{"10ps", "10 ps", nullptr},
               {"2000steps", "2000 steps", nullptr},
               {"10 PS", nullptr,
                "The length '10 PS' has a blank between number and unit (write the unit joined to the number, as in "
                "'10ps')."},
               {"10", nullptr,
                "The length '10' is not a value with a known unit (write the unit joined to the number, as in "
                "'10ps')."},
               {"10Ps", nullptr,
                "The length '10Ps' is not a value with a known unit (unit names keep their case: 'ps', not 'Ps')."}});
  // A pause alone reads a bare number as seconds; "s" and "min" are not units of the length.
  expect_rows(pauses, 1, "Units of the length: ps, steps, fs, ns, sec.",
              {{"5", "5 sec", nullptr},
               {"5sec", "5 sec", nullptr},
               {"5 SEC", nullptr,
                "The length '5 SEC' has a blank between number and unit (write the unit joined to the number, as in "
                "'5sec')."},
               {"5Sec", nullptr,
                "The length '5Sec' is not a value with a known unit (unit names keep their case: 'sec', not 'Sec')."},
               {"5s", nullptr, "The length '5s' is not a value with a known unit."},
               {"5min", nullptr, "The length '5min' is not a value with a known unit."},
               {"5 min", nullptr,
                "The length '5 min' is not a value with a known unit (write the value in one of the units, joined to "
                "the number)."}});
}

TEST_F(Protocols, loaded_from_an_empty_file_lose_their_stages_and_show_stage_0) {
  QV::Protocol_impl protocol("");
  protocol.load(write("two.txt", "Pause 5\nPause 6\n").c_str());
  // A file of only blank lines still loads: it clears the stages and shows stage 0 again, so the
  // log holds a 0 from each load.
  protocol.load(write("empty.txt", "\n  \n").c_str());
  EXPECT_EQ(protocol.stage_count(), 0);
  EXPECT_EQ(view->shown, (std::vector<int>{0, 0}));
}

TEST_F(Protocols, switch_models_unless_a_simulator_runs_on_the_present_one) {
  std::unique_ptr<QV::Model> a(QV::prototype<QV::Model>().clone());
  std::unique_ptr<QV::Model> b(QV::prototype<QV::Model>().clone());
  QV::Protocol_impl protocol("");
  protocol.set_model(*a);
  EXPECT_EQ(&protocol.model().kit(), &a->kit());
  // While the current model's kit has a nonzero busy count, set_model keeps the current model.
  a->kit().busy = 1;
  protocol.set_model(*b);
  EXPECT_EQ(&protocol.model().kit(), &a->kit());
  a->kit().busy = 0;
  protocol.set_model(*b);
  EXPECT_EQ(&protocol.model().kit(), &b->kit());
  // The null model carries no run: a protocol on it always switches.
  protocol.set_model(QV::No_model::instance());
  // busy is set on the shared null model only around the switch and reset right after, since its
  // instance is shared across tests.
  QV::No_model::instance().kit().busy = 1;
  protocol.set_model(*a);
  QV::No_model::instance().kit().busy = 0;
  EXPECT_EQ(&protocol.model().kit(), &a->kit());
}

TEST_F(Protocols, made_by_the_project_give_the_factory_their_stages) {
  // The project is adopted by the repository; make_protocol_stage builds a stage from one line,
  // bound to the project's current protocol, with the intention given by the line's first word.
  auto* project = new QV::Project_impl;
  QV::add_adopted<QV::Project>(project);
  QV::Protocol& current = project->tools().protocol();
  std::unique_ptr<QV::Protocol_stage> stage(QV::make_protocol_stage("Pause 3"));
  EXPECT_EQ(&dynamic_cast<QV::Protocol_stage_frame&>(*stage).protocol(), &current);
  EXPECT_STREQ(stage->intention().name().c_str(), "Pause");
}
