#ifndef FIREBASE_BRIDGE_CHANNEL_HOST_API_CHANNEL_H_
#define FIREBASE_BRIDGE_CHANNEL_HOST_API_CHANNEL_H_

#include <array>
#include <cstddef>
#include <utility>

#include "firebase_bridge/channel/request_handler.h"
#include "flutter/binary_messenger.h"
#include "flutter/standard_message_codec.h"

namespace firebase_core_windows {

// One channel of a host API: its name and the function that answers a request on it by
// checking the arguments and calling the API. Each host API keeps one table of these, so its
// channels are named, installed and removed in one place.
template <typename Api>
struct HostApiChannel {
  const char* name;
  void (*handle)(Api& api, RequestHandler& request);

  // Installs the handler of every channel of `table` on `messenger`, in table order, calling
  // `api`, which must stay alive while messages can arrive; a null `api` removes them.
  template <std::size_t N>
  static void AttachAll(const std::array<HostApiChannel, N>& table,
                        flutter::BinaryMessenger* messenger,
                        const flutter::StandardMessageCodec& codec, Api* api) {
    for (const HostApiChannel& channel : table) {
      RequestHandler::Body body;
      if (api != nullptr) {
        body = [api, call = channel.handle](RequestHandler& request) { call(*api, request); };
      }
      RequestHandler::Install(messenger, channel.name, codec, std::move(body));
    }
  }
};

}  // namespace firebase_core_windows

#endif  // FIREBASE_BRIDGE_CHANNEL_HOST_API_CHANNEL_H_
