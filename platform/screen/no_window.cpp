// A build without a window system: no window can open.
#include "platform/screen/window.h"

std::unique_ptr<MonitorWindow> make_monitor_window() { return nullptr; }
