#ifndef EMBEDDING_SCRIPTED_PEER_H_
#define EMBEDDING_SCRIPTED_PEER_H_

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "embedding/peer_report.h"
#include "embedding/peer_script.h"

namespace embedding {

// What the peer needs of the engine that runs it.
class PeerHost {
 public:
  virtual ~PeerHost() = default;
  // Hands a message to the host's channel handler; the answer comes back through
  // ScriptedPeer::OnReply, at once or later.
  virtual void SendToHost(const std::string& channel, const std::vector<uint8_t>& message) = 0;
  // Runs ScriptedPeer::Turn on a later turn of the message loop, after `delay_ms`.
  virtual void ScheduleTurn(unsigned delay_ms) = 0;
  // Closes the top-level window as a user would.
  virtual void CloseWindow() = 0;
  // Shows what happened in the view. Any thread.
  virtual void ShowItem(const ReportItem& item) = 0;
};

// The Dart side played from a script: one step per loop turn, and a transcript of what it
// sees on standard output.
class ScriptedPeer {
 public:
  ScriptedPeer(std::vector<PeerStep> steps, std::vector<std::string> arguments, PeerHost* host);

  // Schedules the first turn, which writes the arguments line.
  void Start();
  // Runs the next step (UI thread).
  void Turn();
  // The answer to the outstanding send; any thread.
  void OnReply(const std::string& channel, const uint8_t* data, size_t size);
  // The outstanding send went to a channel that nothing handles: its reply is empty, and the
  // view and standard error say why (UI thread).
  void OnUnhandled(const std::string& channel);
  // Reports the send still waiting for its answer; the engine is ending.
  void Shutdown();

 private:
  std::vector<PeerStep> steps_;
  std::vector<std::string> arguments_;
  PeerHost* host_;
  // Settles the outstanding send with its reply.
  void Settle(const std::string& channel, const uint8_t* data, size_t size, bool handled);

  bool started_ = false;  // UI thread only
  size_t next_step_ = 0;  // UI thread only
  std::mutex mutex_;
  bool waiting_ = false;             // guarded by mutex_
  std::string waiting_channel_;      // guarded by mutex_
  std::vector<uint8_t> last_reply_;  // guarded by mutex_; what `expect` checks
  bool ended_ = false;               // guarded by mutex_
};

// Writes one transcript line to standard output and flushes it.
void WriteTranscriptLine(const std::string& line);

// Writes "peer-step: " and `line` to standard error and flushes it.
void WriteStepLine(const std::string& line);

}  // namespace embedding

#endif  // EMBEDDING_SCRIPTED_PEER_H_
