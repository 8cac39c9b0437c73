#include "embedding/scripted_peer.h"

#include <cstdio>

#include "embedding/message_text.h"

namespace embedding {

void WriteTranscriptLine(const std::string& line) {
  // One write per line, so lines of other threads (the process log) never split it.
  const std::string text = line + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

ScriptedPeer::ScriptedPeer(std::vector<PeerStep> steps, std::vector<std::string> arguments,
                           PeerHost* host)
    : steps_(std::move(steps)), arguments_(std::move(arguments)), host_(host) {}

void ScriptedPeer::Start() { host_->ScheduleTurn(0); }

void ScriptedPeer::Turn() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (waiting_ || ended_) return;
  }
  if (!started_) {
    // The Dart side starts once the message loop runs, after the host has set up.
    started_ = true;
    WriteTranscriptLine("peer: args " + JsonStringArray(arguments_));
  }
  if (next_step_ >= steps_.size()) return;
  const PeerStep& step = steps_[next_step_++];
  switch (step.kind) {
    case PeerStep::Kind::kSend: {
      {
        std::lock_guard<std::mutex> guard(mutex_);
        waiting_ = true;
        waiting_channel_ = step.channel;
      }
      host_->ShowLine("send " + step.channel + ": " +
                      MessageText(step.message.data(), step.message.size()));
      // The answer schedules the next step.
      host_->SendToHost(step.channel, step.message);
      return;
    }
    case PeerStep::Kind::kExpect: {
      std::vector<uint8_t> reply;
      {
        std::lock_guard<std::mutex> guard(mutex_);
        reply = last_reply_;
      }
      // A match says nothing, so that a transcript of a passing script reads as before.
      if (reply != step.message) {
        WriteTranscriptLine("peer: mismatch " + std::to_string(step.line) + " got " +
                            MessageText(reply.data(), reply.size()) + " want " +
                            MessageText(step.message.data(), step.message.size()));
      }
      host_->ScheduleTurn(0);
      return;
    }
    case PeerStep::Kind::kWait:
      host_->ScheduleTurn(step.milliseconds);
      return;
    case PeerStep::Kind::kQuit:
      host_->ShowLine("quit");
      host_->CloseWindow();
      return;
    case PeerStep::Kind::kError:
      WriteTranscriptLine("peer: error " + std::to_string(step.line) + " " + step.error);
      host_->ScheduleTurn(0);
      return;
  }
}

void ScriptedPeer::OnReply(const std::string& channel, const uint8_t* data, size_t size) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!waiting_ || ended_) return;
    waiting_ = false;
    last_reply_.assign(data, data + size);
    // Written while the outstanding send is settled, so a reply never races Shutdown.
    WriteTranscriptLine("peer: reply " + channel + " " + TranscriptHex(data, size));
  }
  host_->ShowLine("reply " + channel + ": " + MessageText(data, size));
  host_->ScheduleTurn(0);
}

void ScriptedPeer::Shutdown() {
  std::lock_guard<std::mutex> guard(mutex_);
  if (ended_) return;
  ended_ = true;
  if (waiting_) {
    waiting_ = false;
    WriteTranscriptLine("peer: noreply " + waiting_channel_);
  }
}

}  // namespace embedding
