#include "embedding/scripted_peer.h"

#include <cstdio>
#include <utility>

#include "embedding/message_text.h"

namespace embedding {

namespace {

// What the view shows of `step`.
ReportItem StepItem(ReportItem::Kind kind, const PeerStep& step, std::string text = "") {
  ReportItem item;
  item.kind = kind;
  item.line = step.line;
  item.text = std::move(text);
  return item;
}

}  // namespace

void WriteTranscriptLine(const std::string& line) {
  // One write per line, so lines of other threads (the process log) never split it.
  const std::string text = line + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void WriteStepLine(const std::string& line) {
  const std::string text = "peer-step: " + line + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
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
      ReportItem item = StepItem(ReportItem::Kind::kSend, step,
                                 MessageText(step.message.data(), step.message.size()));
      item.channel = step.channel;
      item.undecodable = !MessageDecodes(step.message.data(), step.message.size());
      host_->ShowItem(item);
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
      ReportItem item = StepItem(ReportItem::Kind::kHeld, step);
      // A match says nothing in the transcript, so that that of a passing script reads as
      // before; the view shows both verdicts.
      if (reply != step.message) {
        item.kind = ReportItem::Kind::kFailed;
        item.text = MessageText(reply.data(), reply.size());
        item.want = MessageText(step.message.data(), step.message.size());
        WriteTranscriptLine("peer: mismatch " + std::to_string(step.line) + " got " + item.text +
                            " want " + item.want);
      }
      host_->ShowItem(item);
      host_->ScheduleTurn(0);
      return;
    }
    case PeerStep::Kind::kWait: {
      host_->ShowItem(StepItem(ReportItem::Kind::kWait, step, std::to_string(step.milliseconds)));
      host_->ScheduleTurn(step.milliseconds);
      return;
    }
    case PeerStep::Kind::kQuit: {
      host_->ShowItem(StepItem(ReportItem::Kind::kQuit, step));
      host_->CloseWindow();
      return;
    }
    case PeerStep::Kind::kError: {
      WriteTranscriptLine("peer: error " + std::to_string(step.line) + " " + step.error);
      host_->ShowItem(StepItem(ReportItem::Kind::kError, step, step.error));
      host_->ScheduleTurn(0);
      return;
    }
  }
}

void ScriptedPeer::OnReply(const std::string& channel, const uint8_t* data, size_t size) {
  Settle(channel, data, size, true);
}

void ScriptedPeer::OnUnhandled(const std::string& channel) {
  // On standard error, beside the client wrapper's errors, so that the transcript's lines on
  // standard output stay as they are; the reply follows as for any empty reply.
  const std::string text = "Nothing handles channel " + channel + ": the reply is empty\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  Settle(channel, nullptr, 0, false);
}

void ScriptedPeer::Settle(const std::string& channel, const uint8_t* data, size_t size,
                          bool handled) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!waiting_ || ended_) return;
    waiting_ = false;
    last_reply_.assign(data, data + size);
    // Written while the outstanding send is settled, so a reply never races Shutdown, and
    // shown at once after it, so that what the view and a terminal show keeps its order.
    WriteTranscriptLine("peer: reply " + channel + " " + TranscriptHex(data, size));
    ReportItem item;
    item.kind = ReportItem::Kind::kReply;
    item.text = MessageText(data, size);
    item.unhandled = !handled;
    host_->ShowItem(item);
  }
  host_->ScheduleTurn(0);
}

void ScriptedPeer::Shutdown() {
  std::lock_guard<std::mutex> guard(mutex_);
  if (ended_) return;
  ended_ = true;
  if (waiting_) {
    waiting_ = false;
    WriteTranscriptLine("peer: noreply " + waiting_channel_);
    ReportItem item;
    item.kind = ReportItem::Kind::kNoReply;
    host_->ShowItem(item);
  }
}

}  // namespace embedding
