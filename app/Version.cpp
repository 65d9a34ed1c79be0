#include "app/Version.h"

// VOVIRO_VERSION is the project's version, given to this file alone by the build.
const char* VoviroVersion()
{
    return VOVIRO_VERSION;
}
