#include "app/ProgStart.h"

int main(int argc, char **argv) { return ombrix::RunProgram(argc, argv); }
