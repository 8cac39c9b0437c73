/*
 * Moves the name and options into an app without a heartbeat controller.
 */
#include "firebase_bridge/app/app.h"

#include <utility>

namespace firebase {

App::App(std::string name, FirebaseAppOptions options)
    : name_(std::move(name)), options_(std::move(options)) {}

}  // namespace firebase
