/*
 * Checks that the shell's Exit, About, Contents and Discuss prototypes are their Qt front-end
 * classes and that each clone is a new object of the same class. Discuss must report in the Info
 * tab that no discussion page exists.
 */
#include "Shell_fixture.h"

#include "Factory/Prototype_repository.h"
#include "Graphic_configuration.h"
#include "IO/User.h"

#include <QTextBrowser>
#include <gtest/gtest.h>

#include <memory>

using km_test::Shell;

TEST_F(Shell, the_shell_commands_are_registered_and_every_clone_is_an_object_of_its_own) {
  QV::Exit* exit = &QV::prototype<QV::Exit>();
  QV::About* about = &QV::prototype<QV::About>();
  EXPECT_NE(dynamic_cast<QV::Graphic_configuration::Qt_exit*>(exit), nullptr);
  EXPECT_NE(dynamic_cast<QV::Graphic_configuration::Qt_contents*>(&QV::prototype<QV::Contents>()), nullptr);
  EXPECT_NE(dynamic_cast<QV::Graphic_configuration::Qt_discuss*>(&QV::prototype<QV::Discuss>()), nullptr);
  std::unique_ptr<QV::Cloneable_command> one(exit->clone());
  std::unique_ptr<QV::Cloneable_command> two(exit->clone());
  // Two clones differ from each other and from the prototype, so every clone is a fresh object.
  EXPECT_NE(one.get(), two.get());
  EXPECT_NE(one.get(), exit);
  EXPECT_NE(dynamic_cast<QV::Graphic_configuration::Qt_exit*>(one.get()), nullptr);
  EXPECT_NE(dynamic_cast<QV::Graphic_configuration::Qt_About*>(std::unique_ptr<QV::Cloneable_command>(about->clone()).get()),
            nullptr);
}

TEST_F(Shell, discuss_tells_the_user_that_there_is_no_discussion_page) {
  QV::Graphic_configuration::Qt_discuss discuss;
  discuss.execute();
  EXPECT_NE(plain(window().info->toPlainText()).find("No discussion page is set up for this installation."),
            std::string::npos);
}
