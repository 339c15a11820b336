#ifndef KM_TESTS_ENGINE_PROTOTYPES_H
#define KM_TESTS_ENGINE_PROTOTYPES_H

#include "support/Log_capture.h"
#include "support/Recording_user.h"

#include <gtest/gtest.h>

namespace km_test {

// Each test starts from a fresh repository holding a recording user and what the engine's
// start-up registers (the default prototypes), and leaves an empty repository behind. The work
// is done in the constructor and destructor, so that a derived fixture may hold atoms and bonds
// as members: they are made after the prototypes and go before them. Log records are captured,
// not written.
class Engine_prototypes : public ::testing::Test {
 protected:
  Engine_prototypes();
  ~Engine_prototypes() override;
  // Empties the repository (and forgets the user) without registering anything.
  static void empty_repository();

  Log_capture log;
  Recording_user* user = nullptr;  // owned by the repository
};

}  // namespace km_test

#endif
