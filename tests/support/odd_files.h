// Paths that are no regular files, for the tests of opens that must refuse them at once: a
// temporary folder with a FIFO that has no writer, a bound socket and a folder in it, beside a
// regular file and a symbolic link to that; and the alarm that ends a test whose open blocks.
#pragma once

#include <string>

// The names in the folder.
constexpr char kOddRegularName[] = "sheet.bmp";  // a regular file
constexpr char kOddLinkName[] = "link.bmp";      // a symbolic link to the regular file
constexpr char kOddFifoName[] = "fifo.bmp";      // a FIFO with no writer
constexpr char kOddSocketName[] = "socket.bmp";  // a bound Unix socket
constexpr char kOddFolderName[] = "folder.bmp";  // a folder

struct OddFiles {
  std::string folder;  // the temporary folder, empty until made
  int socket = -1;     // the bound socket
};

// Makes the folder under /tmp and everything in it (the regular file holding `content`), and
// arms the alarm: an open that blocks ends the test program with a message and status 1.
// False, with the step that failed on standard error, when something could not be made.
bool MakeOddFiles(const char* content, OddFiles* files);

// Disarms the alarm, closes the socket and removes the folder and all it holds.
void RemoveOddFiles(OddFiles* files);

// The path of `name` in the folder.
std::string OddPath(const OddFiles& files, const char* name);
