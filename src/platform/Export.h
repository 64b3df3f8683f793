#pragma once
// How the five plugin functions leave the library under their plain names.

#ifdef _WIN32
#define ORVANE_EXPORT extern "C" __declspec(dllexport)
#else
#define ORVANE_EXPORT extern "C" __attribute__((visibility("default")))
#endif
