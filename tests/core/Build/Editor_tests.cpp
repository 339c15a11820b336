/*
 * Tests the rule that only one QV::Editor is current at a time, and what happens to the previous
 * editor's job when another editor starts. Recording_editor writes every hook call into a shared
 * journal, and Editors owns two such editors plus that journal. The fixture's user gets queued
 * answers and records each question and the options it offered. Tests start one editor, then
 * another, and check the question asked, which hooks of the previous editor ran, and what
 * Editor::current() returns.
 */
#include "Editor.h"
#include "Factory/Prototype_repository.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Util/Flaw.h"
#include "Util/Text.h"
#include "support/Engine_prototypes.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using km_test::Recording_user;

namespace {

// An editor that records what it was asked to do, as "<name>.<operation>".
class Recording_editor : public QV::Editor {
 public:
  // Only the journal's address is kept, so the journal must outlive the editor.
  Recording_editor(const char* name, std::vector<std::string>& journal) : name_(name), journal_(&journal) {}
  QV::Text name() const override { return QV::Text(name_.c_str()); }
  void hook() override { note("hook"); }
  void finish() override {
    note("finish");
    // The note comes before the flaw, so a refused finish still shows up in the journal as
    // "finish".
    if (refuse_finish) QV_FLAW("refused");
  }
  void cancel() override { note("cancel"); }
  void keep() override { note("keep"); }
  // Returns whatever the test stored in model. A null model means no model is named in the
  // question.
  QV::Model* edited_model() const override { return model; }

  QV::Model* model = nullptr;
  bool refuse_finish = false;

 private:
  void note(const char* what) { journal_->push_back(name_ + "." + what); }
  std::string name_;
  std::vector<std::string>* journal_;
};

}  // namespace

class Editors : public km_test::Engine_prototypes {
 protected:
  // Declared before the editors, so it is built before they store its address and destroyed after
  // they are.
  std::vector<std::string> journal;
  Recording_editor sequence{"Sequence editor", journal};
  Recording_editor crystal{"Crystal builder", journal};
};

TEST_F(Editors, the_first_editor_and_a_current_editor_starting_again_ask_nothing) {
  EXPECT_EQ(QV::Editor::current(), nullptr);
  sequence.start();
  EXPECT_EQ(QV::Editor::current(), &sequence);
  sequence.start();
  EXPECT_EQ(QV::Editor::current(), &sequence);
  // Nothing is asked and no hook runs, both for the first start and for a repeat start of the
  // current editor.
  EXPECT_TRUE(user->reports.empty());
  EXPECT_TRUE(journal.empty());
}

TEST_F(Editors, another_editor_starting_asks_whether_to_finish_or_cancel_the_previous_one) {
  sequence.start();
  user->choices.push_back(0);
  crystal.start();
  ASSERT_EQ(user->reports.size(), 1u);
  EXPECT_EQ(user->reports[0],
            "choose: Previous \"Sequence editor\" process \n does not finished its job.\n\nDo your want to:");
  ASSERT_EQ(user->offered.size(), 1u);
  EXPECT_EQ(user->offered[0],
            (std::vector<std::string>{"Finish \"Sequence editor\"", "Cancel \"Sequence editor\""}));
}

