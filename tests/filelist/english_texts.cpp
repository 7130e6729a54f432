// Every test here runs with the English texts loaded, as the program's
// outputs run with the texts of its language.
#include "english_texts_environment.h"

ENGLISH_TEXTS_FOR_ALL_TESTS();
