#pragma once

// The program's version in plain #defines: app_version.h and the Windows resource script (src/runner/velkor.rc)
// both read it, so nothing but the preprocessor may appear here.

#define VELKOR_VERSION_MAJOR 1
#define VELKOR_VERSION_MINOR 0
#define VELKOR_VERSION_PATCH 5
#define VELKOR_BUILD_NUMBER 11
#define VELKOR_VERSION_TEXT "1.0.5"
#define VELKOR_VERSION_WITH_BUILD_TEXT "1.0.5+11"
