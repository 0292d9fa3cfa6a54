// Symbol visibility of the component libraries: each library is built with
// hidden symbols, and only its factory function (and the few test hooks named
// in its header) are exported.
#pragma once

#define ZEV_EXPORT __attribute__((visibility("default")))
