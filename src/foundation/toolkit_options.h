#pragma once
// The window toolkit's own command-line options (-platform xcb, -display :1, -reverse,
// -style fusion, ...), which the toolkit takes from the arguments itself. The program's option
// reader sees the arguments without them, so "-platform" is never read as -p "latform".
// No Qt here: the names are those the toolkit documents.
#include <string_view>
#include <vector>

// How many arguments the toolkit option at argv[index] spans (1, or 2 with its value); 0 when
// argv[index] is no toolkit option.
int ToolkitOptionSpan(int argc, char* const argv[], int index);

// argv without the toolkit's options and their values, ending with a null pointer; argv[0]
// stays first. The pointers point into argv.
std::vector<char*> WithoutToolkitOptions(int argc, char* const argv[]);

// The first argument in the options' part (stepping over the values of -i and -p the way the
// option reader takes them) that begins with "--" and is none of "--", "--help" and
// "--version"; null when there is none.
const char* UnknownLongOption(int argc, char* const argv[]);
