#ifndef FLUTTER_PLUGIN_H_
#define FLUTTER_PLUGIN_H_

namespace flutter {

// A plugin registered with an engine; owned by its registrar, which destroys it when the
// engine ends.
class Plugin {
 public:
  virtual ~Plugin() = default;
};

}  // namespace flutter

#endif  // FLUTTER_PLUGIN_H_
