#pragma once
// The program's version, one place for all: the build passes the project's version.
#ifndef TSF_VERSION
#error "TSF_VERSION comes from the build (the CMake project's version)"
#endif

namespace tsf {

inline constexpr const char* kVersion = TSF_VERSION;

}  // namespace tsf
