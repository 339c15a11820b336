#include "Storable_fixture.h"

#include "Atom/Atom.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Storable/Storable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class Changed_on_disk : public km_test::Storable_fixture {
 protected:
  QV::Storable& storable() { return model->kit().storable(); }
  std::string changed(const std::string& file) { return storable().changed_on_disk(file.c_str()).c_str(); }
  std::string gone() { return storable().gone_from_disk().c_str(); }
};

const char* const water = "3\nwater\nO 0 0 0\nH 0.96 0 0\nH -0.24 0.93 0\n";
const char* const other_water = "3\nwater\nO 0 0 0\nH 0.97 0 0\nH -0.24 0.93 0\n";  // same size

// The file a model read is known under any name that leads to it; the record goes with the file
// the model last read whole or wrote, and speaks of it only.
TEST_F(Changed_on_disk, the_record_follows_the_file_last_read_or_written_under_any_of_its_names) {
  const std::string a = write("Work/a.xyz", water);
  fs::create_directories(path("Work/sub"));
  fs::create_symlink(a, path("Work/link.xyz"));
  model->load_replacing(path("Work/sub/../a.xyz").c_str(), "auto detect");
  ASSERT_EQ(model->atom_count(), 3);
  EXPECT_EQ(changed(a), "");
  write("Work/a.xyz", other_water);
  for (const std::string& name : {a, path("Work/sub/../a.xyz"), path("Work/link.xyz")})
    EXPECT_EQ(changed(name), name + " has changed on disk since it was read.");
  EXPECT_TRUE(storable().changed_since_saved());

  // A file that does not read whole leaves the record with the file read before.
  const std::string broken = write("Work/broken.xyz", "3\nwater\nO 0 0 0\n");
  model->load_replacing(broken.c_str(), "auto detect");
  EXPECT_EQ(changed(a), a + " has changed on disk since it was read.");

  // Saved under a new name: that file is the model's now; the old one no longer concerns it.
  const std::string b = path("Work/b.xyz");
  ASSERT_TRUE(storable().save(b.c_str(), "auto detect"));
  EXPECT_EQ(changed(a), "");
  EXPECT_EQ(changed(b), "");
  EXPECT_FALSE(storable().changed_since_saved());
  const std::string ours = read(b);
  write("Work/b.xyz", "3\nwater\nO 0 0 0\nH 0.96 0 0\nH -0.24 0.93 1\n");
  EXPECT_EQ(changed(b), b + " has changed on disk since it was saved.");
  EXPECT_TRUE(storable().changed_since_saved());
  write("Work/b.xyz", ours);  // the same bytes again: as written
  EXPECT_EQ(changed(b), "");
  // Gone: a save only puts it back, but the model is now the one copy of what it held.
  EXPECT_EQ(gone(), "");
  fs::remove(b);
  EXPECT_EQ(changed(b), "");
  EXPECT_EQ(gone(), b + " has gone from disk since it was saved.");
  EXPECT_TRUE(storable().changed_since_saved());
  model->atom(0).set_position(0.5, 0, 0);
  ASSERT_TRUE(storable().write(false));
  EXPECT_EQ(changed(b), "");
  EXPECT_EQ(gone(), "");
  EXPECT_FALSE(storable().changed_since_saved());
  write("Work/b.xyz", other_water);
  EXPECT_EQ(changed(b), b + " has changed on disk since it was saved.");

  // A load that makes the type read the model's takes that file as the one read.
  const std::string c = write("Work/c.xyz", water);
  storable().load(c.c_str(), "auto detect", true);
  EXPECT_EQ(changed(c), "");
  write("Work/c.xyz", other_water);
  EXPECT_EQ(changed(c), c + " has changed on disk since it was read.");
}

}  // namespace
