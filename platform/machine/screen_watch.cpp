/*
 * Holds the one watcher pointer that each ScreenChange copies when constructed.
 */
#include "platform/machine/screen_watch.h"

ScreenWatcher* screen_watch_detail::watcher = nullptr;

void install_screen_watcher(ScreenWatcher* watcher) { screen_watch_detail::watcher = watcher; }