TEST_F(Editors, the_answer_decides_what_the_previous_editor_does_and_which_one_is_current) {
  // In this table, answers 0 and 1 finish or cancel the previous job. Out-of-range answers such as
  // 5 and -7 cancel it. Answer 2 and a dismissal keep the previous job, and the previous editor
  // stays current.
  const struct {
    int answer;
    const char* previous_does;
    bool new_one_current;
  } cases[] = {
      {0, "Sequence editor.finish", true},
      {1, "Sequence editor.cancel", true},
      {2, "Sequence editor.keep", false},
      {5, "Sequence editor.cancel", true},
      {-7, "Sequence editor.cancel", true},
      // Dismissed without a choice: the previous editor stays, its job untouched.
      {Recording_user::dismissed, "Sequence editor.keep", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // Each round begins with sequence current again, since the previous round ends either with
    // none current or with sequence kept.
    sequence.start();
    // Clears the journal so only this round's hook is compared.
    journal.clear();
    user->choices.push_back(c.answer);
    crystal.start();
    EXPECT_EQ(journal, std::vector<std::string>{c.previous_does});
    EXPECT_EQ(QV::Editor::current(), c.new_one_current ? static_cast<QV::Editor*>(&crystal) : &sequence);
    // Stopping leaves no editor current, so every row starts from the same state.
    crystal.stop();
  }
}

TEST_F(Editors, a_failing_question_leaves_the_current_editor_and_its_job_alone) {
  sequence.start();
  user->fail_choose = true;
  // The question's flaw passes out of start before any hook is called.
  EXPECT_EQ(km_test::flaw_description([&] { crystal.start(); }), "Fix me");
  EXPECT_EQ(QV::Editor::current(), &sequence);
  EXPECT_TRUE(journal.empty());
}

TEST_F(Editors, stopping_or_destroying_any_editor_leaves_none_current) {
  sequence.start();
  // Stopping an editor that is not the current one still clears current.
  crystal.stop();
  EXPECT_EQ(QV::Editor::current(), nullptr);

  sequence.start();
  {
    // Destroying an editor that was never started also clears current.
    Recording_editor other("Add", journal);
  }
  EXPECT_EQ(QV::Editor::current(), nullptr);
}

// A finish that is refused ends the job there: the editor is cancelled at once and none is
// current, so nothing of it waits to be finished later; the refusal passes on. This holds on
// both routes that finish: the editor's own (complete) and the question another editor asks.
TEST_F(Editors, a_refused_finish_cancels_the_editor_at_once_on_every_route) {
  sequence.refuse_finish = true;
  sequence.start();
  EXPECT_EQ(km_test::flaw_description([&] { sequence.complete(); }), "refused");
  EXPECT_EQ(journal, (std::vector<std::string>{"Sequence editor.finish", "Sequence editor.cancel"}));

  journal.clear();
  sequence.start();
  user->choices.push_back(0);
  // Answer 0 picks finish, which is refused, so start passes the refusal on after cancelling
  // sequence.
  EXPECT_EQ(km_test::flaw_description([&] { crystal.start(); }), "refused");
  EXPECT_EQ(journal, (std::vector<std::string>{"Sequence editor.finish", "Sequence editor.cancel"}));
  EXPECT_NE(QV::Editor::current(), &sequence);
}

// Finishing the previous editor's job changes the model it works on: when that is not the model
// of the editor that starts, the question names it.
TEST_F(Editors, the_question_names_the_model_a_previous_job_on_another_model_would_change) {
  // Two separate model clones, held for the whole loop, so the previous and next editors can work
  // on different models.
  std::unique_ptr<QV::Model> held(QV::prototype<QV::Model>().clone()), other(QV::prototype<QV::Model>().clone());
  held->kit().file_name = "/data/water box.qvl";
  other->kit().file_name = "/data/other.qvl";
  const struct {
    QV::Model* previous;
    QV::Model* next;
    const char* named;  // empty: nothing named
  } cases[] = {{held.get(), other.get(), "Its job is on another model, /data/water box.qvl: finishing it changes "
                                         "that model.\n\n"},
               {held.get(), held.get(), ""},
               {nullptr, other.get(), ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    sequence.model = c.previous;
    crystal.model = c.next;
    sequence.start();
    // Cleared so that report 0 is this round's question. Answer 1 cancels, so no model changes.
    user->reports.clear();
    user->choices.push_back(1);
    crystal.start();
    ASSERT_EQ(user->reports.size(), 1u);
    EXPECT_EQ(user->reports[0], std::string("choose: Previous \"Sequence editor\" process \n does not finished its job.\n\n") +
                                    c.named + "Do your want to:");
    crystal.stop();
  }
}
