// Linux start-up: the command-line options, answered before SDL starts and with no display:
// --version and --help, and the usage for anything else. Windows has none of them.
#pragma once

// Answers the options in argv. Returns true when the program is to end at once with *exitCode
// (0 after --version or --help, 2 after a usage error, 1 when the text could not be written);
// false when there is no option (arguments that are not options are ignored) and the program
// runs.
bool AnswerOptions(int argc, char** argv, int* exitCode);
