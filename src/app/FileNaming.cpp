#include "app/FileNaming.h"
