#pragma once

#include "database/DataTexts.h"

// The database's texts in the windows' current language.
TDataTexts DataTextsInCurrentLanguage();
