#ifndef PLUGINS_HOST_PLUGINS_H_
#define PLUGINS_HOST_PLUGINS_H_

#include "flutter/plugin_registry.h"

// Registers the host's seven plugins with `registry` (the engine of the view controller),
// always in the same order: each plugin's registrar is looked up by its name just before its
// registration function is called with it. Nothing is examined or reported.
void RegisterHostPlugins(flutter::PluginRegistry* registry);

#endif  // PLUGINS_HOST_PLUGINS_H_
