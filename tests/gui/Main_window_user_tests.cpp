#include "Shell_fixture.h"

#include "Collections/Array_of.h"
#include "Dialog_choose.h"
#include "IO/Logger.h"
#include "IO/User.h"
#include "Main_window_user.h"
#include "Message_view.h"
#include "support/Due_during_long_event.h"
#include "support/Program_tree.h"
#include "Util/Text.h"
#include "timer/Platform_timer.h"

#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>

using km_test::Shell;
using km_test::whole_file;

namespace {

const QString separator = QString(52, '_');

int count_of(const QString& text, const QString& part) { return text.count(part); }

// A counter that the test moves by hand, in ticks of 100 ns.
std::int64_t fake_ticks = 0;
bool fake_counter(std::int64_t& ticks) {
  ticks = fake_ticks;
  return true;
}

void advance(double seconds) { fake_ticks += static_cast<std::int64_t>(seconds * 1e7); }

}  // namespace

TEST_F(Shell, messages_to_a_tab_in_the_background_mark_it_and_set_the_first_unseen_one_apart) {
  QV::Main_window& w = window();
  QV::User& user = QV::User::instance();
  QTabWidget* area = w.tabWidget_middle;
  const int info_tab = area->indexOf(w.tab_Info);

  area->setCurrentWidget(w.tab_Warn);
  user.info("first");
  user.info("second");
  EXPECT_FALSE(area->tabIcon(info_tab).isNull());
  EXPECT_EQ(count_of(w.info->toPlainText(), separator), 1);
  // Each message after its time stamp, the separator only before the first.
  const QString shown = w.info->toPlainText();
  EXPECT_TRUE(QRegularExpression(separator + "\\s*\\d\\d:\\d\\d:\\d\\d first\\s*\\d\\d:\\d\\d:\\d\\d second").match(shown).hasMatch())
      << plain(shown);

  // Looking at the tab clears the mark; the next unseen message is set apart again.
  area->setCurrentWidget(w.tab_Info);
  EXPECT_TRUE(area->tabIcon(info_tab).isNull());
  user.info("seen at once");
  EXPECT_TRUE(area->tabIcon(info_tab).isNull());
  EXPECT_EQ(count_of(w.info->toPlainText(), separator), 1);
  area->setCurrentWidget(w.tab_Log);
  user.info("third");
  EXPECT_EQ(count_of(w.info->toPlainText(), separator), 2);
}

// A warning repeated (a refused close clicked again) after the user has looked at it and gone to
// another tab marks the tab again, and stays one counted paragraph.
TEST_F(Shell, a_repeated_warning_marks_its_tab_in_the_background_again) {
  QV::Main_window& w = window();
  QV::User& user = QV::User::instance();
  QTabWidget* area = w.tabWidget_middle;
  const int warn_tab = area->indexOf(w.tab_Warn);
  area->setCurrentWidget(w.tab_Info);
  user.warning("the window can not be closed");
  EXPECT_FALSE(area->tabIcon(warn_tab).isNull());
  area->setCurrentWidget(w.tab_Warn);
  EXPECT_TRUE(area->tabIcon(warn_tab).isNull());
  area->setCurrentWidget(w.tab_Info);
  user.warning("the window can not be closed");
  EXPECT_FALSE(area->tabIcon(warn_tab).isNull()) << "a repeat in the background left no mark";
  const QString shown = w.warn->toPlainText();
  EXPECT_EQ(shown.count("the window can not be closed"), 1) << plain(shown);
  EXPECT_EQ(shown.count("(2 times)"), 1) << plain(shown);
}

TEST_F(Shell, errors_are_underlined_in_their_colour_and_warnings_look_like_information) {
  QV::Main_window& w = window();
  QV::User& user = QV::User::instance();
  w.tabWidget_middle->setCurrentWidget(w.tab_Warn);
  user.warning("careful <here>\nsecond line");
  user.error("broken @<TRIPOS>ATOM");
  const std::string html = plain(w.warn->toHtml());
  EXPECT_NE(html.find("color:#888888"), std::string::npos);
  EXPECT_NE(html.find("color:#316663;\">careful &lt;here&gt;"), std::string::npos) << html;
  EXPECT_NE(html.find("text-decoration: underline; color:#ac7620;\">broken @&lt;TRIPOS&gt;ATOM"), std::string::npos) << html;
  const std::string text = plain(w.warn->toPlainText());
  EXPECT_TRUE(QRegularExpression("careful <here>\\s*\nsecond line\\s*\\d\\d:\\d\\d:\\d\\d broken @<TRIPOS>ATOM")
                  .match(QString::fromStdString(text))
                  .hasMatch())
      << text;
  EXPECT_EQ(w.tabWidget_middle->tabIcon(w.tabWidget_middle->indexOf(w.tab_Warn)).isNull(), true);
}

