#ifndef EMBEDDING_TEST_CONTROLS_H_
#define EMBEDDING_TEST_CONTROLS_H_

#include <windows.h>

#include <map>
#include <mutex>
#include <string>

namespace embedding {

// What tests may configure and observe of the embedding, process-wide.
class TestControls {
 public:
  static TestControls& Instance();

  void Reset();
  void Record(const std::string& event);
  std::string EventLog();

  void Claim(UINT message, LRESULT result);
  // True, with *result set, when a test claimed `message`.
  bool Claimed(UINT message, LRESULT* result);

  void CountFontReload();
  int font_reloads();
  void CountFrame();
  int frames();
  // What the last painted frame showed, in the form of FlutterDesktopTestingCopyViewLayout.
  void SetViewLayout(std::string layout);
  std::string view_layout();

 private:
  TestControls() = default;

  std::mutex mutex_;
  std::string event_log_;            // guarded by mutex_
  std::map<UINT, LRESULT> claimed_;  // guarded by mutex_
  int font_reloads_ = 0;             // guarded by mutex_
  int frames_ = 0;                   // guarded by mutex_
  std::string view_layout_;          // guarded by mutex_
};

}  // namespace embedding

#endif  // EMBEDDING_TEST_CONTROLS_H_
