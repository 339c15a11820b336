/*
 * Brings up the graphic mode for one GUI test on a fresh program tree and takes it down again.
 * SetUp fills the tree before the engine restarts and the configuration reads it, and TearDown
 * undoes the steps in reverse order.
 */
#include "Shell_fixture.h"

#include "Factory/Configuration.h"
#include "Factory/Prototype_repository.h"
#include "Graphic_configuration.h"
#include "IO/User.h"
#include "support/Log_capture.h"

namespace km_test {

namespace {

char program_path[] = "/opt/kestrane/bin/kestrane";
char* arguments[] = {program_path, nullptr};

}  // namespace

void Shell::restart_engine() {
  Log_capture quiet;
  QV::Prototype_repository::instance().restart();
  QV::User::forget_instance();
  QV::Configuration::forget_engine_start();
}

void Shell::SetUp() {
  Program_tree::SetUp();
  fill_tree();
  restart_engine();
  configuration_ = new QV::Graphic_configuration(1, arguments);
  window_ = &QV::Main_window::instance();
  // Reads the current runner by swapping in an empty one, then puts it straight back; TearDown
  // restores it so a test's answer_dialogs does not outlive the test.
  saved_runner_ = QV::set_modal_runner(QV::Modal_runner());
  QV::set_modal_runner(saved_runner_);
}

void Shell::TearDown() {
  QV::set_modal_runner(saved_runner_);
  delete QV::Main_window::existing();
  restart_engine();
  delete configuration_;
  Program_tree::TearDown();
}

void Shell::answer_dialogs(std::function<int(QDialog&)> answer) { QV::set_modal_runner(std::move(answer)); }

}  // namespace km_test
