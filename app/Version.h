#pragma once
// The program's version, one constant for the version box, `voviro --version`
// and the build (the project's version in CMakeLists.txt).

// "1.12"
const char* VoviroVersion();
