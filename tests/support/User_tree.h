#ifndef KM_TESTS_USER_TREE_H
#define KM_TESTS_USER_TREE_H

#include "Factory/Prototype_repository.h"
#include "IO/User.h"
#include "support/Log_capture.h"
#include "support/Program_tree.h"
#include "support/Recording_user.h"

namespace km_test {

// A temporary program tree and an emptied prototype repository holding only a recording user;
// the repository is emptied again afterwards.
class User_tree : public Program_tree {
 protected:
  void SetUp() override {
    Program_tree::SetUp();
    restart_repository();
    QV::Prototype_repository::instance().add(QV::Any(static_cast<QV::User*>(&user)));
  }
  void TearDown() override {
    restart_repository();
    Program_tree::TearDown();
  }
  static void restart_repository() {
    Log_capture quiet;
    QV::Prototype_repository::instance().restart();
    QV::User::forget_instance();
  }

  Recording_user user;
};

}  // namespace km_test

#endif
