/*
 * Checks how AppDataDirectory builds a path below a base folder, creates its pieces and reports
 * failures. The fixture gives each test its own temporary folder and points the process-wide base
 * at it, so the user's real data folder stays out of play. Tests that need another base, or a
 * failed lookup, stack a further override on top, which ends with its scope.
 */
#include "firebase_bridge/heartbeat/app_data_directory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "firebase_bridge/heartbeat/testing/heartbeat_test_files.h"
#include "firebase_bridge/heartbeat/testing/temp_folder.h"

namespace firebase {
namespace heartbeat {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AppDataDirectoryTest : public ::testing::Test {
 protected:
  TempFolder base_;
  // Must stay declared after base_: it is initialized from base_.utf8(), and as members are
  // destroyed in reverse order, the override ends before the folder object goes.
  ScopedAppDataBaseOverride base_override_{base_.utf8()};
};

TEST_F(AppDataDirectoryTest, RefusesBadNames) {
  const struct {
    const char* name;
    const char* error;
  } cases[] = {
      {"", "AppDataDir failed: no app_name provided"},
      {"a\\b", "AppDataDir failed: app_name should not contain backward slashes"},
      {"\\", "AppDataDir failed: app_name should not contain backward slashes"},
  };
  for (const auto& c : cases) {
    for (const bool create : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (create ? " creating" : ""));
      std::string error;
      EXPECT_EQ(AppDataDirectory(c.name, create, &error), "");
      EXPECT_EQ(error, c.error);
    }
  }
  // Covers the creating calls too: a refused name must leave nothing behind on disk.
  EXPECT_THAT(FolderEntries(base_.path()), IsEmpty());
}

TEST_F(AppDataDirectoryTest, CreatesEveryPieceOfTheName) {
  const struct {
    const char* name;
    const char* path;
  } cases[] = {
      {"firebase-heartbeat", "/firebase-heartbeat"},
      {"x//y/", "/x/y"},
      {"/x/y/z", "/x/y/z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(AppDataDirectory(c.name, true, &error), base_.utf8() + c.path);
    EXPECT_EQ(error, "");
    // Skips the leading "/" of the expected path, because appending an absolute path with
    // operator/ would discard base_.path().
    EXPECT_TRUE(std::filesystem::is_directory(base_.path() / std::filesystem::u8path(c.path + 1)));
  }
  // "x//y/" and "/x/y/z" share the folder x, so the last case also shows that pieces which already
  // exist are accepted.
  EXPECT_THAT(FolderEntries(base_.path()), ElementsAre("firebase-heartbeat", "x"));
}

TEST_F(AppDataDirectoryTest, WithoutCreatingAppendsTheNameUnchanged) {
  std::string error;
  EXPECT_EQ(AppDataDirectory("x//y/", false, &error), base_.utf8() + "/x//y/");
  EXPECT_EQ(error, "");
  EXPECT_THAT(FolderEntries(base_.path()), IsEmpty());
}

// In "x/file/y" the middle piece is the obstacle, so the error must end at "/x/file" and not give
// the whole requested path.
TEST_F(AppDataDirectoryTest, NamesThePieceThatCannotBeCreated) {
  std::filesystem::create_directory(base_.path() / "x");
  WriteFileBytes(base_.path() / "x" / "file", {});
  const struct {
    const char* name;
    std::string error;
  } cases[] = {
      {"x/file/y",
       "Could not create directory " + base_.utf8() + "/x/file: non-directory already exists"},
      {"x/file",
       "Could not create directory " + base_.utf8() + "/x/file: non-directory already exists"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(AppDataDirectory(c.name, true, &error), "");
    EXPECT_EQ(error, c.error);
  }

  // The base itself is not created: with "/missing" absent, the first piece "a" already fails, and
  // the error has no non-directory suffix.
  ScopedAppDataBaseOverride missing_base(base_.utf8() + "/missing");
  std::string error;
  EXPECT_EQ(AppDataDirectory("a/b", true, &error), "");
  EXPECT_EQ(error, "Could not create directory " + base_.utf8() + "/missing/a");
}

TEST_F(AppDataDirectoryTest, OverridesNestAndRestore) {
  TempFolder other;
  std::string error;
  {
    ScopedAppDataBaseOverride inner(other.utf8());
    EXPECT_EQ(AppDataDirectory("n", false, &error), other.utf8() + "/n");
    {
      ScopedAppDataBaseOverride failing(ScopedAppDataBaseOverride::LookupFailure{-2147467259});
      EXPECT_EQ(AppDataDirectory("n", false, &error), "");
      EXPECT_EQ(error,
                "Failed to find the local application data directory (error code: -2147467259)");
    }
    // Success leaves the error text alone, so the failed lookup's message would otherwise survive
    // to the final check.
    error.clear();
    EXPECT_EQ(AppDataDirectory("n", false, &error), other.utf8() + "/n");
  }
  EXPECT_EQ(AppDataDirectory("n", false, &error), base_.utf8() + "/n");
  EXPECT_EQ(error, "");
}

// An empty result alone does not mean failure; a caller tells the two cases apart by the error
// text.
TEST_F(AppDataDirectoryTest, AnEmptyBaseFolderGivesAnEmptyPathWithoutError) {
  ScopedAppDataBaseOverride empty("");
  std::string error;
  EXPECT_EQ(AppDataDirectory("n", true, &error), "");
  EXPECT_EQ(error, "");
}

}  // namespace
}  // namespace heartbeat
}  // namespace firebase