TEST_F(Shell, the_status_text_goes_to_the_status_label) {
  QV::User::instance().status("Reading a file");
  EXPECT_EQ(plain(window().status_label->text()), "Reading a file");
}

TEST_F(Shell, questions_and_choices_go_through_the_dialogs_and_keep_the_answer_unless_cancelled) {
  QV::User& user = QV::User::instance();
  QString title;
  answer_dialogs([&](QDialog& d) {
    title = d.windowTitle();
    return int(QMessageBox::No);
  });
  EXPECT_FALSE(user.question("Save?"));
  EXPECT_EQ(plain(title), "Question");
  answer_dialogs([](QDialog&) { return int(QMessageBox::Yes); });
  EXPECT_TRUE(user.question("Save?"));

  QV::Array_of_obj<QV::Text> items;
  items.append(QV::Text("alpha"));
  items.append(QV::Text("beta gamma"));
  int index = 7;
  QV::Text choice("kept");
  answer_dialogs([](QDialog& d) {
    auto& choose = dynamic_cast<QV::Dialog_choose&>(d);
    EXPECT_EQ(choose.label->text(), "Pick one");
    EXPECT_EQ(choose.listWidget->count(), 2);
    choose.listWidget->setCurrentRow(1);
    return int(QDialog::Rejected);
  });
  EXPECT_FALSE(user.choose("Pick one", items, index));
  EXPECT_FALSE(user.choose("Pick one", items, choice));
  EXPECT_EQ(index, 7);
  EXPECT_EQ(choice, QV::Text("kept"));
  answer_dialogs([](QDialog& d) {
    dynamic_cast<QV::Dialog_choose&>(d).listWidget->setCurrentRow(1);
    return int(QDialog::Accepted);
  });
  EXPECT_TRUE(user.choose("Pick one", items, index));
  EXPECT_TRUE(user.choose("Pick one", items, choice));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(choice, QV::Text("beta gamma"));

  answer_dialogs([&](QDialog& d) {
    auto& box = dynamic_cast<QMessageBox&>(d);
    title = box.windowTitle() + "|" + box.text();
    return int(QMessageBox::Ok);
  });
  user.fatal_error("It all went wrong.");
  EXPECT_EQ(plain(title), "Error|It all went wrong.");
}

TEST_F(Shell, the_busy_clock_lets_events_run_every_tenth_of_a_second_and_animates_every_three_tenths) {
  QV::Main_window& w = window();
  QV::User& user = QV::User::instance();
  const platform::Counter_source saved = platform::set_counter_source(&fake_counter);
  user.clock();  // the first call may take the first reading
  advance(1.0);
  user.status("Working");
  user.clock();
  const std::string after_step = plain(w.status_label->text());
  ASSERT_EQ(after_step.substr(0, 8), "Working ");
  ASSERT_EQ(after_step.size(), 9u);

  // From that step on, seconds on the counter and what a call then does: many calls within a
  // twentieth of a second change nothing and run nothing; then events run each twentieth (a menu
  // opens while a computation goes on), inside the clock, and the status text moves each three
  // tenths.
  struct Call {
    double at;
    int calls;
    bool events, animated;
  };
  const Call calls[] = {{0.045, 50, false, false}, {0.055, 1, true, false}, {0.1, 1, false, false},
                        {0.11, 1, true, false},    {0.2, 1, true, false},   {0.24, 1, false, false},
                        {0.32, 1, true, true},     {0.36, 1, false, false}};
  double at = 0;
  for (const Call& c : calls) {
    SCOPED_TRACE(c.at);
    bool ran = false, ran_inside_clock = false;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
          ran = true;
          ran_inside_clock = QV::Main_window_user::busy_clock_running();
        },
        Qt::QueuedConnection);
    const std::string before = plain(w.status_label->text());
    for (int i = 1; i <= c.calls; ++i) {
      advance((c.at - at) / c.calls);
      user.clock();
    }
    at = c.at;
    EXPECT_EQ(ran, c.events);
    EXPECT_EQ(ran_inside_clock, c.events);
    EXPECT_EQ(plain(w.status_label->text()) != before, c.animated) << before;
    // What did not run now waits for the next run.
    if (!ran) QCoreApplication::sendPostedEvents();
  }

  // The animation runs through " ", ".", ":", ".", " " whatever phase it is in.
  std::string animation;
  for (int i = 0; i < 10; ++i) {
    advance(0.31);
    user.clock();
    const std::string s = plain(w.status_label->text());
    ASSERT_EQ(s.size(), 9u) << s;
    animation += s.back();
  }
  EXPECT_NE((std::string(" .:.  .:. ") + " .:.  .:. ").find(animation), std::string::npos) << animation;
  EXPECT_FALSE(QV::Main_window_user::busy_clock_running());

  // A one-character status gets a blank and the animation character.
  user.status("X");
  advance(0.31);
  user.clock();
  EXPECT_EQ(plain(w.status_label->text()).size(), 3u);
  platform::set_counter_source(saved);
}

