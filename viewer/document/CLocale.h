#pragma once
// The C locale as a locale object, so that scanning and formatting numbers of
// data files need not depend on (or change) the process locale, which Qt sets
// from the environment. Created on first use, freed at exit.

#include <locale.h>

locale_t cLocale();
