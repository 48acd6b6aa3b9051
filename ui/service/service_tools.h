#pragma once
// The debug panel's three service windows: each button opens its window, or
// brings it to the front while it is open, without blocking the main window.

namespace kv {

class hub;

void InstallServiceTools(hub& owner);

}  // namespace kv