// The first busy-clock call of a process lets waiting events run: no clock ran them before it
// (the first long computation would hold them a pause longer). Checked in a fresh process.
TEST_F(Shell, the_first_busy_clock_call_of_a_process_lets_events_run) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        window();
        bool ran = false;
        QMetaObject::invokeMethod(qApp, [&] { ran = true; }, Qt::QueuedConnection);
        QV::User::instance().clock();
        std::_Exit(ran ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

// The timers and input that came due while a long event ran (a view's paint) run in the same
// clock call, not a pause later at the next.
TEST_F(Shell, the_busy_clock_runs_the_events_that_came_due_while_a_long_one_ran) {
  window();
  QV::User& user = QV::User::instance();
  const platform::Counter_source saved = platform::set_counter_source(&fake_counter);
  user.clock();
  advance(1.0);
  const km_test::Due_during_long_event events;
  user.clock();
  platform::set_counter_source(saved);
  EXPECT_TRUE(events.long_ran);
  EXPECT_TRUE(events.due_ran);
}

TEST_F(Shell, every_message_is_a_paragraph_of_its_own_and_a_tab_keeps_the_latest_ones) {
  QV::Main_window& w = window();
  QV::User& user = QV::User::instance();
  struct Tab {
    const char* name;
    QTextBrowser* view;
    std::function<void(const QString&)> write;
  };
  const Tab tabs[] = {
      {"Info", w.info, [&](const QString& m) { user.info(QV::Text(m)); }},
      {"Warn", w.warn, [&](const QString& m) { user.warning(QV::Text(m)); }},
      {"Log", w.log_browser, [](const QString& m) { QV::Logger::instance().write(QV::Text(m + "\n")); }},
  };
  for (const Tab& tab : tabs) {
    SCOPED_TRACE(tab.name);
    QTextDocument* document = tab.view->document();
    const int before = document->blockCount();
    tab.write("one");
    tab.write("two");
    tab.write("three");
    // Adding a message lays out its own paragraph, not everything the tab holds.
    EXPECT_GE(document->blockCount(), before + 2);
    EXPECT_TRUE(document->lastBlock().text().contains("three")) << plain(document->lastBlock().text());
    EXPECT_FALSE(document->lastBlock().text().contains("two"));
    for (int i = 0; i < QV::Message_view::kept_paragraphs + 10; ++i) tab.write(QString("message %1").arg(i));
    EXPECT_LE(document->blockCount(), QV::Message_view::kept_paragraphs);
    EXPECT_FALSE(tab.view->toPlainText().contains("three")) << "the oldest messages stay";
    EXPECT_TRUE(document->lastBlock().text().contains(QString("message %1").arg(QV::Message_view::kept_paragraphs + 9)));
  }
  // The log file keeps every record.
  const std::string file = whole_file(root() + "Report/_log.txt");
  EXPECT_NE(file.find("three\nmessage 0\n"), std::string::npos);
}

TEST_F(Shell, a_warning_repeated_in_a_row_stays_one_paragraph_that_counts_its_repetitions) {
  QV::Main_window& w = window();
  QV::User& user = QV::User::instance();
  w.tabWidget_middle->setCurrentWidget(w.tab_Log);
  user.warning("earlier");
  const int before = w.warn->document()->blockCount();
  for (int i = 0; i < 250; ++i) user.warning("Undefined atom type.");
  EXPECT_EQ(w.warn->document()->blockCount(), before + 1);
  const QString last = w.warn->document()->lastBlock().text();
  EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d Undefined atom type. \\(250 times\\)$").match(last).hasMatch())
      << plain(last);
  // The mark of the first unseen message stays before the repeated one.
  EXPECT_EQ(count_of(w.warn->toPlainText(), separator), 1);
  EXPECT_TRUE(w.warn->toPlainText().contains("earlier"));
  // Another message in between starts the count anew; so does an error with the same text.
  user.info("done");
  user.warning("Undefined atom type.");
  user.error("Undefined atom type.");
  EXPECT_EQ(w.warn->document()->blockCount(), before + 3);
  EXPECT_FALSE(w.warn->document()->lastBlock().text().contains("times"));
}
