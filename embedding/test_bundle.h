#ifndef EMBEDDING_TEST_BUNDLE_H_
#define EMBEDDING_TEST_BUNDLE_H_

#include <string>

namespace embedding {

// A throw-away application bundle for tests, beside the running executable:
// <executable folder>\test_bundles\<unique>\data with the peer script as app.so, an empty
// flutter_assets folder and icudtl.dat. The whole <unique> folder goes with the object.
class TestBundle {
 public:
  struct Parts {
    bool app_library = true;
    bool assets_folder = true;
  };

  explicit TestBundle(const std::string& peer_script) : TestBundle(peer_script, Parts{}) {}
  TestBundle(const std::string& peer_script, Parts parts);
  ~TestBundle();

  TestBundle(const TestBundle&) = delete;
  TestBundle& operator=(const TestBundle&) = delete;

  // The absolute folder that holds "data".
  const std::wstring& root() const { return root_; }
  // The absolute bundle folder, root()\data.
  std::wstring data_folder() const { return root_ + L"\\data"; }
  // The bundle folder relative to the executable's folder.
  std::wstring relative_data_folder() const { return relative_root_ + L"\\data"; }

 private:
  std::wstring root_;
  std::wstring relative_root_;
};

// The folder of the running executable, without a trailing separator.
std::wstring ExecutableFolder();

}  // namespace embedding

#endif  // EMBEDDING_TEST_BUNDLE_H_
