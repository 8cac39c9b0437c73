// One stand-in plugin library: it answers on "tilborn.standin/<registrar name>" with its
// registrar name, so the Dart side can see that it is registered and wired to the messenger
// of its own registrar. Built once per plugin with STANDIN_REGISTRAR_NAME and
// STANDIN_REGISTER_FUNCTION set.

#include <memory>
#include <string>
#include <vector>

#include "embedding/flutter_windows.h"
#include "flutter/encodable_value.h"
#include "flutter/standard_message_codec.h"

namespace {

constexpr char kRegistrarName[] = STANDIN_REGISTRAR_NAME;

void AnswerWithName(FlutterDesktopMessengerRef messenger, const FlutterDesktopMessage* message,
                    void* /*user_data*/) {
  const std::unique_ptr<std::vector<uint8_t>> reply =
      flutter::StandardMessageCodec::GetInstance().EncodeMessage(
          flutter::EncodableValue(std::string(kRegistrarName)));
  FlutterDesktopMessengerSendResponse(messenger, message->response_handle, reply->data(),
                                      reply->size());
}

}  // namespace

extern "C" __declspec(dllexport) void STANDIN_REGISTER_FUNCTION(
    FlutterDesktopPluginRegistrarRef registrar) {
  const std::string channel = std::string("tilborn.standin/") + kRegistrarName;
  FlutterDesktopMessengerSetCallback(FlutterDesktopPluginRegistrarGetMessenger(registrar),
                                     channel.c_str(), AnswerWithName, nullptr);
}
